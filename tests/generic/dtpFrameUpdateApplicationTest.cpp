// Which of a frame's update-data records are applied, in which order and with which options.

#include "generic/dtpFrameUpdateApplication.h"

#include "generic/dtpUpdateOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace dtpframeupdateapplicationtest {

namespace {

using Record = dtpFrameUpdateData::UpdateData;

// The range is half open: the end is the first position that no longer belongs to the record.
Record record(std::int32_t kind, std::int64_t start, std::int64_t end, bool match = false) {
    Record r(start, end);
    r.fType = kind;
    r.fTableStructureMatch = match;
    return r;
}

// Only the object ID varies, so two records share a key exactly when they are given the same ID.
dtpFrameUpdateData::ObjectData key(const std::wstring& id) {
    return dtpFrameUpdateData::ObjectData(dtpContextID(L"de"), dtpWorkspaceID(L"Main"),
                                          dtpKARNObjectRef(id, L"Product"), L"");
}

// Writes each record as its range followed by its kind, such as "[10,100)6 ". The space after the
// last record is part of the expected texts.
std::string ranges(const std::vector<Record>& records) {
    std::string text;
    for (const Record& r : records) {
        text += "[" + std::to_string(r.fRangeStart) + "," + std::to_string(r.fRangeEnd) + ")" +
                std::to_string(r.fType) + " ";
    }
    return text;
}

}  // namespace

// Applying from the end keeps the positions of earlier records valid when a replaced range changes
// its length.
TEST(dtpFrameUpdateApplicationTest, RecordsRunFromTheEndAndEnclosingRecordsWin) {
    const struct {
        const char* what;
        // Each record comes with the object ID it is filed under, so that overlaps are tried
        // between keys as well as within one key.
        std::vector<std::pair<std::wstring, Record>> records;
        std::string applied;
    } cases[] = {
        {"none", {}, ""},
        {"repeat area over an attribute",
         {{L"P-1", record(6, 10, 100)}, {L"P-2", record(1, 20, 30)}},
         "[10,100)6 "},
        {"attribute listed first, under another key",
         {{L"P-0", record(1, 20, 30)}, {L"P-1", record(6, 10, 100)}},
         "[10,100)6 "},
        {"disjoint records, largest start first",
         {{L"P-1", record(1, 0, 5)}, {L"P-1", record(1, 40, 45)}, {L"P-2", record(2, 20, 21)}},
         "[40,45)1 [20,21)2 [0,5)1 "},
        {"touching ranges do not overlap",
         {{L"P-1", record(1, 0, 10)}, {L"P-1", record(1, 10, 20)}},
         "[10,20)1 [0,10)1 "},
        {"nested twice: the outermost stays",
         {{L"P-1", record(1, 30, 31)}, {L"P-1", record(8, 25, 40)}, {L"P-1", record(6, 20, 90)},
          {L"P-1", record(1, 95, 99)}},
         "[95,99)1 [20,90)6 "},
        {"partial overlap: the earlier start wins",
         {{L"P-1", record(1, 10, 25)}, {L"P-1", record(1, 20, 30)}},
         "[10,25)1 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dtpFrameUpdateData frame;
        for (const auto& [id, r] : c.records) frame.add(key(id), r);
        // In the nested case [30,31) lies in [25,40), which lies in [20,90), so only the last of
        // these stays, while [95,99) is clear of it and runs first. In the partial overlap both
        // ranges cover 20 to 25, and the record starting at 10 wins over the one starting at 20.
        EXPECT_EQ(ranges(dtpFrameUpdateApplication::recordsToApply(frame)), c.applied);
    }
}

TEST(dtpFrameUpdateApplicationTest, OptionsFollowTheKindAndTheStructureMatch) {
    const struct {
        std::int32_t kind;
        bool match;
        // A structure match replaces the update of the table as a whole by one of its content:
        // kind 3 asks for tables without a match, but for attributes and assets with one.
        // Attributes and assets are on in each matching row, and kind 6 keeps its repeat flag
        // beside them.
        bool attributes, assets, tables, section, repeat, group;
    } cases[] = {
        {1, false, true, false, false, false, false, false},
        {1, true, true, true, false, false, false, false},
        {7, false, true, false, false, false, false, false},
        {2, false, false, true, false, false, false, false},
        {2, true, true, true, false, false, false, false},
        {3, false, false, false, true, false, false, false},
        {3, true, true, true, false, false, false, false},
        {5, false, false, false, false, true, false, false},
        {6, true, true, true, false, false, true, false},
        {8, false, false, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.match ? " matching" : ""));
        // The range must reach the options unchanged for each kind, so one pair of numbers serves
        // all rows.
        const dtpUpdateOptions options = dtpFrameUpdateApplication::optionsFor(record(c.kind, 12, 34, c.match));
        EXPECT_EQ(options.fAllAttr, c.attributes);
        EXPECT_EQ(options.fAllAsset, c.assets);
        EXPECT_EQ(options.fAllTable, c.tables);
        EXPECT_EQ(options.fTemplateSection, c.section);
        EXPECT_EQ(options.fRepeatArea, c.repeat);
        EXPECT_EQ(options.fAttributeGroup, c.group);
        EXPECT_EQ(options.fTryTableContent, c.match);
        EXPECT_EQ(options.fRangeStart, 12);
        EXPECT_EQ(options.fRangeEnd, 34);
    }
}

