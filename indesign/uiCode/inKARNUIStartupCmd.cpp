/*
 * Targets the session's workspace, or an empty reference when there is no session, and shows the
 * connect dialog when run.
 */
#include "indesign/uiCode/inKARNUIStartupCmd.h"

#include "host/session/Session.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"

void inKARNUIStartupCmd::SetUpTarget() {
    Session* session = Session::Current();
    SetTarget(session ? session->GetWorkspaceRef() : UIDRef());
}

void inKARNUIStartupCmd::Do() { inKARNUIUtils::showDialog(kinKARNUIConnectDialogResourceID, false); }
