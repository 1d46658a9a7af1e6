#pragma once

#include "host/core/HostImpl.h"
#include "host/core/InterfacePtr.h"
#include "host/cmd/ErrorCode.h"
#include "host/db/UIDRef.h"
#include "host/doc/PMPoint.h"
#include "host/ui/ActionResource.h"
#include "host/ui/IActionComponent.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/ViewResource.h"
#include "host/ui/WidgetDataStore.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

class Database;

// One file of a plug-in's resources, as built into the plug-in: its path below the plug-in's
// source folder and its text. ".view" files are 'VIEW' resources (ViewResource.h); ".actions"
// files the menu actions (ActionResource.h); ".strings" files the English string table, one
// "KEY = TEXT" a line ("#" starts a comment); ".png" files icons, by their file name.
struct ResourceFile {
    std::string name;
    std::string_view text;
};

// What became of one opening of a dialog.
struct DialogRecord {
    enum class Outcome {
        kOpen,                // still open
        kConfirmed,           // OK, the fields valid
        kCancelled,           // Cancel
        kClosed,              // closed by its observer without either
        kCancelledNoDriver,   // no dialog driver was registered for it
        kCancelledLeftOpen,   // opened with waiting, its driver returned with it open
    };
    int32_t resourceID = 0;
    DialogCreation creation;  // as the dialog was made
    bool modal = false;
    int32_t depth = 0;  // how many dialogs were open when it opened
    Outcome outcome = Outcome::kOpen;
    int32_t failedValidations = 0;
    WidgetID lastFocus;  // the widget the last failed validation focused
};

// One drag the user driver made, and what became of it.
struct DropRecord {
    WidgetID source;
    UIDRef document;
    PMPoint where;         // pasteboard
    bool started = false;  // the source let the drag start and added its content
    bool accepted = false; // a flavour helper of the layout view accepted it
    ErrorCode result = 1;  // what the drop answered (kSuccess: made)
};

// The toolkit's state in a session (on the session object, IID_IUISTATE): the resources of
// the loaded plug-ins, the panels made so far, the dialogs open and the record of every
// dialog opened, the dialog drivers and the idle tasks.
class UIState : public HostImpl<IPMUnknown> {
public:
    explicit UIState(HostObject& owner) : HostImpl<IPMUnknown>(owner) {}
    ~UIState() override;

    // The current session's; null without a session or a toolkit.
    static UIState* Current();

    // Validates every file, then takes them all: the views, the texts into the session's
    // string tables and a class for each dialog. A fault (a malformed view, a resource ID
    // given twice, a label key without an English text, an implementation that is not
    // registered, a malformed string table) takes nothing, answers false with the file and
    // the fault, and reports the fault to the session as the plug-in's load fault.
    bool LoadPlugInResources(const std::vector<ResourceFile>& files, std::string& fault);
    const ViewResource* GetViewResource(int32_t id) const;
    // The bytes of the icon's PNG file; empty when there is no such icon.
    std::string_view GetIcon(const std::string& name) const;
    std::vector<int32_t> GetViewResourceIDs() const;

