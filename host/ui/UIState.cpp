/*
 * Holds the user interface of a session: it loads plug-in resources, builds widgets, panels and
 * dialogs from them, and routes actions, menus and idle tasks. LoadPlugInResources fills the
 * tables of views, actions, icons and menus that the other methods look up, so it has to run
 * before a resource can be built. Classes are registered under the session's object model, and
 * objects are then created from those classes. Panels and action components are made on first
 * request and kept, while views and dialogs are made anew each time. An opened dialog gets a
 * record whose index ties together its opening, its driver and its closing.
 */
#include "host/ui/UIState.h"

#include "host/core/HostObject.h"
#include "host/core/HostPersistent.h"
#include "host/db/MemoryXferBytes.h"
#include "host/db/XferStream.h"

#include "host/core/ObjectModel.h"
#include "host/session/ISession.h"
#include "host/session/Session.h"
#include "host/session/StringTables.h"
#include "host/ui/CDialogObserver.h"
#include "host/ui/ControlView.h"
#include "host/ui/Dialog.h"
#include "host/ui/IControlData.h"
#include "host/ui/IDynamicMenu.h"
#include "host/ui/IPanelMenu.h"
#include "host/ui/DragDrop.h"
#include "host/ui/WidgetDataStore.h"
#include "host/ui/IActiveContext.h"
#include "host/ui/ITreeView.h"
#include "host/ui/IStructureUtils.h"
#include "host/ui/IconImage.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <utility>

namespace {
// Classes the toolkit makes for resources: a dialog's, and a widget's with its observer.
constexpr uint32_t kResourceClassBase = 0x1F400000;

// The buffer has room for the longest result, "0x" with eight digits and the closing null; 0x1F30
// gives "0x1f30".
std::string ClassHex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// Maps the kind named in a 'VIEW' resource to its base widget class. Rows and groups share one
// class, so BuildWidget also stores the kind's name on the view. An unknown kind gives
// kInvalidClass.
ClassID KindClass(const std::string& kind) {
    if (kind == "dialog") return kDialogWidgetClass;
    if (kind == "panel") return kPanelWidgetClass;
    if (kind == "row" || kind == "group") return kGroupWidgetClass;
    if (kind == "button") return kButtonWidgetClass;
    if (kind == "checkbox") return kCheckBoxWidgetClass;
    if (kind == "statictext") return kStaticTextWidgetClass;
    if (kind == "textedit") return kTextEditWidgetClass;
    if (kind == "numberedit") return kNumberEditWidgetClass;
    if (kind == "scrollbar") return kScrollBarWidgetClass;
    if (kind == "passwordedit") return kPasswordEditWidgetClass;
    if (kind == "dropdown") return kDropDownWidgetClass;
    if (kind == "treeview") return kTreeViewWidgetClass;
    if (kind == "customview") return kCustomViewWidgetClass;
    return kInvalidClass;
}

// Returns a part of the given text without copying, so the text must outlive the result. A
// carriage return is dropped at the end only, which lets lines ending in CR LF parse like the
// others.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// "KEY = TEXT" lines; false with the fault.
bool ParseStrings(const ResourceFile& file, std::map<std::string, std::string>& texts, std::string& fault) {
    // The loop runs while at is no greater than the size, so a last line without a newline is
    // still read: for "A = B" end becomes 5, at becomes 6 and the loop stops. An empty file makes
    // one pass over an empty line.
    std::string_view text = file.text;
    int32_t number = 0;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = Trim(text.substr(at, end - at));
        at = end + 1;
        ++number;
        if (line.empty() || line.front() == '#') continue;
        // The first equals sign splits the line, so "KEY = a = b" gives the text "a = b". The text
        // may be empty, but the key may not, nor may it contain a space.
        const size_t equals = line.find('=');
        const std::string key(equals == std::string_view::npos ? line : Trim(line.substr(0, equals)));
        if (equals == std::string_view::npos || key.empty() || key.find(' ') != std::string::npos) {
            fault = file.name + ": line " + std::to_string(number) + ": not \"KEY = TEXT\"";
            return false;
        }
        // The map is shared by all the .strings files of one load, so a key repeated in another
        // file of that load is refused too.
        if (!texts.emplace(key, std::string(Trim(line.substr(equals + 1)))).second) {
            fault = file.name + ": line " + std::to_string(number) + ": duplicate key " + key;
            return false;
        }
    }
    return true;
}

