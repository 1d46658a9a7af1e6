/*
 * Checks when queued commands run: they wait until the outermost frame closes, whether it ends or
 * aborts, or until ProcessScheduledCmds is called. The recording command leaves its number in
 * gRecorded, so that vector shows which commands ran and in what order. SetValue runs as a command
 * of its own, so with no sequence open it is an outermost frame and its end also drains the queue.
 */
#include "tests/host/cmd/CommandTestSupport.h"

namespace scheduletest {

using namespace cmdtest;

namespace {
using HostScheduling = CommandFixture;

TEST_F(HostScheduling, AScheduledCommandRunsWhenTheOutermostSequenceEnds) {
    IAbortableCmdSeq* outer = CmdUtils::BeginAbortableCmdSeq();
    ICommandSequence* inner = CmdUtils::BeginCommandSequence();
    CmdUtils::ScheduleCommand(Make(kRecordingCmd, UIDList(), 1), kLowestPriority);
    CmdUtils::EndCommandSequence(inner);
    EXPECT_TRUE(gRecorded.empty());
    // The inner sequence is closed by now but the outer one is not, so neither its end nor the end
    // of this command may start command 1.
    SetValue(Item(), 2);
    EXPECT_TRUE(gRecorded.empty()) << "a command inside a sequence is not the outermost frame";
    CmdUtils::EndCommandSequence(outer);
    EXPECT_EQ(gRecorded, std::vector<int32_t>{1});
    EXPECT_EQ(processor.GetScheduledCount(), 0u);
    ASSERT_EQ(processor.GetScheduledRecords().size(), 1u);
    EXPECT_EQ(processor.GetScheduledRecords()[0].cls, kRecordingCmd);
}

TEST_F(HostScheduling, AbortingTheOutermostSequenceAlsoRunsThem) {
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    CmdUtils::ScheduleCommand(Make(kRecordingCmd, UIDList(), 1), kLowestPriority);
    CmdUtils::AbortCommandSequence(seq);
    EXPECT_EQ(gRecorded, std::vector<int32_t>{1});
}

TEST_F(HostScheduling, HigherPrioritiesRunFirstAndEqualOnesInOrder) {
    CmdUtils::ScheduleCommand(Make(kRecordingCmd, UIDList(), 1), kLowPriority);
    CmdUtils::ScheduleCommand(Make(kRecordingCmd, UIDList(), 2), kHighPriority);
    CmdUtils::ScheduleCommand(Make(kRecordingCmd, UIDList(), 3), kLowPriority);
    CmdUtils::ScheduleCommand(Make(kRecordingCmd, UIDList(), 4), kLowestPriority);
    // The argument is the lowest priority to run: 2 goes first as the high one, 1 and 3 follow in
    // the order they were queued, and 4 stays behind.
    CmdUtils::ProcessScheduledCmds(kLowPriority);
    EXPECT_EQ(gRecorded, (std::vector<int32_t>{2, 1, 3}));
    EXPECT_EQ(processor.GetScheduledCount(), 1u);
    CmdUtils::ProcessScheduledCmds(kLowestPriority);
    EXPECT_EQ(gRecorded.back(), 4);
}

TEST_F(HostScheduling, AFailureStopsTheRunAndKeepsTheRestQueued) {
    CmdUtils::ScheduleCommand(Make(kRecordingCmd, UIDList(), 1), kMediumPriority);
    CmdUtils::ScheduleCommand(Make(kFailingCmd, UIDList(Item()), 9), kMediumPriority);
    CmdUtils::ScheduleCommand(Make(kRecordingCmd, UIDList(), 3), kMediumPriority);
    // Command 1 runs, 9 fails and 3 is not reached. The count of 1 afterwards is command 3 alone,
    // so the failed command is not put back.
    CmdUtils::ProcessScheduledCmds();
    EXPECT_EQ(gRecorded, std::vector<int32_t>{1});
    EXPECT_EQ(ErrorUtils::GetGlobalErrorCode(), kFailure);
    EXPECT_EQ(ValueOf(Item()), 0);
    EXPECT_EQ(processor.GetScheduledCount(), 1u);

    // While the error is pending, the end of an outermost frame leaves them queued.
    SetValue(Item(), 1);
    EXPECT_EQ(gRecorded.size(), 1u);
    ErrorUtils::ResetGlobalErrorCode();
    SetValue(Item(), 2);
    EXPECT_EQ(gRecorded, (std::vector<int32_t>{1, 3}));
}

TEST_F(HostScheduling, ProcessingScheduledCommandsInsideASequenceNestsThem) {
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    CmdUtils::ScheduleCommand(Make(kSetValueCmd, UIDList(Item()), 6), kLowestPriority);
    // Run while the sequence is open, the command becomes part of its work, so the abort takes 6
    // back to 0.
    CmdUtils::ProcessScheduledCmds(kLowestPriority);
    EXPECT_EQ(ValueOf(Item()), 6);
    CmdUtils::AbortCommandSequence(seq);
    EXPECT_EQ(ValueOf(Item()), 0) << "they belong to the sequence and go with it";
}
}  // namespace

}  // namespace scheduletest
