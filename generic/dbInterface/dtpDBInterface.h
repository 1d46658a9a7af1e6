#pragma once

template <class T>
class dtpProcessSingleton;

// The server facade: the one process-wide object between the program and the server. It owns
// the credentials of the current login, keeps the server's workspace and context lists, tells
// every cache-holding client to drop its caches (clearCache: the clients are its observers)
// and answers the small questions every server caller asks.
//
// Made on first use, it lives until the process ends. Main thread only; nothing is locked.

#include "generic/dbInterface/dtpCacheFill.h"
#include "generic/dbInterface/dtpContextDetail.h"
#include "generic/dtpContextID.h"
#include "generic/dtpSubjectObserver.h"
#include "generic/dtpUserDetail.h"
#include "generic/dtpWorkspaceDetail.h"
#include "generic/dtpWorkspaceID.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

class dtpKARNObjectRef;
class dtpServiceResult;

class dtpDBInterface : public Subject {
public:
    // What kind of server object a reference points at.
    enum ObjectTypeKind : int {
        UnknownKind = -1,
        ProductKind = 1,         // "Product"
        AssetKind = 2,           // "Asset"
        ClassificationKind = 3,  // "Classification"
        VersionKind = 8,         // "Version"
    };

    // The facade; on first use made without credentials and empty lists, then clearCache().
    static dtpDBInterface* it();

    ~dtpDBInterface() override;

    // Empties both lists (they load again on next use), then calls update(this) on every
    // observer.
    void clearCache();

    // Logs in: holds the new credentials and runs the login call, which answers "OK" or the
    // login fails (credentials dropped, caches cleared). Passwords are the base64 text of their
    // UTF-8 bytes. A login with unchanged values within 600 seconds of the last successful
    // one answers true without a call unless traffic is being recorded. In server mode an
    // empty password is read from the "dbPassword" file of the process folder, and a change
    // of user within the window keeps every cache and the window's end.
    bool authenticate(const std::wstring& serverURL, const std::wstring& userName, const std::string& password,
                      const std::wstring& proxyHost, int proxyPort, const std::wstring& proxyUser,
                      const std::string& proxyPassword);
    // Clears every cache and, while logged in, repeats the login call with the held
    // credentials (its result is ignored; the login state does not change).
    void reload();

    // True while credentials are held (the last login succeeded).
    bool isConnected() const { return userDetail != nullptr; }
    // The held credentials, or empty ones (empty texts, port 0) while nobody is logged in.
    const dtpUserDetail& getUserDetail() const;

    // The server's lists in reply order, fetched with the held credentials at the first use
    // after clearCache() and kept until the next. A fetch the server refused leaves a list
    // unread and empty, and the next reader asks again (dtpCacheFill). Without credentials
    // nothing is fetched.
    const std::vector<dtpWorkspaceDetail>& getWorkspaceDetail();
    const std::vector<dtpContextDetail>& getContextDetail();
    // The name of the first listed entry whose identifier compares 0; empty when none does.
    std::wstring getWorkspaceName(const dtpWorkspaceID& workspace);
    std::wstring getContextName(const dtpContextID& context);

    // "Main".
    static const dtpWorkspaceID& getMainWorkspaceID();
    // "OK".
    static const std::wstring& getOKString();

    // By the reference's object type, compared exactly: "Product", "Asset", "Version",
    // "Classification"; UnknownKind for anything else.
    int getObjectTypeKind(const dtpKARNObjectRef& ref) const;
    // The result's status is exactly "OK".
    bool isOK(const dtpServiceResult& result) const;

    // Calls of the server clients that could not ask the server (a fault, a transport error, a
    // reply that cannot be read), numbered in order since the process started: an operation
    // tells whether one of its calls failed by comparing the number before and after. Each
    // client notes its own, with the request it failed to have answered (dtpFailedRequests).
    unsigned long failedCalls() const;
    void noteFailedCall();
    // Whether a call that failed after the one numbered `count` still stands: its request was not
    // asked again and answered since.
    bool failedSince(unsigned long count) const;
    // Of those, the writing calls whose request went out and whose answer never came or could
    // not be read (a time-out, a connection dropped or cut): the server may have carried them
    // out, so that only a look at the server tells whether they were done. Noted beside the
    // failed call by the writing clients.
    unsigned long lostAnswers() const { return fLostAnswers; }
    void noteLostAnswer() { ++fLostAnswers; }

    // The credentials of the current login; null when nobody has logged in or the last login
    // failed. The login replaces them.
    std::unique_ptr<dtpUserDetail> userDetail;
    bool workspacesLoaded = false;
    std::vector<dtpWorkspaceDetail> workspaces;
    bool contextsLoaded = false;
    std::vector<dtpContextDetail> contexts;

    // Seconds since the epoch (the log's clock, which tests replace): the end of the window
    // in which a login with unchanged credentials is not repeated; 0 at start.
    static std::time_t nextNotifyTime;

private:
    friend class dtpProcessSingleton<dtpDBInterface>;
    dtpDBInterface() = default;

    unsigned long fLostAnswers = 0;
    dtpCacheFill fWorkspacesFill;
    dtpCacheFill fContextsFill;
};
