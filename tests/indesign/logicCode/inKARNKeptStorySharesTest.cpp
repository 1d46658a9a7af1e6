// The shares of a threaded story's frames kept from one composition while its frames are
// rewritten last first: after an edit in a later frame, a frame before it gets what the host
// would answer, from the kept composition when the edit cannot move its end and from a new
// composition when it can.

#include "host/cmd/CmdUtils.h"
#include "host/layout/Composer.h"
#include "host/text/IFrameList.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/TextChars.h"
#include "host/text/TextIDs.h"
#include "indesign/logicCode/inKARNKeptStoryShares.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace inkarnkeptstorysharestest {

namespace {

struct SharesCase {
    const char* name;
    const char* content;
    int editedFrame;  // asks for its share, then edits
    long editStart;
    long editEnd;
    const wchar_t* replacement;
    int askingFrame;     // asks after the edit
    bool keptAnswers;    // the kept composition answers: nothing is composed
};

// Frames of one line of 28 characters.
const char* const kRunningText = "and so on and so on and so Waterproof and so on and so on and so on\r";
const char* const kLinesText = "and so on and so on and\rsecond line of text here\rthird line\rand so on\r";

const SharesCase kSharesCases[] = {
    // "and so on and so on and so " ends the first frame: the next word comes back when it is short.
    {"AWordStartingTheNextFrameShrinksOntoTheLineBefore", kRunningText, 1, 27, 37, L"n", 0, false},
    {"AWordStartingTheNextFrameGrows", kRunningText, 1, 27, 37, L"Waterproofing", 0, false},
    // The first frame ends at a return: only the height of the next line counts.
    {"TheWordsOfTheLineAfterAReturnChange", kLinesText, 1, 24, 30, L"2nd", 0, true},
    {"AnEditTwoFramesOnLeavesBothFramesBeforeIt", kLinesText, 2, 49, 54, L"3rd and so on and so on", 1, true},
    {"AnEditTwoFramesOnLeavesTheFirstFrame", kLinesText, 2, 49, 54, L"3rd and so on and so on", 0, true},
};

class KeptStorySharesFixture : public logictest::LogicDocumentFixture {
protected:
    KeptStorySharesFixture() { builder.PageSize(400, 600).Pages(1).Build(); }

    void threadedFrames(const std::string& content) {
        for (int i = 0; i < 3; ++i) {
            const double top = 20 + i * 30;
            frames.push_back(text.TextFrame(0, PMRect(20, top, 190, top + 16), i == 0 ? content : ""));
        }
        ASSERT_EQ(text.GetLastError(), "");
        ASSERT_TRUE(text.Thread(frames)) << text.GetLastError();
    }

    struct Range {
        long start = 0;
        long end = 0;
        long storyEnd = 0;
        bool operator==(const Range&) const = default;
        friend void PrintTo(const Range& range, std::ostream* out) {
            *out << range.start << "-" << range.end << " of " << range.storyEnd;
        }
    };

    static Range rangeOf(const inKARNPageItemTextHelper& helper) {
        Range range;
        helper.getTextRange(range.start, range.end, range.storyEnd);
        return range;
    }

