#include "generic/dbInterface/dtpCACerts.h"
#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dbInterface/dtpWorkspaceInterface.h"
#include "tools/karn-sim/TestCertificates.h"

#include "ServerConnectionFixture.h"

#include <sys/stat.h>

#include <functional>
#include <string>

namespace dtpsoaptlstest {

namespace {

namespace fs = std::filesystem;
using logictest::readFile;
using logictest::writeFile;

// A karn-sim server over TLS with a certificate of a test authority.
class dtpSoapTlsTest : public conntest::ServerConnectionFixture {
protected:
    void SetUp() override {
        authority = makeAuthority("trusted");
        karnsim::ServerOptions options;
        options.tls = karnsim::TlsFiles{authority.serverCertificate, authority.serverKey};
        startServer(options);
        logInToServer();
    }

    karnsim::TestCertificates makeAuthority(const char* name) {
        karnsim::TestCertificates certificates;
        const fs::path folder = home / name;
        fs::create_directories(folder);
        std::string error;
        EXPECT_TRUE(karnsim::makeTestCertificates(folder, certificates, error)) << error;
        return certificates;
    }

    static fs::path certificatesFile() { return processFolder() / "cacerts.pem"; }
    static void trust(const karnsim::TestCertificates& certificates) {
        writeFile(certificatesFile(), readFile(certificates.authorityCertificate));
    }

    static std::vector<std::wstring> workspaceNames() {
        std::vector<std::wstring> names;
        const dtpUserDetail& user = conntest::facade().getUserDetail();
        for (const dtpWorkspaceDetail& detail : dtpWorkspaceInterface::getWorkspaceList(user)) {
            names.push_back(detail.name);
        }
        return names;
    }

