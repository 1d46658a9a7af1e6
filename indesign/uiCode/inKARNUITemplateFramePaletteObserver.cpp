/*
 * Keeps a column of setting rows in step with the selected page item and writes the user's changes
 * into the selected records. HandleSelectionUpdate chooses between two passes. When a widget
 * changed and the document is a template, storePass lets the rows write into a copy of the record
 * and applies the difference to the selection. Otherwise layoutPass loads, shows or hides the rows
 * and stacks them. AutoAttach binds the rows to their widgets first, since both passes work on
 * those widgets.
 */
#include "indesign/uiCode/inKARNUITemplateFramePaletteObserver.h"

#include "indesign/uiCode/inKARNUITemplateTypes.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpXMLElement.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/cmd/CmdUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISubject.h"
#include "host/session/Session.h"
#include "host/ui/IActiveContext.h"
#include "host/ui/IControlView.h"
#include "host/ui/ISelection.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNLogicCmd.h"
#include "indesign/uiCode/IinKARNUISuite.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNUISuiteASB.h"
#include "indesign/uiCode/inKARNUITemplateFramePaletteIDs.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

constexpr const char* kCategory = "inKARNUITemplateFramePaletteObserver";
// A change is undone under the name of the command that stores page-item data.
const PMString kStoreStepName("0xa7a00kinKARNLogicStringKeyPageItemPersistCmd");

// The record with what a palette change made of the shown record: every value in which
// before and after differ is taken from after (a value after lacks is removed); the record's
// other values, its versions and its cell references stay its own.
void takeChange(dtpKARNPageItemDataHolder& record, const dtpXMLElement& before, const dtpXMLElement& after) {
    const std::wstring text = record.toString();
    dtpXMLElement own;
    own.setString(text);
    // Below 2 there is no usable opening tag, so the record stays as it is; the test also keeps
    // rest - 2 from running below zero.
    if (own.contentStart < 2) return;
    const std::size_t rest = static_cast<std::size_t>(own.contentStart);
    // The union of both key sets, so that an attribute found on one side only is visited too. Only
    // the keys are used, so it does not matter whose value is kept.
    std::map<std::wstring, std::wstring> keys(before.attributes);
    keys.insert(after.attributes.begin(), after.attributes.end());
    for (const auto& [key, unused] : keys) {
        const auto was = before.attributes.find(key);
        const auto now = after.attributes.find(key);
        const bool had = was != before.attributes.end();
        const bool has = now != after.attributes.end();
        // If before holds gap 2 and after holds gap 5, a record with its own gap of 3 gets 5. If
        // both hold 2, the record keeps its 3.
        if (had == has && (!has || was->second == now->second)) continue;
        if (has) own.attributes[key] = now->second;
        else own.attributes.erase(key);
    }
    // Only the opening tag is written anew and the text after it is appended unchanged, so the tag
    // has to keep its form. If a self-closing tag takes up the first 10 characters, rest is 10 and
    // text[8] is the slash.
    const bool empty = text[rest - 2] == L'/';
    record.fromString(own.toString(empty ? dtpXMLElement::EmptyElement : dtpXMLElement::OpenTag) + text.substr(rest));
}

// The alert that tells what marking a group as a template section took from its members.
const char* sectionAlertKey(int result) {
    // The result adds 1 for the removed delete-when-no-content setting and 2 for the removed
    // source, so 3 means both. Other results give null, and the caller then shows no alert.
    switch (result) {
    case 1: return "0xa7b00kinKARNTPDeleteNoContentRemovedKey";
    case 2: return "0xa7b00kinKARNTPSourceRemovedKey";
    case 3: return "0xa7b00kinKARNTPDeleteNoContentAndSourceRemovedKey";
    default: return nullptr;
    }
}

}  // namespace

// The order in fRows is the order on screen, as layoutPass stacks the rows in this sequence. The
// pointers lead to members of this same object, which owns the rows. A new row must be entered
// here too, or it is neither attached, laid out nor stored.
inKARNUITemplateFramePaletteObserver::inKARNUITemplateFramePaletteObserver(HostObject& owner)
    : ActiveSelectionObserver(owner),
      fTemplateType(kinKARNFTTemplateTypeWidgetID),
      fRows{&fFrameTypeRow,     &fFrameIDRow,         &fDeleteNoContentRow, &fKeepWithNextRow,   &fFitHeightRow,
            &fAlignMountBottomRow, &fRightToLeftRow,  &fSplitSettingsRow,   &fContextRow,        &fAssetReferenceRow,
            &fAssetOptionRow,   &fAssetScaleRow,      &fFitFrameToAssetRow, &fAssetAlignmentRow, &fDataSourceRow,
            &fDataFilterRow,    &fTileAcrossRow,      &fMaxDistanceRow,     &fGapRow,            &fGroupAlignRow} {}

