#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dtpKARNStringUtils.h"
#include "tools/karn-sim/TestCertificates.h"

#include "ServerConnectionFixture.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace dtpcurlwrappertest {

namespace {

using conntest::stored;
using karnsim::Fault;
using karnsim::FaultTarget;
using Wrapper = dtpInterfaceUtils::CurlWrapper;

constexpr const char* kDownloadKey = "0xa7a00kKARNErrorInDocumentDownload";
constexpr const char* kDownloadText = "The document could not be downloaded from the KARN server.";
constexpr const char* kStampPath = "/dtp/plugins/timestamp/indesign/karn-n-layout.osx.client.cc11.dmg";

std::size_t collect(void* bytes, std::size_t size, std::size_t count, void* data) {
    static_cast<std::string*>(data)->append(static_cast<const char*>(bytes), size * count);
    return size * count;
}

class dtpCurlWrapperTest : public conntest::ServerConnectionFixture {
protected:
    void SetUp() override {
        startServer();
        logInToServer();
    }

    // A GET of the path; the body received, and whether perform succeeded.
    // The server over TLS with a certificate of a test authority, and the user logged in to it.
    void startSecureServer(karnsim::TestCertificates& certificates) {
        std::string error;
        ASSERT_TRUE(karnsim::makeTestCertificates(home, certificates, error)) << error;
        karnsim::ServerOptions options;
        options.tls = karnsim::TlsFiles{certificates.serverCertificate, certificates.serverKey};
        startServer(options);
        logInToServer();
    }

    bool get(const char* path, std::string& body) {
        Wrapper wrapper(path, kDownloadKey, "test");
        wrapper.addDownloadFunction(collect, &body, false);
        return wrapper.perform();
    }

    std::string authorizationOf(const std::string& path) const {
        const std::vector<karnsim::CapturedRequest> requests = server->requests().forPath(path);
        return requests.empty() ? std::string("<no request>") : requests.back().header("Authorization");
    }
};

}  // namespace

TEST_F(dtpCurlWrapperTest, RestPathsGetThePlainPasswordAndServletsItsStoredForm) {
    struct Case {
        const char* path;
        std::string password;
    };
    const Case cases[] = {
        {"/restapi/backgroundprocesses/Exporter", "karn-demo"},
        {"/IntegrationAPI/documentdownload", stored("karn-demo")},
        {"/restapis", "karn-demo"},
        {"/IntegrationAPI/restapi", stored("karn-demo")},
    };
    for (const Case& c : cases) {
        Wrapper wrapper(c.path, kDownloadKey, "test");
        std::string body;
        wrapper.addDownloadFunction(collect, &body, true);
        wrapper.perform();
        EXPECT_EQ(authorizationOf(c.path), "Basic " + stored("editor:" + c.password)) << c.path;
    }
}

// A redirect is not followed, so nothing the caller asked for came: that is a failure too.
TEST_F(dtpCurlWrapperTest, OnlyASuccessStatusIsSuccessAndNoneIsShown) {
    struct Case {
        int status;
        bool success;
    };
    for (const Case& c : {Case{200, true}, Case{201, true}, Case{302, false}, Case{399, false}, Case{400, false},
                          Case{503, false}}) {
        server->faults().add(FaultTarget::pathNamed(kStampPath), Fault::httpStatus(c.status, "x"), 1);
        std::string body;
        EXPECT_EQ(get(kStampPath, body), c.success) << c.status;
        const bool logged = conntest::ServerConnectionFixture::logged().find(
                                "curl response: " + std::to_string(c.status)) != std::string::npos;
        EXPECT_EQ(logged, !c.success) << c.status;
    }
    EXPECT_TRUE(alerts().empty());
}

