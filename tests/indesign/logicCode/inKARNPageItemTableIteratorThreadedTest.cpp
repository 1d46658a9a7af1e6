// The tables a text frame's child iterator lists in a story threaded through several frames:
// each frame lists the tables anchored in its text, each once or each of their parts, found
// through the tables whose text meets the frame's range rather than a walk over all the
// story's tables. The entries of every frame are those a walk over every table of the story
// gives, also after a table is put in before the others.

#include "generic/dtpPageItemFilter.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IOwnedItem.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/text/ITableModel.h"
#include "host/text/IFrameList.h"
#include "host/text/ITableTextContainer.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextStoryThread.h"
#include "indesign/logicCode/inKARNPageItemTableIterator.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "indesign/logicCode/inKARNTablePageItemHelper.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace inkarnpageitemtableiteratorthreadedtest {

namespace {

using Entries = std::vector<std::pair<UIDRef, int32_t>>;

constexpr int kThreadedFrames = 8;

class ThreadedTablesIteration : public logictest::LogicDocumentFixture {
protected:
    // Eight frames of four lines each, threaded; the story's paragraphs with tables between
    // them: two small ones, one of ten rows that runs over into the next frames, two more small.
    void SetUp() override {
        ASSERT_TRUE(builder.PageSize(400, 600).Pages(1).Build().GetDataBase());
        for (int i = 0; i < kThreadedFrames; ++i) {
            const double top = 10 + 70 * (i % 8);
            frames.push_back(text.TextFrame(0, PMRect(10 + 190 * (i / 8), top, 190 + 190 * (i / 8), top + 60),
                                            i == 0 ? "p0\rp1\rp2\rp3\rp4\rp5\r" : ""));
            ASSERT_FALSE(frames.back().IsNull()) << text.GetLastError();
        }
        ASSERT_TRUE(text.Thread(frames)) << text.GetLastError();
        story = text.Story(frames.front());
        // From the back, so that the paragraphs before keep their places.
        const std::vector<std::pair<TextIndex, int32_t>> tables{{15, 1}, {12, 2}, {9, 10}, {6, 1}, {3, 2}};
        for (const auto& [at, rows] : tables) ASSERT_FALSE(text.Table(story, at, 0, rows, 0, 2).IsNull()) << text.GetLastError();
    }

    // The entries of the frame's iterator listing tables only.
    Entries listed(const UIDRef& frame, bool oneEntryPerTable) const {
        dtpPageItemFilter filter;
        filter.includeText = filter.includeGraphics = false;
        filter.oneEntryPerTable = oneEntryPerTable;
        inKARNPageItemTableIterator iterator(filter);
        iterator.setParentTextItem(frame);
        return iterator.getEntries();
    }

    // What a walk over every table of the story lists for the frame: each part of a table
    // anchored in the frame's composed text (or the table once).
    Entries walked(const UIDRef& frame, bool oneEntryPerTable) const {
        Entries entries;
        const inKARNPageItemTextHelper helper(frame);
        InterfacePtr<ITextModel> model(helper.getTextModel());
        InterfacePtr<ITextStoryThreadDictHier> dictionary = QueryOn<ITextStoryThreadDictHier>(model);
        if (!model || !dictionary) return entries;
        long start = 0;
        long end = 0;
        long storyEnd = 0;
        helper.getComposedTextRange(start, end, storyEnd);
        for (UID uid = dictionary->NextUID(::GetUID(model)); uid.IsValid(); uid = dictionary->NextUID(uid)) {
            InterfacePtr<ITableLayout> layout = Query<ITableLayout>(db(), uid);
            for (const TablePart& part : layout->GetFrames()) {
                InterfacePtr<IOwnedItem> anchor = Query<IOwnedItem>(db(), part.tableFrame);
                const int32_t index = anchor->GetTextIndex();
                if (index >= start && index < end)
                    entries.emplace_back(oneEntryPerTable ? UIDRef(db(), uid) : UIDRef(db(), part.tableFrame), index);
                if (oneEntryPerTable) break;
            }
        }
        return entries;
    }

    // Every frame lists what the walk lists; the count of entries over all frames.
    size_t expectEveryFrameListsAsTheWalk(bool oneEntryPerTable, const std::string& when) const {
        size_t count = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            const Entries entries = listed(frames[i], oneEntryPerTable);
            EXPECT_EQ(entries, walked(frames[i], oneEntryPerTable))
                << when << ": frame " << i << (oneEntryPerTable ? ", one entry per table" : ", every part");
            count += entries.size();
        }
        return count;
    }

