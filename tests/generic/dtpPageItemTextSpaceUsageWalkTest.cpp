// The space-usage walk of a text frame over a plain-text story, whose tags are written as text:
// usage and overset records of a range, the tags-only walk, control characters, and a frame
// that cannot make a text iterator.

#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpRef.h"
#include "generic/dtpSpaceUsageModel.h"
#include "generic/dtpStringToKARN.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/TagTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dtppageitemtextspaceusagewalktest {

namespace {

using Model = dtpSpaceUsageModel;

// The ranges in the cases rest on these positions: the tab is at 1, the KARNREF tag runs from 3 to
// 42, cd from 42 to 44, KARNX from 44 to 52, and the story ends at 54. Changing the text shifts
// them.
const std::wstring kStory = L"a\tb<KARNREF A=\"A-x\" O=\"P-1\" OT=\"Product\"/>cd<KARNX/>ef";

// Turns each record into one comparable line: the type as a number, the attribute and object ids
// if the attribute id is set, then the text in quotes. The quotes keep an empty text visible, as
// in 1 A-x P-1 ''.
template <typename Record>
std::vector<std::wstring> describe(const std::vector<Record>& records) {
    std::vector<std::wstring> out;
    for (const Record& record : records) {
        std::wstring line = std::to_wstring(static_cast<int>(record.type));
        if (!record.attribute.id.empty()) line += L" " + record.attribute.id + L" " + record.object.objectID;
        out.push_back(line + L" '" + record.text + L"'");
    }
    return out;
}

// The story's tags are made by the text frame's own factory: "KARNX" is no tag's name.
class TagFrame : public tagtest::StoryFrame {
public:
    using StoryFrame::StoryFrame;
    std::unique_ptr<dtpRef> getRefHandler(std::unique_ptr<dtpKARNTextIterator>& iterator, bool& leftOut,
                                          dtpRef* parent) override {
        // The qualified name calls the base version directly; a plain getRefHandler here would
        // call this override again without end.
        return dtpPageItemText::getRefHandler(iterator, leftOut, parent);
    }
};

class NoIteratorFrame : public tagtest::StoryFrame {
public:
    using StoryFrame::StoryFrame;
    // Gives the walk a frame that has a story but nothing to step through it with.
    std::unique_ptr<dtpKARNTextIterator> createTextIterator() const override { return nullptr; }
};

}  // namespace

// The end of a range is exclusive. From 1 to 2 there is only the tab, whose text is empty once
// control characters are removed. From 3 to end - 4, which is 50, KARNX is cut after six
// characters and its start is recorded as plain text.
TEST(dtpPageItemTextSpaceUsageWalkTest, ARangeGivesRecordsOfItsRunsAndTags) {
    const TagFrame frame(kStory);
    const long end = static_cast<long>(kStory.size());
    const struct {
        const char* what;
        long from;
        long to;
        bool overset;
        bool tagsOnly;
        std::vector<std::wstring> usages;
        std::vector<std::wstring> oversets;
    } cases[] = {
        {"the whole story", 0, end, false, false,
         {L"0 'ab'", L"1 A-x P-1 ''", L"0 'cd'", L"0 '<KARNX/>'", L"0 'ef'"}, {}},
        {"tags only", 0, end, false, true, {L"1 A-x P-1 ''"}, {}},
        {"as overset", 0, end, true, false, {}, {L"0 'ab'", L"1 A-x P-1 ''", L"0 'cd'", L"0 '<KARNX/>'", L"0 'ef'"}},
        {"a run of nothing but a control character is kept as usage", 1, 2, false, false, {L"0 ''"}, {}},
        {"but not as overset", 1, 2, true, false, {}, {}},
        {"the range ends in a tag that is no reference", 3, end - 4, false, false,
         {L"1 A-x P-1 ''", L"0 'cd'", L"0 '<KARNX'"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Model::FrameInfo info;
        frame.getSpaceUsage(info, c.from, 0, c.to, c.overset, c.tagsOnly);
        // Both lists are compared in each case, so a record that lands in the wrong one fails too.
        EXPECT_EQ(describe(info.usages), c.usages);
        EXPECT_EQ(describe(info.oversets), c.oversets);
    }
}

TEST(dtpPageItemTextSpaceUsageWalkTest, ControlCharactersOtherThanLineEndsAreRemoved) {
    // The literal is split after \x01 because a hex escape takes in the hex digits that follow it,
    // and c is one. The tab, \x01 and the character cast from -5 are removed, while \n and \r
    // stay.
    std::wstring text = L"a\tb\x01" L"c\nd\re";
    text += static_cast<wchar_t>(-5);
    dtpStringToKARN::it().removeControlChars(text);
    EXPECT_EQ(text, L"abc\nd\re");
}

TEST(dtpPageItemTextSpaceUsageWalkTest, AFrameWithoutTextIteratorReportsItAndAddsNothing) {
    const NoIteratorFrame frame(kStory);
    Model::FrameInfo info;
    const std::string logged = loggedWhile([&] {
        frame.getSpaceUsage(info, 0, 0, 5, false, false);
        frame.getSpaceUsage(info, 0, 0, 5, true, false);
    });
    EXPECT_NE(logged.find("dtpPageItemText::getSpaceUsage can't get iter"), std::string::npos) << logged;
    EXPECT_TRUE(info.usages.empty());
    EXPECT_TRUE(info.oversets.empty());

    // Without a text adapter only the frame's own record is made.
    const dtpPageItemText bare;
    Model::FrameInfo own;
    bare.getSpaceUsage(own);
    EXPECT_TRUE(own.usages.empty());
}

}  // namespace dtppageitemtextspaceusagewalktest
