/*
 * Checks that WaitCursor objects, through their scopes alone, show and hide the current session's
 * wait cursor and leave records of it. The tests build cursors on the stack, run commands or clear
 * the records while they live, then read the result from the session's UserInteraction. Records
 * stand in order of acquisition, the outermost first.
 */
#include "host/cmd/CommandProcessor.h"
#include "host/session/ISession.h"
#include "host/session/UserInteraction.h"
#include "host/session/WaitCursor.h"
#include "tests/host/session/SessionTestSupport.h"

namespace waitcursortest {

using namespace sessiontest;

namespace {
using HostWaitCursor = SessionFixture;

void processSetValue(Session& session) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetValueCmd));
    cmd->SetItemList(UIDList(session.GetWorkspaceRef()));
    // A failed assertion ends this helper alone; the calling test still runs on.
    InterfacePtr<ITestValue>(cmd, IID_ITESTVALUE)->Set(7);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
}

TEST_F(HostWaitCursor, NestedAcquisitionsShowTheCursorUntilTheOutermostIsReleased) {
    UserInteraction& user = session.GetUserInteraction();
    session.ClearRecords();
    // Counted after the clearing, so the checks below are relative to whatever the list still
    // holds.
    const size_t before = session.GetCommandProcessor().GetProcessedCommands().size();
    EXPECT_FALSE(user.IsWaitCursorShown());
    {
        WaitCursor outer;
        processSetValue(session);
        {
            WaitCursor inner;
            EXPECT_TRUE(user.IsWaitCursorShown());
        }
        EXPECT_TRUE(user.IsWaitCursorShown()) << "the outer acquisition is still in force";
        processSetValue(session);
    }
    EXPECT_FALSE(user.IsWaitCursorShown());

    const std::vector<WaitCursorRecord>& cursors = user.GetWaitCursors();
    ASSERT_EQ(cursors.size(), 2u);
    EXPECT_EQ(cursors[0].depth, 0);
    EXPECT_EQ(cursors[0].commandsBefore, before);
    EXPECT_EQ(cursors[0].commandsAfter, before + 2) << "both commands ran under the outer cursor";
    EXPECT_TRUE(cursors[0].released);
    // The inner cursor opens after the first command and closes ahead of the second, so both of
    // its counts are before + 1.
    EXPECT_EQ(cursors[1].depth, 1);
    EXPECT_EQ(cursors[1].commandsBefore, before + 1);
    EXPECT_EQ(cursors[1].commandsAfter, before + 1) << "no command ran under the inner cursor";
    EXPECT_TRUE(cursors[1].released);
}

TEST_F(HostWaitCursor, ClearingKeepsTheRecordsOfACursorStillShown) {
    UserInteraction& user = session.GetUserInteraction();
    {
        WaitCursor cursor;
        session.ClearRecords();
        ASSERT_EQ(user.GetWaitCursors().size(), 1u) << "a cursor in force keeps its record";
        EXPECT_FALSE(user.GetWaitCursors()[0].released);
    }
    ASSERT_EQ(user.GetWaitCursors().size(), 1u);
    EXPECT_TRUE(user.GetWaitCursors()[0].released);
    session.ClearRecords();
    EXPECT_TRUE(user.GetWaitCursors().empty());
}

// A plain TEST has no fixture to make a session. Passing means that construction and destruction
// both get through while the current session is null.
TEST(HostWaitCursorWithoutSession, DoesNothing) {
    ASSERT_EQ(Session::Current(), nullptr);
    WaitCursor cursor;
}

}  // namespace

}  // namespace waitcursortest
