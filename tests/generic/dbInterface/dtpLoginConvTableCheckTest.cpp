// The login's check of the conversion table against karn-sim: every login that reaches the
// server successfully has the freshly cleared table loaded and its "lt" entry checked; other
// logins and reloads leave the table alone.

#include "generic/dbInterface/dtpConvInterface.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <functional>
#include <string>

namespace dtploginconvtablechecktest {

namespace {

using conntest::facade;
using conntest::kPassword;
using conntest::kUser;
using conntest::stored;

// The words the string table gives "0xa7a00kKARNltTagMappingNotSetStringKey".
const char* const kLtText =
    "The server's text conversion table has no entry for \"<\" (lt). Texts with \"<\" may be placed wrongly.";

class LoginConvTableCheckTest : public conntest::ServerConnectionFixture {
protected:
    // The log is set up before the server starts and before a test can log in. With recording
    // counted as on, the 600-second window would spare no login and the load counts below would
    // not hold.
    explicit LoginConvTableCheckTest(logictest::HostOptions options = {}) : ServerConnectionFixture(options) {
        // an uninitialised log counts traffic recording as on, which repeats every login
        initialiseLog("\t<dtpLogRule category=\"*\" level=\"info\" target=\"t\" />\n");
        startServer();
    }

    bool login(const std::wstring& user = kUser, const std::string& password = stored(kPassword)) {
        return facade().authenticate(serverURL(), user, password, L"", 0, L"", "");
    }
    void changeCatalogue(const std::function<void(karnsim::Catalogue&)>& change) {
        ASSERT_TRUE(server->state().catalogue.modify(change));
    }
    // The sample's "lt" entry as the host's tagged text would not read it.
    void breakLtEntry() {
        // Only the start text of the entry changes. The entry stays in the table under its name,
        // so the check finds it and has to judge its content.
        changeCatalogue([](karnsim::Catalogue& c) {
            for (karnsim::Conversion& entry : c.conversions) {
                if (entry.name == "lt") entry.convStart = "&lt;";
            }
        });
    }
    std::size_t loads() const { return server->requests().forOperation("getConvDetail").size(); }
    // Whole messages are compared, so an alert about something else is not counted. A test that
    // wants no other alert also looks at the size of alerts().
    std::size_t ltAlerts() const {
        std::size_t count = 0;
        for (const AlertRecord& alert : alerts()) {
            if (alert.message == kLtText) ++count;
        }
        return count;
    }
};

TEST_F(LoginConvTableCheckTest, ASuccessfulLoginLoadsAndChecksTheTable) {
    ASSERT_TRUE(login());
    EXPECT_EQ(loads(), 1u);
    EXPECT_TRUE(alerts().empty()) << ::testing::PrintToString(alertMessages());
    EXPECT_EQ(dtpConvInterface::it()->getConvList().size(), 8u);
    EXPECT_EQ(loads(), 1u) << "the check left the table loaded";
}

TEST_F(LoginConvTableCheckTest, ABadLtEntryIsShownOncePerLogin) {
    breakLtEntry();
    ASSERT_TRUE(login()) << "the login still succeeds";
    EXPECT_EQ(ltAlerts(), 1u);
    EXPECT_EQ(alerts().size(), 1u) << ::testing::PrintToString(alertMessages());

    // The first login opens a window of 600 seconds. At 599 the same login is answered without the
    // server, so neither count moves; one second later the window is over and both go from 1 to 2.
    now += 599;
    ASSERT_TRUE(login());
    EXPECT_EQ(ltAlerts(), 1u) << "a login answered inside the window checks nothing";
    EXPECT_EQ(loads(), 1u);

    now += 1;
    ASSERT_TRUE(login());
    EXPECT_EQ(ltAlerts(), 2u);
    EXPECT_EQ(loads(), 2u);
}

TEST_F(LoginConvTableCheckTest, TheCheckReadsTheTableOfTheNewLogin) {
    ASSERT_TRUE(login());
    ASSERT_EQ(dtpConvInterface::it()->getConvDetail(L"lt").convStart, L"\\<");
    breakLtEntry();
    now += 600;
    ASSERT_TRUE(login());
    EXPECT_EQ(loads(), 2u);
    EXPECT_EQ(ltAlerts(), 1u);
    EXPECT_EQ(dtpConvInterface::it()->getConvDetail(L"lt").convStart, L"&lt;");
}

TEST_F(LoginConvTableCheckTest, AFailedLoginAndAReloadCheckNothing) {
    breakLtEntry();
    // The entry is already broken here, so a check made by the failed login or by the reload after
    // it would raise its own alert. The single alert counted after the good login shows that
    // neither did.
    EXPECT_FALSE(login(kUser, stored("wrong")));
    facade().reload();
    ASSERT_TRUE(login());
    ASSERT_EQ(ltAlerts(), 1u);
    facade().reload();
    EXPECT_EQ(loads(), 1u) << "the table loads again only when asked for";
    EXPECT_EQ(ltAlerts(), 1u);
}

class ServerModeLoginConvTableCheckTest : public LoginConvTableCheckTest {
protected:
    ServerModeLoginConvTableCheckTest() : LoginConvTableCheckTest(logictest::HostOptions{.serverMode = true}) {}
};

TEST_F(ServerModeLoginConvTableCheckTest, AChangeOfUserThatKeepsTheCachesChecksTheKeptTable) {
    changeCatalogue([](karnsim::Catalogue& c) { c.users.push_back({"second", "other"}); });
    breakLtEntry();
    ASSERT_TRUE(login());
    // 100 seconds is still inside the window, but the new user name makes this login reach the
    // server. In server mode the table from the first login is kept, bad entry included, so one
    // load gives two alerts, one for each login.
    now += 100;
    ASSERT_TRUE(login(L"second", stored("other")));
    EXPECT_EQ(loads(), 1u) << "the kept table is not loaded again";
    EXPECT_EQ(ltAlerts(), 2u);
}

}  // namespace

}  // namespace dtploginconvtablechecktest
