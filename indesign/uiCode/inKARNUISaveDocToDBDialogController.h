#pragma once

// The save-to-server dialog: the kind of save, the server object the document is saved
// below, a product template's size range and, for page data, each page's plan. OK leaves the
// save data in the statics of the save support; the menu action saves after the dialog.

#include "host/ui/CDialogController.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNSaveDocToDBWidgetSupport.h"
#include "indesign/uiCode/inKARNStructureTreeWidget.h"

class inKARNUISaveDocToDBDialogController : public CDialogController {
public:
    explicit inKARNUISaveDocToDBDialogController(HostObject& owner);
    ~inKARNUISaveDocToDBDialogController() override = default;

    void InitializeDialogFields(IActiveContext* context) override;
    WidgetID ValidateDialogFields(IActiveContext* context) override;
    void ApplyDialogFields(IActiveContext* context, WidgetID widget) override;

private:
    inKARNStructureTreeWidget fTree;
    inKARNDropDownListWidget fChoices;
    inKARNCheckBoxWidget fCloseAndDelete;
    inKARNSaveDocToDBWidgetSupport fSupport;
    inKARNNumberEditWidget fMinWidth;
    inKARNNumberEditWidget fMaxWidth;
    inKARNNumberEditWidget fMinHeight;
    inKARNNumberEditWidget fMaxHeight;
};
