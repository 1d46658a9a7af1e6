/*
 * Runs the dialog in three steps that share the static save data of dtpSaveDocToDBWidgetSupport.
 * Initialization clears that data, has the document's template sizes put into it and copies them
 * to the four number fields. Validation checks the text of those fields and then the order of each
 * pair. Applying writes the sizes, the kind of save, the chosen parent and the close option back
 * to the shared data; it records the request and does not save here.
 */
#include "indesign/uiCode/inKARNUISaveDocToDBDialogController.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpTreeModel.h"
#include "indesign/uiCode/inKARNNumberField.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUISaveDocToDBIDs.h"

#include <vector>

namespace {
// A template's size, in points: what a page of the host can measure.
constexpr double kLargestSize = 15552;
// Each range carries its own key beside the bounds, so a refusal that is given only the range can
// still tell the four fields apart.
constexpr inKARNNumberRange kMinWidthRange{"0xa7b00kinKARNDoc2DBMinWidthKey", 0, kLargestSize};
constexpr inKARNNumberRange kMaxWidthRange{"0xa7b00kinKARNDoc2DBMaxWidthKey", 0, kLargestSize};
constexpr inKARNNumberRange kMinHeightRange{"0xa7b00kinKARNDoc2DBMinHeightKey", 0, kLargestSize};
constexpr inKARNNumberRange kMaxHeightRange{"0xa7b00kinKARNDoc2DBMaxHeightKey", 0, kLargestSize};
}  // namespace

// Members are constructed in the order the class declares them, whatever the order of this list;
// fSupport is handed fChoices and fTree, which it shares with this controller.
inKARNUISaveDocToDBDialogController::inKARNUISaveDocToDBDialogController(HostObject& owner)
    : CDialogController(owner),
      fTree(kinKARNUISaveTreeWidgetID),
      fChoices(kinKARNUISaveChoiceWidgetID),
      fCloseAndDelete(kinKARNUISaveCloseAndDeleteWidgetID),
      fSupport(fChoices, fTree),
      fMinWidth(kinKARNUISaveMinWidthWidgetID),
      fMaxWidth(kinKARNUISaveMaxWidthWidgetID),
      fMinHeight(kinKARNUISaveMinHeightWidgetID),
      fMaxHeight(kinKARNUISaveMaxHeightWidgetID) {}

void inKARNUISaveDocToDBDialogController::InitializeDialogFields(IActiveContext* context) {
    const DialogControllerIPanelControlDataAdaptor dialog(this);
    // The widgets know only their IDs until they are activated with this dialog, so activation
    // comes before their contents are set or read.
    fTree.activate(dialog);
    fTree.changeRoot(true);
    fChoices.activate(dialog);
    fCloseAndDelete.activate(dialog);
    fSupport.setContext(context);
    fSupport.setDataChoiceSelection();
    fSupport.setStructureSelection();
    for (inKARNNumberEditWidget* edit : {&fMinWidth, &fMaxWidth, &fMinHeight, &fMaxHeight}) edit->activate(dialog);
    // Nothing of an earlier dialog may be saved from this one.
    dtpSaveDocToDBWidgetSupport::resetSaveData();
    // The sizes land in the shared holder and the fields are filled from there, so this must
    // follow the reset and precede the setValue calls.
    fSupport.getTemplateSizes(dtpSaveDocToDBWidgetSupport::sDocDataHolder);
    const dtpKARNDocDataHolder& sizes = dtpSaveDocToDBWidgetSupport::sDocDataHolder;
    fMinWidth.setValue(sizes.templateMinWidth, false);
    fMaxWidth.setValue(sizes.templateMaxWidth, false);
    fMinHeight.setValue(sizes.templateMinHeight, false);
    fMaxHeight.setValue(sizes.templateMaxHeight, false);
}

// Returns the widget at fault, or kDefaultWidgetId when the sizes can be accepted.
WidgetID inKARNUISaveDocToDBDialogController::ValidateDialogFields(IActiveContext*) {
    // Checked whatever the kind of save: hidden fields keep what the document measured. A size
    // is a number of its range: a cleared field, "nan" or "1e999" would reach the server.
    const std::pair<inKARNNumberEditWidget*, const inKARNNumberRange*> sizes[] = {
        {&fMinWidth, &kMinWidthRange},
        {&fMaxWidth, &kMaxWidthRange},
        {&fMinHeight, &kMinHeightRange},
        {&fMaxHeight, &kMaxHeightRange}};
    for (const auto& [edit, range] : sizes) {
        double value = 0;
        // Judges the typed text, not getValue(), and stops at the first refused field, so one
        // attempt gives one message.
        if (inKARNNumberField::read(edit->getText(), *range, value) == inKARNNumberField::Typed::Accepted) continue;
        inKARNNumberField::refuse(*range);
        return edit->getWidgetID();
    }
    WidgetID invalid = kDefaultWidgetId;
    // Equal bounds pass: 600 to 600 is accepted, while 600 to 400 returns the maximum width field.
    // Height is compared only when the widths are in order.
    if (fMinWidth.getValue() > fMaxWidth.getValue())
        invalid = kinKARNUISaveMaxWidthWidgetID;
    else if (fMinHeight.getValue() > fMaxHeight.getValue())
        invalid = kinKARNUISaveMaxHeightWidgetID;
    if (invalid != kDefaultWidgetId)
        dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7b00kinKARNDoc2DBInvalidRangeKey", dtpLog::Warning);
    return invalid;
}

void inKARNUISaveDocToDBDialogController::ApplyDialogFields(IActiveContext*, WidgetID) {
    const dtpSaveDocToDBWidgetSupport::DataChoice choice = fSupport.getDataChoice(fChoices.getSelection());
    // Stays empty unless exactly one valid node is selected; with none or several, the save data
    // is still recorded, without a parent.
    dtpKARNObjectRef parent;
    const std::vector<dtpIntPath> selected = fTree.getSelectedNodes();
    if (selected.size() == 1 && dtpTreeModel::it()->isValid(selected.front())) {
        // The question comes last in the condition, so it appears only for a choice with page data
        // and a node of another publication. Declining returns before anything is written to the
        // shared data.
        if ((choice == dtpKARNDocDataHolder::PAGE_DATA || choice == dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA) &&
            !fSupport.samePublication(selected.front()) &&
            !dtpShowQuestion::method(__FILE__, __LINE__, __func__, "0xa7b00kinKARNUIDoc2DBVersionMismatchKey"))
            return;
        parent = dtpTreeModel::it()->getNodeData(selected.front()).objectRef;
    }
    dtpSaveDocToDBWidgetSupport::sDocDataHolder.setTemplateSize(fMinWidth.getValue(), fMaxWidth.getValue(),
                                                                fMinHeight.getValue(), fMaxHeight.getValue());
    dtpSaveDocToDBWidgetSupport::setSaveData(choice, parent, fCloseAndDelete.getState());
}
