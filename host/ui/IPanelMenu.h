#pragma once

// A panel's own menu and the host's menu manager that pops menus up: a panel whose object
// carries panel menu data (0x617, "interface 0x617 0x1F20" in its resource) names its menu;
// the menu manager (0xD204, on the session) shows a menu of that name as a context menu and
// records each one it shows.

#include "host/core/HostImpl.h"
#include "host/core/PMString.h"
#include "host/doc/PMPoint.h"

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
    };
    // Shows the menu of that name at the point (given twice, local and global) as a context
    // menu, for the handler; this host records it.
    virtual void HandlePopupMenu(const PMString& name, const PMPoint& where, const PMPoint& globalWhere,
                                 bool contextMenu, IEventHandler* handler, bool keepSelection) = 0;
    virtual const std::vector<PoppedMenu>& GetPoppedMenus() const = 0;
};

class MenuManager : public HostImpl<IMenuManager> {
public:
    using HostImpl<IMenuManager>::HostImpl;
    void HandlePopupMenu(const PMString& name, const PMPoint&, const PMPoint& globalWhere, bool, IEventHandler*,
                         bool) override {
        fPopped.push_back({name, globalWhere});
    }
    const std::vector<PoppedMenu>& GetPoppedMenus() const override { return fPopped; }

private:
    std::vector<PoppedMenu> fPopped;
};
