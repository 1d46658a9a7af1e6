/*
 * Checks the undo history that finished commands and sequences leave behind: Undo and Redo on each
 * database, the UIDs of objects that go and come back, and the names the steps carry. Each
 * database has its own history, and a new command drops the steps waiting to be redone. The name
 * tests install a small string table for their lifetime, because a step keeps the name it was
 * given and is translated when shown.
 */
#include "host/core/StringTranslator.h"
#include "tests/host/cmd/CommandTestSupport.h"

#include <map>
#include <string>

namespace undotest {

using namespace cmdtest;

namespace {
using HostUndo = CommandFixture;

TEST_F(HostUndo, UndoAndRedoOfADeletedObject) {
    SetValue(Item(), 42);
    InterfacePtr<ITestName>(Item(), IID_ITESTNAME)->Set(u"kept");  // outside commands: part of the state
    EXPECT_EQ(Run(kDeleteItemsCmd, UIDList(Item()), 0), kSuccess);
    EXPECT_FALSE(Item().ExistsInDB());
    // No sequence is open, so the step takes its name from the command itself.
    EXPECT_EQ(processor.GetUndoName(&doc).GetUTF8String(), "kDeleteItemsCmdKey");

    ASSERT_TRUE(processor.Undo(&doc));
    EXPECT_EQ(doc.GetClass(item), kItemClass);
    EXPECT_EQ(ValueOf(Item()), 42);
    EXPECT_EQ(InterfacePtr<ITestName>(Item(), IID_ITESTNAME)->Get(), u"kept");
    // The deleted object was the root of the document, so Undo has to restore that link along with
    // the object and its data.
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
    // Two steps are left to undo after the Redo, and this one makes three; the undone change to 3
    // can no longer be reached.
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
    // Made while the undone object is absent. If it were given that object's UID, the Redo that
    // follows would find the place taken.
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
    // Points at an entry inside the first step. If growth copied the step, its changes would be
    // stored anew at another address, so an equal pointer at the end shows that they stayed put.
    const ChangeEntry* firstChange = &history.undo.front().changes.front();
    for (int step = 0; step < 4096; ++step)
        history.undo.push_back(UndoStep{PMString("next"), UID(1), UID(1), ChangeList(1)});
    ASSERT_EQ(history.undo.size(), 4097u);
    EXPECT_EQ(&history.undo.front().changes.front(), firstChange);
}
// The string tables as a session installs them, with the texts a row needs.
class Tables : public StringTranslator {
public:
    // Installing the table returns the one in use before, which the destructor puts back, so
    // tables have to be released in the reverse order of their creation. fTexts is declared before
    // fPrevious and is therefore filled before the table becomes current.
    Tables() : fPrevious(SetCurrent(this)) {}
    ~Tables() override { SetCurrent(fPrevious); }
    // A key that is not in the table returns false and leaves the caller's text untouched.
    bool Lookup(const std::string& key, std::u16string& text) const override {
        const auto found = fTexts.find(key);
        if (found == fTexts.end()) return false;
        text = found->second;
        return true;
    }

private:
    std::map<std::string, std::u16string> fTexts = {{"0xa7a00kKARNLogicGeneralCmdKey", u"inKARN Change"},
                                                   {"kSetValueCmdKey", u"Set Value"}};
    const StringTranslator* fPrevious;
};

// A step's name as it was set, and as the Edit menu shows it after "Undo" and "Redo".
struct NamedStep {
    const char* given;
    bool translatable;
    const char* shown;
};

class ShownStepNames : public CommandFixture, public ::testing::WithParamInterface<NamedStep> {
protected:
    // Built after the fixture and destroyed before it, so the table is current for the whole test
    // body and gone afterwards.
    Tables tables;
};

TEST_P(ShownStepNames, AKeyShowsItsTextATextItselfAndAKeyWithoutATextNothing) {
    const NamedStep& row = GetParam();
    {
        const PMString name(std::string_view(row.given), row.translatable);
        // The sequence ends with this block, and its step reaches the history at that point, so
        // the names are read after the brace. The sequence's name wins over that of the SetValue
        // command inside it.
        CmdUtils::SequenceContext step(&name);
        ASSERT_EQ(SetValue(Item(), 7), kSuccess);
    }
    // The history keeps the name it was given: a key stays a key.
    EXPECT_EQ(processor.GetUndoName(&doc).GetUTF8String(), row.given);
    EXPECT_EQ(processor.GetShownUndoName(&doc).GetUTF8String(), row.shown);
    ASSERT_TRUE(processor.Undo(&doc));
    EXPECT_EQ(processor.GetShownRedoName(&doc).GetUTF8String(), row.shown);
}

// The rows differ in the form of the name: keys with a text show it, plain wording shows itself
// whether or not it is marked translatable, and key forms without a text show nothing, also with
// 0X in capitals. Tests are named by row number, Row0 to Row8, since the names hold spaces that a
// test name may not.
INSTANTIATE_TEST_SUITE_P(
    Names, ShownStepNames,
    ::testing::Values(NamedStep{"0xa7a00kKARNLogicGeneralCmdKey", true, "inKARN Change"},
                      NamedStep{"kSetValueCmdKey", true, "Set Value"},
                      NamedStep{"Place Product", false, "Place Product"},
                      NamedStep{"Paginate", true, "Paginate"},
                      NamedStep{"0xa7a00kinKARNLogicStringKeyNoTextCmd", true, ""},
                      NamedStep{"0XA7A00kKARNLogicNoTextCmdKey", true, ""},
                      NamedStep{"kNoTextCmdKey", true, ""},
                      // Given as a text that is not one: the key form is still no name to show.
                      NamedStep{"0xa7a00kKARNLogicNoTextCmdKey", false, ""},
                      NamedStep{"", true, ""}),
    [](const ::testing::TestParamInfo<NamedStep>& info) { return "Row" + std::to_string(info.index); });

}  // namespace

}  // namespace undotest
