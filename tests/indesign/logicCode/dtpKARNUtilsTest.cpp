/*
 * Checks that the application data are kept on the workspace database and stored through an
 * undoable command, and which notices a store sends. The fixtures start the host in different
 * setups, while one test runs with no host at all to pin down the fallback answers. Most tests
 * take a copy of the current data, change a field, store it and read it back. Where notifications
 * or the modified flag are checked, they are cleared just before the store under test, so that
 * setup does not count.
 */
#include "generic/dtpKARNUtils.h"

#include "generic/dtpProcessFolderChange.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/CommandProcessor.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "indesign/logicCode/IinKARNLogicAppPersistData.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>

namespace dtpkarnutilstest {

using logictest::HostOptions;
using logictest::LogicHostFixture;

namespace {

class CountingObserver : public Observer {
public:
    // Subscribes on construction, so an observer has to exist before the store whose notices it
    // should count.
    CountingObserver() { addSubject(&dtpProcessFolderChange::it); }
    void update(Subject* subject) override {
        if (subject == &dtpProcessFolderChange::it) ++notices;
    }
    int notices = 0;
};

class dtpKARNUtilsTest : public LogicHostFixture {
protected:
    explicit dtpKARNUtilsTest(HostOptions options = {}) : LogicHostFixture(options) {}

    Database& workspace() { return session->GetWorkspaceDatabase(); }
    // Copies the data in force and replaces only the server, so a store of the result differs from
    // the current state in that one field at most. Called twice with "karn", the second result
    // equals what is already stored.
    static dtpKARNAppDataHolder withServer(const wchar_t* server) {
        dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder());
        data.server = server;
        return data;
    }
};

class dtpKARNUtilsWithoutPlugIn : public dtpKARNUtilsTest {
protected:
    dtpKARNUtilsWithoutPlugIn() : dtpKARNUtilsTest(HostOptions{false, -1, false}) {}
};

class dtpKARNUtilsOnServer : public dtpKARNUtilsTest {
protected:
    // The 3 comes back as the host instance number in the server test.
    dtpKARNUtilsOnServer() : dtpKARNUtilsTest(HostOptions{true, 3, true}) {}
};

}  // namespace

// A plain TEST without the fixture, so no session exists and both calls take their workspace
// failure path.
TEST(dtpKARNUtilsWithoutHost, EverythingHasANeutralAnswer) {
    // A pointer, because the reference the getter returns has to outlive the lambda that captures
    // the log.
    const dtpKARNAppDataHolder* data = nullptr;
    const std::string logged = loggedWhile([&] {
        data = &dtpKARNUtils::getKARNAppDataHolder();
        dtpKARNUtils::setKARNAppDataHolder(dtpKARNAppDataHolder());
    });
    EXPECT_TRUE(*data == dtpKARNAppDataHolder());
    EXPECT_NE(logged.find("software assert: indesign/logicCode/dtpKARNUtils.cpp"), std::string::npos) << logged;
    EXPECT_NE(logged.find(", getKARNAppDataHolder, workspace"), std::string::npos) << logged;
    EXPECT_NE(logged.find(", setKARNAppDataHolder, workspace"), std::string::npos) << logged;
    EXPECT_FALSE(dtpKARNUtils::runningAsServer());
    EXPECT_EQ(dtpKARNUtils::getHostInstanceNumber(), -1);
    // Starts non-empty to prove that the failing call clears its output as well as returning a
    // non-zero code.
    std::string home = "stale";
    EXPECT_NE(dtpKARNUtils::findUserHomeFolder(home), 0);
    EXPECT_EQ(home, "");
}

TEST_F(dtpKARNUtilsWithoutPlugIn, WithoutItsDataInterfaceTheDefaultsServe) {
    dtpLog::resetInstance();
    const dtpKARNAppDataHolder& data = dtpKARNUtils::getKARNAppDataHolder();
    dtpKARNUtils::setKARNAppDataHolder(withServer(L"karn"));
    const std::string logged = renderCachedLogMessages();
    // The reference was taken before the store, so this also shows that the failed store left the
    // defaults untouched.
    EXPECT_TRUE(data == dtpKARNAppDataHolder());
    EXPECT_NE(logged.find(", getKARNAppDataHolder, logicAppData"), std::string::npos) << logged;
    EXPECT_NE(logged.find(", setKARNAppDataHolder, setDataCmd"), std::string::npos) << logged;
}

TEST_F(dtpKARNUtilsTest, TheHostAnswersFromItsSession) {
    EXPECT_FALSE(dtpKARNUtils::runningAsServer());
    // The same -1 is answered without a host, so this value alone does not tell the two cases
    // apart.
    EXPECT_EQ(dtpKARNUtils::getHostInstanceNumber(), -1);
    std::string folder;
    EXPECT_EQ(dtpKARNUtils::findUserHomeFolder(folder), 0);
    EXPECT_EQ(folder, home.string());
}

