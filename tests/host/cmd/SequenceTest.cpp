/*
 * Checks command sequences on real databases: begin, nest, mark, roll back, end and abort, each
 * judged by the values left behind, the sequence depth and the undo history. Work goes through
 * SetValue and other commands on objects in doc and other, and the processor groups it under the
 * open sequences. Two storage styles are covered: values kept as whole images, and StepValue,
 * whose changes are recorded one by one and counted in gSteps. Tests that use StepValue register
 * its class with the model before making objects of it.
 */
#include "tests/host/cmd/CommandTestSupport.h"

#include "host/cmd/ErrorUtils.h"
#include "host/core/SlotChange.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sequencetest {

using namespace cmdtest;

namespace {
using HostSequences = CommandFixture;

// A dialog holds one while it is open: however it lets go, what ran inside goes, unless kept.
TEST_F(HostSequences, AnOwnedSequenceAbortsWhenLetGoOrDestroyedAndKeepsWhenKept) {
    SetValue(Item(), 1);
    const size_t undoBefore = processor.GetUndoDepth(&doc);
    {
        // The inner scope makes the destructor do the release, with no call to Abort or Keep, so
        // the value 2 must fall back to 1 at the closing brace.
        CmdUtils::AbortableSequenceHolder held;
        ASSERT_TRUE(held.Begin(PMString("0xa7b00kinKARNUIDBUDialogTitleKey")));
        SetValue(Item(), 2);
        EXPECT_EQ(ValueOf(Item()), 2);
    }
    EXPECT_EQ(ValueOf(Item()), 1) << "destroyed";
    CmdUtils::AbortableSequenceHolder held;
    ASSERT_TRUE(held.Begin(PMString("first")));
    SetValue(Item(), 3);
    // Begin on a holder that still has a sequence aborts that one before opening the next, so 3 is
    // gone before any work is done under the second.
    ASSERT_TRUE(held.Begin(PMString("second")));
    EXPECT_EQ(ValueOf(Item()), 1) << "beginning again lets go of the first";
    SetValue(Item(), 4);
    held.Abort();
    EXPECT_FALSE(held.IsHeld());
    EXPECT_EQ(ValueOf(Item()), 1) << "let go";
    // A second Abort on a holder that has already let go must do nothing, neither changing the
    // value nor closing some other sequence.
    held.Abort();
    EXPECT_EQ(processor.GetUndoDepth(&doc), undoBefore) << "nothing aborted leaves no undo step";
    ASSERT_TRUE(held.Begin(PMString("kept")));
    SetValue(Item(), 5);
    held.Keep();
    EXPECT_EQ(ValueOf(Item()), 5);
    EXPECT_EQ(processor.GetSequenceDepth(), 0);
}

TEST_F(HostSequences, AbortRestoresEveryChangeIdentitiesIncluded) {
    SetValue(Item(), 1);
    // Made outside any sequence, so this object belongs to the state the abort has to return to,
    // and its later deletion has to be reversed.
    const UID second = doc.NewUID(kItemClass);
    // Whole snapshots are compared, not single values, so a leftover object or a lost one in
    // either database would show up as well as a wrong number.
    const DatabaseSnapshot docBefore = doc.TakeSnapshot();
    const DatabaseSnapshot otherBefore = other.TakeSnapshot();
    const size_t undoBefore = processor.GetUndoDepth(&doc);

    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    seq->SetName(PMString("0xa7a00kinKARNLogicStringKeyUpdateCmd"));
    SetValue(Item(), 2);
    SetValue(OtherItem(), 3);
    Run(kDeleteItemsCmd, UIDList(UIDRef(&doc, second)), 0);
    InterfacePtr<ICommand> made = Make(kNewItemCmd, UIDList(&doc), 4);
    CmdUtils::ProcessCommand(made);
    // The command hands back the UID of the object it made through its data, so this can be read
    // once the command has been processed.
    const UID created(static_cast<uint32_t>(DataOf(made)));
    ASSERT_EQ(doc.GetClass(created), kItemClass);
    // One abort has to reverse four kinds of work at once: a changed value, a change in a second
    // database, a deletion and a creation.
    CmdUtils::AbortCommandSequence(seq);

    EXPECT_EQ(doc.TakeSnapshot(), docBefore);
    EXPECT_EQ(other.TakeSnapshot(), otherBefore);
    EXPECT_EQ(doc.GetClass(second), kItemClass) << "the deleted object is back under its UID";
    EXPECT_EQ(doc.GetClass(created), kInvalidClass);
    EXPECT_EQ(processor.GetUndoDepth(&doc), undoBefore) << "an aborted sequence leaves no undo step";
    EXPECT_EQ(processor.GetSequenceDepth(), 0);
}

TEST_F(HostSequences, NormalEndKeepsTheWorkAsOneNamedUndoStep) {
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    seq->SetName(PMString("0xa7a00kKARNLogicGeneralCmdKey"));
    SetValue(Item(), 2);
    SetValue(Item(), 3);
    CmdUtils::EndCommandSequence(seq);
    EXPECT_EQ(ValueOf(Item()), 3);
    // Both SetValue calls fall inside the sequence, so they give one step, not two, and it carries
    // the sequence's name instead of a command's.
    EXPECT_EQ(processor.GetUndoDepth(&doc), 1u);
    EXPECT_EQ(processor.GetUndoName(&doc).GetUTF8String(), "0xa7a00kKARNLogicGeneralCmdKey");
}

TEST_F(HostSequences, NestedSequencesUndoExactlyWhatTheyHold) {
    struct Case {
        const char* what;
        bool innerAbortable;
        bool abortInner;
        bool abortOuter;
        int32_t expected;
    };
    // The outer sequence writes 1 and the inner one 2. Aborting the inner returns to 1, aborting
    // the outer returns to 0 even after the inner was ended normally, and keeping both leaves 2. A
    // plain inner sequence gives its work up to the outer abort in the same way.
    const Case cases[] = {
        {"inner aborted, outer kept", true, true, false, 1},
        {"inner kept, outer aborted", true, false, true, 0},
        {"plain inner, outer aborted", false, false, true, 0},
        {"both kept", true, false, false, 2},
    };
    for (const Case& c : cases) {
        // Each row needs the same starting value, because the row before may have left 1 or 2
        // behind.
        SetValue(Item(), 0);
        IAbortableCmdSeq* outer = CmdUtils::BeginAbortableCmdSeq();
        SetValue(Item(), 1);
        ICommandSequence* inner = c.innerAbortable ? CmdUtils::BeginAbortableCmdSeq() : CmdUtils::BeginCommandSequence();
        SetValue(Item(), 2);
        // The cast down is valid because abortInner is set just in a row whose inner sequence was
        // begun as abortable; a new row has to keep to that.
        if (c.abortInner)
            CmdUtils::AbortCommandSequence(static_cast<IAbortableCmdSeq*>(inner));
        else
            CmdUtils::EndCommandSequence(inner);
        if (c.abortOuter)
            CmdUtils::AbortCommandSequence(outer);
        else
            CmdUtils::EndCommandSequence(outer);
        EXPECT_EQ(ValueOf(Item()), c.expected) << c.what;
        EXPECT_EQ(processor.GetSequenceDepth(), 0) << c.what;
    }
}

TEST_F(HostSequences, APlainSequenceKeepsItsWork) {
    ICommandSequence* seq = CmdUtils::BeginCommandSequence();
    SetValue(Item(), 6);
    CmdUtils::EndCommandSequence(seq);
    EXPECT_EQ(ValueOf(Item()), 6);
    EXPECT_EQ(processor.GetUndoDepth(&doc), 1u);
}

TEST_F(HostSequences, MarkThenRollbackReturnsToTheMark) {
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    SetValue(Item(), 1);
    const SequenceMark first = CmdUtils::SetSequenceMark(seq);
    ASSERT_TRUE(first);
    // Marks are numbered from 0 within their sequence, so the three set in this test get 0, 1 and
    // 2.
    EXPECT_EQ(first->index, 0u);
    SetValue(Item(), 2);
    SetValue(OtherItem(), 20);  // first changed after the mark
    const SequenceMark second = CmdUtils::SetSequenceMark(seq);
    EXPECT_EQ(second->index, 1u);
    SetValue(Item(), 3);

    // This goes back past the second mark as well: Item falls from 3 to 1, and the other
    // database's item, untouched before the mark, returns to 0.
    EXPECT_TRUE(processor.RollBackCommandSequence(seq, first));
    EXPECT_EQ(ValueOf(Item()), 1);
    EXPECT_EQ(ValueOf(OtherItem()), 0);
    // Marks stay after a rollback; the next one follows them.
    EXPECT_EQ(CmdUtils::SetSequenceMark(seq)->index, 2u);
    // The second mark is later than the state just restored, so this rollback goes forward: Item
    // from 1 to 2 and the other item from 0 to 20. The sequence therefore has to keep what it
    // needs to rebuild a later mark even after rolling back behind it.
    EXPECT_TRUE(processor.RollBackCommandSequence(seq, second));
    EXPECT_EQ(ValueOf(Item()), 2);
    EXPECT_EQ(ValueOf(OtherItem()), 20);

    SetValue(Item(), 4);
    CmdUtils::EndCommandSequence(seq);
    EXPECT_EQ(ValueOf(Item()), 4) << "the work after the rollback stays";
}

// A value whose every change is recorded as the change itself, as text edits are, and which
// counts how often a change is made or taken back on it.
int gSteps = 0;
class StepValue : public HostPersistImpl<ITestValue> {
public:
    using HostPersistImpl<ITestValue>::HostPersistImpl;
    int32_t Get() const override { return fValue; }
    // The change is stored as a difference, so it has to be worked out from the value at the time
    // of the call: going from 1 to 10 records +9. Set leaves fValue alone, and the new value
    // arrives through Apply.
    void Set(int32_t value) override { MakeChange(std::make_shared<const Step>(value - fValue)); }
    void ReadWrite(IPMStream* stream, ImplementationID) override { stream->XferInt32(fValue); }

private:
    struct Step final : SlotChange {
        explicit Step(int32_t by) : fBy(by) {}
        // Forward adds the difference and backward subtracts it, so the changes give the right
        // value when they are applied in order and taken back in reverse order. Both directions
        // count in gSteps, which lets a test measure the cost of a rollback.
        void Apply(HostPersistent& slot, bool forward) const override {
            ++gSteps;
            static_cast<StepValue&>(slot).fValue += forward ? fBy : -fBy;
        }
        int32_t fBy;
    };
    int32_t fValue = 0;
};
constexpr ImplementationID kStepValueImpl{0x7E40};
constexpr ClassID kStepClass{0x7E40};

// A step tried again and again, each try rolled back to the same mark, as a placement that
// keeps ending beyond its page is: every rollback takes back about what the first did, not
// twice what the one before it did, whether or not each try sets a mark of its own; the
// sequence kept is still one undo step from its start to its end.
TEST_F(HostSequences, RollbacksOfARetriedStepToOneMarkCostAboutTheSameEach) {
    // The class is declared in this file, so the shared fixture does not know it and it has to be
    // registered before NewUID can make one.
    model.RegisterImplementation(kStepValueImpl, "kStepValueImpl", &MakeImplementation<StepValue>);
    model.RegisterClass({kStepClass, kInvalidClass, "kStepClass", {{IID_ITESTVALUE, kStepValueImpl}}});
    for (const bool markInEachTry : {false, true}) {
        SCOPED_TRACE(markInEachTry ? "each try sets a mark" : "no mark in the tries");
        // A new object for each pass starts at 0, which the Undo check at the end of the loop
        // relies on; the first pass leaves its own object at 5.
        const UIDRef stepped(&doc, doc.NewUID(kStepClass));
        IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
        SetValue(stepped, 1);
        const SequenceMark mark = CmdUtils::SetSequenceMark(seq);
        SequenceMark inTry;
        std::vector<int> costs;
        for (int32_t attempt = 0; attempt < 12; ++attempt) {
            // Each try makes two changes, for instance 1 to 10 and 10 to 100 in the first, and
            // when a mark is set it falls between them.
            SetValue(stepped, 10 + attempt);
            if (markInEachTry)
                inTry = CmdUtils::SetSequenceMark(seq);
            SetValue(stepped, 100 + attempt);
            // Reset right before the rollback, so that the cost holds the steps of the rollback
            // and not those made by the two SetValue calls.
            gSteps = 0;
            ASSERT_TRUE(processor.RollBackCommandSequence(seq, mark));
            costs.push_back(gSteps);
            ASSERT_EQ(ValueOf(stepped), 1) << "attempt " << attempt;
        }
        ASSERT_EQ(costs.size(), 12u);
        // The bound is relative: if the first rollback takes 2 steps, the twelfth may take up to
        // 4. A history that grew with each rollback would go far past that within twelve tries.
        EXPECT_LE(costs.back(), 2 * costs.front()) << "steps taken back by the first rollback: " << costs.front()
                                                  << ", by the last: " << costs.back();
        if (markInEachTry) {
            // A mark set after the one rolled back to still gives its state back.
            ASSERT_TRUE(processor.RollBackCommandSequence(seq, inTry));
            // inTry is the mark of the last try, where attempt is 11, set after the value became
            // 21 and before it became 111.
            EXPECT_EQ(ValueOf(stepped), 10 + 11);
        }
        SetValue(stepped, 5);
        CmdUtils::EndCommandSequence(seq);
        EXPECT_EQ(ValueOf(stepped), 5) << "the work after the rollbacks stays";
        // The sequence began with the value at 0, so a single Undo goes from 5 to 0 without
        // stopping at the marked 1 or at a value from the tries, and Redo goes straight back to 5.
        ASSERT_TRUE(processor.Undo(&doc));
        EXPECT_EQ(ValueOf(stepped), 0);
        ASSERT_TRUE(processor.Redo(&doc));
        EXPECT_EQ(ValueOf(stepped), 5);
    }
}

// Work that was all taken back inside a sequence leaves the user's undo history as it was, its
// Redo included, whether the values are kept as images or as changes of their own; work that
// stays makes exactly one step. Each case starts at 1 with a step undone (Redo offered).
TEST_F(HostSequences, ASequenceWhoseWorkWasAllTakenBackAddsNoStepAndKeepsRedo) {
    model.RegisterImplementation(kStepValueImpl, "kStepValueImpl", &MakeImplementation<StepValue>);
    model.RegisterClass({kStepClass, kInvalidClass, "kStepClass", {{IID_ITESTVALUE, kStepValueImpl}}});
    // Each row opens and closes its own sequences and gets the fixture as an argument, since its
    // lambda captures nothing. The value 1 in expected also tells the loop which checks to make,
    // so work that stays has to end on another number.
    struct Case {
        const char* what;
        std::function<void(CommandFixture&, UIDRef)> run;
        int32_t expected;  // the value afterwards; 1 when nothing may stay
    };
    const Case cases[] = {
        {"an inner abortable sequence rolled back to its mark, the outer ended",
         [](CommandFixture&, UIDRef value) {
             // The context ends its sequence when the lambda returns, after the inner one was
             // ended by hand, so the depth is back to 0 when the loop checks it.
             CmdUtils::SequenceContext outer;
             IAbortableCmdSeq* inner = CmdUtils::BeginAbortableCmdSeq();
             const SequenceMark mark = CmdUtils::SetSequenceMark(inner);
             SetValueOf(value, 7);
             SetValueOf(value, 8);
             CmdUtils::RollBackCommandSequence(inner, mark);
             CmdUtils::EndCommandSequence(inner);
         },
         1},
        {"an inner abortable sequence aborted, the outer ended",
         [](CommandFixture&, UIDRef value) {
             ICommandSequence* outer = CmdUtils::BeginCommandSequence();
             IAbortableCmdSeq* inner = CmdUtils::BeginAbortableCmdSeq();
             SetValueOf(value, 7);
             CmdUtils::AbortCommandSequence(inner);
             CmdUtils::EndCommandSequence(outer);
         },
         1},
        {"a failed command inside a sequence",
         [](CommandFixture& fixture, UIDRef value) {
             CmdUtils::SequenceContext outer;
             // The failing command is undone on its own while the outer sequence stays open, which
             // leaves that sequence with nothing to record.
             EXPECT_NE(fixture.RunOn(kFailingCmd, value, 7), kSuccess);
             // The caller reads the failure and resets it, as the plug-ins do.
             ErrorUtils::ResetGlobalErrorCode();
         },
         1},
        {"two nested rollbacks and an abort",
         [](CommandFixture&, UIDRef value) {
             IAbortableCmdSeq* outer = CmdUtils::BeginAbortableCmdSeq();
             const SequenceMark start = CmdUtils::SetSequenceMark(outer);
             SetValueOf(value, 4);
             IAbortableCmdSeq* inner = CmdUtils::BeginAbortableCmdSeq();
             const SequenceMark mark = CmdUtils::SetSequenceMark(inner);
             SetValueOf(value, 5);
             CmdUtils::RollBackCommandSequence(inner, mark);
             CmdUtils::AbortCommandSequence(inner);
             // The value goes 1, 4, 5, then back to 4 with the inner rollback. The inner abort
             // finds nothing left, and this rollback takes away the 4, so the outer sequence ends
             // normally but empty.
             CmdUtils::RollBackCommandSequence(outer, start);
             CmdUtils::EndCommandSequence(outer);
         },
         1},
        {"a rollback then work that stays",
         [](CommandFixture&, UIDRef value) {
             CmdUtils::SequenceContext outer;
             IAbortableCmdSeq* inner = CmdUtils::BeginAbortableCmdSeq();
             const SequenceMark mark = CmdUtils::SetSequenceMark(inner);
             SetValueOf(value, 7);
             CmdUtils::RollBackCommandSequence(inner, mark);
             // Written after the rollback took 7 back to 1, so the sequence holds one lasting
             // change, from 1 to 9, and Undo returns to 1.
             SetValueOf(value, 9);
             CmdUtils::EndCommandSequence(inner);
         },
         9},
    };
    for (const bool asChanges : {false, true}) {
        const UIDRef value = asChanges ? UIDRef(&doc, doc.NewUID(kStepClass)) : Item();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (asChanges ? ", kept as changes" : ", kept as images"));
            // The rows share one value and one history. Clearing it and then setting 1 and 2 gives
            // two steps, and the Undo leaves one step to undo and one to redo. Setting 1 is a true
            // change in each row, because the row before it ended on 2.
            processor.ClearUndoHistory(&doc);
            SetValue(value, 1);
            SetValue(value, 2);
            ASSERT_TRUE(processor.Undo(&doc));
            ASSERT_EQ(ValueOf(value), 1);
            const size_t depth = processor.GetUndoDepth(&doc);

            c.run(*this, value);

            ASSERT_EQ(processor.GetSequenceDepth(), 0);
            EXPECT_EQ(ValueOf(value), c.expected);
            if (c.expected == 1) {
                EXPECT_EQ(processor.GetUndoDepth(&doc), depth) << "no step for nothing";
                EXPECT_TRUE(processor.CanRedo(&doc)) << "Redo kept";
                // Running the Redo shows that the kept step still fits the current state: it takes
                // the value from 1 to 2.
                ASSERT_TRUE(processor.Redo(&doc));
                EXPECT_EQ(ValueOf(value), 2);
            } else {
                EXPECT_EQ(processor.GetUndoDepth(&doc), depth + 1) << "one step";
                EXPECT_FALSE(processor.CanRedo(&doc));
                ASSERT_TRUE(processor.Undo(&doc));
                EXPECT_EQ(ValueOf(value), 1) << "one Undo takes it all back";
            }
        }
    }
}

