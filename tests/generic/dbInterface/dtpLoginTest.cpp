// The login against karn-sim: the facade's window, the password file and the cache protocol,
// and the authentication client's version, build-stamp and configuration-value handling.

#include "generic/dbInterface/dtpAuthenticateInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"
#include "tests/support/AccessList.h"

#include <functional>

namespace dtplogintest {

namespace {

using conntest::facade;
using conntest::kPassword;
using conntest::kUser;
using conntest::stored;

// Counts the facade's cache clearings as every observing client sees them.
class ClearingCounter : public Observer {
public:
    // Counting starts with construction. A test that wants to leave its first login's clearing out
    // creates the counter after that login.
    ClearingCounter() { addSubject(dtpDBInterface::it()); }
    void update(Subject* subject) override {
        if (subject == dtpDBInterface::it()) ++count;
    }
    int count = 0;
};

// Tests built on this move the fixture's clock, now, and then count what reached the server with
// calls(), or what the user was shown with alerts(). Log rules given as an empty string leave the
// log uninitialised.
class LoginFixture : public conntest::ServerConnectionFixture {
protected:
    explicit LoginFixture(logictest::HostOptions options = {},
                          const std::string& rules = "\t<dtpLogRule category=\"*\" level=\"info\" target=\"t\" />\n")
        : ServerConnectionFixture(options) {
        // The authentication and retrieval clients are single instances that outlive a test.
        // Without this reset before and after each one, values left by an earlier login could make
        // an expectation pass or fail wrongly.
        resetClient();
        // an uninitialised log counts every category as on, recording included, and keeps
        // every message
        if (!rules.empty()) initialiseLog(rules);
        startServer();
    }
    ~LoginFixture() override { resetClient(); }

    static void resetClient() {
        dtpAuthenticateInterface::it()->settingsFromLogin = false;
        dtpAuthenticateInterface::it()->configCache.clear();
        dtpObjectRetrievalInterface::it()->fAssetLocation.clear();
    }

    // ASSERT_TRUE needs a function that returns void and leaves only that function. If the change
    // fails, the test is marked as failed but goes on after the call.
    void changeCatalogue(const std::function<void(karnsim::Catalogue&)>& change) {
        ASSERT_TRUE(server->state().catalogue.modify(change));
    }
    void serveVersion(const std::string& version) {
        changeCatalogue([&](karnsim::Catalogue& c) { c.server.version = version; });
    }

    // No login here names a proxy host, so proxyPort serves only as one more value that can differ
    // from the last login.
    bool login(const std::wstring& user = kUser, const std::string& password = stored(kPassword), int proxyPort = 0) {
        return facade().authenticate(serverURL(), user, password, L"", proxyPort, L"", "");
    }
    std::size_t calls(const std::string& operation) const { return server->requests().forOperation(operation).size(); }

