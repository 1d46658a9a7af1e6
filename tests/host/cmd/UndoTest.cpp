#include "tests/host/cmd/CommandTestSupport.h"

namespace undotest {

using namespace cmdtest;

namespace {
using HostUndo = CommandFixture;

TEST_F(HostUndo, UndoAndRedoOfADeletedObject) {
    SetValue(Item(), 42);
    InterfacePtr<ITestName>(Item(), IID_ITESTNAME)->Set(u"kept");  // outside commands: part of the state
    EXPECT_EQ(Run(kDeleteItemsCmd, UIDList(Item()), 0), kSuccess);
    EXPECT_FALSE(Item().ExistsInDB());
    EXPECT_EQ(processor.GetUndoName(&doc).GetUTF8String(), "kDeleteItemsCmdKey");

    ASSERT_TRUE(processor.Undo(&doc));
    EXPECT_EQ(doc.GetClass(item), kItemClass);
    EXPECT_EQ(ValueOf(Item()), 42);
    EXPECT_EQ(InterfacePtr<ITestName>(Item(), IID_ITESTNAME)->Get(), u"kept");
    EXPECT_EQ(doc.GetRootUID(), item);
    EXPECT_EQ(processor.GetRedoName(&doc).GetUTF8String(), "kDeleteItemsCmdKey");

    ASSERT_TRUE(processor.Redo(&doc));
    EXPECT_FALSE(Item().ExistsInDB());
    ASSERT_TRUE(processor.Undo(&doc));
    EXPECT_TRUE(Item().ExistsInDB());
}

TEST_F(HostUndo, UndoStepsGoBackInOrderAndANewCommandDropsTheRedoSteps) {
    SetValue(Item(), 1);
    SetValue(Item(), 2);
    SetValue(Item(), 3);
    ASSERT_TRUE(processor.Undo(&doc));
    ASSERT_TRUE(processor.Undo(&doc));
    EXPECT_EQ(ValueOf(Item()), 1);
    ASSERT_TRUE(processor.Redo(&doc));
    EXPECT_EQ(ValueOf(Item()), 2);
    SetValue(Item(), 5);
    EXPECT_FALSE(processor.CanRedo(&doc));
    EXPECT_EQ(processor.GetUndoDepth(&doc), 3u);
}

TEST_F(HostUndo, ASequenceOverTwoDatabasesLeavesOneStepInEach) {
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    SetValue(Item(), 4);
    SetValue(OtherItem(), 5);
    EXPECT_FALSE(processor.Undo(&doc)) << "no undo while a sequence is open";
    CmdUtils::EndCommandSequence(seq);
    EXPECT_EQ(processor.GetUndoDepth(&doc), 1u);
    EXPECT_EQ(processor.GetUndoDepth(&other), 1u);
    ASSERT_TRUE(processor.Undo(&other));
    EXPECT_EQ(ValueOf(OtherItem()), 0);
    EXPECT_EQ(ValueOf(Item()), 4) << "each database undoes on its own";
}

TEST_F(HostUndo, AnObjectMadeByAnUndoneCommandComesBackUnderItsUIDOnRedo) {
    InterfacePtr<ICommand> made = Make(kNewItemCmd, UIDList(&doc), 11);
    ASSERT_EQ(CmdUtils::ProcessCommand(made), kSuccess);
    const UIDRef created(&doc, UID(static_cast<uint32_t>(DataOf(made))));
    ASSERT_TRUE(processor.Undo(&doc));
    EXPECT_FALSE(created.ExistsInDB());
    const UID fresh = doc.NewUID(kItemClass);  // outside commands
    EXPECT_NE(fresh, created.GetUID()) << "the undone object's UID is not handed out again";
    ASSERT_TRUE(processor.Redo(&doc));
    EXPECT_EQ(ValueOf(created), 11);
}

TEST_F(HostUndo, NothingToUndoIsRefused) {
    EXPECT_FALSE(processor.CanUndo(&doc));
    EXPECT_FALSE(processor.Undo(&doc));
    EXPECT_FALSE(processor.Redo(nullptr));
    SetValue(Item(), 0);  // changes nothing: no step
    EXPECT_EQ(processor.GetUndoDepth(&doc), 0u);
}

// A long history must not copy its older steps' changes each time it grows: a document that
// takes thousands of commands would copy them all again and again.
TEST(HostUndoHistory, StepsKeepTheirChangesWhereTheyAreAsTheHistoryGrows) {
    UndoHistory history;
    history.undo.push_back(UndoStep{PMString("first"), UID(1), UID(1), ChangeList(1)});
    const ChangeEntry* firstChange = &history.undo.front().changes.front();
    for (int step = 0; step < 4096; ++step)
        history.undo.push_back(UndoStep{PMString("next"), UID(1), UID(1), ChangeList(1)});
    ASSERT_EQ(history.undo.size(), 4097u);
    EXPECT_EQ(&history.undo.front().changes.front(), firstChange);
}
}  // namespace

}  // namespace undotest
