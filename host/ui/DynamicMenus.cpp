/*
 * Forwards menu and action requests to the current UI state, looked up anew on each call. Without
 * one, additions and validity checks give false and entry lists come back empty.
 */
#include "host/core/InterfacePtr.h"
#include "host/ui/IActionComponent.h"
#include "host/ui/IDynamicMenu.h"
#include "host/ui/IEventHandler.h"
#include "host/ui/IPanelMenu.h"
#include "host/ui/UIState.h"

void MenuManager::HandlePopupMenu(const PMString& name, const PMPoint&, const PMPoint& globalWhere, bool,
                                  IEventHandler* handler, bool) {
    UIState* state = UIState::Current();
    std::vector<ActionID> entries;
    if (state) {
        // Rebuilding must come before the entries are read, or the record would hold those of an
        // earlier showing.
        state->RebuildDynamicMenus(name.GetUTF8String(), handler);
        entries = state->GetMenuEntries(name.GetUTF8String());
    }
    // The pop-up is recorded even without a UI state, then with no entries; the list is a copy, so
    // later menu changes do not alter it.
    fPopped.push_back({name, globalWhere, std::move(entries)});
}

bool MenuManager::AddMenuItem(ActionID action, const PMString& menuPath, double position) {
    UIState* state = UIState::Current();
    return state && state->AddMenuItem(action, menuPath.GetUTF8String(), position);
}

std::vector<ActionID> MenuManager::GetMenuEntries(const PMString& menuPath) const {
    UIState* state = UIState::Current();
    return state ? state->GetMenuEntries(menuPath.GetUTF8String()) : std::vector<ActionID>();
}

bool ActionManager::IsValidAction(ActionID action) const {
    const UIState* state = UIState::Current();
    return state && state->GetAction(action) != nullptr;
}

bool ActionManager::AddAction(IActionComponent* component, ActionID action, const PMString& name, const PMString&) {
    UIState* state = UIState::Current();
    return state && state->AddAction(action, component, name.GetUTF8String());
}