// An inner sequence begun after the outer one's mark did all its work after that mark: once the
// outer one is rolled back to it, the inner one holds nothing, and aborting it puts nothing
// back, neither its own work nor what the outer one did before the inner one began; so also
// when the inner one began right after the mark, nothing run between them.
TEST_F(HostSequences, AnInnerSequenceAbortedAfterAnOuterRollbackPutsNothingBack) {
    model.RegisterImplementation(kStepValueImpl, "kStepValueImpl", &MakeImplementation<StepValue>);
    model.RegisterClass({kStepClass, kInvalidClass, "kStepClass", {{IID_ITESTVALUE, kStepValueImpl}}});
    // Both storage styles are run with and without work between the mark and the start of the
    // inner sequence, since the inner one's start equals the mark in one case and lies after it in
    // the other.
    const struct {
        bool workBeforeInner;
        bool asChanges;
    } runs[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const auto& [workBeforeInner, asChanges] : runs) {
        SCOPED_TRACE(std::string(workBeforeInner ? "work before the inner one" : "the inner one right after the mark") +
                     (asChanges ? ", kept as changes" : ", kept as images"));
        const UIDRef value = asChanges ? UIDRef(&doc, doc.NewUID(kStepClass)) : Item();
        SetValue(value, 1);
        // Read after the value was set to 1, because that call may or may not add a step: Item can
        // already be at 1 from an earlier run.
        const size_t depth = processor.GetUndoDepth(&doc);
        IAbortableCmdSeq* outer = CmdUtils::BeginAbortableCmdSeq();
        const SequenceMark mark = CmdUtils::SetSequenceMark(outer);
        // With this write the inner sequence begins at 3. An abort that put back its starting
        // state would leave 3 where the outer rollback had already restored 1.
        if (workBeforeInner)
            SetValue(value, 3);
        IAbortableCmdSeq* inner = CmdUtils::BeginAbortableCmdSeq();
        SetValue(value, 5);
        ASSERT_TRUE(processor.RollBackCommandSequence(outer, mark));
        ASSERT_EQ(ValueOf(value), 1);
        // Counting begins after the outer rollback, so a StepValue change applied by the abort
        // would show. For Item the count stays 0 in any case, and the value check is the one that
        // matters.
        gSteps = 0;
        CmdUtils::AbortCommandSequence(inner);
        EXPECT_EQ(ValueOf(value), 1) << "the rollback's work stays";
        EXPECT_EQ(gSteps, 0) << "the inner one holds nothing to take back";
        // The outer sequence is still open and usable after the inner abort; its one step runs
        // from 1 to 6.
        SetValue(value, 6);
        CmdUtils::EndCommandSequence(outer);
        EXPECT_EQ(ValueOf(value), 6);
        EXPECT_EQ(processor.GetUndoDepth(&doc), depth + 1);
        ASSERT_TRUE(processor.Undo(&doc));
        EXPECT_EQ(ValueOf(value), 1);
    }
}