// The Observer base leaves the two subjects when the palette goes.
inKARNUITemplateFramePaletteObserver::~inKARNUITemplateFramePaletteObserver() = default;

void inKARNUITemplateFramePaletteObserver::AutoAttach() {
    const ObserverIPanelControlDataAdaptor adaptor(this);
    for (KARNFTemplate::WidgetRow* row : fRows) row->autoAttach(adaptor);
    fTemplateType.activate(adaptor);
    addSubject(&DbConnectionChange::it);
    // Called directly so that the rows are loaded now and not only at the next connection change.
    update(&DbConnectionChange::it);
    addSubject(&DbTemplateTypeChange::it);
    ActiveSelectionObserver::AutoAttach();
    // The null subject means that no widget changed, so this first call lays the rows out and
    // stores nothing.
    HandleSelectionUpdate(ClassID(0), nullptr, kInvalidInterfaceID, nullptr);
}

void inKARNUITemplateFramePaletteObserver::AutoDetach() {
    const ObserverIPanelControlDataAdaptor adaptor(this);
    for (KARNFTemplate::WidgetRow* row : fRows) row->autoDetach(adaptor);
    fTemplateType.deactivate();
    removeSubject(&DbConnectionChange::it);
    removeSubject(&DbTemplateTypeChange::it);
    ActiveSelectionObserver::AutoDetach();
}

void inKARNUITemplateFramePaletteObserver::update(Subject* subject) {
    if (subject == &DbConnectionChange::it) {
        InterfacePtr<IinKARNUISuite> suite = inKARNUITemplateTypes::querySelectionSuite();
        const KARNFTemplate::StateInfo state(suite.get(), nullptr);
        for (KARNFTemplate::WidgetRow* row : fRows) row->adaptToState(state);
    } else if (subject == &DbTemplateTypeChange::it) {
        InterfacePtr<IinKARNUISuite> suite = inKARNUITemplateTypes::querySelectionSuite();
        InterfacePtr<IControlView> panel(this, IID_ICONTROLVIEW);
        setTemplateTypeText(suite.get(), panel.get());
    }
}

void inKARNUITemplateFramePaletteObserver::setTemplateTypeText(IinKARNUISuite* suite, IControlView* view) {
    const KARNFTemplate::StateInfo state(suite, view);
    if (!fTemplateType.getControlView()) return;
    const char* key = inKARNUITemplateTypes::nameKey(state.getDataLevel());
    // A data level without a name clears the text, so the name of an earlier document does not
    // stay on display.
    fTemplateType.setString(key ? inKARNStringUtils::toStdWstring(PMString(key), true) : std::wstring(), false);
}

void inKARNUITemplateFramePaletteObserver::storeValues(dtpKARNPageItemDataHolder& data, IControlView* view) {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "Enter storeValues\n");
    data.setWorkspaceID(dtpWorkspaceID());
    // Every row is called, but by the rule of WidgetRow::storeValue a row writes only when the
    // view is its own control, so one change reaches one setting.
    for (KARNFTemplate::WidgetRow* row : fRows) row->storeValue(data, view);
}

void inKARNUITemplateFramePaletteObserver::HandleSelectionUpdate(ClassID change, ISubject* subject, PMIID protocol,
                                                                 void* changedBy) {
    if (fHandling) return;
    // The destructor clears the flag on every way out, including the early return after storePass
    // and an exception. If the flag stayed set, the palette would ignore all later updates.
    struct Handling {
        bool& flag;
        explicit Handling(bool& f) : flag(f) { flag = true; }
        ~Handling() { flag = false; }
    } handling(fHandling);
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "Enter \n");
    InterfacePtr<IinKARNUISuite> suite = inKARNUITemplateTypes::querySelectionSuite();
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    const KARNFTemplate::StateInfo state(suite.get(), view.get());
    setTemplateTypeText(suite.get(), view.get());

    dtpKARNDocDataHolder docData;
    // Storing needs a changed widget, readable document data and a template type. A plain
    // selection change has no view and goes on to the layout pass.
    if (view && dtpKARNUtils::getKARNDocDataHolder(docData) && inKARNUITemplateTypes::isTemplateType(docData.dataLevel)) {
        storePass(state);
        return;
    }
    layoutPass(state);
    ActiveSelectionObserver::HandleSelectionUpdate(change, subject, protocol, changedBy);
}

