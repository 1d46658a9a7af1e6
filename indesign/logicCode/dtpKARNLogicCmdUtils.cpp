// The host half of dtpKARNLogicCmdUtils in the logic plug-in: the command facade on the
// current session's utilities object.

#include "generic/dtpKARNLogicCmdUtils.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/core/InterfacePtr.h"
#include "host/session/Session.h"
#include "indesign/logicCode/IinKARNLogicCmd.h"

dtpWorkspaceID dtpKARNLogicCmdUtils::getMainWorkspaceID() {
    const Session* session = Session::Current();
    InterfacePtr<IPMUnknown> utilities(session != nullptr ? session->QueryUtils(IID_IINKARNLOGICCMD) : nullptr);
    InterfacePtr<IinKARNLogicCmd> logicCmd(utilities, IID_IINKARNLOGICCMD);
    if (!logicCmd) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicCmd");
        return dtpWorkspaceID();
    }
    return logicCmd->getMainWorkspaceID();
}
