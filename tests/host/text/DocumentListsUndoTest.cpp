/*
 * Tests that a document's story and spread lists come back exactly when grouped changes are
 * undone, redone, rolled back or aborted. The fixture sets up a story in a frame and offers
 * helpers that add pages and delete frames or spreads. Each test takes a snapshot of the database,
 * runs a mixed run of such commands in one sequence, and compares later snapshots with the earlier
 * ones, so a difference anywhere in the snapshot counts, not just in the lists.
 */
#include "tests/host/text/TextTestSupport.h"

#include "host/cmd/CmdUtils.h"
#include "host/doc/DocAccess.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/PageCmdData.h"
#include "host/text/IStoryList.h"

namespace documentlistsundotest {

using namespace texttests;

namespace {
// The lists of a document that grow with it (its stories, its spreads) keep each entry that
// comes or goes as that change alone: undo, redo, abort and rollback of sequences that add and
// remove entries again and again, among whole images of the document, give back each state
// exactly.
class HostDocumentListsUndo : public TextFixture {
public:
    void SetUp() override {
        TextFixture::SetUp();
        NewStory("First");
        // Cleared after the story is made, so that the undo depth counts the test's own steps
        // alone.
        Processor().ClearUndoHistory(DB());
    }
    std::vector<UID> Stories() {
        InterfacePtr<IStoryList> list = Query<IStoryList>(builder.GetDocument());
        return list ? list->GetStories() : std::vector<UID>();
    }
    ErrorCode DeleteFrame(const UIDRef& item) { return Run(kDeleteCmdBoss, UIDList(item)); }
    ErrorCode AddPages(int32_t count) {
        // The spreads are read at each call, because earlier commands in a sequence may have
        // changed which one is last. The list must not be empty.
        const std::vector<UID> spreads = DocAccess::GetSpreads(DB());
        return Run(kNewPageCmdBoss, UIDList(), [&](ICommand* cmd) {
            QueryOn<IPageCmdData>(cmd)->Set(PageCmdData{UIDRef(DB(), spreads.back()), count, -1, kPMPageSizeDefault, {}});
        });
    }
    ErrorCode DeleteLastSpread() {
        return Run(kDeleteSpreadCmdBoss, UIDList(UIDRef(DB(), DocAccess::GetSpreads(DB()).back())));
    }
};
}  // namespace

TEST_F(HostDocumentListsUndo, StoriesAndSpreadsComingAndGoingInOneSequenceUndoAndRedoExactly) {
    const DatabaseSnapshot before = DB()->TakeSnapshot();
    const size_t storiesBefore = Stories().size();
    {
        // The sequence lasts as long as this scope; the commands in it become a single undo step,
        // as the depth check below confirms.
        CmdUtils::SequenceContext sequence;
        const UIDRef second = text_.TextFrame(0, PMRect(350, 36, 560, 336), "Second");
        ASSERT_TRUE(second.GetDataBase()) << text_.GetLastError();
        text_.TextFrame(0, PMRect(36, 400, 336, 500), "Third");
        ASSERT_EQ(AddPages(3), kSuccess) << lastError;
        ASSERT_EQ(DeleteFrame(frame), kSuccess) << lastError;  // the first story goes with its frame
        ASSERT_EQ(DeleteLastSpread(), kSuccess) << lastError;
        ASSERT_EQ(AddPages(1), kSuccess) << lastError;
    }
    // Two stories came and one went: the net gain is one.
    ASSERT_EQ(Stories().size(), storiesBefore + 1);
    const DatabaseSnapshot after = DB()->TakeSnapshot();
    ASSERT_NE(after, before);
    ASSERT_EQ(Processor().GetUndoDepth(DB()), 1u);
    ASSERT_TRUE(Processor().Undo(DB()));
    EXPECT_EQ(DB()->TakeSnapshot(), before);
    ASSERT_TRUE(Processor().Redo(DB()));
    EXPECT_EQ(DB()->TakeSnapshot(), after);
    // Undoing once more after the redo shows that redo left behind what a further undo needs.
    ASSERT_TRUE(Processor().Undo(DB()));
    EXPECT_EQ(DB()->TakeSnapshot(), before);
}

TEST_F(HostDocumentListsUndo, RollbackAndAbortTakeBackTheListsToTheMarkAndTheStart) {
    const DatabaseSnapshot before = DB()->TakeSnapshot();
    IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_TRUE(text_.TextFrame(0, PMRect(350, 36, 560, 336), "Second").GetDataBase()) << text_.GetLastError();
    ASSERT_EQ(AddPages(2), kSuccess) << lastError;
    const SequenceMark mark = CmdUtils::SetSequenceMark(sequence);
    const DatabaseSnapshot atMark = DB()->TakeSnapshot();
    ASSERT_EQ(DeleteFrame(frame), kSuccess) << lastError;
    ASSERT_EQ(DeleteLastSpread(), kSuccess) << lastError;
    ASSERT_EQ(AddPages(1), kSuccess) << lastError;
    // Rolling back returns to the mark but leaves the sequence open, so another command can still
    // run in it.
    CmdUtils::RollBackCommandSequence(sequence, mark);
    EXPECT_EQ(DB()->TakeSnapshot(), atMark);
    ASSERT_EQ(DeleteLastSpread(), kSuccess) << lastError;
    // The abort has to take back the changes from before the mark as well as the deletion made
    // after the rollback.
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(DB()->TakeSnapshot(), before);
}

}  // namespace documentlistsundotest
