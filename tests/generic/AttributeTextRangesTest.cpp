/*
 * Checks how a text is cut into ranges as attribute values are found in it. A text starts as one
 * unrecognised range; each findAttributeValue call splits the unrecognised ranges around the value
 * and marks the matches with the attribute, so the order of calls decides what later values can
 * still match. The tests run such calls in sequence on one object and compare the whole list of
 * ranges through describe. Splitting and tracing are also tested on their own.
 */
#include "generic/AttributeTextRanges.h"

#include "tests/generic/LoggedOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace attributetextrangestest {

namespace {

// The ranges as "start-end:text" with "=attribute" for recognised ones, separated by "|".
std::wstring describe(const AttributeTextRanges& ranges) {
    // The end is exclusive: \"Name: \" at the start of a text is written 0-6, and the range after
    // it starts at 6.
    std::wstring out;
    for (const AttributeTextRanges::Range& range : ranges.getTextRanges()) {
        if (!out.empty()) out += L"|";
        out += std::to_wstring(range.start) + L"-" + std::to_wstring(range.end) + L":" + range.text;
        if (!range.attribID.empty()) out += L"=" + range.attribID.id;
    }
    return out;
}

}  // namespace

TEST(AttributeTextRangesTest, SplittingKeepsEveryOccurrenceAsAPieceOfItsOwn) {
    const struct {
        std::wstring text;
        std::wstring separator;
        std::vector<std::wstring> pieces;
    } cases[] = {
        {L"abcab", L"ab", {L"ab", L"c", L"ab"}},
        {L"xyz", L"ab", {}},
        {L"ab", L"ab", {L"ab"}},
        {L"abab", L"ab", {L"ab", L"ab"}},
        {L"Size: 42 mm", L"42", {L"Size: ", L"42", L" mm"}},
        {L"aaa", L"aa", {L"aa", L"a"}},
        {L"text", L"", {}},
    };
    // The scan goes on after the end of a match, so \"aaa\" cut by \"aa\" gives \"aa\" and \"a\",
    // without overlap. No match, or an empty separator, gives no pieces at all, not the whole text
    // as one piece.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + L" / " + c.separator);
        EXPECT_EQ(AttributeTextRanges::splitString(c.text, c.separator), c.pieces);
    }
}

TEST(AttributeTextRangesTest, AValueFoundSplitsOnlyTheUnrecognisedRanges) {
    AttributeTextRanges ranges(L"Name: Boot, Colour: Brown Boot");
    EXPECT_EQ(describe(ranges), L"0-30:Name: Boot, Colour: Brown Boot");

    // Both occurrences are marked in one call; the answer is false because \"Name: \" and \",
    // Colour: Brown \" still have no attribute.
    EXPECT_FALSE(ranges.findAttributeValue(L"Boot", dtpAttribID(L"A-Name")));
    EXPECT_EQ(describe(ranges), L"0-6:Name: |6-10:Boot=A-Name|10-26:, Colour: Brown |26-30:Boot=A-Name");

    // "Brown Boot" no longer occurs in an unrecognised range.
    EXPECT_FALSE(ranges.findAttributeValue(L"Brown Boot", dtpAttribID(L"A-Title")));
    EXPECT_EQ(describe(ranges), L"0-6:Name: |6-10:Boot=A-Name|10-26:, Colour: Brown |26-30:Boot=A-Name");

    // The range 10-26 is cut into 10-20, 20-25 and 25-26. Positions stay those of the whole text,
    // and even a single blank left over is a range of its own.
    EXPECT_FALSE(ranges.findAttributeValue(L"Brown", dtpAttribID(L"A-Colour")));
    EXPECT_EQ(describe(ranges),
              L"0-6:Name: |6-10:Boot=A-Name|10-20:, Colour: |20-25:Brown=A-Colour|25-26: |26-30:Boot=A-Name");
}

TEST(AttributeTextRangesTest, TheAnswerSaysWhetherEveryRangeIsRecognised) {
    AttributeTextRanges ranges(L"42");
    EXPECT_FALSE(ranges.findAttributeValue(L"", dtpAttribID(L"A-Size"))) << "an empty value changes nothing";
    EXPECT_EQ(describe(ranges), L"0-2:42");
    EXPECT_FALSE(ranges.findAttributeValue(L"420", dtpAttribID(L"A-Size"))) << "longer than the range";
    EXPECT_TRUE(ranges.findAttributeValue(L"42", dtpAttribID(L"A-Size")));
    EXPECT_EQ(describe(ranges), L"0-2:42=A-Size");
    // The same empty value was answered with false above: the answer depends on the state of the
    // ranges, not on whether this call found something.
    EXPECT_TRUE(ranges.findAttributeValue(L"", dtpAttribID(L"A-Size")));
    EXPECT_TRUE(ranges.findAttributeValue(L"4", dtpAttribID(L"A-Other"))) << "recognised ranges are not split again";
    EXPECT_EQ(describe(ranges), L"0-2:42=A-Size");
}

TEST(AttributeTextRangesTest, EachPieceFoundOrLeftIsTracedUnderTheConversionsCategory) {
    AttributeTextRanges ranges(L"Size: 42");
    // The one call yields both kinds of piece, the unrecognised \"Size: \" and the recognised
    // \"42\", and each has its own message.
    const std::string logged = loggedWhile([&] { ranges.findAttributeValue(L"42", dtpAttribID(L"A-Size")); });
    EXPECT_NE(logged.find("convertToTemplate"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Found text range that doesn't yet have an attribute 'Size: '"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Found attribute value '42' (attrID='(1)A-Size"), std::string::npos) << logged;
}

}  // namespace attributetextrangestest
