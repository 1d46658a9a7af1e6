// Importing server text into a story: plainly with one insert, or as tagged text through the
// placeholder, a temporary story and the export preferences, and what every failure leaves.

#include "host/core/HostObject.h"
#include "host/doc/DocQuery.h"
#include "host/cmd/ICommandInterceptor.h"
#include "host/session/UserInteraction.h"
#include "host/text/IAttributeStrand.h"
#include "host/text/ITaggedText.h"
#include "host/text/ITextModel.h"
#include "indesign/logicCode/IinKARNTextImportData.h"
#include "indesign/logicCode/inKARNImportText.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/CommandHook.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace inkarnpageitembasetexthelperimporttest {

using logictest::LogicDocumentFixture;
using ::testing::HasSubstr;

namespace {

// One class serves both to set and to restore the preferences, so the tests tell the two apart by
// order and number in the records, not by class.
constexpr ClassID kExportPrefsCmd = kinKARNSetTTExportPrefsCmdBoss;
const PMRect kFrame(10, 10, 400, 300);


// After an import the tests look at the story, the preferences in the workspace and the list of
// processed commands. beforeCommand reaches into the middle of an import, to change a command's
// data or to arm a failure that must not strike earlier.
class inKARNPageItemBaseTextHelperImportTest : public LogicDocumentFixture {
protected:
    inKARNPageItemBaseTextHelperImportTest() {
        builder.Build();
        // The values in force before an import, other than the ones an export sets.
        InterfacePtr<ITaggedTextExportPrefs> prefs = preferences();
        // Written through the interface and not by a command, so this preparation adds no
        // preferences command to the records that tests count.
        prefs->SetEncoding(ITaggedTextExportPrefs::kEncodingUnicode);
        prefs->SetTagForm(ITaggedTextExportPrefs::kVerboseTags);
    }

    UIDRef frameWith(const std::string& content) {
        const UIDRef frame = text.TextFrame(0, kFrame, content);
        EXPECT_EQ(text.GetLastError(), "");
        return frame;
    }
    std::string storyOf(const UIDRef& frame) { return docfixture::StoryText(text.Story(frame)); }

    InterfacePtr<ITaggedTextExportPrefs> preferences() {
        return Query<ITaggedTextExportPrefs>(session->GetWorkspaceRef());
    }
    // Encoding and tag form in force.
    std::pair<int32_t, int32_t> preferencesNow() {
        InterfacePtr<ITaggedTextExportPrefs> prefs = preferences();
        return {prefs->GetEncoding(), prefs->GetTagForm()};
    }
    static constexpr std::pair<int32_t, int32_t> kBefore{ITaggedTextExportPrefs::kEncodingUnicode,
                                                         ITaggedTextExportPrefs::kVerboseTags};

    // strandClass picks the kind of style: kCharAttrStrandBoss for character styles,
    // kParaAttrStrandBoss for paragraph styles. The frame needs a story with that strand, as both
    // pointers are used straight away.
    UID styleAt(const UIDRef& frame, ClassID strandClass, TextIndex index) {
        InterfacePtr<ITextModel> model = Query<ITextModel>(text.Story(frame));
        InterfacePtr<IAttributeStrand> strand(model->QueryStrand(strandClass));
        return strand->GetStyleUID(index);
    }

    // Runs the action before the first command of the class that is processed from now on.
    void beforeCommand(ClassID cls, std::function<void(ICommand*)> action) {
        fClass = cls;
        fAction = std::move(action);
        // One hook serves the whole test. A later call just replaces the class and the action,
        // which the callback reads from the fixture's fields each time.
        if (fHook) return;
        fHook = std::make_unique<logictest::CommandHook>(session->GetObjectModel(), processor(), [this](ICommand* cmd) {
            if (fAction && cmd->GetHostObject()->GetClass() == fClass) {
                // Moved out and cleared before it runs, so that a command of the same class issued
                // by the action finds nothing to call and cannot recurse. The explicit null is
                // needed because a moved-from std::function is left in an unspecified state.
                const std::function<void(ICommand*)> once = std::move(fAction);
                fAction = nullptr;
                once(cmd);
            }
            // Tells the processor to go on with the command as usual: the action adds to its
            // processing and does not replace it.
            return ICommandInterceptor::kCmdNotHandled;
        });
    }

