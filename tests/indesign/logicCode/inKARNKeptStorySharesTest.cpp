// The shares of a threaded story's frames kept from one composition while its frames are
// rewritten last first: after an edit in a later frame, a frame before it gets what the host
// would answer, from the kept composition when the edit cannot move its end and from a new
// composition when it can.

#include "host/cmd/CmdUtils.h"
#include "host/layout/Composer.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/TextIDs.h"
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

class KeptStoryShares : public logictest::LogicDocumentFixture, public testing::WithParamInterface<SharesCase> {
protected:
    KeptStoryShares() { builder.PageSize(400, 600).Pages(1).Build(); }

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

}  // namespace

}  // namespace inkarnkeptstorysharestest
