#include "tests/host/text/TextTestSupport.h"

#include "host/text/TextIDs.h"

namespace storyundotest {

using namespace texttests;

namespace {
// Undo, redo, abort and rollback of sequences that edit one story again and again: each
// edit is kept as the span it replaced and swapped back and forth, so an edit taken back
// from the wrong state, or twice, shows in the snapshot.
class HostStoryUndo : public TextFixture {
public:
    void SetUp() override {
        TextFixture::SetUp();
        story = NewStory("Alpha beta gamma\rdelta epsilon zeta\reta theta iota\rkappa lambda");
        first = frame;
        second = text_.TextFrame(0, PMRect(350, 36, 560, 336), "");
        ASSERT_TRUE(second.GetDataBase()) << text_.GetLastError();
        Processor().ClearUndoHistory(DB());
    }
    ErrorCode Insert(TextIndex at, const std::u16string& text) {
        InterfacePtr<ICommand> cmd(Cmds(story)->InsertCmd(at, text));
        return Process(cmd);
    }
    ErrorCode Delete(TextIndex at, int32_t length) {
        InterfacePtr<ICommand> cmd(Cmds(story)->DeleteCmd(at, length));
        return Process(cmd);
    }
    ErrorCode Size(TextIndex at, int32_t length, double points) {
        InterfacePtr<ICommand> cmd(
            Cmds(story)->ApplyCmd(at, length, TextAttributes({{kTextAttrPointSizeBoss, points}}), kCharAttrStrandBoss));
        return Process(cmd);
    }
    void ExpectUndoAndRedoExactly(const DatabaseSnapshot& before) {
        const DatabaseSnapshot after = DB()->TakeSnapshot();
        ASSERT_NE(after, before);
        ASSERT_TRUE(Processor().Undo(DB()));
        EXPECT_EQ(DB()->TakeSnapshot(), before);
        ASSERT_TRUE(Processor().Redo(DB()));
        EXPECT_EQ(DB()->TakeSnapshot(), after);
        ASSERT_TRUE(Processor().Undo(DB()));
        EXPECT_EQ(DB()->TakeSnapshot(), before);
        ASSERT_TRUE(Processor().Redo(DB()));
        EXPECT_EQ(DB()->TakeSnapshot(), after);
    }

