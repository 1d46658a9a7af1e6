#include "generic/dbInterface/dtpInterfaceUtils.h"
#include "generic/dbInterface/dtpReplyLimits.h"
#include "generic/dbInterface/dtpSoapTrafficHooks.h"
#include "generic/dbInterface/dtpSslVerifyTrace.h"
#include "generic/dbInterface/dtpTlsTrust.h"

#include "generic/dbInterface/WebServiceImpl/WorkspaceWSSoapBinding.h"

#include "ServerConnectionFixture.h"

#include <cstring>

namespace dtpconfiguresoaptest {

namespace {

using conntest::stored;

class dtpConfigureSoapTest : public conntest::ServerConnectionFixture {
protected:
    static dtpUserDetail credentials(const std::wstring& serverURL) {
        return dtpUserDetail(L"editor", stored("karn-demo"), serverURL, L"", 0, L"", "");
    }
    static bool hasTLS(const struct soap* context) {
        return context->fsslverify == sslVerifyCallbackImpl && context->ctx != nullptr;
    }
    static bool hasMode(const struct soap* context, soap_mode mode) {
        return (context->mode & mode) == mode && (context->imode & mode) == mode && (context->omode & mode) == mode;
    }
};

}  // namespace

TEST_F(dtpConfigureSoapTest, TheEndpointTakesTheServerAddressInPlaceOfThePlaceholder) {
    struct Case {
        std::wstring serverURL;
        std::string endpoint;
        bool secure;
    };
    const Case cases[] = {
        {L"https://karn.example.com:8443", "https://karn.example.com:8443/IntegrationAPI/WorkspaceWS", true},
        {L"karn.example.com:8080", "http://karn.example.com:8080/IntegrationAPI/WorkspaceWS", false},
        {L"http://karn.example.com:8080", "http://karn.example.com:8080/IntegrationAPI/WorkspaceWS", false},
        // A scheme is read in any case, as the transfers read it.
        {L"HTTPS://karn.example.com", "https://karn.example.com/IntegrationAPI/WorkspaceWS", true},
        // The same server with a slash after it, and its path with one.
        {L"http://karn.example.com/", "http://karn.example.com/IntegrationAPI/WorkspaceWS", false},
        {L"https://karn.example.com/karn/", "https://karn.example.com/karn/IntegrationAPI/WorkspaceWS", true},
        // A name and password go apart (the runtime's HTTP authorization), never in the endpoint;
        // an "@" of the path is no end of a name and password.
        {L"http://admin:s3%2Fcret@karn.example.com:8080", "http://karn.example.com:8080/IntegrationAPI/WorkspaceWS",
         false},
        {L"http://karn.example.com/a@b", "http://karn.example.com/a%40b/IntegrationAPI/WorkspaceWS", false},
        {L"https://karn.example.com/karn", "https://karn.example.com/karn/IntegrationAPI/WorkspaceWS", true},
        {L"karn.example.com", "http://karn.example.com/IntegrationAPI/WorkspaceWS", false},
    };
    for (const Case& c : cases) {
        WorkspaceWSSoapBinding binding;
        dtpInterfaceUtils::configureSoap(&binding.endpoint, credentials(c.serverURL), binding.soap,
                                         "getWorkspaceList", L"");
        EXPECT_EQ(std::string(binding.endpoint), c.endpoint);
        EXPECT_EQ(hasTLS(binding.soap), c.secure) << c.endpoint;
        EXPECT_TRUE(hasMode(binding.soap, SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING)) << c.endpoint;
    }
    WorkspaceWSSoapBinding withCredentials;
    dtpInterfaceUtils::configureSoap(&withCredentials.endpoint, credentials(L"http://admin:s3%2Fcret@karn.example.com"),
                                     withCredentials.soap, "getWorkspaceList", L"");
    EXPECT_STREQ(withCredentials.soap->userid, "admin");
    EXPECT_STREQ(withCredentials.soap->passwd, "s3/cret");
    EXPECT_TRUE(logictest::fs::exists(processFolder() / "cacerts.pem")) << "written for the first https set-up";
    EXPECT_TRUE(alerts().empty());
}

TEST_F(dtpConfigureSoapTest, AnEndpointWithoutThePlaceholderIsReportedAndLeftAlone) {
    WorkspaceWSSoapBinding binding;
    binding.endpoint = "http://elsewhere:8080/IntegrationAPI/WorkspaceWS";
    dtpInterfaceUtils::configureSoap(&binding.endpoint, credentials(L"https://karn.example.com"), binding.soap,
                                     "getWorkspaceList", L"");
    EXPECT_STREQ(binding.endpoint, "http://elsewhere:8080/IntegrationAPI/WorkspaceWS");
    EXPECT_FALSE(hasTLS(binding.soap)) << "the address is not used, so neither is its scheme";
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].message,
              "Base end point configuration wrong http://elsewhere:8080/IntegrationAPI/WorkspaceWS\n");
    EXPECT_NE(logged().find("getEndpoint"), std::string::npos);
}