void inKARNUITemplateFramePaletteObserver::storePass(const KARNFTemplate::StateInfo& state) {
    IinKARNUISuite* suite = state.suite;
    if (!suite) return;
    // All four are asked, whatever the first answers.
    const bool asset = suite->canApplyinKARNTemplateAssetFrameData();
    const bool text = suite->canApplyinKARNTemplateTextFrameData();
    const bool group = suite->canApplyinKARNTemplateGroupFrameData();
    const bool active = suite->canApplyinKARNTemplateActiveItemData();
    if (!asset && !text && !group && !active) return;

    // The rows write into this copy, while state keeps the record as it was, for the comparison
    // and the difference below.
    dtpKARNPageItemDataHolder record(state.pageItemData);
    fFrameIDRow.setSuite(suite);
    fDataSourceRow.setSuite(suite);
    storeValues(record, state.changedView);
    // The rows hold the suite only while they store; the caller's pointer keeps it no longer than
    // the current update.
    fFrameIDRow.setSuite(nullptr);
    fDataSourceRow.setSuite(nullptr);
    // Leaves before the sequence is opened, so a change that alters nothing in the record adds no
    // undo step.
    if (record == state.pageItemData) return;

    // One change of the user's, one step: the records and what marking a group as a
    // template section takes from its members.
    CmdUtils::SequenceContext step(&kStoreStepName);
    // The rows show the first selected frame's record; each selected frame takes only the
    // change, on its own record.
    int32_t failed = 0;
    // With this suite each frame takes just the difference. If the shown frame has gap 2 and
    // another has gap 4, a new maximum distance reaches both and each keeps its gap. Other suites
    // get the whole record.
    if (auto* abstract = dynamic_cast<inKARNUISuiteASB*>(suite)) {
        dtpXMLElement before;
        before.setString(state.pageItemData.toString());
        dtpXMLElement after;
        after.setString(record.toString());
        failed = abstract->applyToEach([&before, &after](dtpKARNPageItemDataHolder& own) {
            takeChange(own, before, after);
            // Every store clears the workspace.
            own.setWorkspaceID(dtpWorkspaceID());
        });
    } else {
        failed = suite->applyinKARNPageItemData(record);
    }
    if (failed != 0) {
        // Nothing was stored (the suite told the user): the rows show the record as it is.
        for (KARNFTemplate::WidgetRow* row : fRows) row->adaptToState(state);
        return;
    }
    // The test asks what the selection can take, not which setting changed, so the section command
    // follows each stored change to such a selection, still inside the undo step.
    if (group) {
        UIDRef item;
        int64_t start = 0;
        int64_t end = 0;
        suite->getSelectionProperties(false, item, start, end);
        if (!item.IsNull()) {
            Session* session = Session::Current();
            InterfacePtr<IinKARNLogicCmd> cmd(
                static_cast<IinKARNLogicCmd*>(session ? session->QueryUtils(IID_IINKARNLOGICCMD) : nullptr));
            if (!cmd) {
                dtpAssert::method(__FILE__, __LINE__, __func__, "logicCmd");
            } else if (const char* key = sectionAlertKey(cmd->setForTemplateSection(item))) {
                dtpShowAlert::method(__FILE__, __LINE__, __func__, key, dtpLog::Error);
            }
        }
    }
    // The rows are loaded from the new record, since whether one row is enabled can depend on a
    // value just stored by another, such as the data source.
    KARNFTemplate::StateInfo stored(state);
    stored.pageItemData = record;
    for (KARNFTemplate::WidgetRow* row : fRows) row->adaptToState(stored);
}

void inKARNUITemplateFramePaletteObserver::layoutPass(const KARNFTemplate::StateInfo& state) {
    double top = 5.0;
    int shown = 0;
    for (std::size_t position = 0; position < fRows.size(); ++position) {
        KARNFTemplate::WidgetRow* row = fRows[position];
        // A hidden row takes no space, so the next shown row moves up into its place.
        if (!row->adaptToState(state)) continue;
        double bottom = top;
        bool first = true;
        for (inKARNWidget* widget : row->getWidgets()) {
            if (!widget->getControlView()) continue;
            widget->shiftTopTo(top);
            // The tallest widget decides the height of the row. With widgets that end at 22 and 25
            // bottom is 25, and the next row starts at 30.
            bottom = first ? widget->getBottom() : std::max(bottom, widget->getBottom());
            first = false;
        }
        ++shown;
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "Row %d (%d), %f - %f\n", shown,
                             static_cast<int>(position), top, bottom + 5.0);
        top = bottom + 5.0;
    }
    InterfacePtr<IControlView> panel(this, IID_ICONTROLVIEW);
    if (!panel) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "controlView");
        return;
    }
    const PMRect frame = panel->GetFrame();
    // Leaves 21 units below the rows for the template type. If the last row ends at 200, top is
    // 205 and wanted is 226.
    const double wanted = top + 21.0;
    // The panel grows but never shrinks here; the small tolerance keeps a rounding difference from
    // causing a resize.
    if (frame.Bottom() < wanted - 1e-8) panel->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Right(), wanted));
    // The template type keeps to the strip below the rows.
    if (fTemplateType.getControlView()) fTemplateType.shiftTopTo(std::max(frame.Bottom(), wanted) - 21.0);
}