// The size is compared first because the subtraction would wrap round for a name shorter than the
// suffix.
bool EndsWith(const std::string& name, std::string_view suffix) {
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Visits the view before its children, depth first, and skips observers that are not an
// IAttachingObserver. The observer is held only during the call to act.
void ForEachAttachingObserver(IControlView* view, const std::function<void(IAttachingObserver*)>& act) {
    if (!view) return;
    if (InterfacePtr<IObserver> observer(view, IID_IOBSERVER); observer)
        if (auto* attaching = dynamic_cast<IAttachingObserver*>(observer.get())) act(attaching);
    for (int32_t i = 0; i < view->ChildCount(); ++i) ForEachAttachingObserver(view->GetChild(i), act);
}
}  // namespace

UIState::~UIState() {
    // Saved first, while the panels still exist. Without a store no widget data was ever asked
    // for, and none is created here just to be written.
    if (fWidgetData) SaveWidgetData();
    fFrontView.reset();
    // Open dialogs and shown panels hold their observers through their widgets' subjects.
    while (!fOpen.empty()) {
        // This reference keeps the dialog alive through CloseDialog, which may lead to
        // DialogClosed and so drop the one in fOpen. If the dialog is still last afterwards it is
        // removed here, so that the loop comes to an end.
        InterfacePtr<IDialog> dialog = fOpen.back();
        dialog->CloseDialog();
        if (!fOpen.empty() && fOpen.back() == dialog) fOpen.pop_back();
    }
    for (auto& [id, panel] : fPanels)
        ForEachAttachingObserver(panel, [](IAttachingObserver* observer) { observer->AutoDetach(); });
}

// Gives null when there is no session or when the session's state object is of another type. The
// pointer carries no reference for the caller to release.
UIState* UIState::Current() {
    ISession* session = Session::CurrentISession();
    if (!session) return nullptr;
    InterfacePtr<IPMUnknown> state(session, IID_IUISTATE);
    // The session object holds it as long as the session lives.
    return dynamic_cast<UIState*>(state.get());
}

