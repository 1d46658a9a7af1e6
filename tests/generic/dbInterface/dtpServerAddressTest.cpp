// Calls without a server address that can carry them: refused before anything is sent, told once
// in words, and never written to standard output nor answered from standard input (the SOAP
// runtime takes an endpoint without a host as standard input and output).

#include "generic/dbInterface/dtpContextInterface.h"
#include "generic/dbInterface/dtpObjectDetailAdaptor.h"
#include "generic/dbInterface/dtpServerAddress.h"
#include "tests/generic/StandardStreamsCaught.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"
#include "tests/support/ClosedPort.h"


namespace dtpserveraddresstest {

namespace {

using conntest::facade;
using conntest::stored;
using Verdict = dtpServerAddress::Verdict;
using teststreams::StandardStreamsCaught;

class dtpServerAddressTest : public conntest::ServerConnectionFixture {
protected:
    static std::string words(Verdict verdict) { return dtpKARNStringUtils::toUTF8(dtpServerAddress::refusal(verdict)); }
};

}  // namespace

TEST_F(dtpServerAddressTest, AnAddressIsUsableOnlyAsHttpOrHttpsWithAHost) {
    const struct {
        std::string address;
        Verdict verdict;
    } cases[] = {
        {"", Verdict::Missing},
        {"  ", Verdict::Missing},
        {"\t\n", Verdict::Missing},
        {"http://", Verdict::Unusable},
        {"https://", Verdict::Unusable},
        {"http:///karn", Verdict::Unusable},
        {"https://:8443", Verdict::Unusable},
        {"http://[]:80", Verdict::Unusable},
        {"http:/karn.example.com", Verdict::Unusable},
        {"httpx:80", Verdict::Unusable},
        // A blank is refused naming where it stands.
        {" http://karn.example.com", Verdict::BlankAtStart},
        {"http://karn.example.com ", Verdict::BlankAtEnd},
        {"http://karn.example.com:8080\n", Verdict::BlankAtEnd},
        {"http://karn example.com", Verdict::BlankInside},
        // The parser's reading: a name and password go before the one "@" of the authority, a "/",
        // "?", "#" or "@" of theirs percent-encoded; anything else names no host that can be used.
        {"http://admin:s3cret@127.0.0.1:8800", Verdict::Usable},
        {"http://admin:a%2Fb%3Fc%23d%40e%25f@127.0.0.1:8800/", Verdict::Usable},
        {"http://admin:pa/ss@127.0.0.1:8800", Verdict::Unusable},
        {"http://admin:pa?ss@127.0.0.1:8800", Verdict::Unusable},
        {"http://admin:pa#ss@127.0.0.1:8800", Verdict::Unusable},
        {"http://admin:pa@ss@127.0.0.1:8800", Verdict::Unusable},
        {"http://karn.example.com:99999", Verdict::Unusable},
        // A name or password goes as it decodes or not at all: the parser decodes no "%00", and
        // basic authentication takes a name up to its first ":" (a password may hold one).
        {"http://admin:s3%00cret@127.0.0.1:8800", Verdict::CredentialsUndecodable},
        {"http://ad%00min:s3cret@127.0.0.1:8800", Verdict::CredentialsUndecodable},
        {"http://ad%3Amin:pw@127.0.0.1:8800", Verdict::ColonInName},
        {"http://ad%3amin@127.0.0.1:8800", Verdict::ColonInName},
        {"http://admin:p%3Aw:x@127.0.0.1:8800", Verdict::Usable},
        // The services' paths would follow a query or a fragment.
        {"http://karn.example.com?x=1", Verdict::Unusable},
        {"http://karn.example.com#top", Verdict::Unusable},
        {"/IntegrationAPI", Verdict::Unusable},
        {":8080", Verdict::Unusable},
        {"http://karn.example.com", Verdict::Usable},
        {"https://karn.example.com:8443/karn", Verdict::Usable},
        {"http://[::1]:8080", Verdict::Usable},
        {"HTTPS://karn.example.com", Verdict::Usable},
        // Without a scheme the service's own "http://" goes before it.
        {"localhost:8080", Verdict::Usable},
        {"karn.example.com", Verdict::Usable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dtpServerAddress::judge(c.address), c.verdict) << '"' << c.address << '"';
    EXPECT_NE(words(Verdict::Missing).find("No server address is set: "), std::string::npos);
    EXPECT_NE(words(Verdict::Unusable).find("http or https address with a host"), std::string::npos);
    EXPECT_NE(words(Verdict::BlankAtStart).find("The server address begins with a blank"), std::string::npos);
    EXPECT_NE(words(Verdict::BlankAtEnd).find("The server address ends with a blank"), std::string::npos);
    EXPECT_NE(words(Verdict::BlankInside).find("The server address holds a blank"), std::string::npos);
    EXPECT_NE(words(Verdict::CredentialsUndecodable).find("The name or password in the server address holds a "
                                                           "percent-encoded character that cannot be sent"),
              std::string::npos);
    EXPECT_NE(words(Verdict::ColonInName).find("The name in the server address holds a colon"), std::string::npos);
    const dtpServerAddress colonInPassword("http://admin:p%3Aw:x@127.0.0.1:8800");
    EXPECT_EQ(colonInPassword.user(), "admin");
    EXPECT_EQ(colonInPassword.password(), "p:w:x");
    EXPECT_EQ(words(Verdict::Usable), "");
}

// The login, a SOAP call with the credentials handed in and an HTTP transfer of a login held
// with the address: each refused before anything is sent, told once.
TEST_F(dtpServerAddressTest, EveryCallWithoutAUsableAddressIsRefusedInWordsAndNeverTalksOverStandardStreams) {
    const struct {
        std::wstring address;
        Verdict verdict;
    } cases[] = {{L"", Verdict::Missing},
                 {L"  ", Verdict::Missing},
                 {L"http://", Verdict::Unusable},
                 {L"https:///IntegrationAPI", Verdict::Unusable},
                 {L"http://admin:s3%00cret@127.0.0.1:1", Verdict::CredentialsUndecodable},
                 {L"http://ad%3Amin:pw@127.0.0.1:1", Verdict::ColonInName}};
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + dtpKARNStringUtils::toUTF8(c.address) + "\"");
        {
            session->ClearRecords();
            StandardStreamsCaught streams(processFolder() / "stdout.txt");
            EXPECT_FALSE(facade().authenticate(c.address, L"editor", stored("My-S3cret-Pw"), L"", 0, L"", ""));
            EXPECT_EQ(streams.written(), "");
            EXPECT_TRUE(streams.inputUntouched());
            EXPECT_EQ(alertMessages(), std::vector<std::string>{words(c.verdict)});
        }
        {
            session->ClearRecords();
            StandardStreamsCaught streams(processFolder() / "stdout.txt");
            const dtpUserDetail credentials(L"editor", stored("My-S3cret-Pw"), c.address, L"", 0, L"", "");
            EXPECT_TRUE(dtpContextInterface::getContextList(credentials).empty());
            EXPECT_EQ(streams.written(), "");
            EXPECT_TRUE(streams.inputUntouched());
            EXPECT_EQ(alertMessages(), std::vector<std::string>{words(c.verdict)});
        }
        if (c.address.empty()) continue;  // no login is held without an address: nothing to refuse
        {
            session->ClearRecords();
            logIn(c.address, L"editor", stored("My-S3cret-Pw"));
            StandardStreamsCaught streams(processFolder() / "stdout.txt");
            std::vector<unsigned char> bytes;
            dtpObjectDetailAdaptor::executeRestAPIGet("/restapi/build", 0, &bytes);
            EXPECT_TRUE(bytes.empty());
            EXPECT_EQ(streams.written(), "");
            EXPECT_EQ(alertMessages(), std::vector<std::string>{words(c.verdict)});
            forgetLogin();
        }
    }
}

// An address without a scheme is the service's http address of that host and port: the call
// goes there (nobody listens) and fails as a connection that failed, nothing on the streams.
TEST_F(dtpServerAddressTest, AnAddressWithoutASchemeIsCalledOverHttpAndNeverOverStandardStreams) {
    const std::wstring address = L"127.0.0.1:" + std::to_wstring(testports::closedPort());
    StandardStreamsCaught streams(processFolder() / "stdout.txt");
    EXPECT_FALSE(facade().authenticate(address, L"editor", stored("My-S3cret-Pw"), L"", 0, L"", ""));
    EXPECT_EQ(streams.written(), "");
    EXPECT_TRUE(streams.inputUntouched());
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].message.find("No server address"), std::string::npos) << alerts()[0].message;
}

}  // namespace dtpserveraddresstest