TEST_F(dtpCurlWrapperTest, TheResponseReachesTheDownloadFunctionAndItsTimesTheStatistics) {
    std::string body;
    EXPECT_TRUE(get(kStampPath, body));
    EXPECT_EQ(body, "Thu Sep 21 05:22:49 PDT 2017");
    const auto& calls = dtpPerformance::getStatistics().at(dtpPerformance::AppserverCall);
    for (const wchar_t* name : {L"Name lookup", L"Connect", L"Pre-transfer", L"Start transfer",
                                L"Total transfer time", L"Redirect time", L"test"}) {
        ASSERT_EQ(calls.count(name), 1u) << dtpKARNStringUtils::toUTF8(name);
        EXPECT_EQ(calls.at(name).count, 1u);
    }
    EXPECT_NE(logged().find("http transfer info: name lookup "), std::string::npos) << logged();
}

TEST_F(dtpCurlWrapperTest, IncompleteCredentialsMakeNoTransferAndReportNothing) {
    for (const std::string& password : {std::string(), stored("karn-demo")}) {
        const std::wstring user = password.empty() ? L"editor" : L"";
        logIn(serverURL(), user, password);
        dtpLog::resetInstance();
        std::string body;
        EXPECT_FALSE(get(kStampPath, body));
        EXPECT_EQ(logged().find("curl"), std::string::npos) << logged();
        EXPECT_EQ(logged().find("ERR "), std::string::npos) << logged();
    }
    logIn(L"", L"editor", stored("karn-demo"));
    std::string body;
    EXPECT_FALSE(get(kStampPath, body));
    EXPECT_TRUE(server->requests().all().empty());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(dtpCurlWrapperTest, ALibcurlFailureShowsTheCallersAlert) {
    server->faults().add(FaultTarget::pathNamed(kStampPath), Fault::dropConnection(), 1);
    std::string body;
    EXPECT_FALSE(get(kStampPath, body));
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].message.rfind(std::string(kDownloadText) + "\n", 0), 0u) << alerts()[0].message;
    // In words, naming what was asked of which server; libcurl's own text is the log's.
    EXPECT_NE(alerts()[0].message.find("The connection to the server failed"), std::string::npos)
        << alerts()[0].message;
    EXPECT_NE(alerts()[0].message.find(std::string("(") + kStampPath + " at " +
                                       dtpKARNStringUtils::toUTF8(serverURL()) + ")"),
              std::string::npos)
        << alerts()[0].message;
    EXPECT_EQ(alerts()[0].message.find("Server returned nothing"), std::string::npos) << alerts()[0].message;
    EXPECT_NE(logged().find("curl error: code:52 - Server returned nothing"), std::string::npos) << logged();

    // A reader that asks again and is answered tells nothing of its first ask.
    server->faults().add(FaultTarget::pathNamed(kStampPath), Fault::dropConnection(), 1);
    bool read = false;
    dtpFailedRequests::readAskingAgainOnce([&] { read = get(kStampPath, body); });
    EXPECT_TRUE(read);
    EXPECT_EQ(body, "Thu Sep 21 05:22:49 PDT 2017");
    EXPECT_EQ(alerts().size(), 1u) << alerts().back().message;

    // Nobody listens any more.
    const std::wstring gone = serverURL();
    server->stop();
    logIn(gone, conntest::kUser, stored(conntest::kPassword));
    EXPECT_FALSE(get(kStampPath, body));
    ASSERT_EQ(alerts().size(), 2u);
    EXPECT_NE(logged().find("curl error: code:7 - "), std::string::npos) << logged();

    // An address that carries a name and password shows neither.
    std::wstring withCredentials = gone;
    withCredentials.insert(withCredentials.find(L"://") + 3, L"admin:s3cret@");
    logIn(withCredentials, conntest::kUser, stored(conntest::kPassword));
    EXPECT_FALSE(get(kStampPath, body));
    ASSERT_EQ(alerts().size(), 3u);
    EXPECT_EQ(alerts()[2].message.find("s3cret"), std::string::npos) << alerts()[2].message;
    EXPECT_NE(alerts()[2].message.find(dtpKARNStringUtils::toUTF8(gone)), std::string::npos) << alerts()[2].message;
}