// Works in three stages: parse each file into local tables, check what those tables refer to, then
// store everything. Refusals happen only in the first two stages, so a refused load leaves the
// loaded views, actions, icons and menus as they were.
bool UIState::LoadPlugInResources(const std::vector<ResourceFile>& files, std::string& fault) {
    Session* session = Session::Current();
    // Takes its text by value, so refuse(fault) can assign the fault to itself. The session is
    // told as well when there is one, and the false result lets callers return it directly.
    auto refuse = [&](std::string what) {
        fault = std::move(what);
        if (session) session->ReportLoadFault(fault);
        return false;
    };
    if (!session) return refuse("no session");
    const ObjectModel& model = session->GetObjectModel();
    std::vector<ViewResource> views;
    std::map<std::string, std::string> texts;
    std::map<int32_t, std::string> ids;
    // Starting from the views already loaded makes an ID clash show up across loads as well as
    // within this one; the file name kept with each ID goes into the message. The actions are
    // treated the same way below.
    for (const auto& [id, view] : fViews) ids.emplace(id, view.file);
    std::vector<ActionResource> actions;
    std::vector<DynamicMenuResource> menus;
    std::map<std::string, std::string_view> icons;
    std::map<ActionID, std::string> actionFiles;
    for (const auto& [id, action] : fActions) actionFiles.emplace(id, action.file);
    // The host's own actions are taken.
    actionFiles.emplace(kToggleStructureViewActionID, "the host");
    for (const ResourceFile& file : files) {
        if (file.text.size() > ViewResources::kMaxResourceBytes) {
            // Only the first line is read, for the resource's ID.
            const std::string_view first = file.text.substr(0, std::min<size_t>(file.text.find('\n'), 32));
            const std::string resource = first.starts_with("view ") ? std::string(first) + ": " : std::string();
            return refuse(file.name + ": " + resource + std::to_string(file.text.size()) +
                          " bytes, more than a resource may have (" +
                          std::to_string(ViewResources::kMaxResourceBytes) + ")");
        }
        if (EndsWith(file.name, ".strings")) {
            if (!ParseStrings(file, texts, fault)) return refuse(fault);
        } else if (EndsWith(file.name, ".view")) {
            ViewResource view;
            if (!ViewResources::Parse(file.name, file.text, view, fault)) return refuse(fault);
            if (auto [it, fresh] = ids.emplace(view.id, file.name); !fresh)
                return refuse(file.name + ": view " + std::to_string(view.id) + " is also defined by " + it->second);
            views.push_back(std::move(view));
        } else if (EndsWith(file.name, ".png")) {
            // Icons are known by file name without the folder, so "a/open.png" and "b/open.png"
            // count as the same icon and the second is refused.
            const std::string name = std::filesystem::path(file.name).filename().string();
            if (!IconImage::IsReadable(file.text)) return refuse(file.name + ": not a readable PNG image");
            if (fIcons.contains(name) || !icons.emplace(name, file.text).second)
                return refuse(file.name + ": the icon " + name + " is given twice");
        } else if (EndsWith(file.name, ".actions")) {
            std::vector<ActionResource> parsed;
            // Actions come back per file, while menus gathers the dynamic menus of all the files
            // for the checks further down.
            if (!ActionResources::Parse(file.name, file.text, parsed, fault, &menus)) return refuse(fault);
            for (ActionResource& action : parsed) {
                if (auto [it, fresh] = actionFiles.emplace(action.id, file.name); !fresh)
                    return refuse(file.name + ": line " + std::to_string(action.line) + ": the action " +
                                  ClassHex(action.id.Get()) + " is also defined by " + it->second);
                actions.push_back(std::move(action));
            }
        } else {
            return refuse(file.name + ": not a resource file (.view, .actions, .strings or .png)");
        }
    }
    // Checked only after all files are parsed, so a view may use a text or an icon from a file
    // that comes later in the list. Texts and icons of earlier loads count too.
    const StringTables& tables = session->GetStringTables();
    for (const ViewResource& view : views) {
        std::string widgetFault;
        ViewResources::ForEachWidget(view.root, [&](const WidgetSpec& widget) {
            // After one widget fails the rest of the tree is passed over, so the message names a
            // line of the first faulty widget.
            if (!widgetFault.empty()) return;
            const std::string where = view.file + ": line " + std::to_string(widget.line) + ": ";
            std::u16string known;
            if (!widget.label.empty() && !texts.contains(widget.label) && !tables.Lookup(widget.label, known))
                widgetFault = where + "no English text for the key " + widget.label;
            for (const std::string& entry : widget.entries)
                if (!texts.contains(entry) && !tables.Lookup(entry, known))
                    widgetFault = where + "no English text for the key " + entry;
            if (!widget.icon.empty() && !icons.contains(widget.icon) && !fIcons.contains(widget.icon))
                widgetFault = where + "no icon " + widget.icon;
            // These are optional and an invalid ID means the resource names none, so only valid
            // ones must be registered. The entries of widget.interfaces are checked without that
            // exception.
            for (ImplementationID impl :
                 {widget.controller, widget.observer, widget.eventHandler, widget.adapter, widget.widgetMgr,
                  widget.dragSource})
                if (impl.IsValid() && !model.IsImplementationRegistered(impl))
                    widgetFault = where + "the implementation " + ClassHex(impl.Get()) + " is not registered";
            for (const auto& [iid, impl] : widget.interfaces)
                if (!model.IsImplementationRegistered(impl))
                    widgetFault = where + "the implementation " + ClassHex(impl.Get()) + " is not registered";
        });
        if (!widgetFault.empty()) return refuse(widgetFault);
    }
    for (const ActionResource& action : actions) {
        const std::string where = action.file + ": line " + std::to_string(action.line) + ": ";
        std::u16string known;
        if (!action.label.empty() && !texts.contains(action.label) && !tables.Lookup(action.label, known))
            return refuse(where + "no English text for the key " + action.label);
        if (!model.IsImplementationRegistered(action.component))
            return refuse(where + "the implementation " + ClassHex(action.component.Get()) + " is not registered");
    }
    // Holds the menus of earlier loads and then collects those of this one, so a single insert
    // finds both sorts of duplicate.
    std::set<ImplementationID> menuImpls;
    for (const DynamicMenu& menu : fDynamicMenus) menuImpls.insert(menu.impl);
    for (const DynamicMenuResource& menu : menus) {
        const std::string where = menu.file + ": line " + std::to_string(menu.line) + ": ";
        // The component may come with a plug-in loaded later; the menu is the loading one's.
        if (!model.IsImplementationRegistered(menu.menu))
            return refuse(where + "the implementation " + ClassHex(menu.menu.Get()) + " is not registered");
        if (!menuImpls.insert(menu.menu).second)
            return refuse(where + "the dynamic menu " + ClassHex(menu.menu.Get()) + " is given twice");
    }
    // Everything is sound: take it.
    ObjectModel& writable = session->GetObjectModel();
    for (const auto& [key, text] : texts) session->GetStringTables().AddTranslation(key, text);
    for (const auto& [name, bytes] : icons) fIcons.emplace(name, std::string(bytes));
    for (ViewResource& view : views) {
        if (view.root.kind == "dialog") {
            // The controller and observer go on the class of the dialog object itself. WidgetClass
            // leaves the observer off the dialog's outermost widget, so it is not attached in two
            // places.
            std::vector<InterfaceEntry> entries;
            if (view.root.controller.IsValid()) entries.push_back({IID_IDIALOGCONTROLLER, view.root.controller});
            if (view.root.observer.IsValid()) entries.push_back({IID_IOBSERVER, view.root.observer});
            // The counter is raised before use and shared by dialogs, components, menus and
            // widgets, so no two of them get the same number: with fNextClass at 4 the next class
            // is 0x1F400005.
            const ClassID cls(kResourceClassBase + ++fNextClass);
            writable.RegisterClass({cls, kDialogBaseClass, "dialog " + std::to_string(view.id), entries});
            fDialogClasses[view.id] = cls;
        }
        // Copied out so that the key does not depend on a view that is being moved from.
        const int32_t id = view.id;
        fViews.emplace(id, std::move(view));
    }
    for (ActionResource& action : actions) {
        // Actions naming the same component implementation share one class, and through
        // fComponents one object. QueryComponent relies on every loaded action having its class
        // here.
        if (!fComponentClasses.contains(action.component)) {
            const ClassID cls(kResourceClassBase + ++fNextClass);
            writable.RegisterClass({cls, kInvalidClass, "action component " + ClassHex(action.component.Get()),
                                    {{IID_IACTIONCOMPONENT, action.component}}});
            fComponentClasses.emplace(action.component, cls);
        }
        // Done before the action is moved into fActions, since its menu path is still needed. A
        // path that is already present keeps its earlier action.
        fActionsByMenu.emplace(action.menu, action.id);
        const ActionID id = action.id;
        fActions.emplace(id, std::move(action));
    }
    for (DynamicMenuResource& menu : menus) {
        std::vector<InterfaceEntry> entries = {{IID_IDYNAMICMENU, menu.menu},
                                               {IID_IMENUREBUILDSTATE, kMenuRebuildStateImpl}};
        if (menu.component.IsValid()) entries.push_back({IID_IACTIONCOMPONENT, menu.component});
        const ClassID cls(kResourceClassBase + ++fNextClass);
        writable.RegisterClass({cls, kInvalidClass, "dynamic menu " + ClassHex(menu.menu.Get()), entries});
        // The object is left empty; RebuildDynamicMenus creates it the first time its menu is
        // rebuilt.
        fDynamicMenus.push_back({std::move(menu.name), menu.menu, cls, {}});
    }
    return true;
}