    bool anyAlertHolds(const std::string& text) const {
        for (const AlertRecord& alert : alerts()) {
            if (alert.message.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(LoginFixture, ASuccessfulLoginHoldsTheCredentialsAndTheServersAssetPath) {
    ClearingCounter clearings;
    EXPECT_TRUE(login());
    EXPECT_TRUE(facade().isConnected());
    EXPECT_EQ(facade().getUserDetail().userName, kUser);
    EXPECT_EQ(calls("authenticate"), 1u);
    EXPECT_EQ(clearings.count, 1);
    // The login sets the end of the window to its own time plus 600 seconds. The window tests
    // below measure from this value.
    EXPECT_EQ(dtpDBInterface::nextNotifyTime, now + 600);
    EXPECT_EQ(dtpObjectRetrievalInterface::it()->fAssetLocation, L"/srv/karn/assets");
    // The text after << is evaluated only when the expectation fails, so front() is reached only
    // when there is at least one alert.
    EXPECT_TRUE(alerts().empty()) << alertMessages().front();
    // the sample server is newer than 6.2: its values came with the login
    EXPECT_TRUE(dtpAuthenticateInterface::it()->settingsFromLogin);
    // The value is answered from what the login brought, which is why the count of
    // getConfigSetting calls stays at 0.
    EXPECT_EQ(dtpAuthenticateInterface::it()->getConfigValue(L"DTPPagePreviewImage"), L"enabled");
    EXPECT_EQ(calls("getConfigSetting"), 0u);
}

// One server version and what the login makes of it. An alert goes with a refused login, while a
// note goes with a login that succeeds.
struct VersionCase {
    const char* version;
    bool loggedIn;
    bool alert;
    bool note;  // a warning or info note is logged
};
// GoogleTest finds this by its name and signature and prints the version for a failing case
// instead of the bytes of the struct.
void PrintTo(const VersionCase& c, std::ostream* out) {
    *out << c.version;
}

// Notes are read from the messages the uninitialised log keeps.
class LoginVersionTest : public LoginFixture, public ::testing::WithParamInterface<VersionCase> {
protected:
    LoginVersionTest() : LoginFixture({}, "") {}
};

TEST_P(LoginVersionTest, TheServersInterfaceVersionDecides) {
    const VersionCase& c = GetParam();
    serveVersion(c.version);
    EXPECT_EQ(login(), c.loggedIn);
    EXPECT_EQ(facade().isConnected(), c.loggedIn);
    // The alert names both versions in words; a warning or info note, the log's alone, compares them.
    const std::string inWords =
        "The server's interface version: " + std::string(c.version) + "; the plug-ins' interface version: 8.0.0";
    const std::string text = c.alert ? inWords : std::string(c.version) + " != 8.0.0";
    EXPECT_EQ(anyAlertHolds(inWords), c.alert) << ::testing::PrintToString(alertMessages());
    EXPECT_FALSE(anyAlertHolds(" != ")) << ::testing::PrintToString(alertMessages());
    const std::string trace = logged();
    // the alert is logged in the words it shows; a warning or info note names the key
    const std::string mark = c.alert ? "The KARN server's interface version does not fit the inKARN plug-ins. "
                                       "Install plug-ins that match the server."
                                     : "0xa7a00kKARNInterfaceVersionMissmatch";
    // Both the mark and the versions have to be in the log. One without the other does not count
    // as a note.
    const bool noted = trace.find(mark) != std::string::npos && trace.find(text) != std::string::npos;
    EXPECT_EQ(noted, c.alert || c.note) << trace;
}

INSTANTIATE_TEST_SUITE_P(Versions, LoginVersionTest,
                         ::testing::Values(VersionCase{"8.0.0", true, false, false},
                                           VersionCase{"8.1.0", true, false, true},
                                           VersionCase{"8.0.3", true, false, true},
                                           VersionCase{"9.0.0", false, true, false},
                                           VersionCase{"7.9.9", false, true, false},
                                           VersionCase{"8.0", false, true, false},
                                           VersionCase{"08.0.0", false, true, false},
                                           VersionCase{"8.0.0.7", true, false, false}));

TEST_F(LoginFixture, AnOldServerLeavesTheValuesToBeAskedOneByOne) {
    // The third number does not make a server newer than 6.2, so 6.2.9 still counts as old. That
    // the login fails is not the reason for the empty cache, as the next test shows.
    serveVersion("6.2.9");
    EXPECT_FALSE(login());  // another major number
    EXPECT_FALSE(dtpAuthenticateInterface::it()->settingsFromLogin);
    EXPECT_TRUE(dtpAuthenticateInterface::it()->configCache.empty());
}

TEST_F(LoginFixture, ANewerServerFillsTheValuesAlthoughTheLoginFails) {
    changeCatalogue([](karnsim::Catalogue& c) {
        // Compared as text, "10" would come before "6". The values are filled only because the
        // major number is compared as a number, while the login fails because 10 is not 8.
        c.server.version = "10.1.0";
        // The sample already lists this name with the value "enabled", so the catalogue now holds
        // it twice, with "second" as the later one.
        c.configValues.push_back({"DTPPagePreviewImage", "second"});
    });
    EXPECT_FALSE(login());
    EXPECT_TRUE(dtpAuthenticateInterface::it()->settingsFromLogin);
    const auto& cache = dtpAuthenticateInterface::it()->configCache;
    ASSERT_EQ(cache.count(L"DTPPagePreviewImage"), 1u);
    EXPECT_EQ(cache.at(L"DTPPagePreviewImage"), L"enabled") << "the first value of a name listed twice stays";
    EXPECT_EQ(cache.at(L"DTPSettingsTableSkipEmptyCellEntry"), L"N");
    EXPECT_EQ(dtpObjectRetrievalInterface::it()->fAssetLocation, L"/srv/karn/assets");
}

TEST_F(LoginFixture, TheWindowSparesAnUnchangedLoginFor600Seconds) {
    ASSERT_TRUE(login());
    ClearingCounter clearings;
    const std::time_t loggedInAt = now;
    // The login at 599 leaves the end at loggedInAt + 600 and does not move it to loggedInAt +
    // 1199. Frequent logins therefore cannot put off the next call to the server for ever.
    now = loggedInAt + 599;
    EXPECT_TRUE(login());
    EXPECT_EQ(calls("authenticate"), 1u);
    EXPECT_EQ(clearings.count, 0);
    EXPECT_EQ(dtpDBInterface::nextNotifyTime, loggedInAt + 600) << "the window is not extended";

    // The end itself is already outside the window: at exactly 600 seconds the server is called,
    // the caches are cleared and a new window begins.
    now = loggedInAt + 600;
    EXPECT_TRUE(login());
    EXPECT_EQ(calls("authenticate"), 2u);
    EXPECT_EQ(clearings.count, 1);
    EXPECT_EQ(dtpDBInterface::nextNotifyTime, now + 600);
}

TEST_F(LoginFixture, AnyChangedValueCallsTheServerWithinTheWindow) {
    ASSERT_TRUE(login());
    ClearingCounter clearings;
    // without a proxy host the port is not used, but it is still a changed value
    EXPECT_TRUE(login(kUser, stored(kPassword), 8080));
    EXPECT_EQ(calls("authenticate"), 2u);
    EXPECT_EQ(facade().getUserDetail().proxyPort, 8080);
    EXPECT_EQ(clearings.count, 1);
    // The wrong password is a changed value too, so the open window does not answer for it and the
    // server gets a third call, which it refuses.
    EXPECT_FALSE(login(kUser, stored("wrong"), 8080));
    EXPECT_EQ(calls("authenticate"), 3u);
}

// The msgrecord level on commsState is what turns recording on. The fixture's usual rule, level
// info, leaves it off.
class RecordingLoginTest : public LoginFixture {
protected:
    RecordingLoginTest()
        : LoginFixture({}, "\t<dtpLogRule category=\"commsState\" level=\"msgrecord\" target=\"t\" />\n") {}
};

TEST_F(RecordingLoginTest, WhileRecordingEveryLoginCallsTheServer) {
    ASSERT_TRUE(login());
    EXPECT_TRUE(log().recordingActive);
    EXPECT_EQ(log().downloadCounter, 1);
    // 7 is a value the login would not set by itself. Finding 1 afterwards shows that the login
    // starts the count again; going on from 7 would have given 8.
    log().downloadCounter = 7;
    EXPECT_TRUE(login());
    EXPECT_EQ(calls("authenticate"), 2u);
    EXPECT_EQ(log().downloadCounter, 1);
}

TEST_F(LoginFixture, AFailedNewLoginDisconnects) {
    ASSERT_TRUE(login());
    ClearingCounter clearings;
    EXPECT_FALSE(login(kUser, stored("wrong")));
    EXPECT_FALSE(facade().isConnected());
    EXPECT_EQ(clearings.count, 1);
    // With 0 as its end, the window the first login opened is closed and cannot answer for a later
    // login.
    EXPECT_EQ(dtpDBInterface::nextNotifyTime, 0);
    EXPECT_EQ(dtpObjectRetrievalInterface::it()->fAssetLocation, L"/srv/karn/assets")
        << "a failed call leaves the asset location";
}

TEST_F(LoginFixture, AFaultIsReportedOnceWithItsTextPercentKept) {
    // A percent sign would be lost or misread if the server's text were used as a format string on
    // its way to the alert, so the text carries one.
    server->faults().add(karnsim::FaultTarget::operationNamed("authenticate"),
                         karnsim::Fault::soapFault(karnsim::SoapVersion::Soap11, "", "100% refused"));
    EXPECT_FALSE(login());
    ASSERT_EQ(alerts().size(), 1u) << ::testing::PrintToString(alertMessages());
    EXPECT_NE(alerts()[0].message.find("The server refused the request."), std::string::npos) << alerts()[0].message;
    EXPECT_NE(alerts()[0].message.find("100% refused"), std::string::npos) << alerts()[0].message;
}

TEST_F(LoginFixture, AnHtmlBuildStampGivesAnAlertWithoutAServerStamp) {
    server->faults().add(karnsim::FaultTarget::pathNamed("/dtp/plugins/timestamp/*"),
                         karnsim::Fault::rawBody("<html><body>gone</body></html>", 200, "text/html"));
    EXPECT_TRUE(login()) << "the login goes on";
    ASSERT_EQ(alerts().size(), 1u) << ::testing::PrintToString(alertMessages());
    EXPECT_EQ(alerts()[0].kind, AlertKind::Warning);
    EXPECT_EQ(alerts()[0].message, "The server's build could not be read, so it was not compared with the plug-ins' "
                                   "build.\nthe plug-ins' build: " + dtpAuthenticateInterface::getPluginBuild());
}

// A stamp the server refused to send is no stamp of another build: the login goes on, and a
// warning says the builds were not compared.
TEST_F(LoginFixture, ABuildStampRefusedIsNoOtherBuild) {
    {
        // The last argument limits the fault to one request. Other requests of the login,
        // authenticate among them, are answered as usual.
        server->faults().add(karnsim::FaultTarget::pathNamed("/dtp/plugins/timestamp/*"),
                             karnsim::Fault::httpStatus(500), 1);
        EXPECT_TRUE(login()) << "the login goes on";
        ASSERT_EQ(alerts().size(), 1u) << ::testing::PrintToString(alertMessages());
        EXPECT_EQ(alerts()[0].kind, AlertKind::Warning);
        EXPECT_EQ(alerts()[0].message.rfind("The server's build could not be read", 0), 0u) << alerts()[0].message;
        // The same warning could come up without a request ever being made, so the captured
        // requests are searched for the stamp's path as well.
        bool asked = false;
        for (const karnsim::CapturedRequest& request : server->requests().all())
            asked = asked || request.path.find("/dtp/plugins/timestamp/") != std::string::npos;
        EXPECT_TRUE(asked) << "the stamp was asked for";
    }
}

// Whatever else comes back for the stamp (markup of any kind, bytes that are no line of text)
// is no stamp either: a warning says the builds were not compared, and shows nothing of it.
class NoStampAnswer : public LoginFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoStampAnswer, GivesAnAlertWithoutAServerStamp) {
    // Status 200 and text/plain are what a real stamp could arrive with, so only the body can show
    // that the answer is not one.
    server->faults().add(karnsim::FaultTarget::pathNamed("/dtp/plugins/timestamp/*"),
                         karnsim::Fault::rawBody(GetParam(), 200, "text/plain"));
    EXPECT_TRUE(login()) << "the login goes on";
    ASSERT_EQ(alerts().size(), 1u) << ::testing::PrintToString(alertMessages());
    EXPECT_EQ(alerts()[0].kind, AlertKind::Warning);
    EXPECT_EQ(alerts()[0].message, "The server's build could not be read, so it was not compared with the plug-ins' "
                                   "build.\nthe plug-ins' build: " + dtpAuthenticateInterface::getPluginBuild());
}

// The markup cases include one that begins with spaces, so looking at the first character alone
// would miss it. The others are control bytes and a text of two lines.
INSTANTIATE_TEST_SUITE_P(Answers, NoStampAnswer,
                         ::testing::Values("<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body/></e:Envelope>",
                                           "  <!DOCTYPE html><title>Error</title>", "\x01\x02 not a stamp",
                                           "two\nlines"));

TEST_F(LoginFixture, ADifferentBuildStampIsShownBesideThePluginsOwn) {
    changeCatalogue([](karnsim::Catalogue& c) { c.server.buildStamp = "Mon Jan  1 00:00:00 UTC 2024"; });
    EXPECT_TRUE(login());
    EXPECT_TRUE(anyAlertHolds("The server's build: Mon Jan  1 00:00:00 UTC 2024; the plug-ins' build: " +
                              dtpAuthenticateInterface::getPluginBuild()));
    EXPECT_FALSE(anyAlertHolds(" != "));
}

TEST_F(LoginFixture, NoAssetLocationAndNoServerDefaultIsAnAlert) {
    // The login passes no asset location of its own, so with the default cleared there is none to
    // fall back on. The user is told, but the login still succeeds.
    changeCatalogue([](karnsim::Catalogue& c) { c.server.defaultAssetPath.clear(); });
    EXPECT_TRUE(login());
    EXPECT_EQ(alerts().size(), 1u);
    EXPECT_TRUE(dtpObjectRetrievalInterface::it()->fAssetLocation.empty());
}

TEST_F(LoginFixture, ReloadClearsAndRepeatsTheCallOnlyWhenConnected) {
    ClearingCounter clearings;
    facade().reload();
    EXPECT_EQ(clearings.count, 1);
    EXPECT_EQ(calls("authenticate"), 0u);

    ASSERT_TRUE(login());
    const std::time_t windowEnd = dtpDBInterface::nextNotifyTime;
    // 1000 seconds is past the end of the window. The reload calls the server all the same but
    // leaves the old end in place, so the next login is not spared on its account.
    now += 1000;
    facade().reload();
    EXPECT_EQ(calls("authenticate"), 2u);
    EXPECT_TRUE(facade().isConnected());
    EXPECT_EQ(dtpDBInterface::nextNotifyTime, windowEnd);
}

// login() would return false here, since the major number 6 is not 8, so the session comes from
// the base fixture's logInToServer(). The version is set first, so that it is already in place
// when the session begins.
class ConfigValueTest : public LoginFixture {
protected:
    ConfigValueTest() {
        serveVersion("6.2.0");  // the values do not come with the login
        conntest::ServerConnectionFixture::logInToServer();
    }
};

TEST_F(ConfigValueTest, AFailedLookupIsRememberedUntilTheNextNotification) {
    dtpAuthenticateInterface& client = *dtpAuthenticateInterface::it();
    EXPECT_EQ(client.getConfigValue(L"DTPPagePreviewImage"), L"enabled");
    // The server did answer, with an error, so the empty value is kept for this name. The four
    // reads up to the count below cost two calls, one for each name.
    EXPECT_EQ(client.getConfigValue(L"NoSuchSetting"), L"");
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_NE(alerts()[0].message.find("WebService returned error Unknown configuration setting NoSuchSetting"),
              std::string::npos)
        << alerts()[0].message;
    EXPECT_EQ(client.getConfigValue(L"NoSuchSetting"), L"");
    EXPECT_EQ(client.getConfigValue(L"DTPPagePreviewImage"), L"enabled");
    EXPECT_EQ(calls("getConfigSetting"), 2u);

    // Clearing the facade's caches notifies the client, which forgets the remembered failure. The
    // next read is the third call.
    facade().clearCache();
    EXPECT_EQ(client.getConfigValue(L"NoSuchSetting"), L"");
    EXPECT_EQ(calls("getConfigSetting"), 3u);
}

// A refused call is no answer: kept as the empty value, its caller's default would stand for the
// server's setting from then on. Refused once, it is asked again at once and nothing is told;
// refused on both asks, it is told once and the next reader asks again.
TEST_F(ConfigValueTest, ACallThatBroughtNoAnswerIsAskedAgain) {
    dtpAuthenticateInterface& client = *dtpAuthenticateInterface::it();
    const karnsim::FaultTarget refused = karnsim::FaultTarget::operationNamed("getConfigSetting");
    // One refusal is followed by one good answer within the same read, which makes two calls and
    // no alert.
    server->faults().add(refused, karnsim::Fault::httpStatus(500), 1);
    EXPECT_EQ(client.getConfigValue(L"DTPPagePreviewImage"), L"enabled");
    EXPECT_EQ(calls("getConfigSetting"), 2u);
    EXPECT_TRUE(alerts().empty()) << alerts().front().message;

    // Without this the value kept from the read above would answer, and the dropped connections
    // would never be met.
    facade().clearCache();
    server->faults().add(refused, karnsim::Fault::dropConnection(), 2);
    EXPECT_EQ(client.getConfigValue(L"DTPPagePreviewImage"), L"");
    EXPECT_EQ(calls("getConfigSetting"), 4u);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_NE(alerts()[0].message.find("(getConfigSetting at "), std::string::npos) << alerts()[0].message;
    // The two dropped asks were calls 3 and 4. This read makes call 5 and keeps its answer, so the
    // read after it adds none.
    EXPECT_EQ(client.getConfigValue(L"DTPPagePreviewImage"), L"enabled");
    EXPECT_EQ(client.getConfigValue(L"DTPPagePreviewImage"), L"enabled");
    EXPECT_EQ(calls("getConfigSetting"), 5u);
}

TEST_F(ConfigValueTest, WithAnEmptyPasswordNothingReachesTheServer) {
    forgetLogin();
    logIn(serverURL(), kUser, "");
    EXPECT_EQ(dtpAuthenticateInterface::it()->getConfigValue(L"DTPPagePreviewImage"), L"");
    EXPECT_EQ(server->requests().size(), 0u);
    // A question that was not asked leaves no entry behind. An empty value kept here would be
    // taken for the server's answer by later reads.
    EXPECT_TRUE(dtpAuthenticateInterface::it()->configCache.empty());
    EXPECT_TRUE(alerts().empty());
}

// The result has one piece more than there are separators: "8." holds one and gives "8" and "",
// while an empty text holds none and gives a single empty piece.
TEST(dtpSplitString, KeepsEmptyPieces) {
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(splitString("8.0.0", "."), (Pieces{"8", "0", "0"}));
    EXPECT_EQ(splitString("8..1", "."), (Pieces{"8", "", "1"}));
    EXPECT_EQ(splitString("8.", "."), (Pieces{"8", ""}));
    EXPECT_EQ(splitString("", "."), (Pieces{""}));
    EXPECT_EQ(splitString("800", "."), (Pieces{"800"}));
}

class ServerModeLoginTest : public LoginFixture {
protected:
    ServerModeLoginTest() : LoginFixture(logictest::HostOptions{.serverMode = true}) {}
    static void writePasswordFile(const std::string& content) {
        logictest::writeFile(processFolder() / "dbPassword", content);
    }
    std::string sentPassword() const {
        const auto requests = server->requests().forOperation("authenticate");
        if (requests.empty()) return "<none>";
        const std::string& body = requests.back().body;
        if (body.find("<password/>") != std::string::npos) return "";
        const auto start = body.find("<password>");
        const auto end = body.find("</password>");
        if (start == std::string::npos || end == std::string::npos) return "<none>";
        // "<password>" is 10 characters long. With start at 100 and end at 116, the text begins at
        // 110 and is 6 characters long. It is returned as it stands in the XML, with no escapes
        // undone.
        return body.substr(start + 10, end - start - 10);
    }
};

TEST_F(ServerModeLoginTest, AnEmptyPasswordIsReadFromThePasswordFile) {
    struct Case {
        const char* file;
        std::string sent;
    };
    // Lines are joined without their line feeds until the first empty line, so "sec", "ret", ""
    // and "ignored" give "secret", and a file that begins with an empty line gives no password. A
    // carriage return stays part of the password. Text that was read is sent with "impersonate:"
    // before it.
    const Case cases[] = {
        {"secret\n", stored("impersonate:secret")},
        {"secret\r\n", stored("impersonate:secret\r")},
        {"\nsecret\n", ""},
        {"sec\nret\n\nignored\n", stored("impersonate:secret")},
    };
    for (const Case& c : cases) {
        writePasswordFile(c.file);
        login(kUser, "");
        EXPECT_EQ(sentPassword(), c.sent) << ::testing::PrintToString(std::string(c.file));
        // Each case starts without a login, because the next one uses the same user and the same
        // empty password and must not be answered from the state of this one.
        forgetLogin();
    }
}

// The file's content goes to the server: a link planted in its place that leads out of the
// process folder is not read, and nothing of the file it leads to is sent.
TEST_F(ServerModeLoginTest, APasswordFileLinkedOutOfTheProcessFolderIsNotRead) {
    const auto outside = home / "outside-secret";
    // The odd text is a marker: it can be searched for in the body of every request, whichever
    // operation sent it.
    logictest::writeFile(outside, "outside-4711\n");
    logictest::fs::create_symlink(outside, processFolder() / "dbPassword");
    login(kUser, "");
    const std::string sent = sentPassword();
    // Both an empty password and no request at all are accepted. What matters is that the linked
    // file's text is not sent.
    EXPECT_TRUE(sent.empty() || sent == "<none>") << sent;
    for (const auto& request : server->requests().all())
        EXPECT_EQ(request.body.find("outside-4711"), std::string::npos);
}

// The file's content is the password the user's server is given: a file another user owns or
// may write is theirs to fill, and is not read; the log names it and who may write it.
TEST_F(ServerModeLoginTest, APasswordFileAnotherUserMayWriteIsNotRead) {
    namespace fs = logictest::fs;
    const gid_t shared = testsupport::groupWithAnotherMember();
    // Giving a file to another owner or group as these cases do takes root's rights, so without
    // them only the case with mode 0666 is run.
    const bool privileged = ::geteuid() == 0;
    const fs::path file = processFolder() / "dbPassword";
    // Each plant function changes the one thing its case is about, and who is the reason the log
    // has to give for it.
    const struct {
        const char* what;
        std::function<bool()> plant;  // false: not possible here
        const char* who;
    } cases[] = {
        {"owned by another user", [&] { return privileged && ::chown(file.c_str(), 54321, 54321) == 0; },
         "user 54321 owns it"},
        {"writable by any user", [&] { return ::chmod(file.c_str(), 0666) == 0; }, "any user may write it"},
        {"writable by its group, which has another member",
         [&] {
             // The result 0 stands for no suitable group. The owner remains root, the user running
             // the test, so write access for the group is the only thing left to object to.
             return privileged && shared != 0 && ::chown(file.c_str(), 0, shared) == 0 &&
                    ::chmod(file.c_str(), 0660) == 0;
         },
         "its group "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have left another owner or mode on the file, so it is made anew.
        // Mode 0600 then gives a file that only its owner may write, until plant changes it.
        fs::remove(file);
        writePasswordFile("theirs-4711\n");
        ::chmod(file.c_str(), 0600);
        if (!c.plant()) continue;
        login(kUser, "");
        const std::string logged = logictest::readFile(traceFile());
        const std::string sent = sentPassword();
        EXPECT_TRUE(sent.empty() || sent == "<none>") << sent;
        for (const auto& request : server->requests().all())
            EXPECT_EQ(request.body.find("theirs-4711"), std::string::npos);
        // The message has to name the file by its full path and give this case's own reason, so a
        // line logged for another case does not satisfy it.
        EXPECT_NE(logged.find(file.string() + " can be written by another user: " + c.who), std::string::npos) << logged;
        forgetLogin();
    }
}

TEST_F(ServerModeLoginTest, AMissingPasswordFileLeavesThePasswordEmpty) {
    // Unlike a login that makes no call, this one reaches the server with an empty password
    // element, and it is the server that refuses it.
    EXPECT_FALSE(login(kUser, ""));
    EXPECT_EQ(sentPassword(), "");
}

TEST_F(ServerModeLoginTest, AChangeOfUserWithinTheWindowKeepsTheCaches) {
    changeCatalogue([](karnsim::Catalogue& c) { c.users.push_back({"second", "other"}); });
    ASSERT_TRUE(login());
    const std::time_t windowEnd = dtpDBInterface::nextNotifyTime;
    ClearingCounter clearings;
    // 100 seconds is inside the window. The new user is logged in by the server, but the caches
    // stay and the end of the window does not move.
    now += 100;
    EXPECT_TRUE(login(L"second", stored("other")));
    EXPECT_EQ(facade().getUserDetail().userName, L"second");
    EXPECT_EQ(clearings.count, 0);
    EXPECT_EQ(dtpDBInterface::nextNotifyTime, windowEnd);

    // Going back to the first user is again a change of user, but now the window has reached its
    // end, so the caches are cleared in server mode too.
    now = windowEnd;
    EXPECT_TRUE(login());
    EXPECT_EQ(clearings.count, 1) << "after the window a change of user clears again";
}

}  // namespace

}  // namespace dtplogintest
