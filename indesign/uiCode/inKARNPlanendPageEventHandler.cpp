/*
 * Turns mouse clicks on the planned-page view into cell selection and a popup menu. The left
 * button tests the mouse point against the cell rectangles, scaled to the view's present size, and
 * changes the selection in the model that the page data owns. The right button searches upwards
 * for a panel menu and has the menu manager open it. Both return false when an interface they need
 * is not there.
 */
#include "indesign/uiCode/inKARNPlanendPageEventHandler.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISession.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelMenu.h"
#include "host/ui/IWidgetParent.h"
#include "host/ui/UIState.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/uiCode/IinKARNPlannedPageData.h"
#include "indesign/uiCode/inKARNPlannedPageData.h"
#include "indesign/uiCode/inKARNUIQueryParent.h"

namespace {
// The event's point in the widget's own coordinates.
PMPoint plannedPageEventInView(IControlView* view) {
    const UIState* state = UIState::Current();
    const PMPoint global = state ? state->GetEventLocation() : PMPoint();
    // Taking off the frame's corner makes the point relative to the view: an event at 130, 250 in
    // a view placed at 100, 200 gives 30, 50.
    const PMRect frame = view->GetFrameInRoot();
    return PMPoint(global.x - frame.Left(), global.y - frame.Top());
}
}  // namespace

bool inKARNPlanendPageEventHandler::LButtonUp(IControlView*) {
    InterfacePtr<IControlView> myView(this, IID_ICONTROLVIEW);
    if (!myView) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "myView");
        return false;
    }
    InterfacePtr<IinKARNPlannedPageData> pageData(this, IID_IINKARNPLANNEDPAGEDATA);
    if (!pageData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageData");
        return false;
    }
    const PMRect frame = myView->GetFrame();
    // Just the extent is passed on, since cell rectangles are computed from the view's own corner,
    // as the mouse point is.
    const PMPoint size(frame.Width(), frame.Height());
    const PMPoint where = plannedPageEventInView(myView);
    dtpKARNPlannedPageData* model = pageData->getPlannedPageData();
    int hit = -1;
    // The loop runs on after a hit, so the last matching cell wins. Cells are drawn in the same
    // order, which makes it the one on top where they overlap.
    for (int index = 0; index < model->getCellCount(); ++index)
        if (inKARNPlannedPageData::holds(pageData->getCellRect(index, size), where)) hit = index;
    const UIState* state = UIState::Current();
    // This host draws views when asked, so the changed frames need no invalidation.
    if (hit >= 0) {
        // Without a UI state, Shift counts as not pressed and the click selects the single cell.
        if (state && state->IsShiftDown())
            model->toggleCellSelected(hit);
        else
            model->setSelectedCell(hit);
    }
    // A click beside all cells keeps the selection and still counts as handled.
    return true;
}

bool inKARNPlanendPageEventHandler::RButtonDn(IControlView*) {
    InterfacePtr<IWidgetParent> parent(this, IID_IWIDGETPARENT);
    if (!parent) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "widgetParent");
        return false;
    }
    InterfacePtr<IPanelMenuData> panelMenu = inKARNUIQueryParent<IPanelMenuData>(parent);
    // A panel without a menu is an ordinary case, so there is no assert here.
    if (!panelMenu || panelMenu->GetMenuName().IsEmpty()) return false;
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
    const UIState* state = UIState::Current();
    const PMPoint where = state ? state->GetEventLocation() : PMPoint();
    // The menu gets the event point as it came, not translated into the view as for the hit test.
    menuMgr->HandlePopupMenu(panelMenu->GetMenuName(), where, where, true, this, false);
    return true;
}
