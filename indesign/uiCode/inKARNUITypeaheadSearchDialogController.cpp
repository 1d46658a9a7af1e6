/*
 * Runs the type-ahead search dialog: the observer turns changes of the text and kind boxes into
 * queries, and the controller shows the matches as list rows and hands the picked one on. Both
 * work on the shared search result model, where a row's node is an index into fResults. The
 * results must therefore be in place before the list's root is changed, as the rows are made from
 * them. The OK button's state and ApplyDialogFields follow the same rule, so that an enabled OK
 * has a match to deliver.
 */
#include "indesign/uiCode/inKARNUITypeaheadSearchDialogController.h"

#include "generic/dbInterface/dtpTypeAheadSearchParams.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpSearchResultModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/ITreeView.h"
#include "indesign/uiCode/inKARNControlWidgets.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNTreeViewWidget.h"
#include "indesign/uiCode/inKARNUIIntNodeID.h"
#include "indesign/uiCode/inKARNUIObjTypeIconCustomView.h"
#include "indesign/uiCode/inKARNUITemplatePanelIDs.h"

#include <array>
#include <vector>

namespace {

// The ten kind boxes in the query's wire order.
constexpr std::array<WidgetID, 10> kKindBoxes = {
    kinKARNTAProductWidgetID,        kinKARNTAAssetWidgetID,     kinKARNTAClassificationWidgetID,
    kinKARNTAEntityWidgetID,         kinKARNTAPublishingWidgetID, kinKARNTAAttributeGroupWidgetID,
    kinKARNTAAttributeWidgetID,      kinKARNTAReferenceWidgetID, kinKARNTATableTypeWidgetID,
    kinKARNTACommercialWidgetID,
};

// The first five search objects, the others attributes and types.
bool isObjectBox(std::size_t index) { return index < 5; }

bool isKindBox(WidgetID id) {
    for (WidgetID box : kKindBoxes)
        if (box == id) return true;
    return false;
}

}  // namespace

// ---- controller ----

void inKARNUITypeaheadSearchDialogController::InitializeDialogFields(IActiveContext*) {
    // Leaves the dialog empty for a new search: no chosen result, no text and no matches from an
    // earlier opening. A missing kind box is skipped, but a missing list is reported.
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    inKARNTreeViewWidget list(kinKARNTAListWidgetID);
    list.activate(adaptor);
    inKARNTextWidget text(kinKARNTASearchTextWidgetID);
    text.activate(adaptor);
    dtpSearchResultModel* model = dtpSearchResultModel::it();
    // With this setting filled in, the boxes keep the ticks they have; otherwise each opening
    // starts with all of them cleared.
    const bool keepStates = !dtpLog::it().getDynamicConfigSetting("typeaheadSearchLimit").empty();
    for (std::size_t index = 0; index < kKindBoxes.size(); ++index) {
        inKARNCheckBoxWidget box(kKindBoxes[index]);
        box.activate(adaptor);
        if (!box.getControlView()) continue;
        // The two groups exclude each other. With fAttributeMode false, box 2 is shown (true
        // against false) and box 7 hidden; with it true, box 2 is hidden and box 7 shown.
        box.setVisible(isObjectBox(index) != model->fAttributeMode);
        if (!keepStates) box.setState(false, false);
    }
    // Reset before the user can act, so that the opener finds an empty path if nothing gets
    // picked.
    model->fChosenResult = dtpTypeAheadSearchResult();
    text.setString(std::wstring(), false);
    model->fResults.clear();
    if (!list.getControlView()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "treeView");
        return;
    }
    // Comes after fResults is cleared, since the rows are counted from it.
    list.changeRoot(true);
}

void inKARNUITypeaheadSearchDialogController::ApplyDialogFields(IActiveContext*, WidgetID) {
    dtpSearchResultModel* model = dtpSearchResultModel::it();
    // A single match is taken even when its row is not selected, which is why OK is enabled for
    // it.
    if (model->fResults.size() == 1) {
        model->fChosenResult = model->fResults.front();
        return;
    }
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    inKARNTreeViewWidget list(kinKARNTAListWidgetID);
    list.activate(adaptor);
    std::vector<NodeID> selected;
    if (list.getControlView()) list.getSelectedNodes(selected);
    // With several matches and no single selected row, the chosen result stays as
    // InitializeDialogFields left it.
    if (selected.size() != 1) return;
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(selected.front());
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return;
    }
    const dtpIntPath& path = id->getPath();
    // The path must be one index within the results: with 8 matches, [3] picks the fourth, while
    // [8] and [3, 0] pick nothing.
    if (path.size() == 1 && path[0] >= 0 && static_cast<std::size_t>(path[0]) < model->fResults.size())
        model->fChosenResult = model->fResults[static_cast<std::size_t>(path[0])];
}

