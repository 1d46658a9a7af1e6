// Every edit of a story's content tells what span it replaced and how long what stands there
// now is; the span alone takes the edit back (and what it took back makes it again), and it
// covers what the edit touched, not the story.

#include "host/text/PackedTextSpan.h"
#include "host/text/StoryContent.h"
#include "tests/host/text/StorySpanRecorder.h"
#include "host/text/TextIDs.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace storycontentspanstest {

namespace {
using ReportedSpan = texttests::RecordedStorySpan;
using SpanRecorder = texttests::StorySpanRecorder;

TextFormat Styled(uint32_t style, double size = 0) {
    TextFormat format{UID(style), {}};
    if (size > 0)
        format.overrides.Set(kTextAttrPointSizeBoss, size);
    return format;
}

constexpr int kProductsInStory = 40;

// Products of a catalogue: a heading paragraph, a value wrapped in an element, and every
// fifth a table of two cells and an inline item; paragraphs and runs of several formats.
StoryContent CatalogueStory() {
    StoryContent c;
    for (int product = 0; product < kProductsInStory; ++product) {
        const TextIndex at = c.Length() - 1;
        std::u32string text = U"Product ";
        text += static_cast<char32_t>('A' + product % 26);
        text += U"\rSize: \uFEFF";
        text += std::u32string(static_cast<size_t>(3 + product % 4), U'0' + static_cast<char32_t>(product % 10));
        text += U"\uFEFF mm";
        const bool withTable = product % 5 == 2;
        if (withTable)
            text += std::u32string{kTextChar_TableStart, 'x', kTextChar_CellEnd, 'y', 'z', kTextChar_CellEnd,
                                   kTextChar_TableEnd, kTextChar_ObjectReplacementCharacter};
        text += U"\r";
        c.Insert(at, text);
        const TextIndex open = at + 16;
        const TextIndex close = open + 1 + 3 + product % 4;
        c.AddAnchor(TextAnchor{open, UID(1000 + 2 * product), TextAnchor::kElementStart});
        c.AddAnchor(TextAnchor{close, UID(1000 + 2 * product), TextAnchor::kElementEnd});
        if (withTable) {
            c.AddAnchor(TextAnchor{close + 4, UID(5000 + product), TextAnchor::kTable});
            c.AddAnchor(TextAnchor{close + 11, UID(7000 + product), TextAnchor::kInline});
        }
        c.SetParagraphFormat(c.GetParagraphIndex(at), Styled(10 + product % 3));
        c.ChangeCharFormats(at, at + 7, [](TextFormat& f) { f = Styled(20, 14); });
    }
    return c;
}

// The anchors' places are found again from the list, as a story read from a file has them.
void ExpectSound(const StoryContent& c) {
    for (const TextAnchor& anchor : c.GetAnchors())
        EXPECT_EQ(c.FindAnchor(anchor.object, anchor.kind), anchor.index) << "anchor of " << anchor.object.Get();
    EXPECT_EQ(c.GetParagraphCount(),
              std::count_if(c.GetText().begin(), c.GetText().end(), StoryContent::IsParagraphEnd));
    // Each paragraph's range, as a walk of the text finds it.
    TextIndex start = 0;
    int32_t paragraph = 0;
    for (TextIndex i = 0; i < c.Length(); ++i) {
        if (!StoryContent::IsParagraphEnd(c.GetText()[static_cast<size_t>(i)]))
            continue;
        TextIndex from = -1;
        TextIndex to = -1;
        c.GetParagraphRange(paragraph, &from, &to);
        EXPECT_EQ(std::make_pair(from, to), std::make_pair(start, i + 1)) << "paragraph " << paragraph;
        EXPECT_EQ(c.GetParagraphIndex(i), paragraph);
        ++paragraph;
        start = i + 1;
    }
}

// Applies the spans as undo and redo do: the last first backward, the first first forward.
// The place of a product's value (its element's start marker) in the story.
TextIndex ValueOf(const StoryContent& c, int product) {
    return c.FindAnchor(UID(1000 + 2 * product), TextAnchor::kElementStart);
}

struct EditCase {
    const char* name;
    std::function<void(StoryContent&)> edit;
    // The most characters any one span may hold: what the edit touches, not the story.
    size_t mostSpanLength;
};

std::ostream& operator<<(std::ostream& out, const EditCase& c) {
    return out << c.name;
}

class HostTextStoryContentSpans : public testing::TestWithParam<EditCase> {};
}  // namespace