TEST(dtpFrameUpdateApplicationTest, OnlyKeptRecordsDropOthersWhateverTheirNumber) {
    const struct {
        const char* what;
        // In the first case [20,40) overlaps the kept [10,25) and is dropped. [30,35) overlaps
        // only that dropped record, so it must stay.
        std::vector<Record> records;
        std::string applied;
    } cases[] = {
        {"one dropped by the first does not drop the third",
         {record(1, 10, 25), record(1, 20, 40), record(1, 30, 35)},
         "[30,35)1 [10,25)1 "},
        {"an empty range at a kept start stays, gathered after it",
         {record(1, 10, 20), record(7, 10, 10)},
         "[10,20)1 [10,10)7 "},
        {"an empty range at a kept start stays, gathered before it",
         {record(7, 10, 10), record(1, 10, 20)},
         "[10,10)7 [10,20)1 "},
        {"of two at one start the later gathered wins",
         {record(1, 10, 20), record(6, 10, 30)},
         "[10,30)6 "},
        {"an enclosing record after many small ones",
         {record(1, 50, 55), record(1, 60, 65), record(1, 70, 75), record(1, 5, 8), record(6, 40, 80)},
         "[40,80)6 [5,8)1 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dtpFrameUpdateData frame;
        // One key for all records, so the order of gathering is the order of the list. It decides
        // between equal starts: the later record wins if both have a length, but an empty range
        // such as [10,10) covers nothing, so both stay in the order gathered.
        for (const Record& r : c.records) frame.add(key(L"P-1"), r);
        EXPECT_EQ(ranges(dtpFrameUpdateApplication::recordsToApply(frame)), c.applied);
    }

    // Many records, each with one nested inside: the outer ones, from the end.
    dtpFrameUpdateData frame;
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        // Pair i takes [20i, 20i+10) with [20i+2, 20i+5) inside, so pair 1 is [20,30) around
        // [22,25). The next pair starts ten positions after the outer end, which keeps the pairs
        // apart.
        frame.add(key(L"P-1"), record(6, 20 * i, 20 * i + 10));
        frame.add(key(L"P-2"), record(1, 20 * i + 2, 20 * i + 5));
    }
    // Counts down because the records run from the end: the text begins with [5980,5990)6 and
    // finishes with [0,10)6.
    for (int i = 299; i >= 0; --i) expected += "[" + std::to_string(20 * i) + "," + std::to_string(20 * i + 10) + ")6 ";
    EXPECT_EQ(ranges(dtpFrameUpdateApplication::recordsToApply(frame)), expected);
}

}  // namespace dtpframeupdateapplicationtest
