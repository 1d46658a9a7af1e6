// A whole HTTP reply to getObjectList (status line, headers, body) through the object-retrieval
// client's playback path: the SOAP runtime reads the recorded reply, the client converts what
// it read. Whatever the bytes, the call must end with converted details or one reported
// failure: no crash, no leak, no wait.
//
// Playback replaces sending and receiving only, so each call still connects: a listening
// socket on loopback takes the connections (the kernel completes them; they are closed after
// each input).

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpUserDetail.h"
#include "host/session/Session.h"
#include "host/session/UserInteraction.h"
#include "indesign/logicCode/inKARNLogicRegistration.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Host {
    Host() {
        char pattern[] = "/tmp/karn-fuzz-reply-XXXXXX";
        folder = ::mkdtemp(pattern);
        ::setenv("HOME", folder.c_str(), 1);
        dtpLog::resetInstance();
        SessionOptions options;
        options.homeFolder = folder;
        session = std::make_unique<Session>(options);
        session->LoadPlugIn("inKARNLogic", &registerInKARNLogic);

        // Not blocking, so that closing the connections stops when none is waiting.
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(listener, 64);
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        const std::wstring server = L"127.0.0.1:" + std::to_wstring(ntohs(address.sin_port));

        dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
        data.soapTimeout = 1;
        dtpKARNUtils::setKARNAppDataHolder(data);
        dtpDBInterface::it()->userDetail = std::make_unique<dtpUserDetail>(L"editor", "a2Fybi1kZW1v", server, L"", 0,
                                                                           L"", "");
        requests.emplace_back(dtpWorkspaceID(L"Main"), dtpContextID(L"EN"), dtpKARNObjectRef(L"P-1", L"Product"),
                              dtpContextID(), L"", L"");
    }

    // Closes the connections the call left behind.
    void closeConnections() const {
        for (;;) {
            const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) return;
            ::close(connection);
        }
    }

    std::string folder;
    std::unique_ptr<Session> session;
    int listener = -1;
    std::vector<dtpObjectDetailRequest> requests;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Host host;
    // A fresh log each time, so that its kept messages do not pile up.
    dtpLog::resetInstance();
    dtpLog& log = dtpLog::it();
    log.activatePlayBackPreferences("");
    log.playBackFolder = host.folder + "/";
    log.responseCounter = 1;
    std::ofstream(host.folder + "/00001_Response.txt", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    (void)dtpObjectRetrievalInterface::it()->getObjectDetail(host.requests);

    log.deActivatePlayBackPreferences();
    host.session->GetUserInteraction().ClearRecords();
    host.closeConnections();
    return 0;
}