// Adds an action that has a live component instead of a registered implementation. It starts with
// no menu path, which is what AddMenuItem requires. Null components, invalid IDs and IDs already
// taken are refused.
bool UIState::AddAction(ActionID id, IActionComponent* component, const std::string& nameKey) {
    if (!component || !id.IsValid() || fActions.contains(id) || id == kToggleStructureViewActionID) return false;
    ActionResource action;
    action.id = id;
    action.label = nameKey;
    action.file = "added while running";
    fActions.emplace(id, std::move(action));
    // The InterfacePtr takes over a reference rather than adding one, so the one it will release
    // is added first. The caller keeps its own.
    component->AddRef();
    fAddedComponents.emplace(id, InterfacePtr<IActionComponent>(component));
    return true;
}

// Places an action that has no menu path yet; one that has a path is refused, so an action sits in
// one place at most. With the path "Main:Edit" and the English text "Copy" the entry becomes
// "Main:Edit:Copy". A label without a translation is used as it stands.
bool UIState::AddMenuItem(ActionID id, const std::string& menuPath, double position) {
    const auto found = fActions.find(id);
    if (found == fActions.end() || !found->second.menu.empty() || menuPath.empty()) return false;
    std::string text = found->second.label;
    std::u16string english;
    if (Session* session = Session::Current(); session && session->GetStringTables().Lookup(text, english))
        text = PMString(english, false).GetUTF8String();
    const std::string path = menuPath + ":" + text;
    // Another entry of that path keeps it: the user driver chooses entries by their path.
    if (fActionsByMenu.contains(path)) return false;
    found->second.menu = path;
    fActionsByMenu.emplace(path, id);
    fItemPositions[id] = position;
    return true;
}

// Finds the entries directly in a menu. For "Main:Edit" the prefix is "Main:Edit:", so
// "Main:Edit:Copy" is taken, while "Main:Edit:Find:Next" is left out because another colon follows
// the prefix.
std::vector<ActionID> UIState::GetMenuEntries(const std::string& menuPath) const {
    const std::string prefix = menuPath + ":";
    std::vector<std::pair<double, ActionID>> entries;
    for (const auto& [id, action] : fActions) {
        if (action.menu.size() <= prefix.size() || action.menu.compare(0, prefix.size(), prefix) != 0 ||
            action.menu.find(':', prefix.size()) != std::string::npos)
            continue;
        // Actions loaded from resources have no position unless one was set, and count as 0. They
        // come after entries with a negative position and before those with a positive one.
        const auto position = fItemPositions.find(id);
        entries.emplace_back(position == fItemPositions.end() ? 0.0 : position->second, id);
    }
    // A stable sort keeps entries of equal position in the order fActions gives them, so the menu
    // does not change between calls.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ActionID> ids;
    for (const auto& entry : entries) ids.push_back(entry.second);
    return ids;
}

