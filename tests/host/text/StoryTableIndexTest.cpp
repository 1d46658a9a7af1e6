// A story finds the tables at an index, the tables a range meets and the table after another
// through its anchor list in text order, not through a walk over all its tables. After edits in
// the middle of the story, while they are taken back and made again, and in damaged lists, every
// answer is the one a walk over the story's anchors gives.

#include "host/text/StoryContent.h"
#include "tests/host/text/StorySpanRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace storytableindextest {

namespace {
// The ids are kept apart: tables 200 to 204, elements 300 to 308 and 399, tables put in by an edit
// 400 and 401, and a stray anchor 500. A look-up that mixed up the kinds of anchor would give an
// id that no table has. More than 100 tables would run into the elements.
constexpr uint32_t kFirstTable = 200;
constexpr int kTables = 5;
constexpr uint32_t kFirstElement = 300;
constexpr uint32_t kNewTable = 400;
constexpr uint32_t kStrayTable = 500;

UID TableUID(int table) {
    return UID(kFirstTable + static_cast<uint32_t>(table));
}

// A table of cells each holding its text, anchored at the index.
void PutTable(StoryContent& c, TextIndex at, UID table, const std::vector<std::u32string>& cells) {
    // The cells x, yy, an empty one and z make 10 characters from a start s: the start character
    // at s, the cell ends at s+2, s+5, s+6 and s+8, and the end character at s+9.
    std::u32string text(1, kTextChar_TableStart);
    for (const std::u32string& cell : cells) {
        text += cell;
        text += kTextChar_CellEnd;
    }
    text += kTextChar_TableEnd;
    // The text goes in first, so that the anchor then lands on the start character at this index.
    c.Insert(at, text);
    c.AddAnchor(TextAnchor{at, table, TextAnchor::kTable});
}

// Text and tagged values with a table after each, and values tagged inside the first table's
// cells, so that a table's look-up passes the anchors of elements.
StoryContent StoryWithTables() {
    StoryContent c;
    for (int i = 0; i < kTables; ++i) {
        // A round puts 9 characters and then a 10-character table before the story's last
        // character, so the place is read anew each time.
        const TextIndex at = c.Length() - 1;
        c.Insert(at, U"a\uFEFFvalue\uFEFF\r");
        // The two marks stand at offsets 1 and 7, around the five letters of the value.
        c.AddAnchor(TextAnchor{at + 1, UID(kFirstElement + 2 * i), TextAnchor::kElementStart});
        c.AddAnchor(TextAnchor{at + 7, UID(kFirstElement + 2 * i), TextAnchor::kElementEnd});
        PutTable(c, c.Length() - 1, TableUID(i), {U"x", U"yy", U"", U"z"});
    }
    // Four characters go in right behind the first table's start character, which lengthens that
    // table to 14 and moves the later ones on by 4.
    const TextIndex cell = c.FindAnchor(TableUID(0), TextAnchor::kTable) + 1;
    c.Insert(cell, U"\uFEFFin\uFEFF");
    c.AddAnchor(TextAnchor{cell, UID(kFirstElement + 99), TextAnchor::kElementStart});
    c.AddAnchor(TextAnchor{cell + 3, UID(kFirstElement + 99), TextAnchor::kElementEnd});
    return c;
}

TextIndex TableStart(const StoryContent& c, int table) {
    return c.FindAnchor(TableUID(table), TextAnchor::kTable);
}

// ---- The walks over all the story's table anchors that the look-ups stand for.

UID WalkTableAt(const StoryContent& c, TextIndex index) {
    // The first anchor in the list whose span holds the index wins. The end character counts as
    // part of the table: one of 10 characters at s answers for s to s+9. An anchor without a span
    // is passed over.
    for (const TextAnchor& anchor : c.GetAnchors()) {
        if (anchor.kind != TextAnchor::kTable || anchor.index > index)
            continue;
        const std::optional<StoryContent::TableSpan> span = c.GetTableSpan(anchor.object);
        if (span && index <= span->end)
            return anchor.object;
    }
    return kInvalidUID;
}

bool WalkCanInsertAt(const StoryContent& c, TextIndex index, bool bringsTables) {
    if (index < 0 || index >= c.Length())
        return false;
    const UID table = WalkTableAt(c, index);
    if (!table.IsValid())
        return true;
    // At the start character an insertion lands in front of the table, so tables may come in there
    // too. Further in, only text without tables may, and not right before the end character, where
    // it would stand in no cell.
    const std::optional<StoryContent::TableSpan> span = c.GetTableSpan(table);
    if (span && index == span->start)
        return true;
    return !bringsTables && c.CharAt(index) != kTextChar_TableEnd;
}

bool WalkCanDelete(const StoryContent& c, TextIndex start, TextIndex end) {
    // The story's last character is not to be deleted, so the end is at most Length() - 1. This
    // comes before the test for an empty range, which is therefore refused outside the story as
    // well.
    if (start < 0 || end < start || end > c.Length() - 1)
        return false;
    if (start == end)
        return true;
    // A range may miss a table, take it whole or stay within the text of one cell; it is refused
    // at the first table for which none of these holds.
    for (const TextAnchor& anchor : c.GetAnchors()) {
        if (anchor.kind != TextAnchor::kTable)
            continue;
        const std::optional<StoryContent::TableSpan> span = c.GetTableSpan(anchor.object);
        if (!span || end <= span->start || start > span->end)
            continue;
        if (start <= span->start && end > span->end)
            continue;
        TextIndex cellStart = span->start + 1;
        bool inCell = false;
        for (TextIndex cellEnd : span->cellEnds) {
            // The end is exclusive, so a range may reach up to a cell's end character but not take
            // it. In the table x, yy, empty, z at s, [s+3, s+5) fits the second cell, while [s+4,
            // s+6) would take the cell end at s+5 and is refused.
            if (start >= cellStart && end <= cellEnd) {
                inCell = true;
                break;
            }
            cellStart = cellEnd + 1;
        }
        if (!inCell)
            return false;
    }
    return true;
}

UID WalkFirstTableFrom(const StoryContent& c, TextIndex index) {
    // No span is asked for, so the anchor of a damaged table counts as well.
    for (const TextAnchor& anchor : c.GetAnchors())
        if (anchor.kind == TextAnchor::kTable && anchor.index >= index)
            return anchor.object;
    return kInvalidUID;
}

// As a story's dictionary of tables walked its anchors: the table after the object's first
// table anchor.
UID WalkTableAfter(const StoryContent& c, UID table) {
    bool take = false;
    for (const TextAnchor& anchor : c.GetAnchors()) {
        if (anchor.kind != TextAnchor::kTable)
            continue;
        // Tested before it is set, so the answer is the anchor after the one that matched, and a
        // later twin of the object plays no part.
        if (take)
            return anchor.object;
        take = anchor.object == table;
    }
    return kInvalidUID;
}

std::vector<UID> WalkTablesMeeting(const StoryContent& c, TextIndex start, TextIndex end) {
    std::vector<UID> tables;
    if (end <= start)
        return tables;
    for (const TextAnchor& anchor : c.GetAnchors()) {
        if (anchor.kind != TextAnchor::kTable)
            continue;
        // An anchor inside the range counts even without a span; one before the range counts only
        // if its table reaches the start.
        bool meets = anchor.index >= start && anchor.index < end;
        if (anchor.index < start) {
            const std::optional<StoryContent::TableSpan> span = c.GetTableSpan(anchor.object);
            meets = span && span->end >= start;
        }
        // An object with two table anchors is listed once, at the first one that meets the range.
        if (meets && std::find(tables.begin(), tables.end(), anchor.object) == tables.end())
            tables.push_back(anchor.object);
    }
    return tables;
}

// Every index of the story and a little beyond, and ranges of them.
void ExpectAnsweredAsByAWalk(const StoryContent& c, const std::string& when) {
    // A failed ASSERT leaves only this helper and the calling test runs on, so each message
    // carries the state it was asked in.
    const TextIndex length = c.Length();
    for (TextIndex i = -2; i <= length + 1; ++i) {
        ASSERT_EQ(c.GetTableAt(i), WalkTableAt(c, i)) << when << ": table at " << i;
        ASSERT_EQ(c.FirstTableFrom(i), WalkFirstTableFrom(c, i)) << when << ": first table from " << i;
        for (bool bringsTables : {false, true})
            ASSERT_EQ(c.CanInsertAt(i, bringsTables), WalkCanInsertAt(c, i, bringsTables))
                << when << ": insert at " << i << (bringsTables ? " with tables" : "");
    }
    // Ranges up to a little longer than two tables, and ranges to the story's end.
    constexpr TextIndex kLongestRange = 28;
    for (TextIndex start = -1; start <= length; ++start) {
        for (TextIndex end = start - 1; end <= length + 1; ++end) {
            // Skips the middle lengths, which keeps the number of ranges small. With a length of
            // 100 and a start of 10, the ends tried are 9 to 38, then 99, 100 and 101; the first
            // is a reversed range and the last lies beyond the story.
            if (end > start + kLongestRange && end < length - 1)
                end = length - 1;
            ASSERT_EQ(c.CanDelete(start, end), WalkCanDelete(c, start, end))
                << when << ": delete [" << start << ", " << end << ")";
            ASSERT_EQ(c.GetTablesMeeting(start, end), WalkTablesMeeting(c, start, end))
                << when << ": tables meeting [" << start << ", " << end << ")";
        }
    }
    // Ids without a table anchor are asked too: the invalid one, an element's, and those that only
    // some of the edits put in.
    std::vector<UID> objects{kInvalidUID, UID(kFirstElement), UID(kNewTable), UID(kNewTable + 1), UID(kStrayTable)};
    for (int i = 0; i < kTables; ++i)
        objects.push_back(TableUID(i));
    for (UID object : objects)
        ASSERT_EQ(c.TableAfter(object), WalkTableAfter(c, object)) << when << ": table after " << object.Get();
    // The lowest index must not upset the look-up. The walk from -1 passes the same anchors, as
    // none lies below 0.
    ASSERT_EQ(c.FirstTableFrom(std::numeric_limits<TextIndex>::min()), WalkFirstTableFrom(c, -1)) << when;
}

struct TableEditCase {
    const char* name;
    std::function<void(StoryContent&)> edit;
};

// GoogleTest prints a case through this, so a failure shows the edit's name.
std::ostream& operator<<(std::ostream& out, const TableEditCase& c) {
    return out << c.name;
}

// Each edit runs on a fresh story from StoryWithTables and has to reach the listener, even if it
// only adds an anchor, because the undo test demands a recorded span. For damaged lists no answer
// is fixed beyond agreeing with the walk.
const TableEditCase kTableEdits[] = {
    {"a table put in before the others", [](StoryContent& c) { PutTable(c, 0, UID(kNewTable), {U"n", U"m"}); }},
    {"a table put in between two others",
     [](StoryContent& c) { PutTable(c, TableStart(c, 2), UID(kNewTable), {U"n"}); }},
    {"a table removed whole",
     [](StoryContent& c) {
         // The span's end is the index of the end character itself, so one more takes it along.
         const std::optional<StoryContent::TableSpan> span = c.GetTableSpan(TableUID(1));
         c.Delete(span->start, span->end + 1);
     }},
    {"a row added to a table in the middle",
     [](StoryContent& c) {
         const std::optional<StoryContent::TableSpan> span = c.GetTableSpan(TableUID(2));
         // Put in front of the end character, these four characters become two more cells of the
         // same table.
         c.Insert(span->end, std::u32string{U'r', kTextChar_CellEnd, U's', kTextChar_CellEnd});
     }},
    {"text put in a cell of the first table",
     [](StoryContent& c) { c.Insert(TableStart(c, 0) + 2, U"more text"); }},
    {"a range of text and two tables removed",
     [](StoryContent& c) {
         // The range runs from the last letter of the value before table 1 through the end of
         // table 3, so tables 1, 2 and 3 lie wholly in it.
         const std::optional<StoryContent::TableSpan> last = c.GetTableSpan(TableUID(3));
         c.Delete(TableStart(c, 1) - 3, last->end + 1);
     }},
    {"a twin anchor of a table on another table's start",
     [](StoryContent& c) { c.AddAnchor(TextAnchor{TableStart(c, 3), TableUID(1), TextAnchor::kTable}); }},
    {"a table anchor off a table's start, in a cell",
     [](StoryContent& c) { c.AddAnchor(TextAnchor{TableStart(c, 2) + 2, UID(kStrayTable), TextAnchor::kTable}); }},
    {"a table anchor on plain text before a table",
     [](StoryContent& c) { c.AddAnchor(TextAnchor{TableStart(c, 4) - 2, UID(kStrayTable), TextAnchor::kTable}); }},
    {"a table's end character lost",
     [](StoryContent& c) {
         const std::optional<StoryContent::TableSpan> span = c.GetTableSpan(TableUID(2));
         c.Delete(span->end, span->end + 1);
     }},
    {"a table put in a cell of another",
     [](StoryContent& c) { PutTable(c, TableStart(c, 1) + 3, UID(kNewTable + 1), {U"i"}); }},
};

class HostTextStoryTableIndex : public testing::TestWithParam<TableEditCase> {};
}  // namespace