// A transfer that came back without what it was for (here a refusing status) is told by its
// caller as a failed call: what the transfer brings, the cause, the resource and the server's
// address, once per transfer, counted as a failed call; the developer's text is the log's. A
// reader that asks again and is answered takes it back.
TEST_F(dtpCurlWrapperTest, AFailureItsCallerTellsNamesWhatItBringsAndIsToldOnce) {
    std::string body;
    // One download of the stamp, its failure told by the caller; whether it came.
    const auto download = [&] {
        Wrapper wrapper(kStampPath, kDownloadKey, "test");
        wrapper.tellsOf(L"The build stamp could not be downloaded.");
        body.clear();
        wrapper.addDownloadFunction(collect, &body, false);
        if (wrapper.perform()) return true;
        EXPECT_EQ(wrapper.httpStatus(), 500);
        EXPECT_TRUE(wrapper.reportFailure("the developer's line", L"Refused."));
        EXPECT_FALSE(wrapper.reportFailure("told again", L"Again."));
        return false;
    };
    server->faults().add(FaultTarget::pathNamed(kStampPath), Fault::httpStatus(500, "x"), 1);
    const unsigned long failedBefore = dtpFailedRequests::it().failedCalls();
    EXPECT_FALSE(download());
    EXPECT_EQ(dtpFailedRequests::it().failedCalls(), failedBefore + 1);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].message, std::string("The build stamp could not be downloaded.\nRefused. (") + kStampPath +
                                       " at " + dtpKARNStringUtils::toUTF8(serverURL()) + ")");
    EXPECT_NE(logged().find("the developer's line"), std::string::npos) << logged();
    EXPECT_EQ(logged().find("told again"), std::string::npos) << logged();

    // Asked again by its reader and answered: nothing more is told, and nothing stands.
    server->faults().add(FaultTarget::pathNamed(kStampPath), Fault::httpStatus(500, "x"), 1);
    const unsigned long mark = dtpFailedRequests::it().failedCalls();
    bool read = false;
    dtpFailedRequests::readAskingAgainOnce([&] { read = download(); });
    EXPECT_TRUE(read);
    EXPECT_EQ(body, "Thu Sep 21 05:22:49 PDT 2017");
    EXPECT_EQ(alerts().size(), 1u) << alerts().back().message;
    EXPECT_FALSE(dtpFailedRequests::it().failedSince(mark));
}

TEST_F(dtpCurlWrapperTest, FormPartsAndBodiesGoOutAsGiven) {
    const std::vector<unsigned char> bytes = {0, 1, 2, 0xff, 'x'};
    const std::vector<unsigned char> none;
    {
        Wrapper wrapper("/IntegrationAPI/fileupload", kDownloadKey, "upload");
        wrapper.formAdd("name", std::wstring(L"Gr\u00fc\u00dfe.indd"));
        wrapper.formAdd("kind", std::string("document"));
        wrapper.formAdd("file", bytes);
        wrapper.formAdd("empty", none);
        std::string answer;
        wrapper.addDownloadFunction(collect, &answer, true);
        wrapper.perform();
    }
    const std::vector<karnsim::CapturedRequest> uploads = server->requests().forPath("/IntegrationAPI/fileupload");
    ASSERT_EQ(uploads.size(), 1u);
    const karnsim::CapturedRequest& upload = uploads[0];
    EXPECT_EQ(upload.method, "POST");
    ASSERT_NE(upload.field("name"), nullptr);
    EXPECT_EQ(upload.field("name")->value, "Gr\xc3\xbc\xc3\x9f" "e.indd");
    ASSERT_NE(upload.field("kind"), nullptr);
    EXPECT_EQ(upload.field("kind")->value, "document");
    ASSERT_NE(upload.field("file"), nullptr);
    EXPECT_EQ(upload.field("file")->value, std::string("\0\1\2\xffx", 5));
    EXPECT_EQ(upload.field("file")->contentType, "application/octet-stream");
    ASSERT_NE(upload.field("empty"), nullptr);
    EXPECT_EQ(upload.field("empty")->value, "");

    // A body replaces the form; the second body replaces the first.
    const std::string first = "a=1";
    const std::string second = "state=done&note=50%25";
    {
        Wrapper wrapper("/restapi/backgroundprocesses/Exporter", kDownloadKey, "export");
        wrapper.formAdd("ignored", std::string("x"));
        wrapper.addPostFields(first);
        wrapper.addPostFields(second);
        std::string answer;
        wrapper.addDownloadFunction(collect, &answer, true);
        wrapper.perform();
    }
    const std::vector<karnsim::CapturedRequest> exports =
        server->requests().forPath("/restapi/backgroundprocesses/Exporter");
    ASSERT_EQ(exports.size(), 1u);
    EXPECT_EQ(exports[0].method, "POST");
    EXPECT_EQ(exports[0].body, second);
}