void UIState::RebuildDynamicMenus(const std::string& menu, IPMUnknown* widget) {
    Session* session = Session::Current();
    if (!session) return;
    // Goes by index because a rebuild may load more menus and make the vector grow, which would
    // invalidate iterators and references. Menus added that way are reached by this same loop.
    for (size_t i = 0; i < fDynamicMenus.size(); ++i) {
        if (fDynamicMenus[i].menu != menu) continue;
        if (!fDynamicMenus[i].object)
            fDynamicMenus[i].object.reset(session->GetObjectModel().CreateObject(fDynamicMenus[i].cls, IID_IDYNAMICMENU));
        // Held while it rebuilds: the rebuild may load more menus.
        InterfacePtr<IPMUnknown> object = fDynamicMenus[i].object;
        InterfacePtr<IDynamicMenu> dynamic(object, IID_IDYNAMICMENU);
        if (!dynamic) continue;
        dynamic->RebuildMenu(kInvalidActionID, widget);
        // The request is cleared only after RebuildMenu returns, so one set during the rebuild is
        // cleared with it.
        InterfacePtr<IMenuRebuildState> state(object, IID_IMENUREBUILDSTATE);
        if (state) state->SetRebuildRequest(false);
    }
}

// The component comes with a reference that the caller must release. The result is null for an
// unknown action or when the component cannot be made.
IActionComponent* UIState::QueryActionComponent(ActionID id) {
    const ActionResource* action = GetAction(id);
    return action ? QueryComponent(*action) : nullptr;
}

const ActionResource* UIState::GetAction(ActionID id) const {
    const auto found = fActions.find(id);
    return found == fActions.end() ? nullptr : &found->second;
}

ActionID UIState::FindActionByMenuPath(const std::string& menu) const {
    const auto found = fActionsByMenu.find(menu);
    return found == fActionsByMenu.end() ? kInvalidActionID : found->second;
}

// Only disabled actions are recorded, so an action is enabled from the start. Disabling an unknown
// ID does nothing, and IsActionEnabled answers false for it either way.
void UIState::EnableAction(ActionID id, bool enable) {
    if (enable) fDisabledActions.erase(id);
    else if (fActions.contains(id)) fDisabledActions.insert(id);
}

bool UIState::IsActionEnabled(ActionID id) const { return fActions.contains(id) && !fDisabledActions.contains(id); }

IActionComponent* UIState::QueryComponent(const ActionResource& action) {
    // Actions added while running are looked up first by their own ID. They name no implementation
    // and have no entry in fComponentClasses, so they must not reach the lookup below.
    if (const auto added = fAddedComponents.find(action.id); added != fAddedComponents.end()) {
        added->second->AddRef();
        return added->second.get();
    }
    Session* session = Session::Current();
    if (!session) return nullptr;
    auto made = fComponents.find(action.component);
    if (made == fComponents.end()) {
        InterfacePtr<IActionComponent> component(static_cast<IActionComponent*>(
            session->GetObjectModel().CreateObject(fComponentClasses.at(action.component), IID_IACTIONCOMPONENT)));
        if (!component) return nullptr;
        // The map keeps one reference for later calls, and the AddRef below gives the caller
        // another. A component that could not be created is not stored, so the next call tries
        // again.
        made = fComponents.emplace(action.component, component).first;
    }
    made->second->AddRef();
    return made->second.get();
}

bool UIState::DoAction(ActionID id, IControlView* widget) {
    // The host's own action is handled before the tables are consulted, since it has no entry in
    // fActions.
    if (id == kToggleStructureViewActionID) return ToggleStructurePane();
    const ActionResource* action = GetAction(id);
    if (!action || !IsActionEnabled(id)) return false;
    // The component stays referenced while it acts, whatever the action does to the state.
    InterfacePtr<IActionComponent> component(QueryComponent(*action));
    if (!component) return false;
    component->DoAction(GetActiveContext(), id, widget);
    return true;
}

// Starts from the state the tables give and lets the component change it in a list of one entry.
// An unknown action is reported as disabled with an empty name.
IActionStateList::Entry UIState::GetActionState(ActionID id, IControlView* widget) {
    const ActionResource* action = GetAction(id);
    if (!action) return {id, kDisabled_Unselected, PMString()};
    IActionStateList list({{id, IsActionEnabled(id) ? kEnabledAction : kDisabled_Unselected,
                            PMString(std::string_view(action->label), true)}});
    // A disabled action's component is not asked, so it can't turn the action on again and isn't
    // created just for this.
    if (IsActionEnabled(id)) {
        InterfacePtr<IActionComponent> component(QueryComponent(*action));
        if (component) component->UpdateActionStates(GetActiveContext(), &list, widget);
    }
    return list.GetEntries().front();
}

