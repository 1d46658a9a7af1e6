/*
 * Checks how servers start, stop and fail to start: ports, catalogues from a folder or from
 * memory, and TLS. A failed start returns an empty pointer and puts the reason in the error
 * string, which the tests compare or search. A running server is probed by fetching its build
 * stamp, since that one small answer shows that listening, credentials and catalogue work
 * together. The TLS fixture makes new certificates for each of its tests.
 */
#include "SampleServerFixture.h"

#include "tools/karn-sim/TestCertificates.h"

#include "TempFolder.h"

#include <curl/curl.h>

namespace karnsim::test::serverlifecycletest {
namespace {

const char* const kStampPath = "/dtp/plugins/timestamp/indesign/karn-n-layout.osx.client.cc11.dmg";

// For a TLS server caFile must name the authority that signed its certificate, or the transfer
// fails and only curlCode tells why. Plain HTTP callers leave it empty.
HttpResult getStamp(const Server& server, const std::string& caFile = {})
{
    HttpCall call;
    call.url = server.url() + kStampPath;
    call.basic = std::make_pair(std::string(kUser), base64(kPassword));
    call.caFile = caFile;
    return perform(call);
}

TEST(KarnSimServerLifecycle, TwoServersRunAtOnceOnTheirOwnPorts)
{
    std::string error;
    auto first = Server::start(kSampleCatalogue, {}, error);
    ASSERT_TRUE(first) << error;
    auto second = Server::start(kSampleCatalogue, {}, error);
    ASSERT_TRUE(second) << error;
    EXPECT_GT(first->port(), 0);
    EXPECT_NE(first->port(), second->port());
    EXPECT_EQ(first->url(), "http://127.0.0.1:" + std::to_string(first->port()));

    EXPECT_EQ(getStamp(*first).status, 200);
    EXPECT_EQ(getStamp(*second).status, 200);
    // Each keeps its own captures and state.
    EXPECT_EQ(first->requests().size(), 1u);
    EXPECT_EQ(second->requests().size(), 1u);
    // The change is made on the running server and shows in its next answer, while the first
    // server keeps the sample's stamp.
    second->state().catalogue.modify([](Catalogue& c) { c.server.buildStamp = "other"; });
    EXPECT_EQ(getStamp(*first).body, "Thu Sep 21 05:22:49 PDT 2017");
    EXPECT_EQ(getStamp(*second).body, "other");
}

TEST(KarnSimServerLifecycle, StoppingClosesThePortAndCanBeRepeated)
{
    std::string error;
    auto server = Server::start(kSampleCatalogue, {}, error);
    ASSERT_TRUE(server) << error;
    // The port is read while the server still runs, so that the same address can be tried after
    // the stop.
    const int port = server->port();
    server->stop();
    server->stop();
    HttpCall call;
    call.url = "http://127.0.0.1:" + std::to_string(port) + kStampPath;
    // A refused connection proves that the port is closed; a server still listening would answer
    // with a status, even without credentials.
    EXPECT_EQ(perform(call).curlCode, CURLE_COULDNT_CONNECT);
}

TEST(KarnSimServerLifecycle, AChosenPortIsUsedAndATakenOneIsAnError)
{
    std::string error;
    auto first = Server::start(kSampleCatalogue, {}, error);
    ASSERT_TRUE(first) << error;
    ServerOptions taken;
    taken.port = first->port();
    // The first server must still be running here, as it is what holds the port.
    EXPECT_FALSE(Server::start(kSampleCatalogue, taken, error));
    // With the system's reason: the port is another's, not a fault of karn-sim's.
    EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + std::to_string(first->port()) + ": Address already in use");
}

TEST(KarnSimServerLifecycle, ABrokenCatalogueIsReportedWithItsErrors)
{
    TempFolder folder;
    std::string error;
    // The folder is new and empty, so the catalogue's main file is what the error names.
    EXPECT_FALSE(Server::start(folder.path(), {}, error));
    EXPECT_NE(error.find("catalogue.xml: missing"), std::string::npos) << error;
}

TEST(KarnSimServerLifecycle, AnInMemoryCatalogueIsServed)
{
    Catalogue catalogue;
    // The catalogue starts without the sample's users, so the test adds the one it logs in with.
    catalogue.users.push_back({"tester", "secret"});
    catalogue.server.buildStamp = "built today";
    std::string error;
    auto server = Server::start(std::move(catalogue), {}, error);
    ASSERT_TRUE(server) << error;
    HttpCall call;
    call.url = server->url() + kStampPath;
    call.basic = std::make_pair(std::string("tester"), base64("secret"));
    EXPECT_EQ(perform(call).body, "built today");
}

TEST(KarnSimServerLifecycle, AnInconsistentInMemoryCatalogueIsRefused)
{
    Catalogue catalogue;
    CatalogueObject orphan;
    orphan.id = "P-1";
    orphan.type = "Product";
    // P-2 is never added and no object types are defined, so this one object breaks two rules.
    // Both must be reported, which shows that checking goes on after the first error.
    orphan.children.push_back({"P-2", std::nullopt});
    catalogue.addObject(orphan);
    std::string error;
    EXPECT_FALSE(Server::start(std::move(catalogue), {}, error));
    EXPECT_NE(error.find("object P-1: unknown object type Product"), std::string::npos) << error;
    EXPECT_NE(error.find("object P-1: unknown child P-2"), std::string::npos) << error;
}

class KarnSimServerTls : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(makeTestCertificates(fFolder.path(), fCertificates, error)) << error;
        ServerOptions options;
        options.tls = TlsFiles{fCertificates.serverCertificate, fCertificates.serverKey};
        fServer = Server::start(kSampleCatalogue, options, error);
        ASSERT_TRUE(fServer) << error;
    }

    // Members are destroyed in reverse order, so the server ends before the folder that holds its
    // certificate and key.
    TempFolder fFolder;
    TestCertificates fCertificates;
    std::unique_ptr<Server> fServer;
};

