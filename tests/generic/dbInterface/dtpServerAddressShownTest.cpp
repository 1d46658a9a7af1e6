// A server address that carries a name and password (http://name:password@host:port): every road
// that names the server (the login's alert, a failed SOAP call's, a redirected one's, a transfer's
// that failed on its way or was refused, the log's lines, the traffic recorded) shows the address
// as read, scheme, host, port and path, and never the name or the password, however they are
// spelled in it. One server and one log for the whole table: each address runs every road.

#include "generic/dbInterface/dtpContextInterface.h"
#include "generic/dbInterface/dtpObjectDetailAdaptor.h"
#include "generic/dbInterface/dtpServerAddress.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"
#include "tests/support/ClosedPort.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace dtpserveraddressshowntest {

namespace {

using conntest::facade;
using conntest::stored;
using karnsim::Fault;
using karnsim::FaultTarget;

namespace fs = std::filesystem;

struct Credentials {
    const char* inAddress;  // the name and password as the address spells them
    const char* name;       // as read (percent-decoded)
    const char* password;
};

// The password's first characters come before a "/", "?", "#", "@" or "%" of its own, each of
// which a reading by hand takes for the end of the authority or of the password.
const Credentials kCredentials[] = {
    {"nimda:Pw-k9Zq", "nimda", "Pw-k9Zq"},
    {"nimda:Pw-k9Zq%2Fx", "nimda", "Pw-k9Zq/x"},
    {"nimda:Pw-k9Zq%3Fx", "nimda", "Pw-k9Zq?x"},
    {"nimda:Pw-k9Zq%23x", "nimda", "Pw-k9Zq#x"},
    {"nimda:Pw-k9Zq%40x", "nimda", "Pw-k9Zq@x"},
    {"nimda:Pw-k9Zq%25x%2F%3F%23%40", "nimda", "Pw-k9Zq%x/?#@"},
    {"nim%40da%2F:Pw-k9Zq", "nim@da/", "Pw-k9Zq"},
};

std::string contentOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class dtpServerAddressShownTest : public conntest::ServerConnectionFixture {
protected:
    void SetUp() override {
        startServer();
        // Every line of every category, and the traffic recorded in the comms folder.
        initialiseLog(
            "\t<dtpLogRule category=\"*\" level=\"debug\" target=\"t\" />\n"
            "\t<dtpLogRule category=\"commsState\" level=\"msgrecord\" target=\"t\" />\n");
    }

    std::wstring address(const Credentials& credentials, int port, const char* after = "") const {
        return dtpKARNStringUtils::fromUTF8("http://" + std::string(credentials.inAddress) + "@127.0.0.1:" +
                                            std::to_string(port) + after);
    }
    std::string shown(int port) const { return "http://127.0.0.1:" + std::to_string(port); }

    // Everything the session showed or wrote: alerts, log lines, the trace file, the recordings.
    std::string everythingTold() const {
        std::string told = logged() + contentOf(traceFile());
        for (const std::string& message : alertMessages()) told += message + "\n";
        if (fs::exists(commsFolder()))
            for (const auto& entry : fs::directory_iterator(commsFolder())) told += contentOf(entry.path());
        return told;
    }

    // What the session must never show of the credentials: the name and the password in either
    // spelling, their first characters, and the HTTP authorization made of them.
    static std::vector<std::string> secretsOf(const Credentials& credentials) {
        const std::string both = std::string(credentials.name) + ":" + credentials.password;
        return {credentials.inAddress, credentials.name, credentials.password, "Pw-k9", "nim",
                dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(both.data()), both.size())};
    }

    // The last alert, which the road asserts in its words.
    std::string lastAlert() const { return alerts().empty() ? std::string("<no alert>") : alerts().back().message; }
};

}  // namespace