int32_t inKARNUITypeaheadSearchDialogController::getNodeType() const { return kinKARNUITypeaheadRowResourceID; }

std::size_t inKARNUITypeaheadSearchDialogController::getNumChildren() const {
    return dtpSearchResultModel::it()->fResults.size();
}

// Fills one row with the icon and text of its match. It fails just for a node of another kind; a
// node whose index is outside the current results leaves the widget untouched and still counts as
// handled.
bool inKARNUITypeaheadSearchDialogController::applyNodeIDToWidget(const NodeID& node, IControlView* widget, int32_t) {
    const inKARNUIIntNodeID* id = inKARNUIIntNodeID::From(node);
    if (!id) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nodeID");
        return false;
    }
    const dtpIntPath& path = id->getPath();
    const std::vector<dtpTypeAheadSearchResult>& results = dtpSearchResultModel::it()->fResults;
    if (path.size() != 1 || path[0] < 0 || static_cast<std::size_t>(path[0]) >= results.size()) return true;
    const dtpTypeAheadSearchResult& match = results[static_cast<std::size_t>(path[0])];
    const IControlViewIPanelControlDataAdaptor adaptor(widget);
    inKARNObjectIconWidget icon(kinKARNTARowIconWidgetID);
    icon.activate(adaptor);
    icon.setIconName(match.getIconName());
    inKARNRowTextWidget text(kinKARNTARowTextWidgetID);
    text.activate(adaptor);
    // The last path entry is the match itself: "Chair" ending in object "P12" reads "Chair(P12)",
    // and with an empty path "Chair()".
    text.setString(match.name + L"(" + (match.path.empty() ? std::wstring() : match.path.back().objectID) + L")",
                   false);
    return true;
}

// ---- observer ----

void inKARNUITypeaheadSearchDialogObserver::AutoAttach() {
    AttachToWidget(kinKARNTASearchTextWidgetID, IID_ITEXTCONTROLDATA);
    for (WidgetID box : kKindBoxes) AttachToWidget(box, IID_ITRISTATECONTROLDATA);
    AttachToWidget(kinKARNTAListWidgetID, IID_ITREEVIEWCONTROLLER);
    setOKButtonState();
    CDialogObserver::AutoAttach();
}

// Mirrors AutoAttach widget by widget; a widget added there needs its counterpart here with the
// same protocol.
void inKARNUITypeaheadSearchDialogObserver::AutoDetach() {
    DetachFromWidget(kinKARNTASearchTextWidgetID, IID_ITEXTCONTROLDATA);
    for (WidgetID box : kKindBoxes) DetachFromWidget(box, IID_ITRISTATECONTROLDATA);
    DetachFromWidget(kinKARNTAListWidgetID, IID_ITREEVIEWCONTROLLER);
    CDialogObserver::AutoDetach();
}

void inKARNUITypeaheadSearchDialogObserver::Update(ClassID change, ISubject* subject, PMIID protocol,
                                                   void* changedBy) {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, "searchWidget", "Enter Update\n");
    const WidgetID id = WidgetOf(subject);
    if (id != kInvalidWidgetID) {
        // Whatever the change of a kind box, the query is asked again, as the ticks are part of
        // it.
        if (isKindBox(id)) {
            performSearch();
            return;
        }
        if (id == kinKARNTAListWidgetID) {
            setOKButtonState();
            return;
        }
        // The text must match on both message and protocol; its other messages go on to the base
        // class with those of unlisted widgets.
        if (id == kinKARNTASearchTextWidgetID && change == kTextChangeStateMessage &&
            protocol == IID_ITEXTCONTROLDATA) {
            performSearch();
            return;
        }
    }
    CDialogObserver::Update(change, subject, protocol, changedBy);
}