    // Takes the number of records noted before the step under test, so the list starts with that
    // step's first command. It is empty if the step processed none.
    std::vector<ClassID> processedClasses(size_t from) {
        std::vector<ClassID> classes;
        const CommandRecords& records = processor().GetProcessedCommands();
        for (size_t i = from; i < records.size(); ++i) classes.push_back(records[i].cls);
        return classes;
    }

private:
    ClassID fClass;
    std::function<void(ICommand*)> fAction;
    // Declared last and therefore destroyed first, while the class and the action that its
    // callback reads still exist.
    std::unique_ptr<logictest::CommandHook> fHook;
};

TEST_F(inKARNPageItemBaseTextHelperImportTest, AnEmptyTextImportsNothingAndLeavesTheLengthAlone) {
    const UIDRef frame = frameWith("0123456789");
    inKARNPageItemTextHelper helper(frame);
    const size_t commands = processor().GetProcessedCommands().size();
    // A conspicuous start value shows whether the length is written at all. Here a success leaves
    // it alone, so a caller has to initialise it and cannot rely on true for a valid length.
    unsigned long length = 77;
    EXPECT_TRUE(helper.textImportSequence(3, L"", false, length));
    EXPECT_EQ(length, 77u);
    EXPECT_EQ(storyOf(frame), "0123456789\\r");
    EXPECT_EQ(processor().GetProcessedCommands().size(), commands);
}

TEST_F(inKARNPageItemBaseTextHelperImportTest, APlainOrUntaggedTextIsInsertedWithOneCommand) {
    const struct {
        const char* what;
        const wchar_t* text;
        bool plain;
        const char* story;
        // Counts characters in the story, not in the input. The escaped text has 13: three escapes
        // lose their backslash and CR LF becomes a single return, which leaves 9. Tags inserted
        // plainly count in full, 11 + 1 + 9 = 21.
        unsigned long length;
    } cases[] = {
        {"an ordinary text", L"abc", false, "012abc3456789\\r", 3},
        {"escapes are undone in a text without tags", L"a\\\\b\\<c\\>d\r\ne", false,
         "012a\\b<c>d\\re3456789\\r", 9},
        {"a tagged text asked for plainly", L"<cstyle:Em>z<cstyle:>", true,
         "012<cstyle:Em>z<cstyle:>3456789\\r", 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = frameWith("0123456789");
        inKARNPageItemTextHelper helper(frame);
        const size_t commands = processor().GetProcessedCommands().size();
        unsigned long length = 0;
        EXPECT_TRUE(helper.textImportSequence(3, c.text, c.plain, length));
        EXPECT_EQ(storyOf(frame), c.story);
        EXPECT_EQ(length, c.length);
        // Comparing the whole list rules out more than a second insert: had the text gone the
        // tagged way, its preferences commands would show here.
        EXPECT_EQ(processedClasses(commands), std::vector<ClassID>{kInsertTextCmdBoss});
    }
}

TEST_F(inKARNPageItemBaseTextHelperImportTest, AFailingInsertOfAPlainTextIsFalse) {
    const UIDRef frame = frameWith("0123456789");
    inKARNPageItemTextHelper helper(frame);
    // Armed after the frame is filled, so it meets the import's own insert. The command can still
    // be made and fails when processed.
    processor().FailNextCommand(kInsertTextCmdBoss, kFailure, PMString("refused"));
    unsigned long length = 0;
    loggedWhile([&] { EXPECT_FALSE(helper.textImportSequence(3, L"abc", false, length)); });
    EXPECT_EQ(storyOf(frame), "0123456789\\r");
}

TEST_F(inKARNPageItemBaseTextHelperImportTest, WithoutTheStorysCommandInterfaceNothingIsImported) {
    const UIDRef frame = frameWith("0123456789");
    const UIDRef story = text.Story(frame);
    // The interface stays hidden for the rest of the test, so both calls below meet the gap, the
    // plain one and the tagged one.
    story.GetDataBase()->GetObject(story.GetUID())->HideInterface(IID_ITEXTMODELCMDS);
    inKARNPageItemTextHelper helper(frame);
    unsigned long length = 5;
    const std::string logged = loggedWhile([&] {
        EXPECT_FALSE(helper.textImportSequence(3, L"abc", false, length));
        EXPECT_FALSE(helper.textImportSequence(3, L"<cstyle:Em>z<cstyle:>", false, length));
    });
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(storyOf(frame), "0123456789\\r");
    EXPECT_THAT(logged, HasSubstr("textModelCmds"));
    EXPECT_EQ(preferencesNow(), kBefore);
}

TEST_F(inKARNPageItemBaseTextHelperImportTest, ATaggedValueLandsAtTheIndexWithItsFormattingAndNoPlaceholder) {
    // The name has to match the one in the tag below, since the test recognises the applied style
    // by this style's UID.
    const UIDRef emphasis = text.CharacterStyle("Em");
    const struct {
        // The ten digits take 0 to 9 and the final return sits at 10, so the cases cover the
        // middle and both ends: at 0 nothing precedes the value, at 10 just the return follows it.
        long index;
        const char* story;
    } cases[] = {
        {3, "012bold3456789\\r"},
        {0, "bold0123456789\\r"},
        {10, "0123456789bold\\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.index);
        const UIDRef frame = frameWith("0123456789");
        inKARNPageItemTextHelper helper(frame);
        unsigned long length = 0;
        EXPECT_TRUE(helper.textImportSequence(c.index, L"<cstyle:Em>bold<cstyle:>", false, length));
        EXPECT_EQ(storyOf(frame), c.story);
        // An ASSERT, because the checks below count on four inserted characters; with another
        // length they would look at the wrong ones.
        ASSERT_EQ(length, 4u);
        for (TextIndex i = c.index; i < c.index + 4; ++i)
            EXPECT_EQ(styleAt(frame, kCharAttrStrandBoss, i), emphasis.GetUID()) << "at " << i;
        // The style must not spill over to either neighbour. At index 0 there is no character
        // before the value, so the left side is skipped there.
        if (c.index > 0) {
            EXPECT_NE(styleAt(frame, kCharAttrStrandBoss, c.index - 1), emphasis.GetUID());
        }
        EXPECT_NE(styleAt(frame, kCharAttrStrandBoss, c.index + 4), emphasis.GetUID());
        EXPECT_EQ(preferencesNow(), kBefore);
    }
}

TEST_F(inKARNPageItemBaseTextHelperImportTest, TheServerTextsParagraphStylesAreApplied) {
    const UIDRef head = text.ParagraphStyle("Head");
    const UIDRef body = text.ParagraphStyle("Body");
    const UIDRef frame = frameWith("one\rtwo");
    inKARNPageItemTextHelper helper(frame);
    unsigned long length = 0;
    // "one" and its return take 0 to 3. From 4 on come "Title" and its return, up to 9, and "Text
    // " with its space, 10 to 14, which makes the length 6 + 5 = 11. The imported text ends
    // without a return, so "two" joins its last paragraph.
    EXPECT_TRUE(helper.textImportSequence(4, L"<pstyle:Head>Title\r<pstyle:Body>Text ", false, length));
    EXPECT_EQ(storyOf(frame), "one\\rTitle\\rText two\\r");
    EXPECT_EQ(length, 11u);
    // Index 4 is the first letter of "Title" and 10 that of "Text". Index 0 lies in the paragraph
    // before, which must not take on the imported style.
    EXPECT_EQ(styleAt(frame, kParaAttrStrandBoss, 4), head.GetUID());
    EXPECT_EQ(styleAt(frame, kParaAttrStrandBoss, 10), body.GetUID());
    EXPECT_NE(styleAt(frame, kParaAttrStrandBoss, 0), head.GetUID());
}

TEST_F(inKARNPageItemBaseTextHelperImportTest, ATaggedImportHidesProgressBarsFromTheSetPreferencesToItsEnd) {
    const UIDRef frame = frameWith("0123456789");
    inKARNPageItemTextHelper helper(frame);
    // Cleared after the frame is filled, so that the list of commands and the counts in the
    // suppression record both begin with this import.
    session->ClearRecords();
    unsigned long length = 0;
    ASSERT_TRUE(helper.textImportSequence(3, L"<cstyle:Em>bold<cstyle:>", false, length));
    const std::vector<ProgressSuppressionRecord>& suppressions =
        session->GetUserInteraction().GetProgressSuppressions();
    ASSERT_EQ(suppressions.size(), 1u);
    ASSERT_TRUE(suppressions[0].ended);
    const std::vector<ClassID> classes = processedClasses(0);
    // These two checks guard the indexing below, where the first count is used less one and both
    // serve as bounds of a slice.
    ASSERT_GE(suppressions[0].commandsBefore, 1u);
    ASSERT_LE(suppressions[0].commandsAfter, classes.size());
    EXPECT_EQ(classes[suppressions[0].commandsBefore - 1], kExportPrefsCmd) << "it begins after the set-mode command";
    // The counts say how many commands had been processed when the suppression began and when it
    // ended, so this half-open slice holds the ones that ran while it lasted.
    const std::vector<ClassID> inside(classes.begin() + static_cast<long>(suppressions[0].commandsBefore),
                                      classes.begin() + static_cast<long>(suppressions[0].commandsAfter));
    EXPECT_THAT(inside, ::testing::Contains(kinKARNTextImportCmdBoss));
    EXPECT_THAT(inside, ::testing::Contains(kExportPrefsCmd)) << "the restore happens while it lasts";
}

TEST_F(inKARNPageItemBaseTextHelperImportTest, AFailingTextImportCommandLeavesStoryAndPreferencesAsBefore) {
    const UIDRef frame = frameWith("0123456789");
    inKARNPageItemTextHelper helper(frame);
    processor().FailNextCommand(kinKARNTextImportCmdBoss, kFailure, PMString("refused"));
    const size_t commands = processor().GetProcessedCommands().size();
    // Has to be 9 afterwards as well: a failed import does not write the length.
    unsigned long length = 9;
    const std::string logged =
        loggedWhile([&] { EXPECT_FALSE(helper.textImportSequence(3, L"<cstyle:Em>bold<cstyle:>", false, length)); });
    EXPECT_EQ(storyOf(frame), "0123456789\\r");
    EXPECT_EQ(length, 9u);
    EXPECT_EQ(preferencesNow(), kBefore);
    EXPECT_THAT(logged, HasSubstr("Process Command failed"));
    const std::vector<ClassID> classes = processedClasses(commands);
    // Guards the call of back() below, which is undefined on an empty vector.
    ASSERT_FALSE(classes.empty());
    EXPECT_EQ(classes.back(), kExportPrefsCmd) << "the preferences are restored before the import is undone";
}

TEST_F(inKARNPageItemBaseTextHelperImportTest, AnImportThatStopsEarlyStillRestoresThePreferences) {
    const struct {
        const char* what;
        // A refused class cannot be created at all. That is another way out of the import than in
        // the test above, where the command is made and then fails.
        ClassID refused;
        const char* reported;
    } cases[] = {
        {"no text-import command", kinKARNTextImportCmdBoss, "importCmd"},
        {"no insert command for the placeholder", kInsertTextCmdBoss, "insertCmd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = frameWith("0123456789");
        inKARNPageItemTextHelper helper(frame);
        const size_t commands = processor().GetProcessedCommands().size();
        // Armed after the frame is filled and the count taken, so that it meets the import. The
        // preferences commands are of another class and go through.
        processor().RefuseNextCreation(c.refused);
        unsigned long length = 0;
        const std::string logged = loggedWhile(
            [&] { EXPECT_FALSE(helper.textImportSequence(3, L"<cstyle:Em>bold<cstyle:>", false, length)); });
        EXPECT_THAT(logged, HasSubstr(c.reported));
        EXPECT_EQ(storyOf(frame), "0123456789\\r");
        EXPECT_EQ(preferencesNow(), kBefore);
        const std::vector<ClassID> classes = processedClasses(commands);
        // An exact count, as one alone would mean that the preferences were set and left that way.
        EXPECT_EQ(std::count(classes.begin(), classes.end(), kExportPrefsCmd), 2) << "set, then restored";
    }
}

TEST_F(inKARNPageItemBaseTextHelperImportTest, AFailingSetOfThePreferencesImportsNothing) {
    const UIDRef frame = frameWith("0123456789");
    inKARNPageItemTextHelper helper(frame);
    // The first preferences command of an import is the one that sets them, so the import ends
    // before it has touched the story and has nothing to restore.
    processor().FailNextCommand(kExportPrefsCmd, kFailure, PMString("refused"));
    unsigned long length = 0;
    loggedWhile([&] { EXPECT_FALSE(helper.textImportSequence(3, L"<cstyle:Em>bold<cstyle:>", false, length)); });
    EXPECT_EQ(storyOf(frame), "0123456789\\r");
    EXPECT_EQ(preferencesNow(), kBefore);
    // The suppression begins after the set-mode command has succeeded, so a failed set must leave
    // no record of one.
    EXPECT_TRUE(session->GetUserInteraction().GetProgressSuppressions().empty());
}

TEST_F(inKARNPageItemBaseTextHelperImportTest, ASuccessfulImportStaysWhenTheRestoreCommandCannotBeMade) {
    const UIDRef frame = frameWith("0123456789");
    inKARNPageItemTextHelper helper(frame);
    // The set-mode command is made by now; the next one made is the restore.
    beforeCommand(kinKARNTextImportCmdBoss, [this](ICommand*) { processor().RefuseNextCreation(kExportPrefsCmd); });
    unsigned long length = 0;
    // Kept outside the lambda because loggedWhile returns the log and not the result of the
    // import.
    bool result = false;
    const std::string logged =
        loggedWhile([&] { result = helper.textImportSequence(3, L"<cstyle:Em>bold<cstyle:>", false, length); });
    // The missing restore is logged but does not turn a finished import into a failure: text and
    // length are those of an ordinary success.
    EXPECT_TRUE(result);
    EXPECT_EQ(storyOf(frame), "012bold3456789\\r");
    EXPECT_EQ(length, 4u);
    EXPECT_THAT(logged, HasSubstr("prefsCmd2"));
}

TEST_F(inKARNPageItemBaseTextHelperImportTest, AnImportThatYieldsNothingStillRemovesThePlaceholder) {
    const UIDRef frame = frameWith("0123456789");
    inKARNPageItemTextHelper helper(frame);
    // The temporary story gets nothing but its final return.
    beforeCommand(kinKARNTextImportCmdBoss, [](ICommand* cmd) {
        // The hook runs before the command is carried out but after its data has been filled in.
        // set() takes the text and the destination together, so the current destination is handed
        // back and the text alone changes.
        InterfacePtr<IinKARNTextImportData> data(cmd, IID_IINKARNTEXTIMPORTDATA);
        data->set(L"<UNICODE-MAC>\r\n", data->getDest());
    });
    unsigned long length = 9;
    EXPECT_TRUE(helper.textImportSequence(3, L"<cstyle:Em>bold<cstyle:>", false, length));
    EXPECT_EQ(storyOf(frame), "0123456789\\r");
    // An empty server text leaves the length alone, but an import that ran and brought nothing
    // writes 0 over the 9.
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(preferencesNow(), kBefore);
}

}  // namespace

}  // namespace inkarnpageitembasetexthelperimporttest
