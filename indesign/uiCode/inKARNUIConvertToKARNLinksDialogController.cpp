/*
 * Drives a dialog that edits settings for one tree node, either in object mode, with just a swatch
 * list, or in suite mode, with the text and frame rows that the selection allows.
 * initializeSettings has to fill the statics before the dialog opens; InitializeDialogFields then
 * takes them over and stacks the visible rows, doUpdate takes in edits, and ApplyDialogFields or
 * UserCancelled settles what the statics hold afterwards. The observer at the end finds the
 * controller on its own object and forwards attaching, detaching and changes to it.
 */
#include "indesign/uiCode/inKARNUIConvertToKARNLinksDialogController.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessReset.h"
#include "generic/ui/dtpTreeController.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/ISwatchUtils.h"
#include "host/session/ISubject.h"
#include "host/session/Session.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/ILayoutUIUtils.h"
#include "host/ui/UIIDs.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/IinKARNUISuite.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUITemplatePanelIDs.h"

#include <algorithm>
#include <cmath>

int inKARNUIConvertToKARNLinksDialogController::sMode = inKARNUIConvertToKARNLinksDialogController::kModeObject;
// A borrowed pointer that is not released here; the suite must stay alive while the dialog is
// open, because InitializeDialogFields and doUpdate use it.
IinKARNUISuite* inKARNUIConvertToKARNLinksDialogController::sUISuite = nullptr;
dtpPlaceData inKARNUIConvertToKARNLinksDialogController::sPlaceData;
dtpKARNPageItemDataHolder inKARNUIConvertToKARNLinksDialogController::sPageItemData;
std::wstring inKARNUIConvertToKARNLinksDialogController::sBGColour;

namespace {

using Dialog = inKARNUIConvertToKARNLinksDialogController;

void forgetSettings() {
    Dialog::sMode = Dialog::kModeObject;
    Dialog::sUISuite = nullptr;
    Dialog::sPlaceData = dtpPlaceData();
    Dialog::sPageItemData = dtpKARNPageItemDataHolder();
    Dialog::sBGColour.clear();
}
const dtpProcessReset::Registration kResetSettings(&forgetSettings);

constexpr WidgetID kColourLabelWidgetID{0xa7c00};
constexpr WidgetID kColourListWidgetID{0xa7c01};
constexpr const char* kCategory = "inKARNUIConvertToKARNLinksDialogController";

// The names of the front document's swatches, in their order.
std::vector<std::wstring> swatchNames() {
    std::vector<std::wstring> names;
    Session* session = Session::Current();
    if (!session) return names;
    InterfacePtr<ILayoutUIUtils> layout(static_cast<ILayoutUIUtils*>(session->QueryUtils(IID_ILAYOUTUIUTILS)));
    InterfacePtr<ISwatchUtils> swatches(static_cast<ISwatchUtils*>(session->QueryUtils(IID_ISWATCHUTILS)));
    const UIDRef front = layout ? layout->GetFrontDocument() : UIDRef();
    if (!swatches || front.GetDataBase() == nullptr) return names;
    for (const PMString& name : swatches->GetSwatchNames(front.GetDataBase()))
        names.push_back(inKARNStringUtils::toStdWstring(name, false));
    return names;
}

}  // namespace

// Holds only for attribute text without a tag, whereas the separator row below accepts each tag
// type except the condition tag.
bool Dialog::ConvertTransformationRow::checkTagType(dtpPlaceData::TagType tagType) const {
    return tagType == dtpPlaceData::NO_TAG && sPlaceData.getTextType() == dtpPlaceData::ATTRIBUTE_TEXT;
}

Dialog::ConvertRepeatSepRow::ConvertRepeatSepRow()
    : TextEntryRow(kinKARNTPSeparatorTextWidgetID, kinKARNTPSeparatorTextLabelWidgetID,
                   &dtpPlaceData::getRepeatSeparator, &dtpPlaceData::setRepeatSeparator) {}

