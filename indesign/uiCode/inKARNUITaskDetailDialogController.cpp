/*
 * Fills the dialog for the mode it was opened in and turns the user's answer into a result kept in
 * dtpKARNTaskPanelUtils. InitializeDialogFields binds the widgets, hides those that depend on the
 * mode, lays out one column and lets the mode's own method show and label what it needs.
 * ApplyDialogFields then acts on the check boxes, whose meaning was set by that method: the first
 * one opens a document when accepting but asks for a save when completing. The two switches over
 * the mode must therefore stay in step.
 */
#include "indesign/uiCode/inKARNUITaskDetailDialogController.h"

#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpKARNTaskPanelUtils.h"
#include "generic/ui/dtpTreeModel.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/IDocument.h"
#include "host/ui/IActiveContext.h"
#include "host/ui/IControlView.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUITaskDetailIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"

#include <initializer_list>
#include <vector>

namespace {

using Utils = dtpKARNTaskPanelUtils;

void labelButton(inKARNButtonWidget& button, const char* key) {
    if (IControlView* view = button.getControlView()) view->SetLabel(PMString(key));
}

// The widgets whose right edge follows the layout, bound to the dialog.
struct ColumnWidgets {
    // The members below already carry their ids when this body runs; activating them binds them to
    // the dialog, which has to happen before an edge is read or set.
    explicit ColumnWidgets(const inKARNPanelControlDataAdaptor& dialog) {
        for (inKARNWidget* widget : {&name, &description, &variables, &note, &tree, &choices}) widget->activate(dialog);
    }
    inKARNWidget name{kinKARNUITDNameWidgetID};
    inKARNWidget description{kinKARNUITDDescriptionWidgetID};
    inKARNWidget variables{kinKARNUITDVariablesWidgetID};
    inKARNWidget note{kinKARNUITDNoteWidgetID};
    inKARNWidget tree{kinKARNUITDStructureTreeWidgetID};
    inKARNWidget choices{kinKARNUITDChoiceWidgetID};
};

}  // namespace

// Only widget ids are set here; the binding to the dialog waits for InitializeDialogFields.
// fSupport works on fChoices and fTree and is declared after them, so both are constructed when it
// receives them.
inKARNUITaskDetailDialogController::inKARNUITaskDetailDialogController(HostObject& owner)
    : CDialogController(owner),
      fName(kinKARNUITDNameWidgetID),
      fDescription(kinKARNUITDDescriptionWidgetID),
      fOK(kOKButtonWidgetID),
      fCancel(kCancelButtonWidgetID),
      fFirstBox(kinKARNUITDFirstCheckBoxWidgetID),
      fSecondBox(kinKARNUITDSecondCheckBoxWidgetID),
      fTree(kinKARNUITDStructureTreeWidgetID),
      fChoices(kinKARNUITDChoiceWidgetID),
      fVariables(kinKARNUITDVariablesWidgetID),
      fNoteLabel(kinKARNUITDNoteLabelWidgetID),
      fNote(kinKARNUITDNoteWidgetID),
      fSupport(fChoices, fTree) {}

void inKARNUITaskDetailDialogController::InitializeDialogFields(IActiveContext* context) {
    // Comes first, even before the context check, so that save data of an earlier dialog cannot be
    // taken for the result of this one.
    dtpSaveDocToDBWidgetSupport::resetSaveData();
    if (!context) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pContext");
        return;
    }
    const DialogControllerIPanelControlDataAdaptor dialog(this);
    for (inKARNWidget* widget : std::initializer_list<inKARNWidget*>{&fName, &fDescription, &fOK, &fCancel, &fFirstBox,
                                                                     &fSecondBox, &fTree, &fChoices, &fVariables,
                                                                     &fNoteLabel, &fNote})
        widget->activate(dialog);
    // Needed before initializeTaskCompleted, which has fSupport set the selections of the
    // drop-down and the tree.
    fSupport.setContext(context);

    const dtpTaskInfo& task = Utils::getDetailsDialogTask();
    fName.setString(Utils::getDisplayName(task), false);
    fDescription.setString(Utils::getDisplayDescription(task), false);
    // The name, the description and the variables list are left out because they stay visible in
    // every mode.
    for (inKARNWidget* widget : std::initializer_list<inKARNWidget*>{&fOK, &fCancel, &fFirstBox, &fSecondBox, &fTree,
                                                                     &fChoices, &fNoteLabel, &fNote})
        widget->hide();
    layOutOneColumn(dialog);

    switch (Utils::getDetailsDialogMode()) {
    case Utils::AcceptTask: initializeAcceptTask(); break;
    case Utils::ReturnTask: initializeReturnTask(); break;
    case Utils::CompleteTask:
        initializeTaskCompleted(context);
        layOutTwoColumns(dialog, true);
        break;
    default:
        // For merely showing a task, Cancel serves as the close button and OK stays hidden.
        labelButton(fCancel, "0xa7b00kinKARNUITDCloseKey");
        fCancel.show();
        break;
    }
    // Done last, when the task and the mode are settled: the rows take their values and their
    // read-only state from both.
    fVariables.changeRoot(true);
}