    UIDRef story, first, second;
};
}  // namespace

TEST_F(HostStoryUndo, EditsOfOneStoryInOneSequenceUndoAndRedoExactly) {
    const DatabaseSnapshot before = DB()->TakeSnapshot();
    {
        CmdUtils::SequenceContext sequence;
        ASSERT_EQ(Insert(6, u"new "), kSuccess);
        ASSERT_EQ(Delete(12, 8), kSuccess);  // across a paragraph's end, from its middle
        ASSERT_EQ(Size(0, 30, 14), kSuccess);
        ASSERT_EQ(Insert(0, u"head\r"), kSuccess);
        ASSERT_EQ(Delete(0, 5), kSuccess);  // the same text out again
        ASSERT_EQ(Insert(20, u"x\ry\rz"), kSuccess);
    }
    ASSERT_EQ(Processor().GetUndoDepth(DB()), 1u);
    ExpectUndoAndRedoExactly(before);
}

TEST_F(HostStoryUndo, RollbackAndAbortTakeBackEditsAroundAWholeImageOfTheStory) {
    const DatabaseSnapshot before = DB()->TakeSnapshot();
    IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_EQ(Insert(6, u"new "), kSuccess);
    // Threading changes the story's frames: the story is imaged whole in this layer.
    ASSERT_TRUE(text_.Thread({first, second})) << text_.GetLastError();
    ASSERT_EQ(Delete(0, 3), kSuccess);
    const SequenceMark mark = CmdUtils::SetSequenceMark(sequence);
    const DatabaseSnapshot atMark = DB()->TakeSnapshot();
    ASSERT_EQ(Insert(10, u"after the mark\r"), kSuccess);
    ASSERT_EQ(Size(2, 20, 9), kSuccess);
    ASSERT_EQ(Delete(5, 12), kSuccess);
    // A command that fails midway leaves the sequence to be rolled back to the mark.
    Processor().FailNextCommand(kInsertTextCmdBoss, kFailure, PMString("injected"));
    EXPECT_NE(Insert(0, u"refused"), kSuccess);
    CmdUtils::RollBackCommandSequence(sequence, mark);
    EXPECT_EQ(DB()->TakeSnapshot(), atMark);
    ASSERT_EQ(Insert(3, u"again"), kSuccess);
    ASSERT_EQ(Delete(8, 4), kSuccess);
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(DB()->TakeSnapshot(), before);
    EXPECT_EQ(Processor().GetUndoDepth(DB()), 0u);
}

TEST_F(HostStoryUndo, AKeptSequenceRolledBackTwiceUndoesToTheStartAndRedoesToTheEnd) {
    const DatabaseSnapshot before = DB()->TakeSnapshot();
    IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_EQ(Insert(0, u"one "), kSuccess);
    const SequenceMark mark = CmdUtils::SetSequenceMark(sequence);
    ASSERT_EQ(Insert(4, u"two "), kSuccess);
    ASSERT_EQ(Delete(0, 8), kSuccess);
    CmdUtils::RollBackCommandSequence(sequence, mark);
    ASSERT_EQ(Insert(4, u"three\r"), kSuccess);
    const SequenceMark later = CmdUtils::SetSequenceMark(sequence);
    ASSERT_EQ(Delete(2, 10), kSuccess);
    CmdUtils::RollBackCommandSequence(sequence, later);
    CmdUtils::RollBackCommandSequence(sequence, mark);
    ASSERT_EQ(Size(0, 12, 20), kSuccess);
    CmdUtils::EndCommandSequence(sequence);
    ASSERT_EQ(Processor().GetUndoDepth(DB()), 1u);
    ExpectUndoAndRedoExactly(before);
}

// An edit tried again and again from one mark, each try setting a mark of its own: every
// rollback gives the mark's text back, the mark of the last try still gives that try's text,
// and the kept sequence is one undo step.
TEST_F(HostStoryUndo, AnEditTriedAgainFromOneMarkUndoesToTheStartAndRedoesToTheEnd) {
    const DatabaseSnapshot before = DB()->TakeSnapshot();
    IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_EQ(Insert(0, u"one "), kSuccess);
    const SequenceMark mark = CmdUtils::SetSequenceMark(sequence);
    const DatabaseSnapshot atMark = DB()->TakeSnapshot();
    SequenceMark inTry;
    DatabaseSnapshot atTry;
    for (int32_t attempt = 0; attempt < 4; ++attempt) {
        ASSERT_EQ(Insert(4, u"two "), kSuccess);
        inTry = CmdUtils::SetSequenceMark(sequence);
        atTry = DB()->TakeSnapshot();
        ASSERT_EQ(Delete(0, 6 + attempt), kSuccess);
        ASSERT_EQ(Size(0, 10, 14 + attempt), kSuccess);
        CmdUtils::RollBackCommandSequence(sequence, mark);
        EXPECT_EQ(DB()->TakeSnapshot(), atMark) << "attempt " << attempt;
    }
    CmdUtils::RollBackCommandSequence(sequence, inTry);
    EXPECT_EQ(DB()->TakeSnapshot(), atTry);
    ASSERT_EQ(Delete(1, 3), kSuccess);
    CmdUtils::RollBackCommandSequence(sequence, mark);
    EXPECT_EQ(DB()->TakeSnapshot(), atMark);
    ASSERT_EQ(Insert(2, u"end\r"), kSuccess);
    CmdUtils::EndCommandSequence(sequence);
    ASSERT_EQ(Processor().GetUndoDepth(DB()), 1u);
    ExpectUndoAndRedoExactly(before);
}

TEST_F(HostStoryUndo, CommandsUndoneOneByOneAndRedoneGiveEachStateAgain) {
    std::vector<DatabaseSnapshot> states{DB()->TakeSnapshot()};
    ASSERT_EQ(Insert(6, u"new "), kSuccess);
    states.push_back(DB()->TakeSnapshot());
    ASSERT_EQ(Delete(2, 20), kSuccess);
    states.push_back(DB()->TakeSnapshot());
    ASSERT_EQ(Size(0, 10, 11), kSuccess);
    states.push_back(DB()->TakeSnapshot());
    for (size_t i = states.size() - 1; i > 0; --i) {
        ASSERT_TRUE(Processor().Undo(DB()));
        EXPECT_EQ(DB()->TakeSnapshot(), states[i - 1]) << "after undoing command " << i;
    }
    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(Processor().Redo(DB()));
        EXPECT_EQ(DB()->TakeSnapshot(), states[i]) << "after redoing command " << i;
    }
}

}  // namespace storyundotest