bool Dialog::ConvertRepeatSepRow::checkTagType(dtpPlaceData::TagType tagType) const {
    return tagType != dtpPlaceData::CONDITION_TAG && sPlaceData.getTextType() == dtpPlaceData::ATTRIBUTE_TEXT;
}

// The two lists hold pointers to this object's own rows. Their order is the order from top to
// bottom in the dialog, text rows first.
Dialog::inKARNUIConvertToKARNLinksDialogController(HostObject& owner)
    : CDialogController(owner),
      fColourLabel(kColourLabelWidgetID),
      fColourList(kColourListWidgetID),
      fDeleteBeforeRow(kinKARNTPDeleteBeforeWidgetID, kinKARNTPDeleteBeforeLabelWidgetID,
                       &dtpPlaceData::getDeleteBefore, &dtpPlaceData::setDeleteBefore),
      fDeleteAfterRow(kinKARNTPDeleteAfterWidgetID, kinKARNTPDeleteAfterLabelWidgetID, &dtpPlaceData::getDeleteAfter,
                      &dtpPlaceData::setDeleteAfter),
      fDefaultTextRow(kinKARNTPDefaultTextWidgetID, kinKARNTPDefaultTextLabelWidgetID),
      fTextRows{&fDeleteBeforeRow, &fDeleteAfterRow, &fDefaultTextRow, &fTransformationRow, &fRepeatSeparatorRow},
      fFrameRows{&fDeleteNoContentRow, &fKeepWithNextRow,   &fFitHeightRow,   &fAlignMountBottomRow,
                 &fRightToLeftRow,     &fSplitSettingsRow,  &fAssetOptionRow, &fAssetScaleRow,
                 &fFitFrameToAssetRow, &fAssetAlignmentRow, &fTileAcrossRow,  &fMaxDistanceRow} {}

void Dialog::initializeSettings(IinKARNUISuite* suite, const dtpNodeValue& node) {
    sUISuite = suite;
    sPlaceData.clearItemList();
    if (suite == nullptr) {
        sMode = kModeObject;
        sPlaceData.appendItem(node.objectRef);
        return;
    }
    sMode = kModeSuite;
    // Starts from a fresh record so that nothing from an earlier node remains where the suite
    // fills in nothing.
    sPageItemData = dtpKARNPageItemDataHolder();
    suite->getinKARNPageItemData(sPageItemData);
    // An asset node goes into the page item record only if the suite takes asset frame data;
    // otherwise, like other node types, it becomes an item of the place data. In the asset case no
    // item is appended there.
    if (node.type == dtpNodeValue::kAsset && suite->canApplyinKARNTemplateAssetFrameData()) {
        sPageItemData.object = node.objectRef;
        sPageItemData.attribID = node.attribID;
    } else {
        sPlaceData.appendItem(node.objectRef, node.attribID, dtpTreeController::convertToTextType(node.type));
    }
}

// Puts one row's widgets on a common top edge and moves y below the lowest of them. From y = 5,
// widgets that then end at 21 and 25 give a bottom of 25 and a new y of 30. Widgets without a view
// are passed over.
void Dialog::layoutRow(const std::vector<inKARNWidget*>& widgets, double& y, int& count) {
    double bottom = y;
    bool first = true;
    for (inKARNWidget* widget : widgets) {
        if (!widget->getControlView()) continue;
        widget->shiftTopTo(y);
        bottom = first ? widget->getBottom() : std::max(bottom, widget->getBottom());
        first = false;
    }
    ++count;
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "Row %d, %f - %f\n", count, y, bottom + 5.0);
    y = bottom + 5.0;
}