    // Menu actions: found by ID or by menu path; enabled unless disabled. DoAction has the
    // action's component (made once) do it in the active context; false for an unknown or
    // disabled action. The host's own action kToggleStructureViewActionID (IStructureUtils.h)
    // shows or hides the structure pane of the front layout window; false without one.
    const ActionResource* GetAction(ActionID id) const;
    ActionID FindActionByMenuPath(const std::string& menu) const;
    void EnableAction(ActionID id, bool enable);
    bool IsActionEnabled(ActionID id) const;
    bool DoAction(ActionID id, IControlView* widget);
    // The state and label of an action as its menu would show them: the component's answer
    // (UpdateActionStates, asked for that entry alone) over the host's (enabled unless
    // disabled, the resource's label). Disabled with an empty label for an unknown action.
    IActionStateList::Entry GetActionState(ActionID id, IControlView* widget);
    // Actions and entries added while the program runs (IDynamicMenu.h): an action done by
    // the component given, its label the name key; false when the ID is taken. An entry of a
    // known action without one, at a position of the menu path. The entries of a menu path as
    // IMenuManager::GetMenuEntries gives them.
    bool AddAction(ActionID id, IActionComponent* component, const std::string& nameKey);
    bool AddMenuItem(ActionID id, const std::string& menuPath, double position);
    std::vector<ActionID> GetMenuEntries(const std::string& menuPath) const;
    // Has every dynamic menu of the menu rebuild it, for the widget (null for none); each is
    // made on first need.
    void RebuildDynamicMenus(const std::string& menu, IPMUnknown* widget);
    // The component that does the action, referenced; null for an unknown action.
    IActionComponent* QueryActionComponent(ActionID id);
    // The host's event processing while a plug-in waits in it, one pass at a time: played by
    // the event-pass driver (a test's or a script's). RunEventPass answers false when no
    // driver is set, so that a headless wait never hangs; a driver that answers false ends
    // the wait too.
    using EventPassDriver = std::function<bool()>;
    void SetEventPassDriver(EventPassDriver driver) { fEventPassDriver = std::move(driver); }

    // The order in which tree views list their selected rows (GetSelectedItems): the rows'
    // order, as made; the order the user selected them; or that order reversed, as hosts
    // list a selection differently.
    enum class TreeSelectionListing { kRowOrder, kSelectionOrder, kReverseSelectionOrder };
    void SetTreeSelectionListing(TreeSelectionListing listing) { fTreeSelectionListing = listing; }
    TreeSelectionListing GetTreeSelectionListing() const { return fTreeSelectionListing; }
    bool RunEventPass();
    int32_t GetEventPasses() const { return fEventPasses; }

    // The layout window of an open document: its layout view (ILayoutControlData, showing the
    // document's first page when made) and its structure pane (IStructureShownState, hidden
    // when made). Made on first ask and gone with the document; referenced for the caller;
    // null when the document is not open.
    IControlView* QueryLayoutView(const UIDRef& document);
    // Another window in front of the front document's layout window (a view the caller gives,
    // such as a panel's): the active context's view is then that view, which is no layout
    // view. Null brings the layout window back in front. The toolkit keeps the view referenced
    // while it is in front.
    void SetFrontView(IControlView* view);
    IControlView* GetFrontView() const { return fFrontView.get(); }
    IControlView* QueryStructurePane(const UIDRef& document);

    // A new widget tree from the resource, referenced for the caller; null when unknown.
    IControlView* BuildView(int32_t resourceID);
    // An empty row, for a tree node its widget manager makes no widget for; referenced.
    IControlView* BuildEmptyRow();

    // Panels are made once, on first ask, and hidden until shown.
    IControlView* QueryPanel(int32_t resourceID);
    // A panel made so far whose outermost widget has the ID; referenced; null when none.
    IControlView* QueryPanelByWidgetID(WidgetID id) const;
    void ShowPanel(int32_t resourceID, bool show = true);

    // A new dialog from the resource, not yet open, made as asked (IDialog.h), referenced;
    // null when the resource is unknown or the type is not one this host has.
    IDialog* CreateNewDialog(int32_t resourceID, int32_t type = kMovableModalDialog, bool movable = true,
                             bool closeBox = true, bool resizable = false);
    using DialogDriver = std::function<void(IDialog& dialog)>;
    void SetDialogDriver(int32_t resourceID, DialogDriver driver);
    void ClearDialogDriver(int32_t resourceID);
    const std::vector<DialogRecord>& GetDialogRecords() const { return fRecords; }
    // Open dialogs, the last opened last; not referenced for the caller.
    std::vector<IDialog*> GetOpenDialogs() const;
    IDialog* GetFrontDialog() const;

