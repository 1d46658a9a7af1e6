/*
 * Logs in to the server, remembers the credentials that were accepted and loads two lists with
 * them on demand. A login passes through authenticate, which either reuses the held login or makes
 * a new call; userDetail and nextNotifyTime together decide which. clearCache marks both lists
 * unread and notifies the observers, and the getters fetch again only while credentials are held.
 * The name lookups go through those getters, so they can trigger a fetch too. Failed-call counting
 * is forwarded to dtpFailedRequests.
 */
#include "generic/dbInterface/dtpDBInterface.h"

#include "generic/dbInterface/dtpAuthenticateInterface.h"
#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpContextInterface.h"
#include "generic/dbInterface/dtpConvInterface.h"
#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dbInterface/dtpWorkspaceInterface.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpServiceResult.h"

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "generic/dtpWorkingFiles.h"
#include "files/TrustedFile.h"
#include "generic/dtpProcessSingleton.h"

namespace {

// Seconds within which a login with unchanged values is not repeated.
constexpr std::time_t kLoginWindow = 600;

// The lines of the server-mode password file joined without their line ends, up to the first
// empty line; empty when the file is missing or unreadable.
std::string readPasswordFile() {
    const std::wstring path = dtpKARNAssetUtils::getFilePath(dtpKARNAssetUtils::ProcessFolder, L"dbPassword");
    // What it holds goes to the server: a link or a hard link would send any file there, and a
    // file another user may write would be their password for the user's server.
    std::string content;
    const int descriptor = dtpWorkingFiles::open(path, HeldFolder::Access::Read);
    // The check looks at the opened descriptor, not the path, so the file checked is the file
    // read. A negative descriptor skips it and falls through to the read below.
    if (const std::string untrusted = descriptor < 0 ? std::string() : TrustedFile::refusal(descriptor);
        !untrusted.empty()) {
        ::close(descriptor);
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "%ls %s\n", path.c_str(), untrusted.c_str());
        return {};
    }
    if (!HeldFolder::readAll(descriptor, content)) {
        // A missing file is an ordinary case and stays silent; one that exists but cannot be read
        // is logged. Both give an empty text, and the login then goes on with an empty password.
        if (dtpKARNAssetUtils::pathExists(path))
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "%ls is not a plain file of the process folder\n", path.c_str());
        return {};
    }
    std::istringstream file(content);
    std::string text;
    std::string line;
    // Lines "abc", "def", "", "ghi" give "abcdef": the empty line ends the reading, so "ghi" is
    // ignored.
    while (file && std::getline(file, line)) {
        if (line.empty()) break;
        text += line;
    }
    return text;
}

}  // namespace

std::time_t dtpDBInterface::nextNotifyTime = 0;

namespace {
// The window of unrepeated logins belongs to the process, not to one facade.
const dtpProcessReset::Registration kResetNotifyWindow([] { dtpDBInterface::nextNotifyTime = 0; });
}  // namespace

dtpDBInterface* dtpDBInterface::it() {
    return &dtpProcessSingleton<dtpDBInterface>::get();
}

dtpDBInterface::~dtpDBInterface() = default;

unsigned long dtpDBInterface::failedCalls() const {
    return dtpFailedRequests::it().failedCalls();
}

void dtpDBInterface::noteFailedCall() {
    dtpFailedRequests::it().noteFailedCall();
}

bool dtpDBInterface::failedSince(unsigned long count) const {
    return dtpFailedRequests::it().failedSince(count);
}

// The flags, fills and lists are reset before notify(), so an observer that asks for a list during
// its update gets a new fetch, not the old entries.
void dtpDBInterface::clearCache() {
    workspacesLoaded = false;
    fWorkspacesFill.clear();
    workspaces.clear();
    contextsLoaded = false;
    fContextsFill.clear();
    contexts.clear();
    notify();
}