void Dialog::InitializeDialogFields(IActiveContext*) {
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    const bool objectMode = sMode == kModeObject;
    IinKARNUISuite* suite = objectMode ? nullptr : sUISuite;
    const bool canAsset = suite && suite->canApplyinKARNTemplateAssetFrameData();
    const bool canText = suite && suite->canApplyinKARNTemplateTextFrameData();
    const bool canTextSelection = suite && suite->canGetTextSelection();

    // Taken before a row is adapted or edited, so it holds the state that UserCancelled restores.
    fOpeningPlaceData = sPlaceData;
    fState = KARNFTemplate::StateInfo(suite, nullptr);
    fState.pageItemData.attribID = sPageItemData.attribID;
    // The asset route binds the frame to the node's object too; OK hands this record back.
    fState.pageItemData.object = sPageItemData.object;

    double y = 5.0;
    fColourLabel.activate(adaptor);
    fColourList.activate(adaptor);
    fColourLabel.setVisible(objectMode);
    fColourList.setVisible(objectMode);
    if (objectMode) {
        fColourLabel.shiftTopTo(5.0);
        fColourList.shiftTopTo(5.0);
        y = std::max(fColourList.getBottom(), fColourLabel.getBottom()) + 5.0;
        fColourList.clear();
        // The blank entry takes index 0 and stands for no colour, so the swatches start at index
        // 1; doUpdate relies on this.
        fColourList.addString(L" ");
        for (const std::wstring& name : swatchNames()) fColourList.addString(name);
        if (sBGColour.empty())
            fColourList.selectNothing(false);
        else
            fColourList.select(sBGColour, false);
    }

    int count = 0;
    // Rows are activated even if they end up hidden. A hidden row skips layoutRow, so y does not
    // advance and no gap is left.
    for (KARNCTemplate::WidgetRow* row : fTextRows) {
        row->activate(adaptor);
        if (objectMode || !canText) {
            row->setViewState(KARNCTemplate::WidgetRow::kHidden);
            continue;
        }
        if (row->adaptToState(sPlaceData, nullptr, nullptr)) layoutRow(row->getWidgets(), y, count);
    }
    for (KARNFTemplate::WidgetRow* row : fFrameRows) {
        row->activate(adaptor);
        // A text selection hides all frame rows. With a text frame and no text selection, ten of
        // the twelve rows can go on to adaptToState, while the tile and distance rows stay hidden.
        const bool hidden = objectMode || canTextSelection || (row == &fSplitSettingsRow && canAsset) ||
                            ((row == &fTileAcrossRow || row == &fMaxDistanceRow) && canText);
        if (hidden) {
            row->setViewState(KARNFTemplate::WidgetRow::kHidden);
            continue;
        }
        if (row->adaptToState(fState)) layoutRow(row->getWidgets(), y, count);
    }

    InterfacePtr<IDialog> dialog(this, IID_IDIALOG);
    IControlView* dialogView = dialog ? dialog->GetDialogView() : nullptr;
    if (!dialogView) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    const PMRect frame = dialogView->GetFrame();
    const double wanted = y + 23.0;
    // Resizes only for a real difference, not for rounding. If the rows leave y at 90, the bottom
    // edge is set to 113.
    if (std::abs(frame.Bottom() - wanted) >= 1e-8)
        dialogView->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Right(), wanted));
}

void Dialog::ApplyDialogFields(IActiveContext*, WidgetID) {
    // The frame rows edited the dialog's own copy, so their values reach the static only here, on
    // OK.
    sPageItemData = fState.pageItemData;
    for (KARNCTemplate::WidgetRow* row : fTextRows) row->storeValue(sPlaceData, nullptr, nullptr);
}

// The text rows edit the place data while the dialog is open; a cancelled dialog leaves it as
// the dialog found it.
void Dialog::UserCancelled() {
    // OK leaves the mode alone, so after closing this value tells a cancel from it.
    // initializeSettings sets the mode anew for the next opening.
    sMode = kModeCancelled;
    sPlaceData = fOpeningPlaceData;
}

// The label is only activated, not observed; the list is observed so that doUpdate hears of a new
// choice. doAutoDetach has to undo the same set of widgets.
void Dialog::doAutoAttach(const ObserverIPanelControlDataAdaptor& adaptor) {
    fColourLabel.activate(adaptor);
    fColourList.attachObserver(adaptor, IID_ISTRINGLISTCONTROLDATA);
    for (KARNFTemplate::WidgetRow* row : fFrameRows) row->autoAttach(adaptor);
    for (KARNCTemplate::WidgetRow* row : fTextRows) row->autoAttach(adaptor);
}

