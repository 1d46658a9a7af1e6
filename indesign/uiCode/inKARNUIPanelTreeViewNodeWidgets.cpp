/*
 * Gives the tree rows of a panel a context menu and a tooltip. On a right click the inherited
 * handling runs first, then the row's widget parent is asked for panel menu data, and the menu of
 * that name pops up over the row. The tooltip is the string held on the row object itself, so the
 * code that fills the row decides its text. A host interface that cannot be had is logged as an
 * assertion and ends the call early.
 */
#include "indesign/uiCode/inKARNUIPanelTreeViewNodeWidgets.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/IStringData.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISession.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelMenu.h"
#include "host/ui/IWidgetParent.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/uiCode/inKARNUIQueryParent.h"

namespace {
constexpr PMIID kRowStringData{0x1007};
}  // namespace

bool inKARNUIPanelMenuTreeViewNodeWidgetEH::RButtonDn(IControlView* widget) {
    // The standard handling comes first; what it answers does not decide.
    inKARNUIDelegateEH::RButtonDn(widget);
    InterfacePtr<IWidgetParent> parent(this, IID_IWIDGETPARENT);
    if (!parent) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "widgetParent");
        return false;
    }
    InterfacePtr<IPanelMenuData> panelMenu = inKARNUIQueryParent<IPanelMenuData>(parent);
    if (!panelMenu || panelMenu->GetMenuName().IsEmpty())
        return true;
    ISession* theApp = inKARNCompatUtils::getCurrentISession();
    if (!theApp) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "theApp");
        return false;
    }
    InterfacePtr<IMenuManager> menuMgr(theApp, IID_IMENUMANAGER);
    if (!menuMgr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "menuMgr");
        return false;
    }
    InterfacePtr<IControlView> row(this, IID_ICONTROLVIEW);
    // The handler is given no mouse position, so the menu opens at the centre of the row. Without
    // a control view the default rectangle's centre is used and the menu is still requested.
    const PMRect frame = row ? row->GetFrameInRoot() : PMRect();
    const PMPoint where = frame.GetCenter();
    menuMgr->HandlePopupMenu(panelMenu->GetMenuName(), where, where, true, this, false);
    return true;
}

PMString inKARNUIPanelTreeViewNodeTip::GetTipText(const PMPoint&) {
    InterfacePtr<IStringData> tipData(this, kRowStringData);
    if (!tipData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tipData");
        return PMString();
    }
    return tipData->GetString();
}
