// Both secure clients (a SOAP call and an HTTP transfer) against karn-sim over TLS: what the
// certificates file trusts is what both verify by, read once for each change of the file and
// shared by every call; a file that is refused is told once, by its name, on every road.

#include "files/HeldFolder.h"
#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dbInterface/dtpTlsTrust.h"
#include "generic/dbInterface/dtpWorkspaceInterface.h"
#include "indesign/logicCode/inKARNLogicFailureCollection.h"
#include "tools/karn-sim/TestCertificates.h"

#include "ServerConnectionFixture.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace dtptlsroadstest {

namespace {

namespace fs = std::filesystem;
using logictest::readFile;
using logictest::writeFile;

constexpr const char* kStampPath = "/dtp/plugins/timestamp/indesign/karn-n-layout.osx.client.cc11.dmg";

std::size_t collect(void* bytes, std::size_t size, std::size_t count, void* data) {
    static_cast<std::string*>(data)->append(static_cast<const char*>(bytes), size * count);
    return size * count;
}

// Whether each client reached the server, verified.
struct Verdicts {
    bool soap = false;
    bool rest = false;
    bool operator==(const Verdicts&) const = default;
};
constexpr Verdicts kVerified{true, true};
constexpr Verdicts kRefused{false, false};

std::ostream& operator<<(std::ostream& out, const Verdicts& verdicts) {
    return out << "{soap " << (verdicts.soap ? "verified" : "refused") << ", rest "
               << (verdicts.rest ? "verified" : "refused") << "}";
}


// A proxy that tunnels what it is asked to CONNECT to, as a company's proxy does for a secure
// address: it sees the tunnel's bytes, never their meaning. Listens on 127.0.0.1 on a free port.
class TunnelProxy {
public:
    TunnelProxy() {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 8) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port = ntohs(address.sin_port);
        acceptor = std::thread([this] {
            for (;;) {
                const int client = ::accept(listener, nullptr, nullptr);
                if (client < 0) return;
                tunnels.emplace_back([this, client] { tunnel(client); });
            }
        });
    }
    ~TunnelProxy() {
        ::shutdown(listener, SHUT_RDWR);
        ::close(listener);
        if (acceptor.joinable()) acceptor.join();
        for (std::thread& each : tunnels) each.join();
    }
    int port = -1;
    std::atomic<int> tunnelled{0};

private:
    void tunnel(int client) {
        std::string request;
        char byte = 0;
        while (request.find("\r\n\r\n") == std::string::npos && ::recv(client, &byte, 1, 0) == 1) request += byte;
        int upstream = -1;
        unsigned short target = 0;
        if (std::sscanf(request.c_str(), "CONNECT 127.0.0.1:%hu ", &target) == 1) {
            upstream = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(target);
            if (::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ::close(upstream);
                upstream = -1;
            }
        }
        const std::string answer = upstream >= 0 ? "HTTP/1.1 200 Connection established\r\n\r\n"
                                                 : "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n";
        ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
        if (upstream >= 0) {
            ++tunnelled;
            pollfd ends[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
            char buffer[16384];
            for (bool open = true; open && ::poll(ends, 2, 30000) > 0;) {
                for (int from = 0; from < 2 && open; ++from) {
                    if (ends[from].revents == 0) continue;
                    const ssize_t got = ::recv(ends[from].fd, buffer, sizeof buffer, 0);
                    open = got > 0 &&
                           ::send(ends[1 - from].fd, buffer, static_cast<std::size_t>(got), MSG_NOSIGNAL) == got;
                }
            }
            ::close(upstream);
        }
        ::close(client);
    }

    int listener = -1;
    std::thread acceptor;
    std::vector<std::thread> tunnels;
};

class dtpTlsRoadsTest : public conntest::ServerConnectionFixture {
protected:
    // A server over TLS with a certificate of a new authority for the names given, the user
    // logged in to it; its certificates.
    karnsim::TestCertificates startSecureServer(const char* name, const char* serverNames = "IP:127.0.0.1,DNS:localhost",
                                                const char* commonName = "127.0.0.1") {
        karnsim::TestCertificates certificates = makeAuthority(name, serverNames, commonName);
        karnsim::ServerOptions options;
        options.tls = karnsim::TlsFiles{certificates.serverCertificate, certificates.serverKey};
        startServer(options);
        logInToServer();
        return certificates;
    }