void Dialog::doAutoDetach(const ObserverIPanelControlDataAdaptor& adaptor) {
    fColourLabel.deactivate();
    fColourList.detachObserver(adaptor, IID_ISTRINGLISTCONTROLDATA);
    for (KARNFTemplate::WidgetRow* row : fFrameRows) row->autoDetach(adaptor);
    for (KARNCTemplate::WidgetRow* row : fTextRows) row->autoDetach(adaptor);
}

void Dialog::doUpdate(ClassID change, IControlView* view) {
    if (view == nullptr) return;
    if (view == fColourList.getControlView()) {
        // Index 0, the blank entry, and anything below it clear the colour; index 1 stores the
        // first swatch's name. Other messages from the list are dropped.
        if (change == kPopupChangeStateMessage)
            sBGColour = fColourList.getSelection() <= 0 ? std::wstring() : fColourList.getString();
        return;
    }
    // A text change that the transformation row takes for itself ends here, so no row stores or
    // adapts for it.
    if (change == kTextChangeStateMessage && fTransformationRow.handleUpdate(view, sPlaceData)) return;
    IinKARNUISuite* suite = sMode == kModeObject ? nullptr : sUISuite;
    // The visible rows all store before the first one adapts, so that each adapts to the complete
    // new values and not to a half-updated state. The results of adaptToState are not used here:
    // rows keep the positions they got when the dialog opened.
    for (KARNFTemplate::WidgetRow* row : fFrameRows)
        if (row->hasVisibleWidget()) row->storeValue(fState.pageItemData, view);
    for (KARNCTemplate::WidgetRow* row : fTextRows)
        if (row->hasVisibleWidget()) row->storeValue(sPlaceData, view, suite);
    for (KARNFTemplate::WidgetRow* row : fFrameRows)
        if (row->hasVisibleWidget()) row->adaptToState(fState);
    for (KARNCTemplate::WidgetRow* row : fTextRows)
        if (row->hasVisibleWidget()) row->adaptToState(sPlaceData, nullptr, nullptr);
}

// ---- the observer ----

inKARNUIConvertToKARNLinksDialogController* inKARNUIConvertToKARNLinksDialogObserver::controller() const {
    // The reference held here is given up on return, so the caller gets a plain pointer without
    // ownership; use it within the call and do not store it.
    InterfacePtr<IDialogController> found(this, IID_IDIALOGCONTROLLER);
    auto* controller = dynamic_cast<inKARNUIConvertToKARNLinksDialogController*>(found.get());
    if (!controller) dtpAssert::method(__FILE__, __LINE__, __func__, "controller");
    return controller;
}

void inKARNUIConvertToKARNLinksDialogObserver::AutoAttach() {
    if (inKARNUIConvertToKARNLinksDialogController* found = controller()) {
        const ObserverIPanelControlDataAdaptor adaptor(this);
        found->doAutoAttach(adaptor);
    }
    CDialogObserver::AutoAttach();
}

void inKARNUIConvertToKARNLinksDialogObserver::AutoDetach() {
    if (inKARNUIConvertToKARNLinksDialogController* found = controller()) {
        const ObserverIPanelControlDataAdaptor adaptor(this);
        found->doAutoDetach(adaptor);
    }
    CDialogObserver::AutoDetach();
}

void inKARNUIConvertToKARNLinksDialogObserver::Update(ClassID change, ISubject* subject, PMIID protocol,
                                                      void* changedBy) {
    // Subjects without a control view go only to the base class, which gets each message in the
    // end.
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    if (view)
        if (inKARNUIConvertToKARNLinksDialogController* found = controller()) found->doUpdate(change, view);
    CDialogObserver::Update(change, subject, protocol, changedBy);
}
