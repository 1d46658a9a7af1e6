// The link to the server's desktop client: a "karn://" link naming a server object, written
// over the Unix-domain socket on which the client listens, one connection per link.

#include "generic/dbInterface/dtpInterfaceUtils.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNURL.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include "generic/dtpProcessReset.h"

DTP_LOG_AS_PART_OF("dtpInterfaceUtils.cpp");

namespace {

constexpr const char* kDefaultSocketPath = "/var/tmp/varel-KarnRemoteURLConnection";

// The path lives in a local static, so it is initialised at first use. The reference returned lets
// the setter and the reset write to the same string that callWorkbench reads.
std::string& socketPath() {
    static std::string path = kDefaultSocketPath;
    return path;
}

const dtpProcessReset::Registration kResetSocketPath([] { socketPath() = kDefaultSocketPath; });

// Every byte, or false: a peer that went away must not end the process with SIGPIPE.
bool sendAll(int socket, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // A stream socket may take fewer bytes than offered. If 60 of 100 bytes are accepted, the
        // next round starts at offset 60 with 40 left.
        const ssize_t written = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (written < 0) {
            // A signal that interrupts the call before anything was sent is no failure; the same
            // bytes are offered again.
            if (errno == EINTR) continue;
            return false;
        }
        // No progress counts as failure, because going on could repeat the loop without end.
        if (written == 0) return false;
        sent += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

std::wstring dtpInterfaceUtils::workbenchLink(const dtpKARNObjectRef& object, const std::wstring& contextID,
                                              const std::wstring& workspaceID) {
    dtpKARNURL link;
    std::wstring editor;
    switch (dtpDBInterface::it()->getObjectTypeKind(object)) {
        case dtpDBInterface::ProductKind:
            link.setItem(L"product");
            editor = L"Product";
            break;
        case dtpDBInterface::AssetKind:
            link.setItem(L"asset");
            editor = L"Asset";
            break;
        case dtpDBInterface::ClassificationKind:
            link.setItem(L"classification");
            editor = L"Classification";
            break;
        // Other kinds set no item and leave the editor text empty; the link is still built with
        // its context, workspace and object id.
        default:
            break;
    }
    link.addData(dtpKARNURL::CONTEXT_MARKER, contextID);
    link.addData(dtpKARNURL::WORKSPACE_MARKER, workspaceID);
    link.addData(dtpKARNURL::EDITOR_MARKER, editor);
    link.addData(dtpKARNURL::OBJECTID_MARKER, object.objectID);
    // The desktop client takes the pairs in this order.
    return link.toString({dtpKARNURL::CONTEXT_MARKER, dtpKARNURL::WORKSPACE_MARKER, dtpKARNURL::EDITOR_MARKER,
                          dtpKARNURL::OBJECTID_MARKER});
}

bool dtpInterfaceUtils::callWorkbench(const dtpKARNPageItemDataHolder& item) {
    if (item.object.empty()) return false;
    const std::string link =
        dtpKARNStringUtils::toUTF8(workbenchLink(item.object, item.getContextID().id, item.getWorkspaceID().id));

    const std::string& path = socketPath();
    sockaddr_un address{};
    // The path must leave room for a terminating zero in the fixed array. With the 108 bytes that
    // Linux gives sun_path, 107 characters is the longest path accepted.
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    // Counts the bytes before the path, the path and its terminating zero, which the zeroed
    // structure already supplies. On Linux the default path gives 2 + 38 + 1 = 41.
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);

    // The close-on-exec flag keeps programs started meanwhile from inheriting the connection.
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0) return false;
    // Stays false when the connection fails. True means that the whole link was handed to the
    // socket, not that the client has opened the object.
    bool written = false;
    if (::connect(client, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        written = sendAll(client, link);
    }
    ::close(client);
    return written;
}

void dtpInterfaceUtils::setWorkbenchSocketPath(const std::string& path) {
    // An empty path restores the default, so this setter cannot leave the path empty.
    socketPath() = path.empty() ? kDefaultSocketPath : path;
}

const std::string& dtpInterfaceUtils::getWorkbenchSocketPath() {
    return socketPath();
}
