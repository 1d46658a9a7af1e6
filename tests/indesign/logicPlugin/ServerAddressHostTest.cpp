// A script's login without a server address that can carry it, run by karn-host as a server with
// its standard input a pipe left open, as a service starts it: nothing of the request (the
// password in it) reaches standard output, nothing waits for an answer on standard input, and
// each refusal is told once, in words, on standard error.

#include "tests/host/app/KarnHostRun.h"
#include "tests/indesign/logicPlugin/ServedHostHome.h"
#include "tests/support/ClosedPort.h"
#include "tools/karn-sim/Server.h"


#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace serveraddresshosttest {

namespace {
namespace fs = std::filesystem;

using hostrun::HostRun;

// The password, and its base64 form as the request carries it.
constexpr const char* kPassword = "My-S3cret-Pw";
constexpr const char* kPasswordInRequest = "TXktUzNjcmV0LVB3";

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class ServerAddressHost : public ServedHostHome {
protected:
    void SetUp() override { MakeHome("server-address-host", karnsim::ServerOptions{}); }

    // The script's login, then the XML action's, with the address.
    HostRun Run(const std::string& address) const {
        const fs::path file = root / "login.jsx";
        std::ofstream(file) << "var logic = app.karnLogic;\n"
                               "var a = '" << address << "';\n"
                               "[logic.login(a, 'editor', '" << kPassword << "'),\n"
                               " logic.xmlAction('<connectToDatabase dbIP=\"' + a + '\" user=\"editor\" encPass=\""
                            << kPasswordInRequest << "\"/>') == 'OK'].join(' ')";
        return hostrun::RunKarnHostWithOpenInput(KARN_HOST_EXECUTABLE,
                                                 {"--server", "--home", home.string(), "--script", file.string()}, root);
    }
};

}  // namespace

TEST_F(ServerAddressHost, ALoginWithoutAnAddressIsRefusedInWordsAndNeverTalksOverStandardStreams) {
    const struct {
        std::string address;
        const char* words;
    } cases[] = {{"", "No server address is set: "},
                 {"  ", "No server address is set: "},
                 {"http://", "The server address is no http or https address with a host"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.address + "\"");
        const HostRun run = Run(c.address);
        ASSERT_NE(run.code, -2) << "the host waited on its standard input";
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, "loaded inKARNLogic\nloaded inKARNUI\nready\nfalse false\n");
        EXPECT_EQ(run.out.find(kPasswordInRequest), std::string::npos);
        // Told once for each of the two logins: the script's login names the reason under its
        // own words, the connect action's alert is the reason alone.
        EXPECT_EQ(Occurrences(run.err, "karn-host: error alert: "), 2u) << run.err;
        EXPECT_EQ(Occurrences(run.err, c.words), 2u) << run.err;
        EXPECT_EQ(server->requests().size(), 0u);
    }
}

// An address without a scheme is the http address of that host and port: the login goes there
// (nobody listens) and fails as a connection that failed, nothing on the standard streams.
TEST_F(ServerAddressHost, ALoginToAnAddressWithoutASchemeGoesOverHttpNeverOverStandardStreams) {
    const HostRun run = Run("localhost:" + std::to_string(testports::closedPort()));
    ASSERT_NE(run.code, -2) << "the host waited on its standard input";
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "loaded inKARNLogic\nloaded inKARNUI\nready\nfalse false\n");
    EXPECT_EQ(run.err.find("No server address"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("karn-host: error alert: "), std::string::npos) << run.err;
}

// A headless run whose script logs in with an address carrying a name and password: its answers,
// its alerts on standard error and its log name the server as read (scheme, host and port), never
// the name or the password, however the password is spelled; the same address with a slash after
// it goes to the same server, and one with a blank after it is refused naming the blank.
TEST_F(ServerAddressHost, AHeadlessRunNeverShowsTheAddresssNameOrPassword) {
    const std::string shown = server->url();
    const std::string address = "http://nimda:Pw-k9Zq%2F%3F%23%40%25x@" + shown.substr(shown.find("://") + 3);
    server->faults().add(karnsim::FaultTarget::operationNamed("authenticate"), karnsim::Fault::httpStatus(500), 2);
    const HostRun refused = Run(address);
    const HostRun sameServer = Run(address + "/");
    const HostRun blank = Run(shown + " ");
    for (const HostRun* run : {&refused, &sameServer, &blank}) ASSERT_NE(run->code, -2) << run->err;
    EXPECT_EQ(refused.out, "loaded inKARNLogic\nloaded inKARNUI\nready\nfalse false\n");
    const std::string status = "The server answered with an error, HTTP status 500. (authenticate at " + shown + ")";
    EXPECT_EQ(refused.err, "karn-host: error alert: The login to the KARN server failed. Check the user name, the "
                           "password and the server address:\n" + shown + ", editor\n" + status +
                               "\nkarn-host: error alert: " + status + "\n");
    // The server itself answers (it knows no such password), at the address the user set.
    EXPECT_EQ(Occurrences(sameServer.err, "Authentication failed (authenticate at " + shown + ")"), 2u)
        << sameServer.err;
    EXPECT_EQ(blank.out, "loaded inKARNLogic\nloaded inKARNUI\nready\nfalse false\n");
    EXPECT_EQ(Occurrences(blank.err, "The server address ends with a blank"), 2u) << blank.err;

    std::string log;
    for (const auto& file : fs::directory_iterator(processFolder / "logs")) {
        std::ifstream in(file.path());
        log.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_NE(log.find(status), std::string::npos) << log;
    for (const HostRun* run : {&refused, &sameServer, &blank}) {
        for (const std::string& told : {run->out, run->err, log}) {
            for (const char* secret : {"nimda", "Pw-k9", "%2F%3F"}) EXPECT_EQ(told.find(secret), std::string::npos) << told;
        }
    }
}

}  // namespace serveraddresshosttest