TEST_F(dtpConfigureSoapTest, ConnectSendAndReceiveTimeOutsComeFromThePreferencesAndTheReplyIsBounded) {
    WorkspaceWSSoapBinding untouched;
    setPreferences(7, 900);
    WorkspaceWSSoapBinding binding;
    dtpInterfaceUtils::configureSoap(&binding.endpoint, credentials(L"karn.example.com"), binding.soap,
                                     "getWorkspaceList", L"");
    EXPECT_EQ(binding.soap->recv_timeout, 7);
    EXPECT_EQ(binding.soap->send_timeout, 7);
    EXPECT_EQ(binding.soap->connect_timeout, 7);
    EXPECT_EQ(binding.soap->transfer_timeout, untouched.soap->transfer_timeout);
    EXPECT_EQ(binding.soap->maxlevel, dtpReplyLimits::kMaxXmlNesting);
    EXPECT_EQ(binding.soap->recv_maxlength, dtpReplyLimits::kMaxReplyBytes);
}

TEST_F(dtpConfigureSoapTest, ProxyFieldsAreSetOnlyWithAProxyHost) {
    WorkspaceWSSoapBinding noProxy;
    dtpUserDetail withoutHost(L"editor", stored("karn-demo"), L"karn.example.com", L"", 3128, L"someone",
                              stored("secret"));
    const int defaultPort = noProxy.soap->proxy_port;
    dtpInterfaceUtils::configureSoap(&noProxy.endpoint, withoutHost, noProxy.soap, "getWorkspaceList", L"");
    EXPECT_EQ(noProxy.soap->proxy_host, nullptr);
    EXPECT_EQ(noProxy.soap->proxy_userid, nullptr);
    EXPECT_EQ(noProxy.soap->proxy_passwd, nullptr);
    EXPECT_EQ(noProxy.soap->proxy_port, defaultPort);

    WorkspaceWSSoapBinding proxied;
    // The stored password decodes to bytes with a NUL in them: the password ends before it.
    dtpUserDetail withHost(L"editor", stored("karn-demo"), L"karn.example.com", L"pr\u00f6xy.example", 3128,
                           L"\u00fcser", stored(std::string("se\0cret", 7)));
    dtpInterfaceUtils::configureSoap(&proxied.endpoint, withHost, proxied.soap, "getWorkspaceList", L"");
    ASSERT_NE(proxied.soap->proxy_host, nullptr);
    EXPECT_STREQ(proxied.soap->proxy_host, "pr\xc3\xb6xy.example");
    EXPECT_EQ(proxied.soap->proxy_port, 3128);
    EXPECT_STREQ(proxied.soap->proxy_userid, "\xc3\xbcser");
    EXPECT_STREQ(proxied.soap->proxy_passwd, "se");
}

TEST_F(dtpConfigureSoapTest, StoredPasswordsAreDecodedOnlyWhenAsked) {
    EXPECT_EQ(dtpInterfaceUtils::handlePassword(stored("karn-demo"), false), stored("karn-demo"));
    EXPECT_EQ(dtpInterfaceUtils::handlePassword(stored("karn-demo"), true), "karn-demo");
    EXPECT_EQ(dtpInterfaceUtils::handlePassword(stored(std::string("\0x", 2)), true), "");
    EXPECT_EQ(dtpInterfaceUtils::handlePassword("", true), "");
}

