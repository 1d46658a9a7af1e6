// The story's content as plain values: characters, paragraph and character formats,
// anchors, and the rules of its edits.

#include "host/core/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/db/MemoryXferBytes.h"
#include "host/db/StreamUtil.h"
#include "host/text/StoryContent.h"
#include "host/text/TextIDs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace storycontenttest {

namespace {
std::u32string U(const char* s) {
    return std::u32string(s, s + std::char_traits<char>::length(s));
}

TextFormat Style(uint32_t uid) {
    return TextFormat{UID(uid), {}};
}

// "ab\rcd\ref\r" with paragraph styles 1, 2, 3.
StoryContent Three() {
    StoryContent c;
    c.Insert(0, U("ab\rcd\ref"));
    c.SetParagraphFormat(0, Style(1));
    c.SetParagraphFormat(1, Style(2));
    c.SetParagraphFormat(2, Style(3));
    return c;
}

std::vector<uint32_t> ParagraphStyles(const StoryContent& c) {
    std::vector<uint32_t> styles;
    for (const TextFormat& f : c.GetParagraphFormats())
        styles.push_back(f.style.Get());
    return styles;
}

std::u32string Roundtrip(StoryContent& c) {
    MemoryXferBytes bytes;
    {
        InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite(&bytes));
        c.ReadWrite(out);
    }
    std::vector<uint8_t> copy = bytes.GetBytes();
    MemoryXferBytes in(&copy);
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(&in));
    StoryContent read;
    read.ReadWrite(stream);
    EXPECT_EQ(read, c);
    return read.GetText();
}
}  // namespace

TEST(HostTextStoryContent, AStoryAlwaysEndsWithItsReturn) {
    StoryContent c;
    EXPECT_EQ(c.GetText(), U("\r"));
    EXPECT_EQ(c.GetParagraphCount(), 1);
    EXPECT_FALSE(c.CanDelete(0, 1));
    EXPECT_TRUE(c.CanDelete(0, 0));
    EXPECT_FALSE(c.CanInsertAt(1, false));
    EXPECT_TRUE(c.CanInsertAt(0, false));
}

TEST(HostTextStoryContent, InsertedReturnsSplitAParagraphIntoCopiesOfItsFormat) {
    StoryContent c = Three();
    c.Insert(4, U("x\ry"));  // inside "cd"
    EXPECT_EQ(c.GetText(), U("ab\rcx\ryd\ref\r"));
    EXPECT_EQ(ParagraphStyles(c), (std::vector<uint32_t>{1, 2, 2, 3}));
}

TEST(HostTextStoryContent, AJoinedParagraphKeepsTheFormatOfItsFirstPartThatStays) {
    // Part of the first paragraph stays: the join takes its format.
    StoryContent c = Three();
    c.Delete(1, 4);  // "b\rc"
    EXPECT_EQ(c.GetText(), U("ad\ref\r"));
    EXPECT_EQ(ParagraphStyles(c), (std::vector<uint32_t>{1, 3}));
    // A whole paragraph goes: the next keeps its own.
    StoryContent d = Three();
    d.Delete(3, 6);  // "cd\r"
    EXPECT_EQ(ParagraphStyles(d), (std::vector<uint32_t>{1, 3}));
    StoryContent e = Three();
    e.Delete(0, 4);  // "ab\rc"
    EXPECT_EQ(e.GetText(), U("d\ref\r"));
    EXPECT_EQ(ParagraphStyles(e), (std::vector<uint32_t>{2, 3}));
}

TEST(HostTextStoryContent, InsertedTextTakesTheFormatOfTheCharacterItFollows) {
    StoryContent c = Three();
    c.ChangeCharFormats(0, 2, [](TextFormat& f) { f.style = UID(7); });
    c.Insert(2, U("Z"));  // after "ab": style 7
    c.Insert(4, U("Y"));  // at the start of "cd": the format of "c"
    EXPECT_EQ(c.GetCharFormat(2).style, UID(7));
    EXPECT_EQ(c.GetCharFormat(4).style, UID());
    TextIndex start = 0;
    TextIndex end = 0;
    c.GetCharFormat(1, &start, &end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 3));
}

TEST(HostTextStoryContent, AnElementLosesBothMarkersWhenOneGoes) {
    StoryContent c;
    c.Insert(0, U("abcdef"));
    c.Insert(4, std::u32string(U"\uFEFF"));
    c.Insert(1, std::u32string(U"\uFEFF"));
    c.AddAnchor(TextAnchor{1, UID(50), TextAnchor::kElementStart});
    c.AddAnchor(TextAnchor{5, UID(50), TextAnchor::kElementEnd});
    ASSERT_EQ(c.GetText().size(), 9u);
    const StoryContent::Removed removed = c.Delete(0, 2);  // "a" and the start marker
    EXPECT_EQ(removed.elements, std::vector<UID>{UID(50)});
    EXPECT_EQ(c.GetText(), U("bcdef\r"));
    EXPECT_TRUE(c.GetAnchors().empty());
}

