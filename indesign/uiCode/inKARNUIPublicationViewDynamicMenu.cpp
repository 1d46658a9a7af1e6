/*
 * Adds five variant actions, each with a menu entry, when the host asks for the menu to be
 * rebuilt. RebuildMenu first looks at the rebuild state stored on the same object, then fetches
 * the action and menu managers from the session and calls addAction once per action. addAction
 * registers the action first and adds the entry only if that worked.
 */
#include "indesign/uiCode/inKARNUIPublicationViewDynamicMenu.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISession.h"
#include "host/ui/IActionComponent.h"
#include "host/ui/IPanelMenu.h"
#include "indesign/common/inKARNCompatUtils.h"

namespace {
// The value the menu keeps once its actions are in.
constexpr int32_t kBuilt = 2;
constexpr int32_t kNothingToDo = 1;
}  // namespace

void inKARNUIPublicationViewDynamicMenu::RebuildMenu(ActionID, IPMUnknown*) {
    InterfacePtr<IMenuRebuildState> storedState(this, IID_IMENUREBUILDSTATE);
    if (!storedState) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "storedState");
        return;
    }
    // Work is skipped only when no rebuild is requested and the stored value is 1. With the value
    // 2 set below, a later call goes on to addAction, which passes over the actions already known.
    if (!storedState->GetRebuildRequest() && storedState->GetValue() == kNothingToDo) return;
    ISession* theApp = inKARNCompatUtils::getCurrentISession();
    InterfacePtr<IActionManager> actionMgr(theApp, IID_IACTIONMANAGER);
    if (!actionMgr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "actionMgr");
        return;
    }
    InterfacePtr<IMenuManager> menuMgr(theApp, IID_IMENUMANAGER);
    if (!menuMgr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "menuMgr");
        return;
    }
    addAction("0xa7b00kinKARNUIMountAnotherVariantKey", kMountAnotherVariant, 1.8, menuMgr, actionMgr);
    addAction("0xa7b00kinKARNRemoveCopiedVariantContentKey", kRemoveCopiedVariantContent, 1.81, menuMgr, actionMgr);
    addAction("0xa7b00kinKARNRemoveCommonSiblingVariantContentKey", kRemoveCommonSiblingVariantContent, 1.82, menuMgr,
              actionMgr);
    addAction("0xa7b00kinKARNCopyVariantContentKey", kCopyVariantContent, 1.83, menuMgr, actionMgr);
    addAction("0xa7b00kinKARNCopySiblingVariantContentKey", kCopySiblingVariantContent, 1.84, menuMgr, actionMgr);
    storedState->SetValue(kBuilt);
}

void inKARNUIPublicationViewDynamicMenu::addAction(const char* nameKey, ActionID action, double position,
                                                   IMenuManager* menuMgr, IActionManager* actionMgr) {
    // A known action is left alone together with its entry, so repeated rebuilds do not add it
    // twice.
    if (actionMgr->IsValidAction(action)) return;
    InterfacePtr<IActionComponent> actionComponent(this, IID_IACTIONCOMPONENT);
    if (!actionComponent) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "actionComponent");
        return;
    }
    // The entry refers to the action by ID, so it is not added when the action was refused.
    if (!actionMgr->AddAction(actionComponent, action, PMString(nameKey), PMString("KBSCE Other"))) return;
    menuMgr->AddMenuItem(action, PMString(kMenuName), position);
}