    karnsim::TestCertificates makeAuthority(const char* name, const char* serverNames = "IP:127.0.0.1,DNS:localhost",
                                            const char* commonName = "127.0.0.1") {
        karnsim::TestCertificates certificates;
        const fs::path folder = home / name;
        fs::create_directories(folder);
        std::string error;
        EXPECT_TRUE(karnsim::makeTestCertificates(folder, certificates, error, serverNames, commonName)) << error;
        return certificates;
    }

    static fs::path certificatesFile() { return processFolder() / "cacerts.pem"; }

    // The file replaced whole, as an editor or an installer replaces it: a file of its own.
    static void replaceFile(const std::string& content) {
        fs::create_directories(processFolder());
        const fs::path next = processFolder() / "cacerts.pem.next";
        writeFile(next, content);
        fs::rename(next, certificatesFile());
    }
    static std::string authorityOf(const karnsim::TestCertificates& certificates) {
        return readFile(certificates.authorityCertificate);
    }

    static bool soapCall() {
        const dtpUserDetail& user = conntest::facade().getUserDetail();
        return !dtpWorkspaceInterface::getWorkspaceList(user).empty();
    }
    static bool restCall() {
        dtpInterfaceUtils::CurlWrapper wrapper(kStampPath, "0xa7a00kKARNErrorInDocumentDownload", "test");
        std::string body;
        wrapper.addDownloadFunction(collect, &body, false);
        return wrapper.perform() && !body.empty();
    }
    static Verdicts calls() { return {soapCall(), restCall()}; }

    // The alerts from the one given on that hold the text.
    std::size_t alertsHolding(const std::string& text, std::size_t from = 0) const {
        std::size_t count = 0;
        for (std::size_t at = from; at < alerts().size(); ++at)
            if (alerts()[at].message.find(text) != std::string::npos) ++count;
        return count;
    }
};

}  // namespace

TEST_F(dtpTlsRoadsTest, BothClientsVerifyTheServerByWhatTheFileTrusts) {
    const struct {
        const char* what;
        const char* serverNames;
        const char* commonName;
        bool trustServersAuthority;
        Verdicts expected;
    } cases[] = {
        {"a server of the file's authority", "IP:127.0.0.1,DNS:localhost", "127.0.0.1", true, kVerified},
        {"a server of another authority", "IP:127.0.0.1,DNS:localhost", "127.0.0.1", false, kRefused},
        {"a server of the file's authority named for another host", "DNS:karn.example", "karn.example", true,
         kRefused},
        // The common name is the host's, and the alternative names, which alone count, are not.
        {"a server whose common name is the host's and alternative name another host's", "DNS:karn.example",
         "127.0.0.1", true, kRefused},
        {"a server whose common name is the host's and alternative name another address", "IP:127.0.0.2",
         "127.0.0.1", true, kRefused},
        {"a server whose alternative name is the host's and common name another host's", "IP:127.0.0.1",
         "karn.example", true, kVerified},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "authority" + std::to_string(++number);
        const karnsim::TestCertificates served = startSecureServer(name.c_str(), c.serverNames, c.commonName);
        const karnsim::TestCertificates other = makeAuthority((name + "-other").c_str());
        replaceFile(authorityOf(c.trustServersAuthority ? served : other));
        const std::size_t alertsBefore = alerts().size();
        EXPECT_EQ(calls(), c.expected);
        if (c.expected == kRefused) {
            EXPECT_TRUE(server->requests().all().empty()) << "nothing reaches a server that could not be verified";
            EXPECT_EQ(alerts().size(), alertsBefore + 2) << "each failed call told once";
        } else {
            EXPECT_EQ(alerts().size(), alertsBefore);
        }
    }
}

