#pragma once

// The update options dialog: the server's attribute tree with a check box per node and the
// options of an update of the whole front document. OK leaves the options and the
// update-requested flag in the attribute tree controller, where the update action reads them
// once the dialog has closed; they and the ticks outlive the dialog.

#include "host/ui/CDialogController.h"
#include "indesign/uiCode/inKARNAttribTreeHierarchyAdaptor.h"
#include "indesign/uiCode/inKARNAttribTreeWidget.h"
#include "indesign/uiCode/inKARNControlWidgets.h"

class inKARNUIUpdateDialogController : public CDialogController, public inKARNAttribTreeSelectionsListener {
public:
    explicit inKARNUIUpdateDialogController(HostObject& owner);
    ~inKARNUIUpdateDialogController() override;

    void InitializeDialogFields(IActiveContext* context) override;
    void ApplyDialogFields(IActiveContext* context, WidgetID widget) override;
    void ClosingDialog(IActiveContext* context) override;

    // The select-all box and the count follow the ticks of the tree's leaves.
    void selectionsUpdated() override;

    // The check boxes of the table pseudo-attribute branch follow the try-table-content box.
    static void enableTableBranch(bool enabled);

private:
    // The alert for the first locked user layer of the front document; false when the
    // document's layers could not be walked.
    static bool warnOfLockedLayer();

    inKARNAttribTreeWidget fTree;
    inKARNCheckBoxWidget fForced;
    inKARNCheckBoxWidget fTemplateSection;
    inKARNCheckBoxWidget fRepeatArea;
    inKARNCheckBoxWidget fTryTableContent;
    inKARNCheckBoxWidget fAttributeGroup;
    inKARNCheckBoxWidget fSelectAll;
    inKARNTextWidget fCount;
};