TEST_F(KarnSimServerTls, ClientsThatTrustTheTestAuthorityVerifyTheServer)
{
    EXPECT_EQ(fServer->url().substr(0, 8), "https://");
    const HttpResult verified = getStamp(*fServer, fCertificates.authorityCertificate.string());
    EXPECT_EQ(verified.curlCode, CURLE_OK);
    EXPECT_EQ(verified.body, "Thu Sep 21 05:22:49 PDT 2017");

    // Trusting another authority fails verification.
    TempFolder otherFolder;
    // This authority is made separately and did not sign the server's certificate, so the client
    // must break off although the server is the same.
    TestCertificates other;
    std::string error;
    ASSERT_TRUE(makeTestCertificates(otherFolder.path(), other, error)) << error;
    EXPECT_EQ(getStamp(*fServer, other.authorityCertificate.string()).curlCode, CURLE_PEER_FAILED_VERIFICATION);
}

TEST_F(KarnSimServerTls, FaultsWorkOverTls)
{
    // The last argument limits the fault to one request. The dropped connection is used up by the
    // first fetch and the 503 by the second, so the third gets the normal answer.
    fServer->faults().add(FaultTarget::pathNamed("*"), Fault::dropConnection(), 1);
    EXPECT_NE(getStamp(*fServer, fCertificates.authorityCertificate.string()).curlCode, CURLE_OK);
    fServer->faults().add(FaultTarget::pathNamed("*"), Fault::httpStatus(503), 1);
    EXPECT_EQ(getStamp(*fServer, fCertificates.authorityCertificate.string()).status, 503);
    EXPECT_EQ(getStamp(*fServer, fCertificates.authorityCertificate.string()).status, 200);
}

TEST(KarnSimServerTlsFiles, MissingCertificateFilesAreAnError)
{
    TempFolder folder;
    ServerOptions options;
    // Neither file exists in the new folder, so the start must fail instead of falling back to
    // plain HTTP.
    options.tls = TlsFiles{folder.path() / "none.pem", folder.path() / "none-key.pem"};
    std::string error;
    EXPECT_FALSE(Server::start(kSampleCatalogue, options, error));
    EXPECT_NE(error.find("cannot use the certificate"), std::string::npos);
}

}  // namespace
}  // namespace karnsim::test::serverlifecycletest
