// Editing a story through the shared text adapter: deleting, replacing and duplicating
// ranges, copying into another frame, paragraph styles across a deleted paragraph.

#include "host/core/HostObject.h"
#include "host/doc/DocQuery.h"
#include "host/text/IAttributeStrand.h"
#include "host/text/ITextModel.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace inkarnpageitembasetexthelpereditingtest {

using logictest::LogicDocumentFixture;
using ::testing::HasSubstr;

namespace {

// The two frames share their left and right edges but not their height: this one ends at 200 and
// the other starts at 300, so they don't overlap.
const PMRect kFrame(10, 10, 300, 200);
const PMRect kOtherFrame(10, 300, 300, 500);

// The document is built in the constructor, and googletest makes a new fixture object for each
// test, so no test sees the edits of another.
class inKARNPageItemBaseTextHelperEditingTest : public LogicDocumentFixture {
protected:
    inKARNPageItemBaseTextHelperEditingTest() { builder.Build(); }

    UIDRef frameWith(const std::string& content, const PMRect& rect = kFrame) {
        const UIDRef frame = text.TextFrame(0, rect, content);
        EXPECT_EQ(text.GetLastError(), "");
        return frame;
    }
    // The story comes back in a printable form: a return as a backslash and "r", an element's
    // markers as braces. Expected texts therefore contain "\\r", although it is one character in
    // the story.
    std::string storyOf(const UIDRef& frame) { return docfixture::StoryText(text.Story(frame)); }