TEST(HostTextStoryContent, TablesAreDeletedWholeOrInsideOneCell) {
    StoryContent c;
    c.Insert(0, U("ab"));
    // A table of two cells "x" and "yz" after "ab".
    c.Insert(2, std::u32string{kTextChar_TableStart, 'x', kTextChar_CellEnd, 'y', 'z', kTextChar_CellEnd,
                               kTextChar_TableEnd});
    c.AddAnchor(TextAnchor{2, UID(9), TextAnchor::kTable});
    const auto span = c.GetTableSpan(UID(9));
    ASSERT_TRUE(span);
    EXPECT_EQ(span->start, 2);
    EXPECT_EQ(span->end, 8);
    EXPECT_EQ(span->cellEnds, (std::vector<TextIndex>{4, 7}));
    // Each table character ends a paragraph: "ab" + start, "x" + end, "yz" + end, end.
    EXPECT_EQ(c.GetParagraphCount(), 5);
    EXPECT_TRUE(c.CanDelete(5, 7));   // "yz"
    EXPECT_FALSE(c.CanDelete(4, 6));  // a cell's end
    EXPECT_FALSE(c.CanDelete(1, 3));  // the table's start
    EXPECT_TRUE(c.CanDelete(1, 9));   // the whole table
    EXPECT_TRUE(c.CanInsertAt(2, true));
    EXPECT_TRUE(c.CanInsertAt(7, false));   // at a cell's end: into the cell
    EXPECT_FALSE(c.CanInsertAt(8, false));  // between the last cell and the table's end
    EXPECT_FALSE(c.CanInsertAt(5, true));   // no table in a table
    EXPECT_FALSE(c.CanCopy(3, 6));
    const StoryContent::Removed removed = c.Delete(1, 9);
    EXPECT_EQ(removed.tables, std::vector<UID>{UID(9)});
    EXPECT_EQ(c.GetText(), U("a\r"));
}

TEST(HostTextStoryContent, ACopyLeavesOutMarkersOfElementsItCuts) {
    StoryContent c;
    c.Insert(0, std::u32string(U"ab\uFEFFcd\uFEFFef"));
    c.AddAnchor(TextAnchor{2, UID(50), TextAnchor::kElementStart});
    c.AddAnchor(TextAnchor{5, UID(50), TextAnchor::kElementEnd});
    const TextScrap whole = c.Copy(1, 7);
    EXPECT_EQ(whole.text, std::u32string(U"b\uFEFFcd\uFEFFe"));
    ASSERT_EQ(whole.anchors.size(), 2u);
    EXPECT_EQ(whole.anchors[0].index, 1);
    const TextScrap cut = c.Copy(3, 7);
    EXPECT_EQ(cut.text, U("cde"));
    EXPECT_TRUE(cut.anchors.empty());
}

TEST(HostTextStoryContent, APastedScrapBringsTheFormatsOfTheParagraphsItEnds) {
    StoryContent source = Three();
    const TextScrap scrap = source.Copy(3, 8);  // "cd\ref"
    // At the start of a paragraph: its first paragraph takes the scrap's format.
    StoryContent c = Three();
    c.Paste(0, scrap);
    EXPECT_EQ(c.GetText(), U("cd\refab\rcd\ref\r"));
    EXPECT_EQ(ParagraphStyles(c), (std::vector<uint32_t>{2, 1, 2, 3}));
    // Inside a paragraph: that paragraph keeps its own.
    StoryContent d = Three();
    d.Paste(1, scrap);
    EXPECT_EQ(d.GetText(), U("acd\refb\rcd\ref\r"));
    EXPECT_EQ(ParagraphStyles(d), (std::vector<uint32_t>{1, 1, 2, 3}));
}

TEST(HostTextStoryContent, StoredContentReadsBackAndDamagedContentIsMadeSound) {
    StoryContent c = Three();
    c.ChangeCharFormats(1, 4, [](TextFormat& f) { f.overrides.Set(kTextAttrPointSizeBoss, 9); });
    EXPECT_EQ(Roundtrip(c), U("ab\rcd\ref\r"));

    // A stream cut short reads as a sound story.
    MemoryXferBytes bytes;
    {
        InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite(&bytes));
        c.ReadWrite(out);
    }
    std::vector<uint8_t> cut(bytes.GetBytes().begin(), bytes.GetBytes().begin() + 20);
    MemoryXferBytes in(&cut);
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(&in));
    StoryContent read;
    read.ReadWrite(stream);
    EXPECT_EQ(read.GetText().back(), kTextChar_CR);
    EXPECT_EQ(read.GetParagraphCount(),
              static_cast<int32_t>(std::count(read.GetText().begin(), read.GetText().end(), kTextChar_CR)));
    int64_t covered = 0;
    for (const CharRun& run : read.GetCharRuns())
        covered += run.length;
    EXPECT_EQ(covered, read.Length());

    // Anchors on characters of another kind, unpaired or doubled, are dropped.
    StoryContent d;
    d.Insert(0, std::u32string(U"a\uFEFFb"));
    d.AddAnchor(TextAnchor{0, UID(1), TextAnchor::kInline});        // not an anchor character
    d.AddAnchor(TextAnchor{1, UID(2), TextAnchor::kElementStart});  // no end
    d.Repair();
    EXPECT_TRUE(d.GetAnchors().empty());
}

}  // namespace storycontenttest
