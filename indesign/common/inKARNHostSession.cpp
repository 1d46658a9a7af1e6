// What the foundation asks of the host's session: whether it is a server, its instance, its documents folder and its
// user's home folder. Both plug-ins compile this file, each into its own copy of the foundation.

#include "generic/dtpKARNUtils.h"

#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/session/IServerSession.h"
#include "host/session/ISession.h"
#include "host/session/Session.h"

namespace {

// The host's status of a user folder it cannot find.
constexpr std::int32_t kUserFolderNotFound = -43;

}  // namespace

bool dtpKARNUtils::runningAsServer() {
    InterfacePtr<IServerSession> server(Session::CurrentISession(), IID_ISERVERSESSION);
    return server;
}

// The working folders ask it too, in either plug-in.
std::wstring dtpKARNUtils::getDocumentsFolder() {
    const std::wstring users = getUsersDocumentsFolder();
    // Without a user (a server) or a session, downloaded documents go to the tmp folder.
    return users.empty() ? dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::TmpFolder) : users;
}

std::wstring dtpKARNUtils::getUsersDocumentsFolder() {
    const Session* session = Session::Current();
    if (session == nullptr || runningAsServer()) return {};
    return dtpKARNStringUtils::fromUTF8(session->GetDocumentsFolder().GetPath()) + L"/";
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
