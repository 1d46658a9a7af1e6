#pragma once

// A panel's own menu and the host's menu manager that pops menus up: a panel whose object
// carries panel menu data (0x617, "interface 0x617 0x1F20" in its resource) names its menu;
// the menu manager (0xD204, on the session) shows a menu of that name as a context menu and
// records each one it shows, with its entries as they were then. Before it shows a menu, the
// menu's dynamic menus rebuild it (IDynamicMenu.h).

#include "host/core/HostImpl.h"
#include "host/core/PMString.h"
#include "host/core/TypedID.h"
#include "host/doc/PMPoint.h"

#include <string>
#include <utility>
#include <vector>

class IEventHandler;

inline constexpr PMIID IID_IPANELMENUDATA{0x617};
inline constexpr PMIID IID_IMENUMANAGER{0xD204};
inline constexpr ImplementationID kPanelMenuDataImpl{0x1F20};
inline constexpr ImplementationID kMenuManagerImpl{0x1F21};

class IPanelMenuData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IPANELMENUDATA;
    virtual PMString GetMenuName() const = 0;
    virtual void SetMenuName(const PMString& name) = 0;
};

class PanelMenuData : public HostImpl<IPanelMenuData> {
public:
    using HostImpl<IPanelMenuData>::HostImpl;
    PMString GetMenuName() const override { return fName; }
    void SetMenuName(const PMString& name) override { fName = name; }

private:
    PMString fName;
};

class IMenuManager : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IMENUMANAGER;
    struct PoppedMenu {
        PMString name;
        PMPoint where;
        std::vector<ActionID> entries;  // as GetMenuEntries gave them when it showed
    };
    // Shows the menu of that name at the point (given twice, local and global) as a context
    // menu, for the handler, its dynamic menus rebuilt first; this host records it.
    virtual void HandlePopupMenu(const PMString& name, const PMPoint& where, const PMPoint& globalWhere,
                                 bool contextMenu, IEventHandler* handler, bool keepSelection) = 0;
    virtual const std::vector<PoppedMenu>& GetPoppedMenus() const = 0;
    // An entry for a known action at a position of a menu (the path of the menu, a pop-up's
    // name first): its path becomes the menu's, a colon and the English text of the action's
    // name, by which the user driver chooses it. False for an unknown action or one that has
    // an entry already.
    virtual bool AddMenuItem(ActionID action, const PMString& menuPath, double position) = 0;
    // The actions of a menu in the order it shows them: the resources' entries directly under
    // the path (at position 0, by action ID), then the added ones, by position.
    virtual std::vector<ActionID> GetMenuEntries(const PMString& menuPath) const = 0;
};

class MenuManager : public HostImpl<IMenuManager> {
public:
    using HostImpl<IMenuManager>::HostImpl;
    void HandlePopupMenu(const PMString& name, const PMPoint&, const PMPoint& globalWhere, bool, IEventHandler*,
                         bool) override;
    const std::vector<PoppedMenu>& GetPoppedMenus() const override { return fPopped; }
    bool AddMenuItem(ActionID action, const PMString& menuPath, double position) override;
    std::vector<ActionID> GetMenuEntries(const PMString& menuPath) const override;

private:
    std::vector<PoppedMenu> fPopped;
};
