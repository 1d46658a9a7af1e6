#pragma once

// The logic plug-in's command facade as its callers reach it: on the current session's
// utilities object.

#include "host/core/InterfacePtr.h"
#include "host/session/Session.h"
#include "indesign/logicCode/IinKARNLogicCmd.h"

namespace logictest {

inline InterfacePtr<IinKARNLogicCmd> logicCmd() {
    Session* session = Session::Current();
    InterfacePtr<IPMUnknown> utilities(session != nullptr ? session->QueryUtils(IID_IINKARNLOGICCMD) : nullptr);
    return InterfacePtr<IinKARNLogicCmd>(utilities, IID_IINKARNLOGICCMD);
}

}  // namespace logictest