// Builds a query from the dialog's present state, replaces the model's results and then brings
// list, selection and OK button into line with them. The call to the facade is made in place, so
// the caller waits for the matches.
void inKARNUITypeaheadSearchDialogObserver::performSearch() {
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    const IControlViewIPanelControlDataAdaptor adaptor(dialog ? dialog->GetDialogView() : nullptr);
    inKARNTextWidget text(kinKARNTASearchTextWidgetID);
    text.activate(adaptor);
    dtpSearchResultModel* model = dtpSearchResultModel::it();
    dtpTypeAheadSearchParams query;
    query.searchText = text.getString();
    query.searchBelow = model->fSearchBelow;
    query.resultLimit = 20;
    // Paired with kKindBoxes by position: entry 5 in both is the attribute group. A new kind has
    // to go into the same place in both lists, and isObjectBox draws its line by that order too.
    bool* flags[] = {&query.product,        &query.asset,     &query.classification, &query.entity,
                     &query.publishing,     &query.attributeGroup, &query.attribute, &query.reference,
                     &query.tableType,      &query.commercial};
    // A hidden box counts as not ticked. Its tick may have been kept from an opening in the other
    // mode and must not widen this query.
    for (std::size_t index = 0; index < kKindBoxes.size(); ++index) {
        inKARNCheckBoxWidget box(kKindBoxes[index]);
        box.activate(adaptor);
        *flags[index] = box.getControlView() && box.isVisible() && box.getState();
    }
    if (query.isValid())
        model->fResults = dtpUIDBFacade::it()->typeAheadSearch(query);
    else
        model->fResults.clear();
    inKARNTreeViewWidget list(kinKARNTAListWidgetID);
    list.activate(adaptor);
    if (list.getControlView()) {
        list.changeRoot(true);
        // Nodes are mere indexes, so an old selection of row 2 would now stand for a different
        // match.
        list.deselectAll(false);
    }
    // Last, because it reads both the new results and the cleared selection.
    setOKButtonState();
}

void inKARNUITypeaheadSearchDialogObserver::setOKButtonState() {
    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    const IControlViewIPanelControlDataAdaptor adaptor(dialog ? dialog->GetDialogView() : nullptr);
    inKARNTreeViewWidget list(kinKARNTAListWidgetID);
    list.activate(adaptor);
    std::vector<NodeID> selected;
    if (list.getControlView()) list.getSelectedNodes(selected);
    inKARNWidget ok(kOKButtonWidgetID);
    ok.activate(adaptor);
    if (!ok.getControlView()) return;
    // With 7 matches and no selection OK is disabled, with one row selected it is enabled, and
    // with a single match it is enabled at once. Keep this in step with ApplyDialogFields.
    ok.setEnable(selected.size() == 1 || dtpSearchResultModel::it()->fResults.size() == 1);
}

// ---- the dialog's panel ----

void inKARNUITypeaheadSearchDialogControlView::Resize(const PMPoint& size, bool invalidate) {
    ControlView::Resize(size, invalidate);
    InterfacePtr<IControlView> frame(FindWidget(kinKARNTASplitFrameWidgetID, 9999));
    InterfacePtr<IControlView> left(FindWidget(kinKARNTASplitLeftWidgetID, 9999));
    InterfacePtr<IControlView> right(FindWidget(kinKARNTASplitRightWidgetID, 9999));
    if (!frame || !left || !right) return;
    // This host has no frame bindings: the frame keeps to the dialog's right edge as its
    // resource binds it.
    PMRect outer = frame->GetFrame();
    // The left margin is repeated on the right: at width 400 a frame starting at 10 ends at 390.
    outer = PMRect(outer.Left(), outer.Top(), size.x - outer.Left(), outer.Bottom());
    frame->SetFrame(outer);
    // For that frame the split is 10 + 0.6 * 380 = 238; the left part ends at 233 and the right
    // one starts at 243, a gap of 10.
    const double split = outer.Left() + 0.6 * (outer.Right() - outer.Left());
    const PMRect leftFrame = left->GetFrame();
    left->SetFrame(PMRect(leftFrame.Left(), leftFrame.Top(), split - 5.0, leftFrame.Bottom()));
    const PMRect rightFrame = right->GetFrame();
    right->SetFrame(PMRect(split + 5.0, rightFrame.Top(), rightFrame.Right(), rightFrame.Bottom()));
}
