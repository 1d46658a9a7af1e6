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

}  // namespace serveraddresshosttest
