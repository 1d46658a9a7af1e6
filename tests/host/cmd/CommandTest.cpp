/*
 * Runs small test commands through a command processor and checks what remains afterwards: item
 * values, undo steps, the global error, notifications and the processor's records. Most cases use
 * the fixture's two databases, so that a change or rollback in one can be told from the state of
 * the other. The global error code outlives a command, which is why cases reset it after a failure
 * they provoke before they run something else. Interceptors are registered in the model, created
 * from it and installed for the part of a case that needs them. The last case does without the
 * fixture because it needs a process with no current processor.
 */
#include "host/cmd/ICommandInterceptor.h"
#include "tests/host/cmd/CommandTestSupport.h"

#include <functional>

namespace commandtest {

using namespace cmdtest;

namespace {
using HostCommands = CommandFixture;

// The depth of 1 also shows that the item the fixture made directly in the database left no undo
// step of its own.
TEST_F(HostCommands, ACommandChangesItsItemsAndIsNamedByCreateName) {
    InterfacePtr<ICommand> cmd = Make(kSetValueCmd, UIDList(Item()), 7);
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
    EXPECT_EQ(ValueOf(Item()), 7);
    EXPECT_EQ(cmd->GetName().GetUTF8String(), "kSetValueCmdKey");
    EXPECT_EQ(gNotified, 1);
    EXPECT_EQ(processor.GetUndoDepth(&doc), 1u);
    EXPECT_EQ(processor.GetUndoName(&doc).GetUTF8String(), "kSetValueCmdKey");
    EXPECT_EQ(cmd->GetTarget().GetDataBase(), &doc) << "the item list's database is the default target";
}

TEST_F(HostCommands, ACommandWhoseDoSetsErrorOneIsRolledBack) {
    // This successful command accounts for the one notification and the one undo step expected
    // below; the failing command must add to neither. The value 3 also differs from a new item's
    // 0, so a rollback to the earlier state can be told from a reset.
    SetValue(Item(), 3);
    const DatabaseSnapshot before = doc.TakeSnapshot();

    // The command's Do writes 9 before it sets the error, so reading 3 afterwards proves that the
    // write was undone.
    EXPECT_EQ(Run(kFailingCmd, UIDList(Item()), 9), kFailure);
    EXPECT_EQ(ValueOf(Item()), 3);
    EXPECT_EQ(doc.TakeSnapshot(), before);
    EXPECT_EQ(gNotified, 1) << "DoNotify runs only after a successful Do";
    EXPECT_EQ(processor.GetUndoDepth(&doc), 1u) << "a failed command leaves no undo step";
    // The error stays for the creator, which reads its text and resets it.
    EXPECT_EQ(ErrorUtils::GetGlobalErrorCode(), kFailure);
    EXPECT_FALSE(ErrorUtils::GetGlobalErrorString().IsEmpty());
    // The failed command is still recorded, as the last one begun, although it left no undo step.
    EXPECT_EQ(processor.GetProcessedCommands().back().result, kFailure);
}

TEST_F(HostCommands, AnExceptionEscapingDoFailsAndRollsBackTheCommand) {
    // Do writes 4 and then throws. The exception must come back as kFailure instead of reaching
    // the test, and the item must read 0 again.
    EXPECT_EQ(Run(kThrowingCmd, UIDList(Item()), 4), kFailure);
    EXPECT_EQ(ValueOf(Item()), 0);
    ErrorUtils::ResetGlobalErrorCode();
}

TEST_F(HostCommands, AFailedNestedCommandRollsBackOnlyItself) {
    // A sequence holds a good command and a failing one that touches another database.
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    SetValue(Item(), 5);
    // The failing command writes 6 to the other database and is taken back to 0, while the 5 set
    // earlier in the same sequence stays.
    EXPECT_EQ(Run(kFailingCmd, UIDList(OtherItem()), 6), kFailure);
    // The error is cleared before the sequence ends, so that the sequence does not end with the
    // nested command's failure still set.
    ErrorUtils::ResetGlobalErrorCode();
    CmdUtils::EndCommandSequence(seq);
    EXPECT_EQ(ValueOf(Item()), 5);
    EXPECT_EQ(ValueOf(OtherItem()), 0);
    EXPECT_EQ(processor.GetUndoDepth(&other), 0u);
}

TEST_F(HostCommands, TheNextCommandOfAClassCanBeMadeToFail) {
    // The code given here becomes the command's result and the text becomes the global error
    // string. It serves one command only: the second SetValue with the same value succeeds.
    processor.FailNextCommand(kSetValueCmd, 0xa7a01, PMString(std::string_view("disk full"), false));
    EXPECT_EQ(SetValue(Item(), 8), 0xa7a01);
    EXPECT_EQ(ValueOf(Item()), 0) << "the failed command's Do did not run";
    EXPECT_EQ(ErrorUtils::GetGlobalErrorString().GetUTF8String(), "disk full");
    ErrorUtils::ResetGlobalErrorCode();
    EXPECT_EQ(SetValue(Item(), 8), kSuccess);
    EXPECT_EQ(ValueOf(Item()), 8);
}

TEST_F(HostCommands, TheNextCreationOfACommandOfAClassCanBeRefused) {
    // Two requests add up: the first two creations of this class give null and the third succeeds.
    // The kFailingCmd made in between uses up neither.
    processor.RefuseNextCreation(kSetValueCmd);
    processor.RefuseNextCreation(kSetValueCmd);
    // Other classes are made as before; each refusal takes one creation.
    EXPECT_TRUE(InterfacePtr<ICommand>(CmdUtils::CreateCommand(kFailingCmd)));
    EXPECT_FALSE(InterfacePtr<ICommand>(CmdUtils::CreateCommand(kSetValueCmd)));
    EXPECT_FALSE(InterfacePtr<ICommand>(CmdUtils::CreateCommand(kSetValueCmd)));
    EXPECT_TRUE(InterfacePtr<ICommand>(CmdUtils::CreateCommand(kSetValueCmd)));
    EXPECT_EQ(SetValue(Item(), 8), kSuccess);
}

TEST_F(HostCommands, AHandledCommandDoesNotRunAndCountsAsDone) {
    class Interceptor : public HostImpl<ICommandInterceptor> {
    public:
        using HostImpl<ICommandInterceptor>::HostImpl;
        InterceptResult InterceptProcessCommand(ICommand* cmd) override {
            seen.push_back(cmd->GetName().GetUTF8String());
            // The class has to be compared, not the name: FailingCmd inherits CreateName from
            // SetValueCmd, so both commands are called "kSetValueCmdKey", as the list of seen
            // names below shows.
            return cmd->GetHostObject()->GetClass() == kFailingCmd ? kCmdHandled : kCmdNotHandled;
        }
        InterceptResult InterceptScheduleCommand(ICommand*) override { return kCmdNotHandled; }
        InterceptResult InterceptExecuteDynamic(ICommand*) override { return kCmdNotHandled; }
        InterceptResult InterceptExecuteImmediate(ICommand*) override { return kCmdNotHandled; }
        void InstallSelf() override {}
        void DeinstallSelf() override {}
        std::vector<std::string> seen;
    };
    constexpr ImplementationID kInterceptorImpl{0x7E30};
    constexpr ClassID kInterceptorClass{0x7E30};
    model.RegisterImplementation(kInterceptorImpl, "interceptor", &MakeImplementation<Interceptor>);
    model.RegisterClass({kInterceptorClass, kInvalidClass, "interceptor", {{IID_ICOMMANDINTERCEPTOR, kInterceptorImpl}}});
    InterfacePtr<ICommandInterceptor> interceptor(
        static_cast<ICommandInterceptor*>(model.CreateObject(kInterceptorClass, IID_ICOMMANDINTERCEPTOR)));
    processor.InstallInterceptor(interceptor);

    EXPECT_EQ(SetValue(Item(), 2), kSuccess);
    // Had Do run, the result would be kFailure. Being handled gives kSuccess, and the item keeps 2
    // instead of 9.
    EXPECT_EQ(Run(kFailingCmd, UIDList(Item()), 9), kSuccess);
    EXPECT_EQ(ValueOf(Item()), 2);
    EXPECT_EQ(static_cast<Interceptor*>(interceptor.get())->seen, (std::vector<std::string>{"kSetValueCmdKey", "kSetValueCmdKey"}));
    EXPECT_TRUE(processor.GetProcessedCommands().back().intercepted);

    processor.DeinstallInterceptor(interceptor);
    // With the interceptor gone the same command fails again, so the success above was the
    // interceptor's doing.
    EXPECT_EQ(Run(kFailingCmd, UIDList(Item()), 9), kFailure);
    ErrorUtils::ResetGlobalErrorCode();
}

TEST_F(HostCommands, ProcessedCommandsAreRecordedInTheOrderTheyBeganWithTheirDepth) {
    // The sequence has no record of its own but deepens what runs inside it: the first command is
    // recorded at depth 1, the one after the sequence at depth 0.
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    SetValue(Item(), 1);
    CmdUtils::EndCommandSequence(seq);
    SetValue(Item(), 2);
    const CommandRecords& records = processor.GetProcessedCommands();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].cls, kSetValueCmd);
    EXPECT_EQ(records[0].depth, 1);
    EXPECT_EQ(records[1].depth, 0);
    processor.ClearRecords();
    EXPECT_TRUE(processor.GetProcessedCommands().empty());
}

