/*
 * Refreshes an open structure view by toggling it twice in a row, which leaves it shown as before;
 * a hidden one is not touched.
 */
#include "indesign/uiCode/inKARNUIToggleXMLViewCmd.h"

#include "host/session/Session.h"
#include "indesign/uiCode/inKARNUIUtils.h"

void inKARNUIToggleXMLViewCmd::SetUpTarget() {
    Session* session = Session::Current();
    SetTarget(session ? session->GetWorkspaceRef() : UIDRef());
}

void inKARNUIToggleXMLViewCmd::Do() {
    if (!inKARNUIUtils::structureViewShown()) return;
    inKARNUIUtils::toggleStructureView();
    inKARNUIUtils::toggleStructureView();
}
