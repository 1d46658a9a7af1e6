#pragma once

// The task detail dialog in the mode the task panel opened it in: showing a task, accepting
// it (open its document, go to it in the publication view), returning it with edited values,
// or completing it with edited values, a note and a save of the front document to the
// server. It works on the task copy of dtpKARNTaskPanelUtils and reports back there; a save
// is only prepared here and carried out by the opener once the dialog has closed.

#include "host/ui/CDialogController.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNSaveDocToDBWidgetSupport.h"
#include "indesign/uiCode/inKARNStructureTreeWidget.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"

class inKARNPanelControlDataAdaptor;

class inKARNUITaskDetailDialogController : public CDialogController {
public:
    explicit inKARNUITaskDetailDialogController(HostObject& owner);
    ~inKARNUITaskDetailDialogController() override = default;

    void InitializeDialogFields(IActiveContext* context) override;
    WidgetID ValidateDialogFields(IActiveContext*) override { return kDefaultWidgetId; }
    void ApplyDialogFields(IActiveContext* context, WidgetID widget) override;
    void UserCancelled() override;

    void initializeAcceptTask();
    void initializeReturnTask();
    void initializeTaskCompleted(IActiveContext* context);
    // Leaves the save data for the opener; false when the document cannot be saved.
    bool saveDocToDB(IActiveContext* context);

    // The name, the description and the variables list (and the note with withNote) end left
    // of the middle between the name's left and the structure tree's right edge; the tree and
    // the drop-down begin right of it.
    static void layOutTwoColumns(const inKARNPanelControlDataAdaptor& dialog, bool withNote);
    // The name, the description and the variables list reach the structure tree's right edge.
    static void layOutOneColumn(const inKARNPanelControlDataAdaptor& dialog);

private:
    inKARNTextWidget fName;
    inKARNTextWidget fDescription;
    inKARNButtonWidget fOK;
    inKARNButtonWidget fCancel;
    inKARNCheckBoxWidget fFirstBox;
    inKARNCheckBoxWidget fSecondBox;
    inKARNStructureTreeWidget fTree;
    inKARNDropDownListWidget fChoices;
    inKARNTreeViewWidget fVariables;
    inKARNTextWidget fNoteLabel;
    inKARNTextWidget fNote;
    inKARNSaveDocToDBWidgetSupport fSupport;
};