    karnsim::TestCertificates authority;
};

}  // namespace

TEST_F(dtpSoapTlsTest, TheServerIsVerifiedWithTheCertificateFile) {
    trust(authority);
    EXPECT_EQ(workspaceNames(), std::vector<std::wstring>{L"Main"});
    EXPECT_TRUE(alerts().empty()) << alerts().front().message;
    EXPECT_EQ(server->requests().forOperation("getWorkspaceList").size(), 1u);
}

TEST_F(dtpSoapTlsTest, AServerOfAnotherAuthorityIsRefusedAndTheCertificateTraced) {
    trust(makeAuthority("other"));
    EXPECT_TRUE(workspaceNames().empty());
    EXPECT_TRUE(server->requests().all().empty()) << "nothing reaches a server that could not be verified";
    ASSERT_EQ(alerts().size(), 1u);
    // Named as a server not trusted, not as a connection that failed; the log keeps the runtime's text.
    EXPECT_EQ(alerts()[0].message.rfind("No secure connection to the server could be made: its certificate may not "
                                        "be trusted.", 0),
              0u)
        << alerts()[0].message;
    EXPECT_NE(logged().find("SOAP FAULT: "), std::string::npos);

    // The log is not initialised, so the "ssl" traces are on.
    const std::string text = logged();
    EXPECT_NE(text.find("ssl(") , std::string::npos) << text;
    EXPECT_NE(text.find("SSL Verify error with certificate at depth 0: "), std::string::npos) << text;
    EXPECT_NE(text.find("certificate issuer "), std::string::npos) << text;
    EXPECT_NE(text.find("certificate subject "), std::string::npos) << text;
    EXPECT_NE(text.find("ip address 127.0.0.1"), std::string::npos) << text;
    EXPECT_NE(text.find("dns = localhost"), std::string::npos) << text;
}

TEST_F(dtpSoapTlsTest, AMissingCertificateFileIsWrittenFromTheBuiltInBundle) {
    ASSERT_FALSE(fs::exists(certificatesFile()));
    EXPECT_EQ(dtpInterfaceUtils::getCertificatesFile(), certificatesFile().string());

    std::string expected;
    for (std::size_t i = 0; i < dtpCACerts::caCertLineCount; ++i) {
        expected += dtpCACerts::caCertDataArray[i];
        expected += '\n';
    }
    const std::string written = readFile(certificatesFile());
    EXPECT_EQ(written, expected);
    EXPECT_EQ(written.rfind("-----BEGIN CERTIFICATE-----\n", 0), 0u);
    EXPECT_GT(dtpCACerts::caCertLineCount, 100u);

    // Public roots do not vouch for the test authority.
    EXPECT_TRUE(workspaceNames().empty());
    EXPECT_EQ(readFile(certificatesFile()), expected) << "never rewritten";
}

TEST_F(dtpSoapTlsTest, ACertificateFileAlreadyThereIsUsedWhateverItHolds) {
    writeFile(certificatesFile(), "not a certificate\n");
    EXPECT_EQ(dtpInterfaceUtils::getCertificatesFile(), certificatesFile().string());
    EXPECT_EQ(readFile(certificatesFile()), "not a certificate\n");
}

TEST_F(dtpSoapTlsTest, ACertificateFileThatCannotBeReadIsToldInWordsAndTheCallGoesOn) {
    fs::create_directories(certificatesFile());
    EXPECT_TRUE(workspaceNames().empty());
    ASSERT_EQ(alerts().size(), 2u);
    // In words naming the file and why, then the call's own failure in words; the runtime's text
    // is the log's.
    EXPECT_NE(alerts()[0].message.find("the certificates file " + certificatesFile().string() +
                                       " cannot be used: it is a folder"),
              std::string::npos)
        << alerts()[0].message;
    for (const auto& alert : alerts()) EXPECT_EQ(alert.message.find("SOAP FAULT"), std::string::npos) << alert.message;
    EXPECT_NE(logged().find("setKeepAlive"), std::string::npos);
}

TEST_F(dtpSoapTlsTest, ACertificateFileThatCannotBeWrittenIsLoggedAndItsPathStillGiven) {
    // A link to a folder that does not exist: no file is there, and none can be made.
    fs::create_directories(processFolder());
    fs::create_symlink(home / "missing" / "cacerts.pem", certificatesFile());
    const std::string path = dtpInterfaceUtils::getCertificatesFile();
    EXPECT_EQ(path, certificatesFile().string());
    EXPECT_NE(logged().find("Failed to open file '" + path + "'"), std::string::npos) << logged();
    EXPECT_FALSE(fs::exists(home / "missing"));
}

TEST_F(dtpSoapTlsTest, ACertificateFileLinkedOutOfTheProcessFolderIsNotWritten) {
    // The link leads into a folder that is there: the file could be made, but not by us.
    fs::create_directories(processFolder());
    fs::create_directories(home / "outside");
    fs::create_symlink(home / "outside" / "cacerts.pem", certificatesFile());
    const std::string path = dtpInterfaceUtils::getCertificatesFile();
    EXPECT_NE(logged().find("Failed to open file '" + path + "'"), std::string::npos) << logged();
    EXPECT_FALSE(fs::exists(home / "outside" / "cacerts.pem"));
}

TEST_F(dtpSoapTlsTest, ALoginWithAnythingButAPlainFileAtTheCertificateFileEndsWithAMessage) {
    const struct {
        const char* what;
        std::function<void(const fs::path& file, const fs::path& trusted)> plant;
        const char* reason;
    } cases[] = {
        // Opened by its path, the pipe would hold the login until someone wrote into it.
        {"a named pipe", [](const fs::path& file, const fs::path&) { ::mkfifo(file.c_str(), 0644); },
         "it is a named pipe"},
        // Followed, it would have the server verified by certificates that lie elsewhere.
        {"a link", [](const fs::path& file, const fs::path& trusted) { fs::create_symlink(trusted, file); },
         "it is a link"},
        {"a hard link", [](const fs::path& file, const fs::path& trusted) { fs::create_hard_link(trusted, file); },
         "it has another name (a hard link)"},
    };
    fs::create_directories(processFolder());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t alertsBefore = alerts().size();
        fs::remove(certificatesFile());
        c.plant(certificatesFile(), authority.authorityCertificate);
        EXPECT_FALSE(conntest::facade().authenticate(serverURL(), conntest::kUser, conntest::stored(conntest::kPassword),
                                                     L"", 0, L"", ""));
        EXPECT_TRUE(server->requests().all().empty()) << "nothing reaches a server that could not be verified";
        ASSERT_GT(alerts().size(), alertsBefore);
        const std::string& message = alerts()[alertsBefore].message;
        EXPECT_NE(message.find(certificatesFile().string() + " cannot be used: " + c.reason), std::string::npos)
            << message;
        EXPECT_EQ(readFile(authority.authorityCertificate).rfind("-----BEGIN CERTIFICATE-----", 0), 0u);
    }
}

}  // namespace dtpsoaptlstest