// A pass is counted before its driver runs, so the driver already sees itself in the count.
// Without a driver nothing is counted and the answer is false.
bool UIState::RunEventPass() {
    if (!fEventPassDriver) return false;
    ++fEventPasses;
    // The driver may set another driver while it runs: it runs from a copy.
    const EventPassDriver driver = fEventPassDriver;
    return driver();
}

// The view points into the stored bytes, so it is good only while the icon stays in fIcons. An
// unknown name gives an empty view.
std::string_view UIState::GetIcon(const std::string& name) const {
    const auto found = fIcons.find(name);
    return found == fIcons.end() ? std::string_view() : std::string_view(found->second);
}

const ViewResource* UIState::GetViewResource(int32_t id) const {
    const auto found = fViews.find(id);
    return found == fViews.end() ? nullptr : &found->second;
}

std::vector<int32_t> UIState::GetViewResourceIDs() const {
    std::vector<int32_t> ids;
    for (const auto& [id, view] : fViews) ids.push_back(id);
    return ids;
}

// Gives the class that carries the spec's extra implementations on top of its kind. A plain
// checkbox uses kCheckBoxWidgetClass itself; the first one with an observer gets a new class below
// it, and a second one with the same set reuses that class.
ClassID UIState::WidgetClass(const WidgetSpec& spec) {
    const ClassID kind = KindClass(spec.kind);
    // A dialog's observer lives on the dialog's object, not on its outermost widget.
    const ImplementationID observer = spec.kind == "dialog" ? kInvalidImpl : spec.observer;
    if (!observer.IsValid() && !spec.eventHandler.IsValid() && !spec.adapter.IsValid() && !spec.dragSource.IsValid() &&
        spec.interfaces.empty())
        return kind;
    // The six fixed numbers come first and the interface pairs after them, so different sets can't
    // produce the same key. The pairs are kept in the spec's order.
    std::vector<uint32_t> key = {kind.Get(), observer.Get(), spec.eventHandler.Get(), spec.adapter.Get(),
                                 spec.widgetMgr.Get(), spec.dragSource.Get()};
    for (const auto& [iid, impl] : spec.interfaces) {
        key.push_back(iid.Get());
        key.push_back(impl.Get());
    }
    if (const auto found = fWidgetClasses.find(key); found != fWidgetClasses.end()) return found->second;
    std::vector<InterfaceEntry> entries;
    if (observer.IsValid()) entries.push_back({IID_IOBSERVER, observer});
    if (spec.eventHandler.IsValid()) entries.push_back({IID_IEVENTHANDLER, spec.eventHandler});
    if (spec.adapter.IsValid()) entries.push_back({IID_ITREEVIEWHIERARCHYADAPTER, spec.adapter});
    if (spec.widgetMgr.IsValid()) entries.push_back({IID_ITREEVIEWWIDGETMGR, spec.widgetMgr});
    if (spec.dragSource.IsValid()) entries.push_back({IID_IDRAGDROPSOURCE, spec.dragSource});
    for (const auto& [iid, impl] : spec.interfaces) entries.push_back({iid, impl});
    const ClassID cls(kResourceClassBase + ++fNextClass);
    // Needs a current session, which BuildWidget has checked before it calls.
    Session::Current()->GetObjectModel().RegisterClass(
        {cls, kind, spec.kind + " " + ClassHex(observer.Get()) + " " + ClassHex(spec.eventHandler.Get()), entries});
    fWidgetClasses.emplace(key, cls);
    return cls;
}