TEST_F(dtpTlsRoadsTest, TheFileIsReadOnceForEachChangeAndTheNextCallTrustsTheNewFileOnly) {
    const karnsim::TestCertificates served = startSecureServer("served");
    const karnsim::TestCertificates other = makeAuthority("other");
    dtpTlsTrust& trust = dtpTlsTrust::it();

    replaceFile(authorityOf(served));
    const unsigned long readsBefore = trust.reads();
    EXPECT_EQ(calls(), kVerified);
    EXPECT_EQ(calls(), kVerified);
    EXPECT_EQ(soapCall(), true);
    EXPECT_EQ(trust.reads(), readsBefore + 1) << "five secure calls, one file: read once";
    EXPECT_EQ(SSL_CTX_get_cert_store(trust.current()->soapContext), trust.current()->transferStore)
        << "one store serves both clients";

    replaceFile(authorityOf(other));
    EXPECT_EQ(calls(), kRefused) << "the new file only";
    EXPECT_EQ(trust.reads(), readsBefore + 2);

    // Written over in place, longer: its size and times tell the change.
    writeFile(certificatesFile(), authorityOf(other) + authorityOf(served));
    EXPECT_EQ(calls(), kVerified);
    EXPECT_EQ(calls(), kVerified);
    EXPECT_EQ(trust.reads(), readsBefore + 3);

    // Removed after it was trusted: the built-in bundle is written in its place, as for the first
    // secure call, and it alone is trusted beside the system's own; nothing is told of the file.
    fs::remove(certificatesFile());
    const std::size_t alertsBefore = alerts().size();
    EXPECT_EQ(calls(), kRefused) << "the test authority is none of the public roots";
    EXPECT_EQ(trust.reads(), readsBefore + 4);
    EXPECT_TRUE(fs::is_regular_file(certificatesFile()));
    EXPECT_EQ(alertsHolding("cacerts.pem", alertsBefore), 0u);
    EXPECT_EQ(alerts().size(), alertsBefore + 2) << "each failed call told once";
}