TEST(HostTextStoryTableIndex, AStoryAsBuiltAnswersAsAWalk) {
    const StoryContent c = StoryWithTables();
    ASSERT_EQ(c.CountAnchors(TextAnchor::kTable), static_cast<size_t>(kTables));
    ExpectAnsweredAsByAWalk(c, "as built");
    // Two answers fixed by hand, so that a mistake shared by walk and look-up would show. The
    // range ends just behind table 3's start character, which is enough to meet that table.
    EXPECT_EQ(c.GetTableAt(TableStart(c, 3) + 2), TableUID(3));
    EXPECT_EQ(c.GetTablesMeeting(TableStart(c, 1) + 2, TableStart(c, 3) + 1),
              (std::vector<UID>{TableUID(1), TableUID(2), TableUID(3)}));
}

TEST_P(HostTextStoryTableIndex, EveryLookUpAnswersAsAWalkAfterTheEditItsUndoAndItsRedo) {
    const StoryContent original = StoryWithTables();
    StoryContent edited = original;
    texttests::StorySpanRecorder log;
    edited.SetListener(&log);
    GetParam().edit(edited);
    // The log is destroyed before the story, so the story must not keep pointing at it.
    edited.SetListener(nullptr);
    ASSERT_FALSE(log.spans.empty());
    ExpectAnsweredAsByAWalk(edited, "after the edit");

    // Each swap leaves in the log the text it took out, so the edits can be made again only after
    // all were taken back. Both work on copies, which keeps edited for the last comparison.
    const StoryContent undone =
        log.TakeBack(edited, [](const StoryContent& c) { ExpectAnsweredAsByAWalk(c, "during the undo"); });
    EXPECT_EQ(undone, original);
    const StoryContent redone =
        log.MakeAgain(undone, [](const StoryContent& c) { ExpectAnsweredAsByAWalk(c, "during the redo"); });
    EXPECT_EQ(redone, edited);
}