TEST_F(dtpServerAddressShownTest, NoAlertLogLineOrRecordingOfAnyRoadShowsTheAddresssNameOrPassword) {
    const int port = server->port();
    const int closed = testports::closedPort();
    for (const Credentials& credentials : kCredentials) {
        SCOPED_TRACE(credentials.inAddress);
        // The address as read: the name and password apart, the rest the server's.
        const dtpServerAddress read(dtpKARNStringUtils::toUTF8(address(credentials, port)));
        EXPECT_EQ(read.shown(), shown(port));
        EXPECT_EQ(read.user(), credentials.name);
        EXPECT_EQ(read.password(), credentials.password);

        // The login refused by the server.
        server->faults().add(FaultTarget::operationNamed("authenticate"), Fault::httpStatus(500), 1);
        EXPECT_FALSE(facade().authenticate(address(credentials, port), conntest::kUser, stored(conntest::kPassword),
                                           L"", 0, L"", ""));
        EXPECT_EQ(lastAlert(), "The server answered with an error, HTTP status 500. (authenticate at " + shown(port) + ")");

        // The login that goes through, with a slash after the address: the same server. The
        // runtime sends the address's name and password as its HTTP authorization.
        EXPECT_TRUE(facade().authenticate(address(credentials, port, "/"), conntest::kUser,
                                          stored(conntest::kPassword), L"", 0, L"", ""));
        const std::vector<karnsim::CapturedRequest> logins = server->requests().forOperation("authenticate");
        ASSERT_FALSE(logins.empty());
        EXPECT_EQ(logins.back().path, "/IntegrationAPI/AuthenticationWS");
        EXPECT_EQ(logins.back().header("Authorization"), "Basic " + stored(std::string(credentials.name) + ":" +
                                                                           credentials.password));

        // A SOAP call the server answers with an error, then with a redirect elsewhere: each
        // names the server the user set.
        const dtpUserDetail user(conntest::kUser, stored(conntest::kPassword), address(credentials, port), L"", 0, L"",
                                 "");
        server->faults().add(FaultTarget::operationNamed("getContextList"), Fault::httpStatus(500), 1);
        EXPECT_TRUE(dtpContextInterface::getContextList(user).empty());
        EXPECT_EQ(lastAlert(), "The server answered with an error, HTTP status 500. (getContextList at " + shown(port) + ")");
        Fault redirect = Fault::rawBody("", 307);
        redirect.headers = {{"Location", "http://redirect-target.example:9/IntegrationAPI/ContextWS"}};
        server->faults().add(FaultTarget::operationNamed("getContextList"), redirect, 1);
        EXPECT_TRUE(dtpContextInterface::getContextList(user).empty());
        EXPECT_EQ(lastAlert(), "The server sent the request elsewhere, HTTP status 307, which the plug-ins do not "
                               "follow: log in with the address of the KARN server itself. (getContextList at " +
                                   shown(port) + ")");

        // A SOAP call to a server that is not there.
        const dtpUserDetail nowhere(conntest::kUser, stored(conntest::kPassword), address(credentials, closed), L"", 0,
                                    L"", "");
        EXPECT_TRUE(dtpContextInterface::getContextList(nowhere).empty());
        EXPECT_EQ(lastAlert().rfind("The KARN server could not be reached at " + shown(closed) + ": ", 0), 0u)
            << lastAlert();

        // A transfer the server refuses, then one to a server that is not there.
        std::vector<unsigned char> bytes;
        logIn(address(credentials, port), conntest::kUser, stored(conntest::kPassword));
        dtpObjectDetailAdaptor::executeRestAPIGet("/restapi/no-such-resource", 0, &bytes);
        logIn(address(credentials, closed), conntest::kUser, stored(conntest::kPassword));
        dtpObjectDetailAdaptor::executeRestAPIGet("/restapi/build", 0, &bytes);
        EXPECT_NE(lastAlert().find("The KARN server could not be reached at " + shown(closed) + ". (/restapi/build)"),
                  std::string::npos)
            << lastAlert();
        forgetLogin();

        const std::string told = everythingTold();
        EXPECT_NE(told.find(shown(port)), std::string::npos);
        for (const std::string& secret : secretsOf(credentials))
            EXPECT_EQ(told.find(secret), std::string::npos) << secret << " in:\n" << told;
        session->ClearRecords();
    }
}

// One step beside: the login's proxy user and password, through a proxy (karn-sim stands in for
// it: the request it gets is the one a proxy would), then a proxy given as an address that
// carries a name and password, where nobody listens. Neither the alerts nor the log nor the
// recording show the proxy's name or password.
TEST_F(dtpServerAddressShownTest, NoAlertLogLineOrRecordingShowsAProxysNameOrPassword) {
    facade().authenticate(serverURL(), conntest::kUser, stored(conntest::kPassword), L"127.0.0.1", server->port(),
                          L"pxuser", stored("Px-q7Wv"));
    const std::vector<karnsim::CapturedRequest> sent = server->requests().all();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].header("Proxy-Authorization"), "Basic " + stored("pxuser:Px-q7Wv"));
    // A proxy without a name or password is sent no credentials, by the login nor by a transfer.
    server->requests().clear();
    facade().authenticate(serverURL(), conntest::kUser, stored(conntest::kPassword), L"127.0.0.1", server->port(), L"",
                          "");
    facade().userDetail = std::make_unique<dtpUserDetail>(conntest::kUser, stored(conntest::kPassword), serverURL(),
                                                          L"127.0.0.1", server->port(), L"", "");
    std::vector<unsigned char> built;
    dtpObjectDetailAdaptor::executeRestAPIGet("/restapi/build", 0, &built);
    const std::vector<karnsim::CapturedRequest> withoutCredentials = server->requests().all();
    ASSERT_GE(withoutCredentials.size(), 2u);
    for (const karnsim::CapturedRequest& request : withoutCredentials)
        EXPECT_EQ(request.header("Proxy-Authorization"), "") << request.header("Proxy-Authorization");
    const int closed = testports::closedPort();
    const std::wstring proxy = L"http://pxname:Px-q7Wv%2F%40@127.0.0.1";
    facade().userDetail = std::make_unique<dtpUserDetail>(conntest::kUser, stored(conntest::kPassword), serverURL(),
                                                          proxy, closed, L"pxuser", stored("Px-q7Wv"));
    std::vector<unsigned char> bytes;
    dtpObjectDetailAdaptor::executeRestAPIGet("/restapi/build", 0, &bytes);
    EXPECT_FALSE(alerts().empty());
    const std::string told = everythingTold();
    for (const char* secret : {"pxname", "Px-q7", "pxuser", "cHh1c2VyOlB4LXE3V3"})
        EXPECT_EQ(told.find(secret), std::string::npos) << secret << " in:\n" << told;
}

}  // namespace dtpserveraddressshowntest