    std::vector<UIDRef> frames;
};

class KeptStoryShares : public KeptStorySharesFixture, public testing::WithParamInterface<SharesCase> {};

TEST_P(KeptStoryShares, AFrameBeforeAnEditGetsWhatTheHostWouldAnswer) {
    const SharesCase& shares = GetParam();
    ASSERT_NO_FATAL_FAILURE(threadedFrames(shares.content));
    inKARNPageItemTextHelper edited(frames[static_cast<size_t>(shares.editedFrame)]);
    inKARNPageItemTextHelper asking(frames[static_cast<size_t>(shares.askingFrame)]);

    edited.keepStoryTextRanges(true);
    (void)rangeOf(edited);
    ASSERT_TRUE(edited.replaceText(shares.replacement, shares.editStart, shares.editEnd));
    const uint64_t before = Composer::GetCompositionCount();
    const Range kept = rangeOf(asking);
    const uint64_t composed = Composer::GetCompositionCount() - before;
    edited.keepStoryTextRanges(false);

    EXPECT_EQ(kept, rangeOf(asking)) << "the host's answer once the story is no longer kept";
    if (shares.keptAnswers) EXPECT_EQ(composed, 0u);
}

INSTANTIATE_TEST_SUITE_P(Edits, KeptStoryShares, testing::ValuesIn(kSharesCases),
                         [](const testing::TestParamInfo<SharesCase>& info) { return std::string(info.param.name); });

// The frame that asked may have edited its own text: its next question goes to the host, even
// when the text after its end is as it was. Tabs for spaces move nothing but the line's
// width.
TEST_F(KeptStoryShares, TheFrameThatEditedAsksTheHostAgain) {
    ASSERT_NO_FATAL_FAILURE(threadedFrames("and so on and so on and so Waterproof and so on and so on and so on\r"));
    inKARNPageItemTextHelper first(frames[0]);
    first.keepStoryTextRanges(true);
    ASSERT_EQ(rangeOf(first).end, 27);
    ASSERT_TRUE(first.replaceText(L"\tso\t", 3, 7));
    const Range kept = rangeOf(first);
    first.keepStoryTextRanges(false);
    EXPECT_EQ(kept, rangeOf(first));
    EXPECT_LT(kept.end, 27) << "the tabs take the room of the line's last word";
}

// A later frame asking while an earlier one walks gets the host's answer, and with it a new
// composition: the earlier frame, which asked before it and then edits, still goes to the host.
TEST_F(KeptStoryShares, ALaterFrameAskingInTheMiddleOfAnEarlierFramesWalkLeavesTheEarlierOneToTheHost) {
    ASSERT_NO_FATAL_FAILURE(threadedFrames("and so on and so on and so Waterproof and so on and so on and so on\r"));
    inKARNPageItemTextHelper first(frames[0]);
    inKARNPageItemTextHelper second(frames[1]);
    first.keepStoryTextRanges(true);
    ASSERT_EQ(rangeOf(first).end, 27);
    (void)rangeOf(second);
    ASSERT_TRUE(first.replaceText(L"\tso\t", 3, 7));
    const Range kept = rangeOf(first);
    first.keepStoryTextRanges(false);
    EXPECT_EQ(kept, rangeOf(first));
    EXPECT_LT(kept.end, 27) << "the tabs take the room of the line's last word";
}

// Runs of several formats before the frame's end: the kept answer reads the text after the end
// from where it read it when kept, and still costs no composition.
TEST_F(KeptStoryShares, RunsBeforeTheEndOfTheFrameAskingStillLetTheKeptCompositionAnswer) {
    ASSERT_NO_FATAL_FAILURE(threadedFrames(kLinesText));
    InterfacePtr<ITextModelCmds> commands = Query<ITextModelCmds>(text.Story(frames[0]));
    ASSERT_TRUE(commands);
    // Links change nothing of the layout, only the character runs.
    for (const TextIndex at : {4, 14, 30, 52}) {
        InterfacePtr<ICommand> link(commands->ApplyCmd(at, 2, TextAttributes({{kTextAttrHyperlinkBoss, 1.0 + at}}),
                                                       kCharAttrStrandBoss));
        ASSERT_EQ(CmdUtils::ProcessCommand(link), kSuccess);
    }
    inKARNPageItemTextHelper edited(frames[2]);
    inKARNPageItemTextHelper asking(frames[0]);
    edited.keepStoryTextRanges(true);
    (void)rangeOf(edited);
    ASSERT_TRUE(edited.replaceText(L"3rd and so on and so on", 49, 54));
    const uint64_t before = Composer::GetCompositionCount();
    const Range kept = rangeOf(asking);
    EXPECT_EQ(Composer::GetCompositionCount() - before, 0u);
    edited.keepStoryTextRanges(false);
    EXPECT_EQ(kept, rangeOf(asking));
}

// The paragraph after the first frame's end ("Waterproof and") runs into a table, placed
// after its lines: those lines alone decide where the first frame ends. An edit after the table
// leaves them, and the first frame is answered from the kept composition; an edit of them goes
// to the host, as the word that shrinks comes back onto the first frame's line.
struct TableWindowCase {
    const char* name;
    bool afterTable;  // the edit lies after the table, else it replaces "Waterproof"
    const wchar_t* replacement;
    bool keptAnswers;
};

class KeptStorySharesBeforeATable : public KeptStorySharesFixture,
                                    public testing::WithParamInterface<TableWindowCase> {};

TEST_P(KeptStorySharesBeforeATable, TheLinesBeforeTheTableDecideTheEndOfTheFrameBeforeThem) {
    const TableWindowCase& edit = GetParam();
    ASSERT_NO_FATAL_FAILURE(threadedFrames("and so on and so on and so Waterproof and\rand so on\r"));
    const UIDRef table = text.Table(text.Story(frames[0]), 41, 0, 1, 0, 1);
    ASSERT_FALSE(table.IsNull()) << text.GetLastError();
    ASSERT_EQ(rangeOf(inKARNPageItemTextHelper(frames[1])).start, 27);
    // The frame holding the edit asks first, as the frame whose walk edits does.
    inKARNPageItemTextHelper edited(frames[edit.afterTable ? 2 : 1]);
    inKARNPageItemTextHelper asking(frames[0]);
    edited.keepStoryTextRanges(true);
    const Range own = rangeOf(edited);
    const long start = edit.afterTable ? own.storyEnd - 3 : 27;
    const long end = edit.afterTable ? start + 2 : 37;
    ASSERT_LE(own.start, start) << "the edit lies in the editing frame's share";
    ASSERT_TRUE(edited.replaceText(edit.replacement, start, end));
    const uint64_t before = Composer::GetCompositionCount();
    const Range kept = rangeOf(asking);
    const uint64_t composed = Composer::GetCompositionCount() - before;
    edited.keepStoryTextRanges(false);
    EXPECT_EQ(kept, rangeOf(asking)) << "the host's answer once the story is no longer kept";
    EXPECT_EQ(composed, edit.keptAnswers ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, KeptStorySharesBeforeATable,
    testing::Values(TableWindowCase{"AfterTheTable", true, L"and so on and so on and so on", true},
                    TableWindowCase{"OfTheWordBeforeTheTable", false, L"n", false}),
    [](const testing::TestParamInfo<TableWindowCase>& info) { return std::string(info.param.name); });

// A thread of ten frames walked as an update walks it: last frame first, each frame asking
// for its share, editing its own text, and asking again after its edits (as a table look-up
// does), which the host answers and which keeps the shares again. Every share answered from
// what was kept is the one the host gives for the story as it is then.
struct FrameWalkEdit {
    const char* name;
    const char* inserted;  // put in after the frame's first character
    int32_t removed;       // then taken out after it
};

const FrameWalkEdit kFrameWalkEdits[] = {
    {"Grown", " and a long run of words that takes another line or two of the frame", 0},
    {"Shrunk", "", 6},
    {"GrownThenShrunk", " longer words", 9},
};

class KeptStorySharesWalk : public KeptStorySharesFixture, public testing::WithParamInterface<FrameWalkEdit> {
protected:
    static constexpr int kWalkFrames = 10;

    void longThread() {
        // Short paragraphs, and long ones that run on from frame to frame.
        std::string content;
        for (int line = 0; line < 2 * kWalkFrames; ++line) {
            content += "Line " + std::to_string(line);
            if (line % 3 == 1) content += " runs on with words and more words over the end of its frame";
            content += "\r";
        }
        for (int i = 0; i < kWalkFrames; ++i) {
            const double left = i < 5 ? 20 : 210;
            const double top = 20 + (i % 5) * 110;
            frames.push_back(text.TextFrame(0, PMRect(left, top, left + 180, top + 48), i == 0 ? content : ""));
        }
        ASSERT_EQ(text.GetLastError(), "");
        ASSERT_TRUE(text.Thread(frames)) << text.GetLastError();
        story = text.Story(frames.front());
        model = Query<ITextModel>(story);
        ASSERT_TRUE(model);
        list.reset(model->QueryFrameList());
        ASSERT_TRUE(list);
    }

    // The share the host gives now.
    inKARNKeptStoryShares::Share hostShare(int32_t index) const {
        inKARNKeptStoryShares::Share share;
        share.start = list->GetTextStart(index);
        share.storyEnd = share.end = model->TotalLength() - 1;
        if (share.start < share.storyEnd && index + 1 != list->GetFrameCount()) {
            share.end = share.start + list->GetTextSpan(index);
        }
        return share;
    }

    static ErrorCode process(ICommand* made) {
        InterfacePtr<ICommand> cmd(made);
        const ErrorCode code = CmdUtils::ProcessCommand(cmd);
        ErrorUtils::ResetGlobalErrorCode();
        return code;
    }

    UIDRef story;
    InterfacePtr<ITextModel> model;
    InterfacePtr<IFrameList> list;
};

TEST_P(KeptStorySharesWalk, EveryShareAnsweredFromWhatWasKeptIsTheHostsForTheStoryAsItIsThen) {
    ASSERT_NO_FATAL_FAILURE(longThread());
    ASSERT_EQ(list->GetFrameCount(), kWalkFrames);
    for (int32_t index = 0; index + 1 < kWalkFrames; ++index) ASSERT_GT(list->GetTextSpan(index), 0);
    const FrameWalkEdit& change = GetParam();
    inKARNKeptStoryShares::hold(story);
    int answered = 0;
    for (int32_t index = kWalkFrames - 1; index >= 0; --index) {
        if (const auto kept = inKARNKeptStoryShares::find(story, *model, *list, index)) {
            const inKARNKeptStoryShares::Share host = hostShare(index);
            EXPECT_EQ(kept->start, host.start) << "frame " << index;
            EXPECT_EQ(kept->end, host.end) << "frame " << index;
            EXPECT_EQ(kept->storyEnd, host.storyEnd) << "frame " << index;
            ++answered;
        } else {
            (void)hostShare(index);
            inKARNKeptStoryShares::keep(story, *model, *list, index);
        }
        const TextIndex at = list->GetTextStart(index) + 1;
        InterfacePtr<ITextModelCmds> cmds = QueryOn<ITextModelCmds>(model.get());
        ASSERT_TRUE(cmds);
        if (*change.inserted) ASSERT_EQ(process(cmds->InsertCmd(at, TextConvert::ToUTF16(TextConvert::FromUTF8(change.inserted)))), kSuccess);
        if (change.removed > 0) ASSERT_EQ(process(cmds->DeleteCmd(at, change.removed)), kSuccess);
        EXPECT_FALSE(inKARNKeptStoryShares::find(story, *model, *list, index)) << "a frame that edited asks the host";
        (void)hostShare(index);
        inKARNKeptStoryShares::keep(story, *model, *list, index);
    }
    inKARNKeptStoryShares::release(story, list.get());
    // The last frame asks first, when nothing is kept; every other one is answered from what
    // the frame after it kept, its own edits being all that changed since.
    EXPECT_EQ(answered, kWalkFrames - 1);
}

INSTANTIATE_TEST_SUITE_P(Edits, KeptStorySharesWalk, testing::ValuesIn(kFrameWalkEdits),
                         [](const testing::TestParamInfo<FrameWalkEdit>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace inkarnkeptstorysharestest
