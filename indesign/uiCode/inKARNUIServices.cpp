#include "indesign/uiCode/inKARNUIServices.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpDiagnosticDisplay.h"
#include "host/core/InterfacePtr.h"
#include "host/db/UIDList.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/IOwnedItem.h"
#include "host/session/Session.h"
#include "host/text/ITableTextContainer.h"
#include "host/ui/ISelection.h"
#include "host/ui/UIState.h"
#include "indesign/uiCode/inKARNDiagnosticPanelIDs.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"

#include <algorithm>

namespace {

// A text range of a story (a table's text) and an item anchored in text.
constexpr PMIID kTextRangeIID{0xB64F};
constexpr PMIID kAnchoredItemIID{0xB62E};

// The selection arguments of the host's suites: replace the selection, keep the view.
constexpr int32_t kTextSelectionMode = 1;
constexpr int32_t kTextScrollMode = 0;
constexpr int32_t kLayoutSelectionMode = 0;
constexpr int32_t kLayoutScrollMode = 1;

template <class Interface>
InterfacePtr<Interface> queryUtils(PMIID iid) {
    Session* session = Session::Current();
    return InterfacePtr<Interface>(static_cast<Interface*>(session != nullptr ? session->QueryUtils(iid) : nullptr));
}

void activateTextEditor() {
    InterfacePtr<IToolBoxUtils> tools = queryUtils<IToolBoxUtils>(IID_ITOOLBOXUTILS);
    if (!tools) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "toolBox");
        return;
    }
    if (tools->GetActiveTool(kToolBoxToolType) == kTextToolBoss) return;
    if (!tools->SetActiveTool(kToolBoxToolType, kTextToolBoss)) dtpAssert::method(__FILE__, __LINE__, __func__, "beamTool");
}

void activateLayoutManipulationTool() {
    InterfacePtr<IToolBoxUtils> tools = queryUtils<IToolBoxUtils>(IID_ITOOLBOXUTILS);
    if (!tools) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "toolBox");
        return;
    }
    if (tools->GetToolKind(tools->GetActiveTool(kToolBoxToolType)) == kLayoutManipulationToolKind) return;
    if (!tools->SetActiveTool(kToolBoxToolType, kSelectionToolBoss)) dtpAssert::method(__FILE__, __LINE__, __func__, "tool");
}

// Selects [start, start + length) of the story, the start raised to 0 and the end to the start.
void selectText(ISelectionManager* selection, const UIDRef& story, int32_t start, int32_t length) {
    InterfacePtr<ITextSelectionSuite> suite(selection, IID_ITEXTSELECTIONSUITE);
    if (!suite) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textSelectionSuite");
        return;
    }
    const int32_t from = std::max(start, 0);
    const int32_t to = std::max(start + length, from);
    suite->SetTextSelection(story, from, to, kTextSelectionMode, kTextScrollMode);
}

}  // namespace

int inKARNUIServices::showAlert(const char* message, const char* first, const char* second, const char* third,
                                const UIDRef& item) {
    selectPageItem(item);
    const char* texts[] = {message, first, second, third};
    for (size_t index = 0; index < fSettings.size(); ++index)
        fSettings[index] = texts[index] != nullptr ? std::optional<std::string>(texts[index]) : std::nullopt;
    // The result is not reset: the caller's default stands when no button is pressed.
    inKARNUIUtils::showDialog(kinKARNUIAlertDialogResourceID, true);
    return fAlertResult;
}

const char* inKARNUIServices::getSetting(SettingType setting) const {
    const auto index = static_cast<size_t>(setting);
    if (setting < Message || index >= fSettings.size() || !fSettings[index]) return nullptr;
    return fSettings[index]->c_str();
}

void inKARNUIServices::selectPageItem(const UIDRef& item) {
    InterfacePtr<ISelectionUtils> utils = queryUtils<ISelectionUtils>(IID_ISELECTIONUTILS);
    if (!utils) return;
    InterfacePtr<ISelectionManager> selection(utils->QueryActiveSelection());
    if (!selection) return;
    selection->DeselectAll();
    if (item.GetDataBase() == nullptr) return;

    if (InterfacePtr<ITableTextContainer> range(item, kTextRangeIID); range) {
        activateTextEditor();
        selectText(selection.get(), range->GetTextModelRef(), range->GetTextIndex(), range->GetTextSpan());
        return;
    }
    if (InterfacePtr<IPMUnknown> anchored(item, kAnchoredItemIID); anchored) {
        activateTextEditor();
        InterfacePtr<IOwnedItem> owned(item, IID_IOWNEDITEM);
        if (!owned) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "ownedItem");
            return;
        }
        // The anchor is one character of the story that holds it.
        selectText(selection.get(), UIDRef(item.GetDataBase(), owned->GetAnchorStoryUID()), owned->GetTextIndex(), 1);
        return;
    }
    activateLayoutManipulationTool();
    InterfacePtr<ILayoutSelectionSuite> suite(selection.get(), IID_ILAYOUTSELECTIONSUITE);
    if (!suite) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "layoutSelectionSuite");
        return;
    }
    suite->SelectPageItems(UIDList(item), kLayoutSelectionMode, kLayoutScrollMode);
}

namespace {
// Holds the reporting caller while the diagnostics panel shows a pending break: the host
// processes its events one pass at a time, so that the user can work in the panel and press
// Continue there. A host that plays no event pass (headless) ends the wait at once.
void waitForDiagnosticContinue() {
    UIState* toolkit = UIState::Current();
    if (!toolkit) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "panelMgr");
        return;
    }
    const auto panelShown = [toolkit] {
        InterfacePtr<IControlView> panel(toolkit->QueryPanelByWidgetID(kinKARNDiagnosticPanelWidgetID));
        return panel && panel->IsShown();
    };
    while (panelShown() && dtpDiagnosticDisplay::Model::it().isBreakPending()) {
        if (!toolkit->RunEventPass()) return;
    }
}
}  // namespace

void inKARNUIServices::diagnosticInfo(const dtpDiagnosticInfo& info, dtpDiagnosticInfo::State state) {
    dtpDiagnosticDisplay::Controller::diagnosticInfo(info, state);
    waitForDiagnosticContinue();
}

void inKARNUIServices::diagnosticMessage(const std::wstring& text) {
    dtpDiagnosticDisplay::Controller::diagnosticMessage(text);
    waitForDiagnosticContinue();
}