    // Keeps what the widgets of the panels made so far hold (WidgetDataStore.h) and writes it
    // to the home folder's "SavedWidgetData"; the toolkit saves so when it goes too. False
    // when the file cannot be written.
    bool SaveWidgetData();

    // Where the mouse event being handled happened, in the coordinates of the outermost
    // widget (its frame's top left the origin): event handlers convert it into their widget's
    // own through IControlView::GetFrameInRoot. (0, 0) for events the driver gives no point.
    void SetEventLocation(const PMPoint& where) { fEventLocation = where; }
    PMPoint GetEventLocation() const { return fEventLocation; }
    // Whether Shift is held for the event the user driver is giving.
    void SetShiftDown(bool down) { fShiftDown = down; }
    bool IsShiftDown() const { return fShiftDown; }

    void RecordDrop(DropRecord record) { fDrops.push_back(std::move(record)); }
    const std::vector<DropRecord>& GetDropRecords() const { return fDrops; }

    // Idle tasks run when the user driver says so, in the order they were added.
    void AddIdleTask(std::string name, std::function<void()> task);
    void RemoveIdleTask(const std::string& name);
    void RunIdleTasks();

    // For the dialog: its opening, driving and closing.
    size_t DialogOpened(IDialog* dialog, bool modal);
    void PlayDialog(IDialog* dialog, size_t record);
    DialogRecord& GetRecord(size_t index) { return fRecords[index]; }
    void DialogClosed(IDialog* dialog, size_t record, DialogRecord::Outcome outcome);

private:
    struct IdleTask {
        std::string name;
        std::function<void()> run;
    };

    struct LayoutWindow {
        const Database* document = nullptr;
        InterfacePtr<IControlView> view;
        InterfacePtr<IControlView> structurePane;
    };
    // Null when the document is not open; forgets the windows of closed documents first.
    LayoutWindow* FindLayoutWindow(const UIDRef& document);
    bool ToggleStructurePane();

    IActionComponent* QueryComponent(const ActionResource& action);
    IControlView* BuildWidget(const WidgetSpec& spec);
    WidgetDataStore& WidgetData();
    ClassID WidgetClass(const WidgetSpec& spec);

    std::map<int32_t, ViewResource> fViews;
    std::map<std::string, std::string> fIcons;
    std::map<ActionID, ActionResource> fActions;
    std::map<std::string, ActionID> fActionsByMenu;
    std::set<ActionID> fDisabledActions;
    EventPassDriver fEventPassDriver;
    TreeSelectionListing fTreeSelectionListing = TreeSelectionListing::kRowOrder;
    int32_t fEventPasses = 0;
    InterfacePtr<IControlView> fFrontView;
    std::map<ImplementationID, ClassID> fComponentClasses;
    std::map<ImplementationID, InterfacePtr<IActionComponent>> fComponents;
    // The actions added while running, each with its component, and their entries' positions.
    std::map<ActionID, InterfacePtr<IActionComponent>> fAddedComponents;
    std::map<ActionID, double> fItemPositions;
    struct DynamicMenu {
        std::string menu;
        ImplementationID impl;
        ClassID cls;
        InterfacePtr<IPMUnknown> object;  // made on first rebuild
    };
    std::vector<DynamicMenu> fDynamicMenus;
    std::map<int32_t, ClassID> fDialogClasses;
    std::map<std::vector<uint32_t>, ClassID> fWidgetClasses;
    uint32_t fNextClass = 0;
    std::map<int32_t, InterfacePtr<IControlView>> fPanels;
    std::vector<InterfacePtr<IDialog>> fOpen;
    std::vector<DialogRecord> fRecords;
    std::map<int32_t, DialogDriver> fDrivers;
    std::vector<IdleTask> fIdleTasks;
    std::vector<DropRecord> fDrops;
    PMPoint fEventLocation;
    bool fShiftDown = false;
    // By the document's serial: an address may come back for another document.
    std::map<uint64_t, LayoutWindow> fLayoutWindows;
    std::unique_ptr<WidgetDataStore> fWidgetData;
};