TEST_F(dtpConfigureSoapTest, TheSchemeTestIsCaseSensitiveAndLooksOnlyAtTheStart) {
    struct Case {
        std::string address;
        bool scheme;
        bool secure;
    };
    const Case cases[] = {
        {"https://a", true, true}, {"http://a", true, false},  {"httpsfoo", true, true}, {"httpx", true, false},
        {"HTTPS://a", false, false}, {"htt", false, false}, {"", false, false},       {"a:80", false, false},
    };
    for (const Case& c : cases) {
        bool secure = !c.secure;
        EXPECT_EQ(dtpInterfaceUtils::hasHTTPPrefix(c.address, secure), c.scheme) << c.address;
        EXPECT_EQ(secure, c.secure) << c.address;
    }
}

TEST_F(dtpConfigureSoapTest, TheCallIsTimedUntilTheContextsObjectsAreDeleted) {
    {
        WorkspaceWSSoapBinding binding;
        dtpInterfaceUtils::configureSoap(&binding.endpoint, credentials(L"karn.example.com"), binding.soap,
                                         "getWorkspaceList", L"Main");
        const auto& statistics = dtpPerformance::getStatistics();
        EXPECT_TRUE(statistics.find(dtpPerformance::AppserverCall) == statistics.end()) << "still open";
    }
    const auto& calls = dtpPerformance::getStatistics().at(dtpPerformance::AppserverCall);
    ASSERT_EQ(calls.count(L"getWorkspaceList"), 1u);
    EXPECT_EQ(calls.at(L"getWorkspaceList").count, 1u);
    const std::wstring records = dtpPerformance::getRecords(1.0).toString(dtpXMLElement::Hierarchy);
    EXPECT_NE(records.find(L"Information=\"Main\""), std::wstring::npos) << records;
    EXPECT_NE(records.find(L"Sub-Category=\"getWorkspaceList\""), std::wstring::npos) << records;

    // Without information the record has none.
    dtpPerformance::reset();
    {
        WorkspaceWSSoapBinding binding;
        dtpInterfaceUtils::configureSoap(&binding.endpoint, credentials(L"karn.example.com"), binding.soap,
                                         "getContextList", L"");
    }
    const std::wstring bare = dtpPerformance::getRecords(1.0).toString(dtpXMLElement::Hierarchy);
    EXPECT_NE(bare.find(L"getContextList"), std::wstring::npos) << bare;
    EXPECT_EQ(bare.find(L"Information"), std::wstring::npos) << bare;
}

TEST_F(dtpConfigureSoapTest, ANullContextOnlyReadsThePreferences) {
    const char* endpoint = "http://karn-server.invalid:80/IntegrationAPI/WorkspaceWS";
    const char* const before = endpoint;
    dtpInterfaceUtils::configureSoap(&endpoint, credentials(L"karn.example.com"), nullptr, "getWorkspaceList", L"");
    EXPECT_EQ(endpoint, before);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(dtpInterfaceUtils::makeErrorMessage(nullptr), "");
}

// Secure contexts share the process's one TLS client context, each with a reference of its own
// that the runtime lets go of with it; the certificates file is read once for them all.
TEST_F(dtpConfigureSoapTest, EverySecureContextSharesTheProcesssOneTlsContext) {
    const unsigned long readsBefore = dtpTlsTrust::it().reads();
    auto first = std::make_unique<WorkspaceWSSoapBinding>();
    WorkspaceWSSoapBinding second;
    dtpInterfaceUtils::configureSoap(&first->endpoint, credentials(L"https://karn.example.com"), first->soap,
                                     "getWorkspaceList", L"");
    dtpInterfaceUtils::configureSoap(&second.endpoint, credentials(L"https://other.example.com:8443"), second.soap,
                                     "getWorkspaceList", L"");
    ASSERT_TRUE(hasTLS(first->soap));
    EXPECT_EQ(first->soap->ctx, second.soap->ctx);
    EXPECT_EQ(first->soap->ctx, dtpTlsTrust::it().current()->soapContext);
    EXPECT_EQ(dtpTlsTrust::it().reads(), readsBefore + 1);
    // The first context gone, the second still holds what it was given.
    SSL_CTX* shared = second.soap->ctx;
    first.reset();
    EXPECT_NE(SSL_CTX_get_cert_store(shared), nullptr);
    EXPECT_TRUE(alerts().empty());
}

}  // namespace dtpconfiguresoaptest