bool dtpDBInterface::authenticate(const std::wstring& serverURL, const std::wstring& userName,
                                  const std::string& password, const std::wstring& proxyHost, int proxyPort,
                                  const std::wstring& proxyUser, const std::string& proxyPassword) {
    dtpLog& log = dtpLog::it();
    // Taken before the login call, so the time the server needs to answer counts towards the
    // window.
    const std::time_t start = log.now();
    std::string workingPassword = password;
    bool keepCaches = false;
    const bool server = dtpKARNUtils::runningAsServer();

    if (workingPassword.empty() && server) {
        const std::string text = readPasswordFile();
        if (!text.empty()) {
            // The prefix and the file's text are encoded together, and the result is what
            // userDetail holds. The file is read before the window is checked, so a changed file
            // counts as a changed user below.
            const std::string impersonation = "impersonate:" + text;
            workingPassword = dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(impersonation.data()),
                                                     impersonation.size());
        }
    }

    if (userDetail != nullptr) {
        // While "commsState" is on this block is skipped, so every login makes its call and, if
        // accepted, clears the caches.
        if (!log.isOn(dtpLog::MsgRecord, "commsState")) {
            const dtpUserDetail& held = *userDetail;
            const bool sameConnection = held.serverURL == serverURL && held.proxyHost == proxyHost &&
                                        held.proxyPort == proxyPort && held.proxyUser == proxyUser &&
                                        held.proxyPassword == proxyPassword;
            const bool sameUser = held.userName == userName && held.password == workingPassword;
            // The end is exclusive: a login started at 1000 sets 1600, so a repeat at 1599 is
            // answered here and one at 1600 calls the server.
            const bool windowOpen = start < nextNotifyTime;
            if (sameConnection && sameUser && windowOpen) return true;
            if (server && sameConnection && !sameUser && windowOpen) keepCaches = true;
        }
        userDetail.reset();
    }

    userDetail = std::make_unique<dtpUserDetail>(userName, workingPassword, serverURL, proxyHost, proxyPort,
                                                 proxyUser, proxyPassword);
    const std::wstring status = dtpAuthenticateInterface::it()->authenticate(*userDetail);
    if (status != getOKString()) {
        // Credentials go before the caches: an observer that asks for a list during clearCache()
        // then gets an empty one without a fetch. The zero closes the window, so the next attempt
        // calls the server.
        userDetail.reset();
        clearCache();
        nextNotifyTime = 0;
        return false;
    }

    // Reached only after an accepted login. Playback takes precedence: while it runs, no recording
    // starts even with "commsState" on.
    if (log.isOn(dtpLog::MsgRecord, "commsState") && !log.playBackRunning) {
        log.recordingActive = true;
        log.downloadCounter = 1;
    } else if (log.playBackRunning) {
        log.openRecordedDocument = true;
    }
    // With a window ending at 1600, a server-mode user change at 1500 leaves the lists, the
    // observers and the 1600 untouched. The new credentials are already held here, so a list
    // fetched during clearCache() uses them.
    if (!keepCaches) {
        clearCache();
        nextNotifyTime = start + kLoginWindow;
    }
    dtpConvInterface::it()->checkConvTableSettings();
    return true;
}

void dtpDBInterface::reload() {
    clearCache();
    if (userDetail != nullptr) {
        // A copy, so the credentials stay valid even if userDetail is replaced during the call.
        // The window's end is not moved by a reload.
        const dtpUserDetail credentials = *userDetail;
        dtpAuthenticateInterface::it()->authenticate(credentials);
    }
}

const dtpUserDetail& dtpDBInterface::getUserDetail() const {
    // The static empty object lets a reference be returned without a login. A reference to the
    // held credentials ends with the next login that replaces them, so copy what must last longer.
    static const dtpUserDetail noCredentials;
    return userDetail != nullptr ? *userDetail : noCredentials;
}

const std::vector<dtpWorkspaceDetail>& dtpDBInterface::getWorkspaceDetail() {
    if (!workspacesLoaded && userDetail != nullptr) {
        const dtpUserDetail& credentials = *userDetail;
        // The client notes its own failure; what it brought then is no list.
        workspacesLoaded = fWorkspacesFill.fill([&] {
            workspaces = dtpWorkspaceInterface::getWorkspaceList(credentials);
            return true;
        });
        if (!workspacesLoaded) workspaces.clear();
    }
    return workspaces;
}

const std::vector<dtpContextDetail>& dtpDBInterface::getContextDetail() {
    if (!contextsLoaded && userDetail != nullptr) {
        const dtpUserDetail& credentials = *userDetail;
        contextsLoaded = fContextsFill.fill([&] {
            contexts = dtpContextInterface::getContextList(credentials);
            return true;
        });
        if (!contextsLoaded) contexts.clear();
    }
    return contexts;
}

std::wstring dtpDBInterface::getWorkspaceName(const dtpWorkspaceID& workspace) {
    for (const dtpWorkspaceDetail& detail : getWorkspaceDetail()) {
        // An empty name may mean an unknown identifier, an entry without a name, or a list that
        // could not be loaded.
        if (detail.workspaceID.compare(workspace) == 0) return detail.name;
    }
    return std::wstring();
}

std::wstring dtpDBInterface::getContextName(const dtpContextID& context) {
    for (const dtpContextDetail& detail : getContextDetail()) {
        if (detail.contextID.compare(context) == 0) return detail.name;
    }
    return std::wstring();
}

const dtpWorkspaceID& dtpDBInterface::getMainWorkspaceID() {
    static const dtpWorkspaceID main(L"Main");
    return main;
}

const std::wstring& dtpDBInterface::getOKString() {
    static const std::wstring STR_OK = L"OK";
    return STR_OK;
}

// Case matters: "Version" gives 8, while "version" gives -1.
int dtpDBInterface::getObjectTypeKind(const dtpKARNObjectRef& ref) const {
    const std::wstring& type = ref.objectTypeID;
    if (type == L"Product") return ProductKind;
    if (type == L"Asset") return AssetKind;
    if (type == L"Version") return VersionKind;
    if (type == L"Classification") return ClassificationKind;
    return UnknownKind;
}

bool dtpDBInterface::isOK(const dtpServiceResult& result) const {
    return result.status == getOKString();
}