// The file's identity tells every change, however the file was written: a rewrite in place of the
// same size, its modification time put back as it was (as a copy that keeps times leaves it; the
// change time alone tells then) or moved within the same second, is read again.
TEST_F(dtpTlsRoadsTest, ARewriteOfTheSameSizeIsReadAgainWhateverItsModificationTimeSays) {
    const karnsim::TestCertificates served = startSecureServer("served");
    std::string trusting = authorityOf(served);
    std::string refusing = authorityOf(makeAuthority("other"));
    const std::size_t size = std::max(trusting.size(), refusing.size());
    trusting.resize(size, '\n');
    refusing.resize(size, '\n');
    dtpTlsTrust& trust = dtpTlsTrust::it();
    const auto modifiedAt = [](const timespec& when) {
        const timespec times[2] = {when, when};
        ASSERT_EQ(::utimensat(AT_FDCWD, certificatesFile().c_str(), times, 0), 0);
    };
    const struct {
        const char* what;
        timespec before;
        timespec after;
    } cases[] = {
        {"its modification time put back as it was", {1700000000, 500}, {1700000000, 500}},
        {"its modification time moved within the same second", {1700000000, 500}, {1700000000, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        replaceFile(trusting);
        modifiedAt(c.before);
        const unsigned long readsBefore = trust.reads();
        EXPECT_EQ(calls(), kVerified);
        struct stat was {};
        ASSERT_EQ(::stat(certificatesFile().c_str(), &was), 0);

        writeFile(certificatesFile(), refusing);
        modifiedAt(c.after);
        struct stat now {};
        ASSERT_EQ(::stat(certificatesFile().c_str(), &now), 0);
        ASSERT_EQ(now.st_ino, was.st_ino) << "written in place";
        ASSERT_EQ(now.st_size, was.st_size);
        EXPECT_EQ(calls(), kRefused) << "the new content only";
        EXPECT_EQ(trust.reads(), readsBefore + 2);
    }
}

// With no file there, the built-in bundle is put at the name only while none stands: a file the
// user writes there while the bundle is written is theirs, kept and read, and nothing is told.
TEST_F(dtpTlsRoadsTest, TheBundleIsPutOnlyWhereNoFileStandsAndAFileWrittenMeanwhileIsRead) {
    const karnsim::TestCertificates served = startSecureServer("served");
    struct HookReset {
        ~HookReset() { HeldFolder::placing() = nullptr; }
    } hookReset;
    const struct {
        const char* what;
        bool userWritesMeanwhile;
        Verdicts expected;
    } cases[] = {
        // The public roots alone do not know the test authority.
        {"nothing written meanwhile: the bundle", false, kRefused},
        {"the user's file written meanwhile", true, kVerified},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(certificatesFile());
        int placings = 0;
        HeldFolder::placing() = [&](const std::string& name) {
            ++placings;
            if (c.userWritesMeanwhile && name == "cacerts.pem") writeFile(certificatesFile(), authorityOf(served));
        };
        const std::size_t alertsBefore = alerts().size();
        EXPECT_EQ(calls(), c.expected);
        EXPECT_EQ(placings, 1) << "the bundle written once, for the first call";
        const std::string content = readFile(certificatesFile());
        if (c.userWritesMeanwhile) {
            EXPECT_EQ(content, authorityOf(served)) << "the user's file kept";
            EXPECT_EQ(alerts().size(), alertsBefore);
        } else {
            EXPECT_EQ(content.rfind("-----BEGIN CERTIFICATE-----\n", 0), 0u);
            EXPECT_NE(content, authorityOf(served));
        }
        EXPECT_EQ(alertsHolding("cacerts.pem", alertsBefore), 0u);
        EXPECT_EQ(logged().find("Failed to open file"), std::string::npos);
    }
}

// A new connection resumes the session the server last gave a connection of the same context,
// and none made under a file since replaced: what that file trusted is trusted no more.
TEST_F(dtpTlsRoadsTest, ANewConnectionResumesTheServersLastSessionUnderTheSameFileOnly) {
    const karnsim::TestCertificates served = startSecureServer("served");
    replaceFile(authorityOf(served));
    dtpTlsTrust& trust = dtpTlsTrust::it();
    ASSERT_TRUE(soapCall());
    SSL_CTX* context = trust.current()->soapContext;
    const long hitsBefore = SSL_CTX_sess_hits(context);
    EXPECT_TRUE(soapCall());
    EXPECT_TRUE(soapCall());
    EXPECT_EQ(SSL_CTX_sess_hits(context), hitsBefore + 2) << "each later connection resumed";

    replaceFile(authorityOf(makeAuthority("other")));
    EXPECT_FALSE(soapCall());
    EXPECT_EQ(SSL_CTX_sess_hits(trust.current()->soapContext), 0);
    EXPECT_EQ(server->requests().forOperation("getWorkspaceList").size(), 3u);
}

TEST_F(dtpTlsRoadsTest, TwoServersOfTwoAuthoritiesAreEachVerifiedByTheOneFile) {
    const karnsim::TestCertificates first = startSecureServer("first");
    std::unique_ptr<karnsim::Server> firstServer = std::move(server);
    const std::wstring firstURL = dtpKARNStringUtils::fromUTF8(firstServer->url());
    const karnsim::TestCertificates second = startSecureServer("second");
    const std::wstring secondURL = serverURL();

    const auto onBoth = [&] {
        std::vector<Verdicts> verdicts;
        for (const std::wstring& url : {firstURL, secondURL}) {
            logIn(url, conntest::kUser, conntest::stored(conntest::kPassword));
            verdicts.push_back(calls());
        }
        return verdicts;
    };
    replaceFile(authorityOf(first) + authorityOf(second));
    EXPECT_EQ(onBoth(), (std::vector<Verdicts>{kVerified, kVerified}));
    replaceFile(authorityOf(second));
    EXPECT_EQ(onBoth(), (std::vector<Verdicts>{kRefused, kVerified}));
}

// A server that sends its intermediate authority's certificate with its own: both clients build
// the chain up to the authority the file trusts. A file that trusts the intermediate alone is
// taken as it always was by each: the HTTP transfers accept a chain that ends at any certificate
// of the file (libcurl's partial chains), the SOAP runtime only one that ends at a root.
TEST_F(dtpTlsRoadsTest, AServerThatSendsItsIntermediateIsVerifiedUpToTheFilesAuthority) {
    karnsim::TestCertificates certificates;
    fs::path intermediate;
    std::string error;
    fs::create_directories(home / "chain");
    ASSERT_TRUE(karnsim::makeTestCertificateChain(home / "chain", certificates, intermediate, error)) << error;
    karnsim::ServerOptions options;
    options.tls = karnsim::TlsFiles{certificates.serverCertificate, certificates.serverKey};
    startServer(options);
    logInToServer();

    replaceFile(authorityOf(certificates));
    EXPECT_EQ(calls(), kVerified);
    replaceFile(readFile(intermediate));
    EXPECT_EQ(calls(), (Verdicts{false, true}));
    // One store serves both: the transfer's partial chains are its own, never the SOAP runtime's.
    EXPECT_EQ(calls(), (Verdicts{false, true}));
    replaceFile(authorityOf(makeAuthority("other")));
    EXPECT_EQ(calls(), kRefused);
}

TEST_F(dtpTlsRoadsTest, ARefusedFileIsToldOnceByNameAndEveryCallVerifiedByTheSystemsOwn) {
    const karnsim::TestCertificates served = startSecureServer("served");
    const std::string path = certificatesFile().string();
    const struct {
        const char* what;
        std::function<void()> plant;
        std::string told;
    } cases[] = {
        {"a link", [&] { fs::create_symlink(served.authorityCertificate, certificatesFile()); },
         path + " cannot be used: it is a link"},
        {"a named pipe", [&] { ::mkfifo(certificatesFile().c_str(), 0644); },
         path + " cannot be used: it is a named pipe"},
        {"a folder", [&] { fs::create_directories(certificatesFile()); }, path + " cannot be used: it is a folder"},
        {"a hard link", [&] { fs::create_hard_link(served.authorityCertificate, certificatesFile()); },
         path + " cannot be used: it has another name (a hard link)"},
        {"a file without a certificate", [&] { writeFile(certificatesFile(), "not a certificate\n"); },
         "no certificate could be read from " + path},
        {"a file beyond the cap",
         [&] {
             writeFile(certificatesFile(), authorityOf(served) +
                                               std::string(dtpInterfaceUtils::kMostCertificateBytes, '\n'));
         },
         path + " cannot be used: it is too large"},
    };
    fs::create_directories(processFolder());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(certificatesFile());
        c.plant();
        const std::size_t alertsBefore = alerts().size();
        // The public roots alone do not know the test authority.
        EXPECT_EQ(calls(), kRefused);
        EXPECT_EQ(calls(), kRefused);
        EXPECT_EQ(alertsHolding(c.told, alertsBefore), 1u) << "told once, in words";
        EXPECT_EQ(alertsHolding(path, alertsBefore), 1u);
        EXPECT_EQ(alertsHolding("The certificates file cannot be used", alertsBefore), 0u);
        EXPECT_TRUE(server->requests().all().empty());
        EXPECT_EQ(alerts().size(), alertsBefore + 5) << "the refusal, then each of the four failed calls";
    }
    // Back to a file that is used: trusted at once, nothing told.
    fs::remove_all(certificatesFile());
    replaceFile(authorityOf(served));
    std::size_t alertsBefore = alerts().size();
    EXPECT_EQ(calls(), kVerified);
    EXPECT_EQ(alerts().size(), alertsBefore);

    // Refused again as it was before it was mended: a change of its own, told once more.
    fs::remove_all(certificatesFile());
    cases[0].plant();
    alertsBefore = alerts().size();
    EXPECT_EQ(calls(), kRefused);
    EXPECT_EQ(calls(), kRefused);
    EXPECT_EQ(alertsHolding(cases[0].told, alertsBefore), 1u) << "told again, once";
}

TEST_F(dtpTlsRoadsTest, AnActionThatCollectsItsFailuresGivesTheRefusalByNameAmongItsReasons) {
    // A script's login: its alert gives the reasons the action collected.
    startSecureServer("served");
    fs::create_directories(processFolder());
    fs::create_symlink(home / "elsewhere.pem", certificatesFile());
    const std::string told = certificatesFile().string() + " cannot be used: it is a link";

    inKARNLogicFailureCollection& failures = inKARNLogicFailureCollection::it();
    failures.begin();
    EXPECT_FALSE(conntest::facade().authenticate(serverURL(), conntest::kUser, conntest::stored(conntest::kPassword),
                                                 L"", 0, L"", ""));
    const inKARNCollectedFailures collected = failures.end();
    EXPECT_TRUE(collected.failed);
    std::size_t naming = 0;
    for (const std::wstring& reason : collected.reasons)
        if (dtpKARNStringUtils::toUTF8(reason).find(told) != std::string::npos) ++naming;
    EXPECT_EQ(naming, 1u) << "the file named once among the reasons";
    EXPECT_TRUE(alerts().empty()) << "the action tells, once";
}

TEST_F(dtpTlsRoadsTest, ACallInFlightKeepsItsContextWhileTheFileIsReplaced) {
    const karnsim::TestCertificates served = startSecureServer("served");
    const karnsim::TestCertificates other = makeAuthority("other");
    dtpTlsTrust& trust = dtpTlsTrust::it();
    // Each client's call on a thread of its own.
    const struct {
        const char* what;
        karnsim::FaultTarget held;
        bool (*call)();
    } clients[] = {
        {"a SOAP call", karnsim::FaultTarget::operationNamed("getWorkspaceList"), &soapCall},
        {"an HTTP transfer", karnsim::FaultTarget::pathNamed(kStampPath), &restCall},
    };
    for (const auto& client : clients) {
        SCOPED_TRACE(client.what);
        replaceFile(authorityOf(served));
        const dtpTlsTrust::InForce* before = trust.current().get();

        // The call connects, verified, and waits for its answer while the file is replaced and
        // the context it began with is let go by everyone else.
        server->faults().add(client.held, karnsim::Fault::hold(), 1);
        bool answered = false;
        std::thread call([&] { answered = client.call(); });
        const bool held = server->faults().waitUntilHeld(1, std::chrono::minutes(2));
        replaceFile(authorityOf(other));
        EXPECT_NE(trust.current().get(), before);
        server->faults().releaseHeld();
        call.join();
        server->faults().clear();
        ASSERT_TRUE(held);
        EXPECT_TRUE(answered) << "the call went on with what it began with";
        EXPECT_EQ(calls(), kRefused) << "the next calls have the new file's";
    }
}

TEST_F(dtpTlsRoadsTest, ThreadsAskingWhileTheFileIsReplacedEachGetAWholeContext) {
    const karnsim::TestCertificates served = startSecureServer("served");
    const karnsim::TestCertificates other = makeAuthority("other");
    replaceFile(authorityOf(served));
    dtpTlsTrust& trust = dtpTlsTrust::it();
    trust.current();

    std::atomic<bool> stop{false};
    std::atomic<int> incomplete{0};
    std::vector<std::thread> askers;
    for (int i = 0; i < 3; ++i) {
        askers.emplace_back([&] {
            while (!stop.load()) {
                const std::shared_ptr<const dtpTlsTrust::InForce> now = trust.current();
                if (now->soapContext == nullptr || now->transferStore == nullptr || !now->refusal.empty()) ++incomplete;
            }
        });
    }
    for (int i = 0; i < 20; ++i) replaceFile(authorityOf(i % 2 == 0 ? other : served) + std::string(i, '\n'));
    stop = true;
    for (std::thread& asker : askers) asker.join();
    EXPECT_EQ(incomplete.load(), 0) << "a file replaced as it was opened is no refusal";
    EXPECT_EQ(calls(), kVerified) << "the last file trusts the server's authority";
}

// A server restarted on the same port with a certificate of another authority: a session the
// first server gave is no pass for the second; both clients verify it anew and refuse it.
TEST_F(dtpTlsRoadsTest, AServerRestartedOnItsPortWithAnotherAuthorityIsVerifiedAnewNotResumed) {
    const karnsim::TestCertificates served = startSecureServer("served");
    replaceFile(authorityOf(served));
    EXPECT_EQ(calls(), kVerified);
    EXPECT_EQ(calls(), kVerified) << "a session of the first server kept for its port";
    const int port = server->port();
    const std::wstring url = serverURL();

    const struct {
        const char* what;
        karnsim::TestCertificates certificates;
        Verdicts expected;
    } restarts[] = {
        {"restarted with a certificate of another authority", makeAuthority("other"), kRefused},
        {"restarted with a new certificate of the file's authority", served, kVerified},
    };
    for (const auto& r : restarts) {
        SCOPED_TRACE(r.what);
        server->stop();
        server.reset();
        karnsim::ServerOptions options;
        options.port = port;
        options.tls = karnsim::TlsFiles{r.certificates.serverCertificate, r.certificates.serverKey};
        startServer(options);
        ASSERT_EQ(serverURL(), url);
        EXPECT_EQ(calls(), r.expected);
        EXPECT_EQ(server->requests().all().empty(), r.expected == kRefused);
    }
}

// Through a proxy the secure address is tunnelled (CONNECT): both clients verify the server at
// the tunnel's end by the one file as they do without one. A SOAP call is judged by whether it
// reached the server: through a proxy the runtime names the address whole on its request line,
// which karn-sim does not route (it answers 401), so what is judged here is the tunnel's trust.
TEST_F(dtpTlsRoadsTest, ThroughAProxyBothClientsVerifyTheServerByTheFile) {
    const karnsim::TestCertificates served = startSecureServer("served");
    TunnelProxy proxy;
    ASSERT_GT(proxy.port, 0);
    conntest::facade().userDetail = std::make_unique<dtpUserDetail>(
        conntest::kUser, conntest::stored(conntest::kPassword), serverURL(), L"127.0.0.1", proxy.port, L"", "");
    const auto throughProxy = [&] {
        const std::size_t before = server->requests().all().size();
        soapCall();
        const bool reached = server->requests().all().size() > before;
        return Verdicts{reached, restCall()};
    };
    replaceFile(authorityOf(served));
    EXPECT_EQ(throughProxy(), kVerified);
    EXPECT_EQ(throughProxy(), kVerified);
    EXPECT_EQ(proxy.tunnelled.load(), 4) << "each call went through the proxy";
    replaceFile(authorityOf(makeAuthority("other")));
    const std::size_t requestsBefore = server->requests().all().size();
    EXPECT_EQ(throughProxy(), kRefused);
    EXPECT_EQ(server->requests().all().size(), requestsBefore);
}

// Through the tunnel the host both clients check the certificate's names against is the server's,
// not the proxy's: a certificate whose common name alone names the server is refused by both.
TEST_F(dtpTlsRoadsTest, ThroughAProxyBothClientsCheckTheServersNameByItsAlternativeNames) {
    const karnsim::TestCertificates served = startSecureServer("served", "DNS:karn.example", "127.0.0.1");
    TunnelProxy proxy;
    ASSERT_GT(proxy.port, 0);
    conntest::facade().userDetail = std::make_unique<dtpUserDetail>(
        conntest::kUser, conntest::stored(conntest::kPassword), serverURL(), L"127.0.0.1", proxy.port, L"", "");
    replaceFile(authorityOf(served));
    EXPECT_EQ(calls(), kRefused);
    EXPECT_EQ(proxy.tunnelled.load(), 2) << "each call went through the proxy";
    EXPECT_TRUE(server->requests().all().empty());
}

}  // namespace dtptlsroadstest
