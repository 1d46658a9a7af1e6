#pragma once

// Menus whose entries a plug-in adds while the program runs. An ".actions" resource line
//
//     dynamicmenu IMPL component COMP menu "NAME"
//
// names a plug-in's dynamic menu (IDynamicMenu, implementation IMPL) for the pop-up or panel
// menu NAME; the host makes one object for it, carrying the menu, its stored rebuild state
// (IMenuRebuildState) and, when given, the action component COMP the menu's entries are done
// by. Before the menu NAME pops up (IMenuManager::HandlePopupMenu) each of its dynamic menus
// is asked to rebuild; it adds actions through the session's action manager (IActionManager)
// and their entries through the menu manager (IMenuManager::AddMenuItem). An action ID is
// taken once: a second AddAction of it is refused, so a rebuild adds nothing twice.

#include "host/core/HostImpl.h"
#include "host/core/PMString.h"
#include "host/ui/UIIDs.h"

#include <cstdint>

class IActionComponent;

inline constexpr PMIID IID_IDYNAMICMENU{0x1F60};
inline constexpr PMIID IID_IACTIONMANAGER{0x1F61};
// The number the plug-ins know the stored rebuild state by.
inline constexpr PMIID IID_IMENUREBUILDSTATE{0x15E};
inline constexpr ImplementationID kMenuRebuildStateImpl{0x1F60};
inline constexpr ImplementationID kActionManagerImpl{0x1F61};

class IDynamicMenu : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IDYNAMICMENU;
    // The menu is about to show for the widget (null for none).
    virtual void RebuildMenu(ActionID dynamicActionID, IPMUnknown* widget) = 0;
};

// What a dynamic menu keeps between rebuilds: a value of its own (0 when made) and whether
// the host asks for a rebuild (false when made; the host clears it after each rebuild).
class IMenuRebuildState : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IMENUREBUILDSTATE;
    virtual bool GetRebuildRequest() const = 0;
    virtual void SetRebuildRequest(bool request) = 0;
    virtual int32_t GetValue() const = 0;
    virtual void SetValue(int32_t value) = 0;
};

class MenuRebuildState : public HostImpl<IMenuRebuildState> {
public:
    using HostImpl<IMenuRebuildState>::HostImpl;
    bool GetRebuildRequest() const override { return fRequest; }
    void SetRebuildRequest(bool request) override { fRequest = request; }
    int32_t GetValue() const override { return fValue; }
    void SetValue(int32_t value) override { fValue = value; }

private:
    bool fRequest = false;
    int32_t fValue = 0;
};

// The session's actions (on the session object): those of the resources and those added
// while the program runs.
class IActionManager : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IACTIONMANAGER;
    virtual bool IsValidAction(ActionID action) const = 0;
    // Adds the action, done by the component (held by the host from now on), its name a
    // localisation key, in the shortcut area named; false, and nothing added, when the ID is
    // taken or the component is null.
    virtual bool AddAction(IActionComponent* component, ActionID action, const PMString& name,
                           const PMString& area) = 0;
};

class ActionManager : public HostImpl<IActionManager> {
public:
    using HostImpl<IActionManager>::HostImpl;
    bool IsValidAction(ActionID action) const override;
    bool AddAction(IActionComponent* component, ActionID action, const PMString& name, const PMString& area) override;
};