TEST_F(dtpCurlWrapperTest, TheHeaderRequestDeliversHeadersBeforeTheBody) {
    std::string received;
    Wrapper wrapper(kStampPath, kDownloadKey, "stamp");
    wrapper.requestHeader();
    wrapper.addDownloadFunction(collect, &received, false);
    EXPECT_TRUE(wrapper.perform());
    EXPECT_EQ(received.rfind("HTTP/1.1 200", 0), 0u) << received;
    EXPECT_NE(received.find("\r\n\r\nThu Sep 21 05:22:49 PDT 2017"), std::string::npos) << received;
}

TEST_F(dtpCurlWrapperTest, TheDebugTraceNeverShowsTheCredentials) {
    std::string body;
    get("/restapi/bgpinstance/1/status", body);
    const std::string text = logged();
    EXPECT_NE(text.find("=> Send headerGET /restapi/bgpinstance/1/status"), std::string::npos) << text;
    EXPECT_NE(text.find("Authorization: ##### ####"), std::string::npos) << text;
    EXPECT_EQ(text.find(stored("editor:karn-demo")), std::string::npos) << text;
}

TEST_F(dtpCurlWrapperTest, SecureTransfersVerifyTheServerWithTheCertificateFile) {
    karnsim::TestCertificates certificates;
    ASSERT_NO_FATAL_FAILURE(startSecureServer(certificates));

    // The built-in public roots do not know the test authority.
    std::string body;
    EXPECT_FALSE(get(kStampPath, body));
    EXPECT_TRUE(logictest::fs::exists(processFolder() / "cacerts.pem"));
    ASSERT_EQ(alerts().size(), 1u);

    logictest::writeFile(processFolder() / "cacerts.pem", logictest::readFile(certificates.authorityCertificate));
    EXPECT_TRUE(get(kStampPath, body));
    EXPECT_EQ(body, "Thu Sep 21 05:22:49 PDT 2017");
}

TEST_F(dtpCurlWrapperTest, ANamedPipeAtTheCertificateFileEndsASecureTransferWithAMessage) {
    karnsim::TestCertificates certificates;
    ASSERT_NO_FATAL_FAILURE(startSecureServer(certificates));
    logictest::fs::create_directories(processFolder());
    ::mkfifo((processFolder() / "cacerts.pem").c_str(), 0644);

    std::string body;
    EXPECT_FALSE(get(kStampPath, body));
    ASSERT_GE(alerts().size(), 1u);
    EXPECT_NE(alerts()[0].message.find("cacerts.pem cannot be used: it is a named pipe"), std::string::npos)
        << alerts()[0].message;
    EXPECT_TRUE(server->requests().all().empty());
}


TEST_F(dtpCurlWrapperTest, ACertificateFileWithNoCertificateIsToldAndTheTransferVerifiedByTheSystemsOwn) {
    karnsim::TestCertificates certificates;
    ASSERT_NO_FATAL_FAILURE(startSecureServer(certificates));
    logictest::fs::create_directories(processFolder());
    for (const char* content : {"", "not a certificate\n"}) {
        SCOPED_TRACE(std::string("cacerts.pem holding \"") + content + "\"");
        const std::size_t alertsBefore = alerts().size();
        logictest::writeFile(processFolder() / "cacerts.pem", content);
        std::string body;
        // The built-in public roots do not know the test authority.
        EXPECT_FALSE(get(kStampPath, body));
        ASSERT_GT(alerts().size(), alertsBefore);
        const std::string& told = alerts()[alertsBefore].message;
        EXPECT_NE(told.find("no certificate could be read from " + (processFolder() / "cacerts.pem").string()),
                  std::string::npos)
            << told;
    }
}

}  // namespace dtpcurlwrappertest
