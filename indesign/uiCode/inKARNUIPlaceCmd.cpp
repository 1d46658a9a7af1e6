/*
 * Runs a placement as a host command aimed at the session's workspace. Do reads the request from
 * the place data interface on the command object itself, so the request must be filled in before
 * the command is processed, and passes it to the document command. If either interface is missing,
 * an assertion is logged and nothing is placed.
 */
#include "indesign/uiCode/inKARNUIPlaceCmd.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/session/Session.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/IinKARNPlaceData.h"
#include "indesign/uiCode/inKARNUIUtils.h"

void inKARNUIPlaceCmd::SetUpTarget() {
    Session* session = Session::Current();
    SetTarget(session ? session->GetWorkspaceRef() : UIDRef());
}

void inKARNUIPlaceCmd::Do() {
    InterfacePtr<IinKARNPlaceData> data(this, IID_IINKARNPLACEDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "inKARNPlaceData");
        return;
    }
    InterfacePtr<IinKARNLogicDocCmd> document(inKARNUIUtils::queryDocCommand());
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
        return;
    }
    // The placement reports its own failures; the command always completes.
    document->place(data->getData());
}