// A command whose records are cleared while it runs leaves them to the commands recorded since:
// its result does not land on another's record. Without records nothing is recorded at all.
TEST_F(HostCommands, ACommandRecordedBeforeTheRecordsWereClearedLeavesTheNewRecordsAlone) {
    class Interceptor : public HostImpl<ICommandInterceptor> {
    public:
        using HostImpl<ICommandInterceptor>::HostImpl;
        InterceptResult InterceptProcessCommand(ICommand* cmd) override {
            if (cmd->GetHostObject()->GetClass() == kFailingCmd) {
                // The failing command is in progress here. Once the records are cleared, the
                // nested command takes the first place, so a result stored by the old position
                // would land on the wrong record.
                CommandProcessor::Current()->ClearRecords();
                // The nested command passes through this interceptor too, but it is a
                // kSetValueCmd, so the class test above keeps it from recursing.
                nested();
            }
            return kCmdNotHandled;
        }
        InterceptResult InterceptScheduleCommand(ICommand*) override { return kCmdNotHandled; }
        InterceptResult InterceptExecuteDynamic(ICommand*) override { return kCmdNotHandled; }
        InterceptResult InterceptExecuteImmediate(ICommand*) override { return kCmdNotHandled; }
        void InstallSelf() override {}
        void DeinstallSelf() override {}
        std::function<void()> nested;
    };
    constexpr ImplementationID kInterceptorImpl{0x7E31};
    constexpr ClassID kInterceptorClass{0x7E31};
    model.RegisterImplementation(kInterceptorImpl, "clearing interceptor", &MakeImplementation<Interceptor>);
    model.RegisterClass({kInterceptorClass, kInvalidClass, "clearing interceptor", {{IID_ICOMMANDINTERCEPTOR, kInterceptorImpl}}});
    InterfacePtr<ICommandInterceptor> interceptor(
        static_cast<ICommandInterceptor*>(model.CreateObject(kInterceptorClass, IID_ICOMMANDINTERCEPTOR)));
    // Set before the interceptor is installed, because calling an empty std::function throws.
    static_cast<Interceptor*>(interceptor.get())->nested = [&] { SetValue(OtherItem(), 4); };
    processor.InstallInterceptor(interceptor);

    processor.ClearRecords();
    EXPECT_EQ(Run(kFailingCmd, UIDList(Item()), 9), kFailure);
    ErrorUtils::ResetGlobalErrorCode();
    // A reference to the processor's own list, not a copy: the checks below watch it change as
    // records are dropped and added.
    const CommandRecords& records = processor.GetProcessedCommands();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].cls, kSetValueCmd);
    // The outer command's kFailure must not have replaced this result.
    EXPECT_EQ(records[0].result, kSuccess);
    processor.DeinstallInterceptor(interceptor);

    // Turning records off also drops those already kept. The command that sets 5 still runs but is
    // not recorded later either, so after turning them on again only the one that sets 6 is
    // counted.
    processor.KeepRecords(false);
    EXPECT_TRUE(records.empty());
    SetValue(Item(), 5);
    EXPECT_EQ(ValueOf(Item()), 5);
    EXPECT_TRUE(records.empty());
    processor.KeepRecords(true);
    SetValue(Item(), 6);
    EXPECT_EQ(records.size(), 1u);
}

TEST(HostCmdUtils, WithoutAProcessorNothingIsMadeAndNothingRuns) {
    // The precondition of the whole case: a processor left alive by another test would make the
    // checks below meaningless.
    ASSERT_EQ(CommandProcessor::Current(), nullptr);
    EXPECT_EQ(CmdUtils::CreateCommand(kSetValueCmd), nullptr);
    EXPECT_EQ(CmdUtils::ProcessCommand(nullptr), kFailure);
    EXPECT_EQ(CmdUtils::BeginAbortableCmdSeq(), nullptr);
    EXPECT_EQ(CmdUtils::SetSequenceMark(nullptr), nullptr);
    // These calls return nothing to compare; the case only needs them, and the context's
    // construction and destruction, to get by without a processor.
    CmdUtils::EndCommandSequence(nullptr);
    CmdUtils::ProcessScheduledCmds();
    CmdUtils::SequenceContext context;
}
}  // namespace

}  // namespace commandtest