    // Reads the style from the story's paragraph attributes, so it shows what the host holds.
    // Model and strand aren't checked for null, so the frame must have a story.
    UID paragraphStyleAt(const UIDRef& frame, TextIndex index) {
        InterfacePtr<ITextModel> model = Query<ITextModel>(text.Story(frame));
        InterfacePtr<IAttributeStrand> strand(model->QueryStrand(kParaAttrStrandBoss));
        return strand->GetStyleUID(index);
    }
};

// The end isn't part of the range: [2, 5) removes "234" and leaves "0156789". [0, 10) removes all
// ten digits but not the closing return at index 10.
TEST_F(inKARNPageItemBaseTextHelperEditingTest, DeleteTextDeletesHalfOpenRangesAndRefusesReversedOnes) {
    const struct {
        long start;
        long end;
        bool result;
        const char* story;
    } cases[] = {
        {5, 5, true, "0123456789\\r"},
        {5, 4, false, "0123456789\\r"},
        {2, 5, true, "0156789\\r"},
        {0, 10, true, "\\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.start << ", " << c.end << ")");
        // Each case gets a new frame, so its indexes refer to the full ten digits.
        const UIDRef frame = frameWith("0123456789");
        inKARNPageItemTextHelper helper(frame);
        const size_t commands = processor().GetProcessedCommands().size();
        EXPECT_EQ(helper.deleteText(c.start, c.end), c.result);
        EXPECT_EQ(storyOf(frame), c.story);
        // An empty range answers true and a reversed one false, yet neither may send a command to
        // the host.
        if (!c.result || c.start == c.end) {
            EXPECT_EQ(processor().GetProcessedCommands().size(), commands) << "no command for nothing to do";
        }
    }
}

TEST_F(inKARNPageItemBaseTextHelperEditingTest, DuplicateTextCopiesOnlyToAPositionOutsideTheRange) {
    const struct {
        long at;
        bool result;
        const char* story;
    } cases[] = {
        {1, true, "0234123456789\\r"}, {2, false, "0123456789\\r"}, {3, false, "0123456789\\r"},
        {4, false, "0123456789\\r"},   {5, false, "0123456789\\r"}, {6, true, "0123452346789\\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.at);
        const UIDRef frame = frameWith("0123456789");
        inKARNPageItemTextHelper helper(frame);
        // The range [2, 5) is "234". At 1 it goes in behind "0", at 6 behind "5". Positions 2 to 5
        // are refused, both edges included.
        EXPECT_EQ(helper.duplicateText(2, 5, c.at), c.result);
        EXPECT_EQ(storyOf(frame), c.story);
    }
    const UIDRef frame = frameWith("0123456789");
    inKARNPageItemTextHelper helper(frame);
    // Position 8 would be allowed, so only the empty range can be the reason for the refusal.
    EXPECT_FALSE(helper.duplicateText(5, 5, 8)) << "an empty range";
    EXPECT_EQ(storyOf(frame), "0123456789\\r");
}

TEST_F(inKARNPageItemBaseTextHelperEditingTest, ReplaceTextPutsTheTextInPlaceOfTheRange) {
    const struct {
        const char* what;
        const wchar_t* replacement;
        long start;
        long end;
        bool result;
        const char* story;
    } cases[] = {
        {"a start beyond the last index", L"ab", 11, 12, false, "0123456789\\r"},
        {"an empty text only deletes", L"", 2, 5, true, "0156789\\r"},
        {"a text replaces", L"ab", 2, 5, true, "01ab56789\\r"},
        {"a longer text replaces", L"abcdefg", 2, 5, true, "01abcdefg56789\\r"},
        {"at the last index", L"ab", 10, 10, true, "0123456789ab\\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = frameWith("0123456789");
        inKARNPageItemTextHelper helper(frame);
        // The ten digits and the closing return make 10 the last index. A start of 10 still
        // inserts before that return, while 11 is refused before anything is deleted.
        EXPECT_EQ(helper.replaceText(c.replacement, c.start, c.end), c.result);
        EXPECT_EQ(storyOf(frame), c.story);
    }
}

TEST_F(inKARNPageItemBaseTextHelperEditingTest, AWhollyDeletedParagraphHandsTheFollowingParagraphItsStyle) {
    const UIDRef first = text.ParagraphStyle("First");
    const UIDRef second = text.ParagraphStyle("Second");
    // "x\r{aaa}\rbbb\r": the paragraph "{aaa}" in First, "bbb" in Second. Deleting
    // "aaa}\r" leaves only the element's start marker of the paragraph, which goes with its
    // twin; the host keeps the format of the paragraph whose start stays.
    const auto styled = [&] {
        const UIDRef frame = frameWith("x\raaa\rbbb");
        const UIDRef story = text.Story(frame);
        // Tagging puts two marker characters into the story, at 2 and 6. The ranges below count
        // them: the first paragraph is [2, 8), the second [8, 12).
        text.Tag(story, 2, 5, "Para");
        EXPECT_TRUE(text.ApplyParagraphStyle(story, 2, 8, first));
        EXPECT_TRUE(text.ApplyParagraphStyle(story, 8, 12, second));
        EXPECT_EQ(storyOf(frame), "x\\r{aaa}\\rbbb\\r");
        return frame;
    };

    // The control run without the adjustment. It shows that the host alone would leave "bbb" in
    // First, so the second run really tests something.
    const UIDRef plain = styled();
    inKARNPageItemTextHelper plainHelper(plain);
    ASSERT_TRUE(plainHelper.deleteText(3, 8));
    ASSERT_EQ(storyOf(plain), "x\\rbbb\\r");
    ASSERT_EQ(paragraphStyleAt(plain, 2), first.GetUID()) << "without the adjustment bbb would lose its style";

    const UIDRef adjusted = styled();
    inKARNPageItemTextHelper helper(adjusted);
    // Has to run before the deletion, while the following paragraph can still be found by its
    // index. It gives the paragraph at 2 the style Second, so the start that stays already carries
    // the right one.
    helper.adjustRangeForDelete(3, 8);
    EXPECT_EQ(paragraphStyleAt(adjusted, 2), second.GetUID());
    ASSERT_TRUE(helper.deleteText(3, 8));
    EXPECT_EQ(storyOf(adjusted), "x\\rbbb\\r");
    EXPECT_EQ(paragraphStyleAt(adjusted, 2), second.GetUID());

    // A deletion that keeps text of the paragraph, ends inside it, or starts the story
    // changes no style.
    for (const auto& [start, end] : {std::pair<long, long>{4, 8}, {3, 7}, {0, 3}}) {
        // [4, 8) keeps the first "a", [3, 7) stops before the return at 7, and [0, 3) begins at
        // the start of the story. Only the adjustment runs here, nothing is deleted.
        SCOPED_TRACE(testing::Message() << "[" << start << ", " << end << ")");
        const UIDRef frame = styled();
        inKARNPageItemTextHelper kept(frame);
        kept.adjustRangeForDelete(start, end);
        EXPECT_EQ(paragraphStyleAt(frame, 3), first.GetUID());
    }
}

TEST_F(inKARNPageItemBaseTextHelperEditingTest, CopyRangeIntoPastesIntoTheOtherFramesStory) {
    const UIDRef source = frameWith("hello world");
    const UIDRef target = frameWith("ABC", kOtherFrame);
    inKARNPageItemTextHelper from(source);
    inKARNPageItemTextHelper to(target);

    // [6, 11) is "world", and position 1 in the target lies between "A" and "B". The source keeps
    // its text.
    from.copyRangeInto(&to, 6, 11, 1);
    EXPECT_EQ(storyOf(target), "AworldBC\\r");
    EXPECT_EQ(storyOf(source), "hello world\\r");

    // The method returns nothing, so only the unchanged target can show that these calls did
    // nothing.
    from.copyRangeInto(&to, 3, 3, 0);
    from.copyRangeInto(nullptr, 0, 3, 0);
    EXPECT_EQ(storyOf(target), "AworldBC\\r") << "an empty range or no target copies nothing";
}

TEST_F(inKARNPageItemBaseTextHelperEditingTest, AFailedPasteIntoAnotherFrameLeavesItAsItWas) {
    const UIDRef source = frameWith("hello world");
    const UIDRef target = frameWith("ABC", kOtherFrame);
    inKARNPageItemTextHelper from(source);
    inKARNPageItemTextHelper to(target);
    processor().FailNextCommand(kPasteTextCmdBoss, kFailure, PMString("refused"));
    // With no return value, the failure shows only in the log and in the target's unchanged text.
    const std::string logged = loggedWhile([&] { from.copyRangeInto(&to, 0, 5, 1); });
    EXPECT_EQ(storyOf(target), "ABC\\r");
    EXPECT_THAT(logged, HasSubstr("Process Command failed"));
}

TEST_F(inKARNPageItemBaseTextHelperEditingTest, SetParaStyleAppliesAValidStyleToThePargraphAtTheIndex) {
    const UIDRef style = text.ParagraphStyle("Body");
    const UIDRef frame = frameWith("one\rtwo");
    inKARNPageItemTextHelper helper(frame);
    InterfacePtr<ITextModel> story(helper.getTextModel());
    const UID before = paragraphStyleAt(frame, 5);

    // An invalid style counts as nothing to do: the answer is true and the paragraph keeps its
    // style. A missing model, in contrast, answers false.
    EXPECT_TRUE(inKARNPageItemBaseTextHelper::setParaStyle(story, 5, kInvalidUID));
    EXPECT_EQ(paragraphStyleAt(frame, 5), before);
    EXPECT_TRUE(inKARNPageItemBaseTextHelper::setParaStyle(story, 5, style.GetUID()));
    // In "one\rtwo\r" the second paragraph runs from 4 to 7. Index 5 lies inside it, so checking
    // both ends shows that the whole paragraph was styled, its return included.
    EXPECT_EQ(paragraphStyleAt(frame, 4), style.GetUID());
    EXPECT_EQ(paragraphStyleAt(frame, 7), style.GetUID());
    EXPECT_NE(paragraphStyleAt(frame, 0), style.GetUID());
    EXPECT_FALSE(inKARNPageItemBaseTextHelper::setParaStyle(nullptr, 0, style.GetUID()));
}

TEST_F(inKARNPageItemBaseTextHelperEditingTest, WithoutTheStorysCommandInterfaceNothingChanges) {
    const UIDRef frame = frameWith("0123456789");
    const UIDRef story = text.Story(frame);
    // Hidden on the story object before the helper is made. The text model stays, so the text can
    // still be compared afterwards.
    story.GetDataBase()->GetObject(story.GetUID())->HideInterface(IID_ITEXTMODELCMDS);
    inKARNPageItemTextHelper helper(frame);
    std::string logged = loggedWhile([&] {
        EXPECT_FALSE(helper.deleteText(2, 5));
        EXPECT_FALSE(helper.duplicateText(2, 5, 7));
        EXPECT_FALSE(helper.insertText(L"plain", 3, true));
        EXPECT_FALSE(helper.insertText(L"<cstyle:Em>z<cstyle:>", 3, false));
        // A replacement must not stop halfway, with its range deleted and the new text absent.
        EXPECT_FALSE(helper.replaceText(L"ab", 2, 5));
    });
    EXPECT_EQ(storyOf(frame), "0123456789\\r");
    // Asks for at least one message naming the interface, not for one from each of the five calls.
    EXPECT_THAT(logged, HasSubstr("textModelCmds"));
}

}  // namespace

}  // namespace inkarnpageitembasetexthelpereditingtest
