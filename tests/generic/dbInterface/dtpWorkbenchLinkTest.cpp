#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNPageItemDataHolder.h"

#include "ServerConnectionFixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

namespace dtpworkbenchlinktest {

namespace {

// A Unix-domain socket listening where the desktop client would.
class Listener {
public:
    // A failure here does not throw; it shows only in the listening flag, so tests assert that
    // flag before they send anything.
    explicit Listener(const std::string& path) : path(path) {
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // One byte less than the field is copied into the zeroed address, so the path stays
        // null-terminated.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        // The chain stops at the first failure, so the flag is true only when socket, bind and
        // listen have all succeeded. The backlog lets a client connect before anyone calls accept.
        listening = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    ::listen(fd, 4) == 0;
    }
    // Closing a Unix-domain socket leaves its file behind, and a later bind to the same path would
    // fail, so the file is unlinked too.
    ~Listener() {
        if (fd >= 0) ::close(fd);
        ::unlink(path.c_str());
    }

    // Everything one client wrote, up to its end of the connection.
    std::string receive() const {
        const int client = ::accept(fd, nullptr, nullptr);
        if (client < 0) return "<no connection>";
        std::string bytes;
        char buffer[4096];
        for (;;) {
            const ssize_t count = ::read(client, buffer, sizeof buffer);
            // Zero means the peer has closed, a negative count an error. The test thus gets past
            // this loop only once callWorkbench has closed its end.
            if (count <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(count));
        }
        ::close(client);
        return bytes;
    }

    // Whether a client is waiting to be accepted.
    bool hasPendingConnection() const {
        // A blocking accept would hang on an empty queue. With O_NONBLOCK it fails at once; the
        // old flags are put back so that later accepts block again.
        const int flags = ::fcntl(fd, F_GETFL);
        ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        const int client = ::accept(fd, nullptr, nullptr);
        ::fcntl(fd, F_SETFL, flags);
        if (client < 0) return false;
        ::close(client);
        return true;
    }

    // Accepts one client and closes the connection without reading.
    void acceptAndClose() const {
        const int client = ::accept(fd, nullptr, nullptr);
        if (client >= 0) ::close(client);
    }

    std::string path;
    int fd = -1;
    bool listening = false;
};

class dtpWorkbenchLinkTest : public conntest::ServerConnectionFixture {
protected:
    dtpWorkbenchLinkTest() : socketPath((home / "workbench.sock").string()) {
        dtpInterfaceUtils::setWorkbenchSocketPath(socketPath);
    }
    // The path outlives the fixture, so it is reset here; an empty path selects the default again.
    ~dtpWorkbenchLinkTest() override { dtpInterfaceUtils::setWorkbenchSocketPath(""); }

    static dtpKARNPageItemDataHolder item(const dtpKARNObjectRef& object, const std::wstring& context,
                                          const std::wstring& workspace) {
        dtpKARNPageItemDataHolder holder;
        holder.object = object;
        holder.setTemplateContextID(dtpContextID(context));
        holder.setWorkspaceID(dtpWorkspaceID(workspace));
        return holder;
    }

    std::string socketPath;
};

}  // namespace

TEST_F(dtpWorkbenchLinkTest, TheLinkNamesKindContextWorkspaceEditorAndObject) {
    struct Case {
        dtpKARNObjectRef object;
        std::wstring context;
        std::wstring workspace;
        std::wstring link;
    };
    const Case cases[] = {
        {{L"P 1", L"Product"}, L"GL", L"Main", L"karn://product?contextid=GL&workspaceid=Main&editor=Product&id=P+1"},
        {{L"A1", L"Asset"}, L"GL", L"", L"karn://asset?contextid=GL&editor=Asset&id=A1"},
        {{L"C1", L"Classification"}, L"", L"", L"karn://classification?editor=Classification&id=C1"},
        {{L"V1", L"Version"}, L"GL", L"Main", L"karn://&contextid=GL&workspaceid=Main&id=V1"},
        {{L"X1", L"product"}, L"", L"", L"karn://&id=X1"},
        {{L"P1&x=%3F?", L"Product"}, L"G L", L"W\u00e9",
         L"karn://product?contextid=G+L&workspaceid=W\u00e9&editor=Product&id=P1&x=%3F?"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dtpInterfaceUtils::workbenchLink(c.object, c.context, c.workspace), c.link);
    }
}

TEST_F(dtpWorkbenchLinkTest, TheClientReceivesTheLinkInUTF8AndNothingElse) {
    Listener client(socketPath);
    ASSERT_TRUE(client.listening);
    EXPECT_TRUE(dtpInterfaceUtils::callWorkbench(item({L"P 1\u00fc", L"Product"}, L"GL", L"Main")));
    EXPECT_EQ(client.receive(), "karn://product?contextid=GL&workspaceid=Main&editor=Product&id=P+1\xc3\xbc");
}

TEST_F(dtpWorkbenchLinkTest, AnItemWithoutObjectOpensNoConnection) {
    Listener client(socketPath);
    ASSERT_TRUE(client.listening);
    // A listening client is present, so false cannot come from a failed connection: an empty
    // object ID or an empty type is enough to stop the call.
    EXPECT_FALSE(dtpInterfaceUtils::callWorkbench(item({L"", L"Product"}, L"GL", L"Main")));
    EXPECT_FALSE(dtpInterfaceUtils::callWorkbench(item({L"P1", L""}, L"GL", L"Main")));
    EXPECT_FALSE(client.hasPendingConnection());
}

TEST_F(dtpWorkbenchLinkTest, WithoutAListeningClientNothingIsSent) {
    EXPECT_FALSE(dtpInterfaceUtils::callWorkbench(item({L"P1", L"Product"}, L"GL", L"Main")));
    // The 201 characters exceed sun_path, which holds 108 bytes on Linux.
    dtpInterfaceUtils::setWorkbenchSocketPath("/" + std::string(200, 'x'));
    EXPECT_FALSE(dtpInterfaceUtils::callWorkbench(item({L"P1", L"Product"}, L"GL", L"Main")))
        << "a path too long for a socket address";
    dtpInterfaceUtils::setWorkbenchSocketPath("");
    EXPECT_EQ(dtpInterfaceUtils::getWorkbenchSocketPath(), "/var/tmp/varel-KarnRemoteURLConnection");
}

TEST_F(dtpWorkbenchLinkTest, AClientThatClosesEarlyGivesFalseAndTheProcessLives) {
    // The host does not ignore SIGPIPE: a write to a closed peer must not raise it.
    struct sigaction previous {};
    struct sigaction byDefault {};
    // With the default action a raised SIGPIPE would end the test process, which makes the signal
    // visible whatever the runner had installed.
    byDefault.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &byDefault, &previous);

    Listener client(socketPath);
    ASSERT_TRUE(client.listening);
    // The write cannot finish before the peer acts, so accepting needs a thread of its own. It
    // holds client by reference and must be joined before client is destroyed.
    std::thread closer([&client] { client.acceptAndClose(); });
    // More than the socket can buffer, so the write is still going on when the client leaves.
    const std::wstring hugeID(4 * 1024 * 1024, L'P');
    const bool sent = dtpInterfaceUtils::callWorkbench(item({hugeID, L"Product"}, L"GL", L"Main"));
    closer.join();
    ::sigaction(SIGPIPE, &previous, nullptr);
    EXPECT_FALSE(sent);
}

}  // namespace dtpworkbenchlinktest