TEST_F(HostSequences, ARollbackRemovesObjectsMadeAfterTheMarkAndAnAbortStillRestoresTheStart) {
    SetValue(Item(), 1);
    const DatabaseSnapshot start = doc.TakeSnapshot();
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    SetValue(Item(), 2);
    const SequenceMark mark = CmdUtils::SetSequenceMark(seq);
    // The new object and the value 3 both come after the mark, so the rollback has to remove the
    // one and return the other to 2.
    InterfacePtr<ICommand> made = Make(kNewItemCmd, UIDList(&doc), 5);
    CmdUtils::ProcessCommand(made);
    const UIDRef created(&doc, UID(static_cast<uint32_t>(DataOf(made))));
    SetValue(Item(), 3);
    ASSERT_TRUE(processor.RollBackCommandSequence(seq, mark));
    EXPECT_FALSE(created.ExistsInDB());
    EXPECT_EQ(ValueOf(Item()), 2);
    // The abort goes further back than the mark, to the value 1 from before the sequence, and the
    // earlier rollback must not have lost what that needs.
    CmdUtils::AbortCommandSequence(seq);
    EXPECT_EQ(doc.TakeSnapshot(), start);
}

TEST_F(HostSequences, MarksOfOtherSequencesOrEndedOnesAreRefused) {
    IAbortableCmdSeq* outer = CmdUtils::BeginAbortableCmdSeq();
    const SequenceMark outerMark = CmdUtils::SetSequenceMark(outer);
    IAbortableCmdSeq* inner = CmdUtils::BeginAbortableCmdSeq();
    SetValue(Item(), 5);
    // A mark is tied to the sequence that set it: the outer one's mark is refused for the inner
    // sequence, as is a null mark, and the value 5 is left alone.
    EXPECT_FALSE(processor.RollBackCommandSequence(inner, outerMark));
    EXPECT_FALSE(processor.RollBackCommandSequence(inner, nullptr));
    CmdUtils::EndCommandSequence(inner);
    EXPECT_FALSE(CmdUtils::SetSequenceMark(inner)) << "the sequence is gone";
    CmdUtils::EndCommandSequence(outer);
    EXPECT_EQ(ValueOf(Item()), 5);
}