TEST_P(HostTextStoryContentSpans, TheSpansTakeTheEditBackAndMakeItAgainAndHoldOnlyWhatItTouched) {
    const StoryContent original = CatalogueStory();
    StoryContent edited = original;
    SpanRecorder recorder;
    edited.SetListener(&recorder);
    GetParam().edit(edited);
    edited.SetListener(nullptr);

    ASSERT_FALSE(recorder.spans.empty()) << "the edit told nothing";
    EXPECT_NE(edited, original) << "the edit changed nothing";
    for (const ReportedSpan& span : recorder.spans) {
        EXPECT_LE(span.absent.text.size(), GetParam().mostSpanLength);
        EXPECT_LE(static_cast<size_t>(span.afterLength), GetParam().mostSpanLength);
    }
    const StoryContent back = recorder.TakeBack(edited);
    EXPECT_EQ(back, original);
    ExpectSound(back);
    const StoryContent again = recorder.MakeAgain(back);
    EXPECT_EQ(again, edited);
    ExpectSound(again);
    ExpectSound(edited);
    // And once more: each turn hands the span it takes out to the next.
    EXPECT_EQ(recorder.TakeBack(again), original);
}

INSTANTIATE_TEST_SUITE_P(
    EveryEdit, HostTextStoryContentSpans,
    testing::Values(
        EditCase{"insert_into_a_value", [](StoryContent& c) { c.Insert(ValueOf(c, 20) + 1, U"123"); }, 3},
        EditCase{"insert_paragraphs_with_a_format",
                 [](StoryContent& c) {
                     const TextFormat bold = Styled(30);
                     c.Insert(ValueOf(c, 20) - 3, U"new\rline\r", &bold);
                 },
                 9},
        EditCase{"delete_a_value", [](StoryContent& c) { c.Delete(ValueOf(c, 20) + 1, ValueOf(c, 20) + 3); }, 2},
        // Text joined from the middle of one paragraph into the next keeps the first's format,
        // which the next paragraph's end takes: the edit reaches to that end.
        EditCase{"delete_across_a_paragraph_end_from_its_middle",
                 [](StoryContent& c) { c.Delete(ValueOf(c, 20) - 12, ValueOf(c, 20) - 4); }, 40},
        EditCase{"delete_a_whole_paragraph",
                 [](StoryContent& c) { c.Delete(ValueOf(c, 21) - 16, ValueOf(c, 21) - 6); }, 10},
        EditCase{"delete_one_marker_takes_its_far_twin",
                 [](StoryContent& c) { c.Delete(ValueOf(c, 20) - 1, ValueOf(c, 20) + 1); }, 2},
        EditCase{"delete_a_table_with_its_cells",
                 [](StoryContent& c) {
                     const TextIndex table = c.FindAnchor(UID(5022), TextAnchor::kTable);
                     c.Delete(table, table + 7);
                 },
                 // The table's start ends the paragraph it joins: the edit reaches to the next end.
                 9},
        EditCase{"paste_a_copied_product",
                 [](StoryContent& c) {
                     const TextScrap scrap = c.Copy(ValueOf(c, 3) - 16, ValueOf(c, 3) + 10);
                     c.Paste(ValueOf(c, 30) - 16, scrap);
                 },
                 26},
        EditCase{"add_and_remove_anchors",
                 [](StoryContent& c) {
                     c.Insert(ValueOf(c, 25), std::u32string(1, kTextChar_ObjectReplacementCharacter));
                     c.AddAnchor(TextAnchor{ValueOf(c, 25) - 1, UID(9001), TextAnchor::kInline});
                     c.RemoveAnchor(UID(7012), TextAnchor::kInline);
                 },
                 1},
        EditCase{"replace_an_elements_object", [](StoryContent& c) { c.ReplaceAnchorObject(UID(1000), UID(1999)); },
                 1},
        EditCase{"set_a_paragraph_format",
                 [](StoryContent& c) { c.SetParagraphFormat(c.GetParagraphIndex(ValueOf(c, 20)), Styled(40)); }, 1},
        EditCase{"change_character_formats",
                 [](StoryContent& c) {
                     c.ChangeCharFormats(ValueOf(c, 20) - 4, ValueOf(c, 21),
                                         [](TextFormat& f) { f.overrides.Set(kTextAttrPointSizeBoss, 9); });
                 },
                 40},
        EditCase{"assign_other_content",
                 [](StoryContent& c) {
                     StoryContent other;
                     other.Insert(0, U"short\rstory");
                     c = other;
                 },
                 100000}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(HostTextStoryContentSpansSequence, ManyEditsTakenBackTheLastFirstGiveTheStoryAsItWas) {
    const StoryContent original = CatalogueStory();
    StoryContent edited = original;
    SpanRecorder recorder;
    edited.SetListener(&recorder);
    std::mt19937 random(20261214);
    for (int step = 0; step < 200; ++step) {
        const TextIndex length = edited.Length();
        const TextIndex at = static_cast<TextIndex>(random() % static_cast<uint32_t>(length - 1));
        switch (random() % 5) {
            case 0: {
                const std::u32string text = random() % 3 == 0 ? U"x\ry" : U"value";
                if (edited.CanInsertAt(at, false))
                    edited.Insert(at, text);
                break;
            }
            case 1: {
                const TextIndex end = std::min<TextIndex>(at + 1 + static_cast<TextIndex>(random() % 12), length - 1);
                if (edited.CanDelete(at, end))
                    edited.Delete(at, end);
                break;
            }
            case 2:
                edited.SetParagraphFormat(edited.GetParagraphIndex(at), Styled(50 + random() % 4));
                break;
            case 3:
                edited.ChangeCharFormats(at, at + 5, [&](TextFormat& f) { f = Styled(60 + random() % 3); });
                break;
            case 4: {
                const TextIndex end = std::min<TextIndex>(at + 20, length - 1);
                if (edited.CanCopy(at, end) && edited.CanInsertAt(length / 2, true))
                    edited.Paste(length / 2, edited.Copy(at, end));
                break;
            }
        }
    }
    edited.SetListener(nullptr);
    ASSERT_GT(recorder.spans.size(), 120u);
    const StoryContent back = recorder.TakeBack(edited);
    EXPECT_EQ(back, original);
    EXPECT_EQ(recorder.MakeAgain(back), edited);
    ExpectSound(edited);
}

TEST(HostTextStoryContentSpansSequence, ACopyIsNotHeardAndReadingIsNoEdit) {
    StoryContent c = CatalogueStory();
    SpanRecorder recorder;
    c.SetListener(&recorder);
    StoryContent copy = c;
    copy.Insert(0, U"unheard");
    c.SetParagraphFormat(0, c.GetParagraphFormat(0));  // the same format: nothing changes
    EXPECT_TRUE(recorder.spans.empty());
    c.Insert(0, U"heard");
    EXPECT_EQ(recorder.spans.size(), 1u);
    c.SetListener(nullptr);
}

TEST(HostTextPackedTextSpan, EverySpanOfAStoryUnpacksAsItWasPacked) {
    const StoryContent c = CatalogueStory();
    auto same = [](const TextScrap& a, const TextScrap& b) {
        return a.text == b.text && a.paragraphs == b.paragraphs && a.runs == b.runs && a.anchors == b.anchors;
    };
    // Spans with formats that carry attributes, paragraph ends, tables, inlines and markers.
    for (TextIndex start = 0; start < c.Length(); start += 37) {
        const TextScrap span = c.Span(start, start + 90);
        const PackedTextSpan packed(span);
        EXPECT_TRUE(same(packed.Unpack(), span)) << "span at " << start;
    }
    // Characters of every width: ASCII takes a byte each, the widest no more than five.
    TextScrap wide;
    wide.text = U"ab\u00E9\u20AC\U0001F600\uFEFF";
    wide.text.push_back(kTextChar_TableEnd);
    wide.runs.push_back(CharRun{static_cast<int32_t>(wide.text.size()), Styled(3, 12)});
    EXPECT_TRUE(same(PackedTextSpan(wide).Unpack(), wide));
    EXPECT_LT(PackedTextSpan(wide).GetByteCount(), wide.text.size() * 4 + 40);
    EXPECT_EQ(PackedTextSpan(TextScrap{}).GetByteCount(), 0u);
    EXPECT_TRUE(PackedTextSpan(TextScrap{}).Unpack().text.empty());
}

}  // namespace storycontentspanstest