// Builds a widget and, by calling itself, all its children, and returns it with a reference the
// caller must release. A child that can't be created is left out and the rest are still built.
IControlView* UIState::BuildWidget(const WidgetSpec& spec) {
    Session* session = Session::Current();
    if (!session) return nullptr;
    auto* view = static_cast<IControlView*>(session->GetObjectModel().CreateObject(WidgetClass(spec), IID_ICONTROLVIEW));
    if (!view) return nullptr;
    if (auto* structure = dynamic_cast<ControlView*>(view)) structure->SetKind(spec.kind);
    view->SetWidgetID(spec.id);
    view->SetFrame(spec.frame);
    view->SetLabel(PMString(spec.label));
    view->SetIcon(spec.icon);
    if (!spec.menu.empty())
        if (InterfacePtr<IPanelMenuData> menu(view, IID_IPANELMENUDATA); menu) menu->SetMenuName(PMString(spec.menu));
    view->Show(!spec.hidden);
    view->Enable(!spec.disabled);
    // A static text shows its label's text until the plug-in sets another.
    if (spec.kind == "statictext" && !spec.label.empty())
        if (InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA); text) {
            PMString shown(spec.label);
            shown.Translate();
            text->SetString(shown, false);
        }
    if (!spec.entries.empty())
        if (InterfacePtr<IStringListControlData> list(view, IID_ISTRINGLISTCONTROLDATA); list)
            for (const std::string& entry : spec.entries) {
                PMString shown(entry);
                shown.Translate();
                list->AddString(shown);
            }
    for (const WidgetSpec& childSpec : spec.children) {
        InterfacePtr<IControlView> child(BuildWidget(childSpec));
        if (child) view->AddChild(child);
    }
    // Sets the initial numbers of persistent implementations by the route they are loaded through:
    // the value is written to a buffer and the matching slot then reads it back. The inner block
    // ends the writing stream before the bytes are read.
    if (!spec.int16Data.empty() && view->GetHostObject()) {
        for (const auto& [impl, value] : spec.int16Data) {
            for (const HostObject::PersistentSlot& slot : view->GetHostObject()->GetPersistentSlots()) {
                if (slot.impl != impl) continue;
                std::vector<uint8_t> bytes;
                {
                    MemoryXferBytes sink(&bytes);
                    XferStream out(&sink, XferStream::Direction::Write);
                    int16_t written = value;
                    out.XferInt16(written);
                }
                MemoryXferBytes source(&bytes);
                XferStream in(&source, XferStream::Direction::Read);
                slot.data->ReadWrite(&in, slot.impl);
            }
        }
    }
    // Comes after the resource's own values have been set, so that they don't overwrite what is
    // restored. Children are handled before their parent, each in its own BuildWidget call.
    WidgetData().Restore(view);
    return view;
}

// Creates the store on first use, which also fixes its path: a home folder of "/work/host" gives
// "/work/host/SavedWidgetData". Without a session or home folder the path is empty.
WidgetDataStore& UIState::WidgetData() {
    if (!fWidgetData) {
        Session* session = Session::Current();
        const std::string home = session ? session->GetHomeFolder().GetPath() : std::string();
        fWidgetData = std::make_unique<WidgetDataStore>(home.empty() ? std::string() : home + "/SavedWidgetData");
    }
    return *fWidgetData;
}

// Takes in only the panels held in fPanels; the widgets of dialogs are not gathered here.
bool UIState::SaveWidgetData() {
    WidgetDataStore& store = WidgetData();
    for (const auto& [id, panel] : fPanels) store.Keep(panel);
    return store.Write();
}

// Makes a row that has no resource behind it, so the kind BuildWidget would take from the spec is
// set by hand. Null without a session.
IControlView* UIState::BuildEmptyRow() {
    Session* session = Session::Current();
    auto* row = session ? static_cast<IControlView*>(session->GetObjectModel().CreateObject(kGroupWidgetClass, IID_ICONTROLVIEW))
                        : nullptr;
    if (auto* structure = dynamic_cast<ControlView*>(row)) structure->SetKind("row");
    return row;
}

// Each call builds a new tree, unlike QueryPanel, which returns the one it keeps.
IControlView* UIState::BuildView(int32_t resourceID) {
    const ViewResource* resource = GetViewResource(resourceID);
    return resource ? BuildWidget(resource->root) : nullptr;
}

// Returns the one panel of a resource, building it on the first call. The caller gets a reference
// to release in both cases. A resource whose root is not a panel gives null.
IControlView* UIState::QueryPanel(int32_t resourceID) {
    if (const auto found = fPanels.find(resourceID); found != fPanels.end()) {
        found->second->AddRef();
        return found->second.get();
    }
    const ViewResource* resource = GetViewResource(resourceID);
    if (!resource || resource->root.kind != "panel") return nullptr;
    InterfacePtr<IControlView> panel(BuildView(resourceID));
    if (!panel) return nullptr;
    // A new panel starts hidden whatever its resource says, until ShowPanel shows it. Its
    // observers are attached once, here, and stay attached while it is hidden; the destructor
    // detaches them.
    panel->Hide();
    ForEachAttachingObserver(panel, [](IAttachingObserver* observer) { observer->AutoAttach(); });
    fPanels.emplace(resourceID, panel);
    // fPanels has taken its own reference, so forget hands the local one to the caller instead of
    // releasing it.
    return panel.forget();
}

// Searches only panels that QueryPanel has already built, and adds a reference for the caller.
IControlView* UIState::QueryPanelByWidgetID(WidgetID id) const {
    for (const auto& [resource, panel] : fPanels)
        if (panel->GetWidgetID() == id) {
            panel->AddRef();
            return panel.get();
        }
    return nullptr;
}

// Goes through QueryPanel, so the panel is built if need be, even when it is to be hidden.
void UIState::ShowPanel(int32_t resourceID, bool show) {
    InterfacePtr<IControlView> panel(QueryPanel(resourceID));
    if (panel) panel->Show(show);
}