TEST_F(HostSequences, EndingAnOuterSequenceEndsTheOpenInnerOnesFirst) {
    IAbortableCmdSeq* outer = CmdUtils::BeginAbortableCmdSeq();
    IAbortableCmdSeq* inner = CmdUtils::BeginAbortableCmdSeq();
    SetValue(Item(), 7);
    // Both sequences close here, the inner one first, and their work becomes a single step
    // although the inner one was never ended by its owner.
    CmdUtils::EndCommandSequence(outer);
    EXPECT_EQ(processor.GetSequenceDepth(), 0);
    EXPECT_EQ(processor.GetUndoDepth(&doc), 1u);
    // The inner one's owner ends it later; that changes nothing.
    CmdUtils::AbortCommandSequence(inner);
    EXPECT_EQ(ValueOf(Item()), 7);
}

TEST_F(HostSequences, ADatabaseDestroyedInsideAnOpenSequenceIsForgotten) {
    auto transient = std::make_unique<Database>(model, "transient");
    processor.Attach(*transient);
    const UID uid = transient->NewUID(kItemClass);
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    SetValue(UIDRef(transient.get(), uid), 3);
    SetValue(Item(), 3);
    // Set after both changes, so the rollback to it has no value to take back and still has to
    // succeed with one of the two databases gone.
    const SequenceMark mark = CmdUtils::SetSequenceMark(seq);
    // The open sequence has recorded a change in this database. From here on the rollback and the
    // abort must pass over it, while Item still returns to 0.
    transient.reset();
    EXPECT_TRUE(processor.RollBackCommandSequence(seq, mark));
    CmdUtils::AbortCommandSequence(seq);
    EXPECT_EQ(ValueOf(Item()), 0);
}

TEST_F(HostSequences, ASequenceContextIsAPlainSequenceForItsScope) {
    {
        // Declared before the context, which takes its address, so the name outlives the sequence:
        // locals are destroyed in reverse order.
        const PMString name("0xa7a00kKARNLogicGeneralCmdKey");
        CmdUtils::SequenceContext context(&name);
        EXPECT_EQ(processor.GetSequenceDepth(), 1);
        SetValue(Item(), 9);
    }
    EXPECT_EQ(processor.GetSequenceDepth(), 0);
    EXPECT_EQ(processor.GetUndoName(&doc).GetUTF8String(), "0xa7a00kKARNLogicGeneralCmdKey");
}
}  // namespace

}  // namespace sequencetest