TEST_P(HostTextStoryTableIndex, ACopyAndAnAssignedStoryAnswerAsAWalk) {
    StoryContent edited = StoryWithTables();
    GetParam().edit(edited);
    const StoryContent copy = edited;
    ExpectAnsweredAsByAWalk(copy, "in a copy");
    StoryContent assigned;
    assigned = edited;
    ExpectAnsweredAsByAWalk(assigned, "in an assigned story");
    StoryContent repaired = edited;
    // Nothing is asserted of what the repair changes, only that look-up and walk agree on the
    // result.
    repaired.Repair();
    ExpectAnsweredAsByAWalk(repaired, "repaired");
}

INSTANTIATE_TEST_SUITE_P(TableEdits, HostTextStoryTableIndex, testing::ValuesIn(kTableEdits));

// A row added between two reads: the second read sees the table's new extent, and the tables
// after it where they moved to.
TEST(HostTextStoryTableIndex, ARowAddedBetweenTwoReadsIsSeenByTheSecond) {
    StoryContent c = StoryWithTables();
    const std::optional<StoryContent::TableSpan> before = c.GetTableSpan(TableUID(2));
    ASSERT_TRUE(before.has_value());
    // Asked before the insertion, so that anything kept from this answer would show as out of date
    // at the next read.
    EXPECT_EQ(c.GetTableAt(before->end + 1), kInvalidUID);
    const TextIndex nextBefore = TableStart(c, 3);
    c.Insert(before->end, std::u32string{U'r', kTextChar_CellEnd, U's', kTextChar_CellEnd});
    // With e the old end, the row fills e to e+3 and the end character moves to e+4. So e+1 now
    // lies in the table, and [e+3, e+5) would take a cell's end and the table's end.
    EXPECT_EQ(c.GetTableAt(before->end + 1), TableUID(2));
    EXPECT_EQ(c.GetTableAt(before->end + 3), TableUID(2));
    EXPECT_FALSE(c.CanDelete(before->end + 3, before->end + 5));
    // Table 2 starts before this index, so the first from here is table 3, moved on by 4.
    EXPECT_EQ(c.FirstTableFrom(before->end), TableUID(3));
    EXPECT_EQ(TableStart(c, 3), nextBefore + 4);
    EXPECT_EQ(c.GetTableAt(nextBefore + 4), TableUID(3));
    ExpectAnsweredAsByAWalk(c, "after the row");
}

}  // namespace storytableindextest