TEST_F(dtpKARNUtilsOnServer, AServerSaysSo) {
    EXPECT_TRUE(dtpKARNUtils::runningAsServer());
    EXPECT_EQ(dtpKARNUtils::getHostInstanceNumber(), 3);
}

TEST_F(dtpKARNUtilsTest, ApplicationDataIsStoredOnTheWorkspaceUndoably) {
    EXPECT_TRUE(dtpKARNUtils::getKARNAppDataHolder() == dtpKARNAppDataHolder());
    // Cleared so that the flag checked below can only come from the store.
    workspace().SetModified(false);

    dtpKARNUtils::setKARNAppDataHolder(withServer(L"karn:8080"));
    EXPECT_EQ(dtpKARNUtils::getKARNAppDataHolder().server, L"karn:8080");
    EXPECT_TRUE(workspace().IsModified());
    EXPECT_EQ(session->GetCommandProcessor().GetUndoName(&workspace()).GetUTF8String(),
              "0xa7a00kKARNLogicAppDataCmdKey");

    ASSERT_TRUE(session->GetCommandProcessor().Undo(&workspace()));
    // Undo brings back the empty server that was there before the store, and redo then restores
    // "karn:8080".
    EXPECT_EQ(dtpKARNUtils::getKARNAppDataHolder().server, L"");
    ASSERT_TRUE(session->GetCommandProcessor().Redo(&workspace()));
    EXPECT_EQ(dtpKARNUtils::getKARNAppDataHolder().server, L"karn:8080");
}

TEST_F(dtpKARNUtilsTest, StoringEqualDataChangesNothing) {
    dtpKARNUtils::setKARNAppDataHolder(withServer(L"karn"));
    workspace().SetModified(false);
    session->ClearRecords();
    dtpKARNUtils::setKARNAppDataHolder(withServer(L"karn"));
    EXPECT_FALSE(workspace().IsModified());
}

TEST_F(dtpKARNUtilsTest, OnlyANewProcessFolderIsAnnounced) {
    CountingObserver observer;
    const std::string folder = (home / "pf").string();
    const struct {
        std::string processFolder;
        const wchar_t* server;
        int notices;
    } steps[] = {
        {"", L"other server", 0},
        {folder, L"other server", 1},
        {folder + "/", L"other server", 0},  // the same folder
        {folder + "/", L"third server", 0},
        {"", L"third server", 1},            // back to the default folder
    };
    // The steps build on each other, so their order matters: each starts from the data the step
    // before stored. The second moves from the default folder to pf and gives one notice; the
    // third adds only a trailing slash and gives none.
    for (const auto& step : steps) {
        observer.notices = 0;
        dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder());
        data.setProcessFolder(dtpKARNStringUtils::fromUTF8(step.processFolder));
        data.server = step.server;
        dtpKARNUtils::setKARNAppDataHolder(data);
        EXPECT_EQ(observer.notices, step.notices) << step.processFolder;
    }
}

// An equal store still sends the one workspace notification, although it leaves the modified flag
// alone.
TEST_F(dtpKARNUtilsTest, EqualDataAnnounceTheWorkspaceChangeButNoNewFolder) {
    CountingObserver observer;
    session->ClearRecords();
    // The explicit copy hands the setter an object of its own instead of the one the getter refers
    // to.
    dtpKARNUtils::setKARNAppDataHolder(dtpKARNAppDataHolder(dtpKARNUtils::getKARNAppDataHolder()));
    EXPECT_EQ(observer.notices, 0);
    ASSERT_EQ(session->GetNotifications().size(), 1u);
    EXPECT_EQ(session->GetNotifications()[0].protocol, PMIID(0xa7a06));
}

TEST_F(dtpKARNUtilsTest, TheWorkspaceAnnouncesNewApplicationData) {
    session->ClearRecords();
    dtpKARNUtils::setKARNAppDataHolder(withServer(L"karn"));
    // An ASSERT, since the lines below index the first notification and must not run on an empty
    // list.
    ASSERT_EQ(session->GetNotifications().size(), 1u);
    EXPECT_EQ(session->GetNotifications()[0].change, ClassID(0x102));
    EXPECT_EQ(session->GetNotifications()[0].protocol, PMIID(0xa7a06));
    EXPECT_EQ(session->GetNotifications()[0].subject, session->GetWorkspaceRef());
}

TEST_F(dtpKARNUtilsTest, TheCommandFailsWithoutATarget) {
    // The command is processed with no item list set, which is the failure under test.
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kinKARNSetAppDataCmdBoss));
    ASSERT_TRUE(cmd);
    EXPECT_NE(CmdUtils::ProcessCommand(cmd), kSuccess);
    // Resets the global error code the failure leaves behind, so it does not carry over into later
    // host calls; the alert stays recorded for the checks below.
    ErrorUtils::ResetGlobalErrorCode();
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].kind, AlertKind::Error);
    EXPECT_EQ(alerts()[0].message, "empty item list");
}

}  // namespace dtpkarnutilstest