void inKARNUITaskDetailDialogController::initializeAcceptTask() {
    const dtpTaskInfo& task = Utils::getDetailsDialogTask();
    labelButton(fOK, "0xa7b00kinKARNUITDAcceptKey");
    labelButton(fCancel, "Cancel");
    fOK.show();
    fCancel.show();
    // The box is ticked exactly when it can be used. A task without a document gets a clear,
    // disabled box, so ApplyDialogFields opens nothing; the second box follows the same pattern.
    const bool document = Utils::hasDocument(task);
    fFirstBox.setString(PMString("0xa7b00kinKARNUITDOpenDocKey"), false);
    fFirstBox.show();
    fFirstBox.setEnable(document);
    fFirstBox.setState(document, false);
    const bool gotoUrl = Utils::canGotoUrl(task);
    fSecondBox.setString(PMString("0xa7b00kinKARNUITDGotoInPubViewKey"), false);
    fSecondBox.show();
    fSecondBox.setEnable(gotoUrl);
    fSecondBox.setState(gotoUrl, false);
}

// No check boxes are shown, as the edited values reach the task through the variables list;
// ApplyDialogFields has no case for this mode and just reports true.
void inKARNUITaskDetailDialogController::initializeReturnTask() {
    labelButton(fOK, "0xa7b00kinKARNUITDReturnKey");
    labelButton(fCancel, "Cancel");
    fOK.show();
    fCancel.show();
}

void inKARNUITaskDetailDialogController::initializeTaskCompleted(IActiveContext* context) {
    labelButton(fOK, "0xa7b00kinKARNUITDCompletedKey");
    labelButton(fCancel, "Cancel");
    fOK.show();
    fCancel.show();
    fTree.show();
    fChoices.show();
    fTree.changeRoot(true);

    // Both selections precede the check boxes, because the state of the second box depends on the
    // drop-down entry chosen here.
    fSupport.setDataChoiceSelection();
    fSupport.setStructureSelection();

    // Without a document the save box is clear and the save widgets are disabled. The task can
    // still be completed, since ApplyDialogFields then skips the save.
    const bool document = context && context->GetContextDocument() != nullptr;
    fFirstBox.setString(PMString("0xa7b00kinKARNUITDSaveDocKey"), false);
    fFirstBox.show();
    fFirstBox.setEnable(document);
    fFirstBox.setState(document, false);
    fTree.setEnable(document);
    fChoices.setEnable(document);
    fSecondBox.setString(PMString("0xa7b00kinKARNUITDCloseAndDeleteKey"), false);
    fSecondBox.show();
    fSecondBox.setState(false, false);
    // Entry 1 rules out closing and deleting. The dialog observer applies the same rule on later
    // changes, so both places must agree on the entry.
    fSecondBox.setEnable(document && fChoices.getSelection() != 1);

    const bool note = Utils::getDetailsDialogTask().karnFlowSpecifics;
    fNoteLabel.setVisible(note);
    fNote.setVisible(note);
}

void inKARNUITaskDetailDialogController::layOutTwoColumns(const inKARNPanelControlDataAdaptor& dialog, bool withNote) {
    ColumnWidgets widgets(dialog);
    const double left = widgets.name.getLeft();
    const double right = widgets.tree.getRight();
    // The middle as the dialog has always computed it: half the span, taken as a coordinate.
    const double middle = (right - left) * 0.5;
    // With the name starting at 10 and the tree ending at 610 the middle is 300: the left column
    // ends at 295 and the right one begins at 305. The two outer edges that were measured are not
    // set, so a repeated call computes the same middle.
    widgets.name.setRight(middle - 5);
    widgets.description.setRight(middle - 5);
    widgets.variables.setRight(middle - 5);
    if (withNote) widgets.note.setRight(middle - 5);
    widgets.tree.setLeft(middle + 5);
    widgets.choices.setLeft(middle + 5);
}

void inKARNUITaskDetailDialogController::layOutOneColumn(const inKARNPanelControlDataAdaptor& dialog) {
    ColumnWidgets widgets(dialog);
    // The tree's right edge is the measure even while the tree is hidden, as it is in the modes
    // with one column.
    const double right = widgets.tree.getRight();
    widgets.name.setRight(right);
    widgets.description.setRight(right);
    widgets.variables.setRight(right);
}

void inKARNUITaskDetailDialogController::ApplyDialogFields(IActiveContext* context, WidgetID) {
    if (!context) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pContext");
        return;
    }
    const dtpTaskInfo& task = Utils::getDetailsDialogTask();
    bool result = true;
    switch (Utils::getDetailsDialogMode()) {
    case Utils::AcceptTask:
        if (fFirstBox.getState()) Utils::openDocument(task);
        if (fSecondBox.getState()) Utils::gotoInPublicationView(task);
        break;
    case Utils::CompleteTask:
        Utils::setNote(fNote.getString());
        // With the save box clear, saveDocToDB is not called and the result is true; otherwise its
        // answer becomes the dialog's result.
        result = !fFirstBox.getState() || saveDocToDB(context);
        break;
    default: break;
    }
    Utils::setDialogResult(result);
}

bool inKARNUITaskDetailDialogController::saveDocToDB(IActiveContext* context) {
    IDocument* document = context ? context->GetContextDocument() : nullptr;
    if (!document) return false;
    if (!inKARNUIUtils::checkForUnSavedDocument(::GetUIDRef(document))) return false;
    // Stays a default reference unless exactly one node is selected and the model still knows its
    // path; the save data is recorded either way.
    dtpKARNObjectRef parent;
    const std::vector<dtpIntPath> selected = fTree.getSelectedNodes();
    if (selected.size() == 1 && dtpTreeModel::it()->isValid(selected.front()))
        parent = dtpTreeModel::it()->getNodeData(selected.front()).objectRef;
    dtpSaveDocToDBWidgetSupport::setSaveData(fSupport.getDataChoice(fChoices.getSelection()), parent,
                                             fSecondBox.getState());
    return true;
}

// A failed save reports the same false, so the result alone does not tell the two apart.
void inKARNUITaskDetailDialogController::UserCancelled() { Utils::setDialogResult(false); }
