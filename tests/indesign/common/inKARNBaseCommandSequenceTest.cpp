// Command sequences over a real stand-in document: what stays after an abortable or a plain
// sequence ends, and rollback marks.

#include "host/cmd/CmdUtils.h"
#include "host/cmd/CommandProcessor.h"
#include "host/db/Database.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/DocumentSession.h"
#include "host/doc/testsupport/PageDump.h"
#include "indesign/common/inKARNBaseCommandSequence.h"
#include "tests/generic/LoggedOutput.h"

#include <gtest/gtest.h>

#include <vector>

namespace inkarnbasecommandsequencetest {

namespace {

// Each test gets a document with four squares, each 50 wide with a gap of 10: the first spans 10
// to 60, the second 70 to 120. The first test deletes three of them for good, so fewer would not
// do.
class inKARNBaseCommandSequenceTest : public ::testing::Test {
protected:
    inKARNBaseCommandSequenceTest() {
        builder.Build();
        for (int i = 0; i < 4; ++i) squares.push_back(builder.Rectangle(0, PMRect(10 + 60 * i, 10, 60 + 60 * i, 60)));
    }

    // The document as text, so that two states can be compared as a whole and not just by the item
    // deleted.
    std::string dump() const { return docfixture::DumpDocument(builder.GetDataBase()); }

    // Deletes through a command, so that the work belongs to the sequence open at the time and can
    // be undone with it. ASSERT_EQ needs a function that returns void.
    static void remove(const UIDRef& item) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteCmdBoss));
        cmd->SetItemList(UIDList(item));
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
    }

    // Declared before the builder, so the session is constructed first and destroyed last, around
    // the document's life.
    docfixture::DocumentSession env;
    docfixture::DocumentBuilder builder;
    std::vector<UIDRef> squares;
};

}  // namespace

TEST_F(inKARNBaseCommandSequenceTest, OnlyAnAbortableSequenceWithoutNormalEndUndoesItsWork) {
    const struct {
        bool abortable;
        bool normalEnd;
        bool kept;
    } cases[] = {
        {true, false, false},
        {true, true, true},
        {false, false, true},
        {false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "abortable " << c.abortable << ", normalEnd " << c.normalEnd);
        const std::string before = dump();
        const UIDRef square(builder.GetDataBase(), squares.back().GetUID());
        {
            // The sequence ends with this scope. Its destructor decides whether the deletion
            // stays, so the checks on the outcome come after the closing brace.
            inKARNBaseCommandSequence sequence(PMString("0xa7a00kKARNLogicGeneralCmdKey"), c.abortable);
            remove(square);
            if (c.normalEnd) sequence.normalEnd();
            EXPECT_FALSE(square.ExistsInDB());
        }
        EXPECT_EQ(square.ExistsInDB(), !c.kept);
        if (c.kept) {
            EXPECT_NE(dump(), before);
            // This square is gone for good, so the next case has to take another one.
            squares.pop_back();
        } else {
            EXPECT_EQ(dump(), before);
        }
        // The processor must have no sequence left open, whichever way this one ended.
        EXPECT_EQ(env.GetSession().GetCommandProcessor().GetSequenceDepth(), 0);
    }
}

TEST_F(inKARNBaseCommandSequenceTest, MarksCountFromZeroAndStayAfterARollback) {
    {
        inKARNBaseCommandSequence plain(PMString("0xa7a00kKARNLogicGeneralCmdKey"), false);
        // A sequence that is not abortable hands out no marks and answers -1 each time.
        EXPECT_EQ(plain.markRollbackState(), -1);
        EXPECT_EQ(plain.markRollbackState(), -1);
        plain.rollback(0);
    }
    const std::string start = dump();
    inKARNBaseCommandSequence sequence(PMString("0xa7a00kKARNLogicTableRefCmdKey"), true);
    // Mark n is set before squares[n] is deleted, so returning to mark 1 brings back squares 1 and
    // 2 and leaves square 0 deleted.
    EXPECT_EQ(sequence.markRollbackState(), 0);
    remove(squares[0]);
    const std::string afterFirst = dump();
    EXPECT_EQ(sequence.markRollbackState(), 1);
    remove(squares[1]);
    EXPECT_EQ(sequence.markRollbackState(), 2);
    remove(squares[2]);
    const std::string afterThird = dump();

    // No mark 5 exists, so the document stays as it is.
    sequence.rollback(5);
    EXPECT_EQ(dump(), afterThird);
    sequence.rollback(1);
    EXPECT_EQ(dump(), afterFirst);
    sequence.rollback(0);
    EXPECT_EQ(dump(), start);
    // Rolling back to 0 does not restart the count: marks 0 to 2 were given out, and the next is
    // 3.
    EXPECT_EQ(sequence.markRollbackState(), 3);

    sequence.normalEnd();
    // No mark is added after the normal end, so 3 comes back again and not 4.
    EXPECT_EQ(sequence.markRollbackState(), 3);
}

TEST(inKARNBaseCommandSequenceWithoutHost, ARefusedSequenceIsAssertedAndDoesNothing) {
    // The sequence is destroyed inside the lambda, so whatever its destructor logs is captured
    // too. No fixture is used, so there is no session to begin a sequence in.
    const std::string logged = loggedWhile([] {
        inKARNBaseCommandSequence sequence(PMString("0xa7a00kKARNLogicGeneralCmdKey"), true);
        EXPECT_EQ(sequence.markRollbackState(), -1);
        sequence.rollback(0);
        sequence.normalEnd();
    });
    EXPECT_NE(logged.find("fAbortSequence"), std::string::npos) << logged;
}

}  // namespace inkarnbasecommandsequencetest
