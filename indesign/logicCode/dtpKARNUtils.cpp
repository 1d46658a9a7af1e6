// The host half of dtpKARNUtils in the logic plug-in: application data on the session
// workspace, server mode, the host's instance number and the user's home folder.

#include "generic/dtpKARNUtils.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "host/db/UIDRef.h"
#include "host/session/IServerSession.h"
#include "host/session/ISession.h"
#include "host/session/IWorkspace.h"
#include "host/session/Session.h"
#include "indesign/logicCode/IinKARNLogicAppPersistData.h"

namespace {

// The status of a home folder that cannot be found.
constexpr std::int32_t kUserFolderNotFound = -43;

// The session workspace with a reference, or null after the assertion "workspace".
InterfacePtr<IWorkspace> queryWorkspace(const char* function) {
    ISession* session = Session::CurrentISession();
    InterfacePtr<IWorkspace> workspace(session != nullptr ? session->QueryWorkspace() : nullptr);
    if (!workspace) dtpAssert::method(__FILE__, __LINE__, function, "workspace");
    return workspace;
}

}  // namespace

const dtpKARNAppDataHolder& dtpKARNUtils::getKARNAppDataHolder(bool) {
    // What the program works with when the host has no application data to offer.
    static const dtpKARNAppDataHolder fallbackPreferences;

    InterfacePtr<IWorkspace> workspace = queryWorkspace(__func__);
    if (!workspace) return fallbackPreferences;
    InterfacePtr<IinKARNLogicAppPersistData> data(workspace, IID_IINKARNLOGICAPPPERSISTDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicAppData");
        return fallbackPreferences;
    }
    // Owned by the workspace, which outlives the reference.
    return data->getData();
}

void dtpKARNUtils::setKARNAppDataHolder(const dtpKARNAppDataHolder& holder) {
    InterfacePtr<IWorkspace> workspace = queryWorkspace(__func__);
    if (!workspace) return;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kinKARNSetAppDataCmdBoss));
    if (!cmd) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setDataCmd");
        return;
    }
    InterfacePtr<IinKARNLogicAppPersistData> data(cmd, IID_IINKARNLOGICAPPPERSISTDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setData");
        return;
    }
    data->setData(holder);
    Database* db = Session::CurrentISession()->GetWorkspaceDatabase();
    cmd->SetItemList(UIDList(UIDRef(db, db->GetRootUID())));
    // A failure rolls the command back; the caller is not told.
    if (CmdUtils::ProcessCommand(cmd) != kSuccess) ErrorUtils::ResetGlobalErrorCode();
}

bool dtpKARNUtils::runningAsServer() {
    InterfacePtr<IServerSession> server(Session::CurrentISession(), IID_ISERVERSESSION);
    return server;
}

std::int32_t dtpKARNUtils::getHostInstanceNumber() {
    const Session* session = Session::Current();
    return session != nullptr ? session->GetInstanceNumber() : -1;
}

std::int32_t dtpKARNUtils::findUserHomeFolder(std::string& folder) {
    folder.clear();
    const Session* session = Session::Current();
    if (session == nullptr) return kUserFolderNotFound;
    folder = session->GetHomeFolder().GetPath();
    return folder.empty() ? kUserFolderNotFound : 0;
}