IDialog* UIState::CreateNewDialog(int32_t resourceID, int32_t type, bool movable, bool closeBox, bool resizable) {
    const auto cls = fDialogClasses.find(resourceID);
    Session* session = Session::Current();
    // The class exists only for dialog resources that were loaded, and kMovableModalDialog is the
    // one type accepted; otherwise the result is null.
    if (cls == fDialogClasses.end() || !session || type != kMovableModalDialog) return nullptr;
    auto* dialog = static_cast<IDialog*>(session->GetObjectModel().CreateObject(cls->second, IID_IDIALOG));
    if (auto* made = dynamic_cast<Dialog*>(dialog)) {
        made->SetView(this, resourceID, InterfacePtr<IControlView>(BuildView(resourceID)));
        made->SetCreation({.type = type, .movable = movable, .closeBox = closeBox, .resizable = resizable});
    }
    return dialog;
}

void UIState::SetDialogDriver(int32_t resourceID, DialogDriver driver) { fDrivers[resourceID] = std::move(driver); }

void UIState::ClearDialogDriver(int32_t resourceID) { fDrivers.erase(resourceID); }

// Ordered from the first opened to the front one. The pointers carry no references, so a caller
// that may close dialogs while going through them must hold its own.
std::vector<IDialog*> UIState::GetOpenDialogs() const {
    std::vector<IDialog*> open;
    for (const auto& dialog : fOpen) open.push_back(dialog.get());
    return open;
}

IDialog* UIState::GetFrontDialog() const { return fOpen.empty() ? nullptr : fOpen.back().get(); }

// Returns the index of the new record, which PlayDialog and DialogClosed need later. The depth is
// taken before the dialog is added, so the first gets 0 and one opened above it gets 1.
size_t UIState::DialogOpened(IDialog* dialog, bool modal) {
    DialogRecord record;
    record.resourceID = dialog->GetResourceID();
    record.creation = dialog->GetCreation();
    record.modal = modal;
    record.depth = static_cast<int32_t>(fOpen.size());
    fRecords.push_back(record);
    dialog->AddRef();
    fOpen.emplace_back(dialog);
    return fRecords.size() - 1;
}

// Lets the driver registered for the resource act as the user. The record must be the index
// DialogOpened gave. The dialog is used again after the driver returns, when fOpen may have let go
// of it, so the caller must hold a reference.
void UIState::PlayDialog(IDialog* dialog, size_t record) {
    const auto driver = fDrivers.find(dialog->GetResourceID());
    if (driver == fDrivers.end()) {
        dialog->CancelDialog();
        // Set after CancelDialog, so that an outcome recorded while the dialog closes does not
        // replace this one.
        fRecords[record].outcome = DialogRecord::Outcome::kCancelledNoDriver;
        return;
    }
    // A copy: the driver may register or clear drivers, its own too.
    const DialogDriver play = driver->second;
    play(*dialog);
    // A modal dialog may not outlast its driver and is cancelled; one that is not modal may stay
    // open.
    if (dialog->IsModal() && dialog->IsOpen()) {
        dialog->CancelDialog();
        fRecords[record].outcome = DialogRecord::Outcome::kCancelledLeftOpen;
    }
}

void UIState::DialogClosed(IDialog* dialog, size_t record, DialogRecord::Outcome outcome) {
    if (record < fRecords.size()) fRecords[record].outcome = outcome;
    // Looks for the dialog itself instead of taking the last one, since dialogs need not close in
    // the reverse order of opening. One that is no longer listed is ignored.
    const auto found = std::find_if(fOpen.begin(), fOpen.end(), [&](const auto& open) { return open.get() == dialog; });
    if (found != fOpen.end()) {
        // The reference is moved out and released only after the erase, so if that destroys the
        // dialog, fOpen is already in order.
        InterfacePtr<IDialog> gone = std::move(*found);
        fOpen.erase(found);
    }
}

void UIState::AddIdleTask(std::string name, std::function<void()> task) {
    // A name stands for one task, so adding it again replaces the old task and puts the new one
    // last.
    RemoveIdleTask(name);
    fIdleTasks.push_back({std::move(name), std::move(task)});
}

void UIState::RemoveIdleTask(const std::string& name) {
    std::erase_if(fIdleTasks, [&](const IdleTask& task) { return task.name == name; });
}

void UIState::RunIdleTasks() {
    // A task may add or remove tasks; those there now run once each.
    const std::vector<IdleTask> tasks = fIdleTasks;
    // The copy also means that a task removed by an earlier one still runs in this pass, and that
    // one added now waits for the next.
    for (const IdleTask& task : tasks) task.run();
}
