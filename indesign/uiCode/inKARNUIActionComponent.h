#pragma once

// The action component of the plug-in's main menu: does each action and tells the host which
// actions are enabled, checked and how they read, from what the selection suite says of the
// current selection, what is selected in the structure tree and the preferences. It keeps no
// document logic: dialogs, the logic plug-in's facades, its data interfaces and, for two
// actions, the host's script engine do the work.

#include "host/db/UIDRef.h"
#include "host/ui/IActionComponent.h"

#include <string>

class IinKARNUISuite;

// Action identifiers of the main menu.
namespace inKARNUIActions {
inline constexpr ActionID kAbout{0xa7b00};
inline constexpr ActionID kAboutPlugIn{0xa7b03};
inline constexpr ActionID kConnect{0xa7b05};
inline constexpr ActionID kChooseVersion{0xa7b06};
inline constexpr ActionID kUpdateDocument{0xa7b07};
inline constexpr ActionID kLayerVersions{0xa7b08};
inline constexpr ActionID kSnapToColumn{0xa7b0b};
inline constexpr ActionID kGalleyPlace{0xa7b0c};
inline constexpr ActionID kFreeSpace{0xa7b0d};
inline constexpr ActionID kGotoSelection{0xa7b18};
inline constexpr ActionID kShowSelectionInClient{0xa7b19};
inline constexpr ActionID kShowTreeSelectionInClient{0xa7b1a};
inline constexpr ActionID kUpdateSelection{0xa7b1b};
inline constexpr ActionID kDBUpdate{0xa7b1c};
inline constexpr ActionID kUnplace{0xa7b1d};
inline constexpr ActionID kReplace{0xa7b1e};
inline constexpr ActionID kWriteBackSelection{0xa7b1f};
inline constexpr ActionID kSaveToServer{0xa7b20};
inline constexpr ActionID kPreferences{0xa7b21};
inline constexpr ActionID kLineStyles{0xa7b22};
inline constexpr ActionID kMarkAsPlaceOf{0xa7b23};
inline constexpr ActionID kConvertToLinks{0xa7b34};
inline constexpr ActionID kForceUpdateSelection{0xa7b36};
inline constexpr ActionID kMarkMountedItems{0xa7b38};
inline constexpr ActionID kRefreshMountedItems{0xa7b39};
inline constexpr ActionID kWriteBack{0xa7b3a};
inline constexpr ActionID kTidyTags{0xa7b3b};
inline constexpr ActionID kOpenServerDocument{0xa7b4d};
inline constexpr ActionID kReload{0xa7b4e};
inline constexpr ActionID kDisplayStatus{0xa7b4f};
inline constexpr ActionID kCycleStatus{0xa7b50};
inline constexpr ActionID kUpdateTable{0xa7b53};
inline constexpr ActionID kForceUpdateTable{0xa7b54};
inline constexpr ActionID kBuildTemplateList{0xa7b55};
inline constexpr ActionID kUpdateTableContent{0xa7b56};
inline constexpr ActionID kForceUpdateTableContent{0xa7b57};
inline constexpr ActionID kAutoPlaceBelow{0xa7b5c};
inline constexpr ActionID kDumpDocument{0xa7b5d};
inline constexpr ActionID kEditorLink{0xa7b5e};
inline constexpr ActionID kRelinkAssets{0xa7b5f};
inline constexpr ActionID kUnlockMountedItems{0xa7b60};
inline constexpr ActionID kRemountItems{0xa7b61};
inline constexpr ActionID kSaveTemplateAsDocument{0xa7b69};
inline constexpr ActionID kTypeAheadSearch{0xa7b6d};
}  // namespace inKARNUIActions

// Runs a JavaScript text in the host's JavaScript engine: the script's first result as text,
// "OK" when it returned nothing, or a text saying what failed.
std::wstring handleScript(const std::wstring& script);

// The script that hands an XML action to the front document's xmlAction: the action text in
// a JavaScript string literal, every character that could end or break the literal escaped.
std::wstring xmlActionScript(const std::wstring& action);

// What the result alert of the conversion says for the reply: one line for each count of a
// "convertToKARNLinks" reply that is 0 or more (a missing count is -1); empty for any other.
std::wstring convertToLinksReport(const std::wstring& reply);

class inKARNUIActionComponent : public CActionComponent {
public:
    explicit inKARNUIActionComponent(HostObject& owner) : CActionComponent(owner) {}
    ~inKARNUIActionComponent() override = default;

    void UpdateActionStates(IActiveContext* context, IActionStateList* list, IControlView* widget) override;
    void DoAction(IActiveContext* context, ActionID action, IControlView* widget) override;

    void doSaveToDoc(IActiveContext* context);
    void togglePersitantState(IActiveContext* context, ActionID action);
    void doSelectionAction(IActiveContext* context, ActionID action);
    void changePlacedItemAction(IActiveContext* context, ActionID action);
    void doConvertToKARNLinks(IActiveContext* context);

private:
    void updateDocument(IActiveContext* context);
    void refreshMountedItems(IActiveContext* context);
    void dumpDocument(IActiveContext* context);
    // Writes the placed values under the text selection back to the server and shows the results.
    void writeBackSelection(const UIDRef& story, int64_t start, int64_t end);
    void editorLink(IControlView* widget);

    // The label mode of the convert-to-links action: tags (true) or a product template.
    bool fConvertToTags = true;
};