    // Every table of the story names as its frame the one its anchor falls in when the text
    // each frame shows is counted from the story's start; the count of tables.
    size_t expectEveryTableNamesTheFrameOfItsAnchor(const std::string& when) const {
        InterfacePtr<ITextStoryThreadDictHier> dictionary = Query<ITextStoryThreadDictHier>(story);
        InterfacePtr<IFrameList> frameList = Query<IFrameList>(story);
        if (!dictionary || !frameList) {
            ADD_FAILURE() << when << ": the story's tables or frames cannot be reached";
            return 0;
        }
        std::vector<int32_t> lengths;
        for (int32_t i = 0; i < frameList->GetFrameCount(); ++i) lengths.push_back(frameList->GetTextSpan(i));
        size_t count = 0;
        for (UID uid = dictionary->FirstUIDFrom(0); uid.IsValid(); uid = dictionary->NextUID(uid), ++count) {
            const TextIndex anchor = Query<ITableTextContainer>(UIDRef(db(), uid))->GetTextIndex();
            const int32_t frame = inKARNTablePageItemHelper::frameIndexOf(anchor, lengths);
            const UIDRef expected = inKARNLogicUtils::getSplineItem(UIDRef(db(), frameList->GetNthFrameUID(frame)));
            EXPECT_EQ(inKARNTablePageItemHelper(UIDRef(db(), uid)).getFrameUIDRef(), expected)
                << when << ": the table anchored at " << anchor << " lies in frame " << frame;
        }
        return count;
    }

    std::vector<UIDRef> frames;
    UIDRef story;
};

}  // namespace

TEST_F(ThreadedTablesIteration, EveryFrameListsTheTablesAnchoredInItAsAWalkOverAllTables) {
    const size_t tables = expectEveryFrameListsAsTheWalk(true, "as built");
    EXPECT_EQ(tables, 5u);
    // The long table has a part in more than one frame: its parts are listed by the frame
    // that holds its start, more entries than tables.
    EXPECT_GT(expectEveryFrameListsAsTheWalk(false, "as built"), tables);
}

TEST_F(ThreadedTablesIteration, AFrameWhereALongTableGoesOnMeetsItButDoesNotListIt) {
    InterfacePtr<ITextStoryThreadDictHier> dictionary = Query<ITextStoryThreadDictHier>(story);
    ASSERT_NE(dictionary, nullptr);
    // The table of most parts.
    UID longTable;
    size_t parts = 0;
    for (UID uid = dictionary->FirstUIDFrom(0); uid.IsValid(); uid = dictionary->NextUID(uid)) {
        InterfacePtr<ITableLayout> layout = Query<ITableLayout>(db(), uid);
        if (layout->GetFrames().size() > parts) {
            parts = layout->GetFrames().size();
            longTable = uid;
        }
    }
    ASSERT_GE(parts, 2u);
    const TextIndex anchoredAt = Query<ITableTextContainer>(UIDRef(db(), longTable))->GetTextIndex();
    // The first frame whose text starts after the table's anchor holds the table's second part.
    bool found = false;
    for (const UIDRef& frame : frames) {
        long start = 0;
        long end = 0;
        long storyEnd = 0;
        inKARNPageItemTextHelper(frame).getComposedTextRange(start, end, storyEnd);
        if (start <= anchoredAt || start >= end) continue;
        const std::vector<UID> meeting =
            dictionary->GetUIDsMeeting(static_cast<TextIndex>(start), static_cast<TextIndex>(end));
        ASSERT_FALSE(meeting.empty());
        EXPECT_EQ(meeting.front(), longTable);
        for (const auto& entry : listed(frame, false)) EXPECT_NE(entry.second, anchoredAt);
        found = true;
        break;
    }
    EXPECT_TRUE(found);
}

TEST_F(ThreadedTablesIteration, ATablePutInBeforeTheOthersIsListedFirstAndTheOthersAsAWalk) {
    const Entries before = listed(frames.front(), true);
    const UIDRef first = text.Table(story, 0, 0, 3, 0, 2);
    ASSERT_FALSE(first.IsNull()) << text.GetLastError();
    EXPECT_EQ(expectEveryFrameListsAsTheWalk(true, "after a table put in first"), 6u);
    expectEveryFrameListsAsTheWalk(false, "after a table put in first");
    const Entries after = listed(frames.front(), true);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.front(), std::make_pair(first, int32_t{0}));
    EXPECT_NE(after, before);
}

TEST_F(ThreadedTablesIteration, EveryTableNamesTheFrameItsAnchorFallsIn) {
    EXPECT_EQ(expectEveryTableNamesTheFrameOfItsAnchor("as built"), 5u);
    // The frames after the text's end show none: an anchor is never theirs.
    InterfacePtr<IFrameList> frameList = Query<IFrameList>(story);
    ASSERT_NE(frameList, nullptr);
    ASSERT_EQ(frameList->GetFrameCount(), kThreadedFrames);
    EXPECT_EQ(frameList->GetTextSpan(kThreadedFrames - 1), 0);
    ASSERT_FALSE(text.Table(story, 0, 0, 3, 0, 2).IsNull()) << text.GetLastError();
    EXPECT_EQ(expectEveryTableNamesTheFrameOfItsAnchor("after a table put in first"), 6u);
}

}  // namespace inkarnpageitemtableiteratorthreadedtest
