/*
 * Checks the ordering and storage of the update records collected for a frame. ObjectData is the
 * key and UpdateData the record; both have a three-way compare, of which only the sign is tested.
 * The key order decides how fObjectMap is walked, while add appends records under their key
 * without merging equal ones. The record comparison leaves some fields out, so two records can
 * compare equal and still differ in content.
 */
#include "generic/dtpFrameUpdateData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace dtpframeupdatedatatest {

namespace {

using ObjectData = dtpFrameUpdateData::ObjectData;
using UpdateData = dtpFrameUpdateData::UpdateData;

// Shared key parts. P-1 sorts before P-2, which the expected signs below rely on.
const dtpContextID kEN(L"EN");
const dtpWorkspaceID kMain(L"Main");
const dtpKARNObjectRef kP1(L"P-1", L"Product");
const dtpKARNObjectRef kP2(L"P-2", L"Product");

// The name has a default because most callers don't care about it. The record test passes
// different names to show that they don't keep two entries with the same object and version apart.
dtpAssetDetail asset(const std::wstring& id, const std::wstring& version, const std::wstring& name = L"n") {
    dtpAssetDetail detail;
    detail.object = dtpKARNObjectRef(id, L"Asset");
    detail.objectVersion = version;
    detail.name = name;
    return detail;
}

// Reduces a comparison result to -1, 0 or 1, so the tests don't depend on its size and can negate
// the expected value for the swapped call.
int sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

}  // namespace

TEST(dtpFrameUpdateData, ObjectKeysOrderPartByPart) {
    // Rows about precedence let a later part point the other way. In "context first", EN against
    // DE gives 1 although Main against ZZ and P-1 against P-2 would both give -1. In "object
    // before version", P-1 against P-2 gives -1 although V1 against V0 would give 1.
    const ObjectData base(kEN, kMain, kP1, L"V1");
    const struct {
        const char* name;
        ObjectData other;
        int expected;  // sign of base.compare(other)
    } cases[] = {
        {"equal", ObjectData(kEN, kMain, kP1, L"V1"), 0},
        {"empty source equals no source", ObjectData(kEN, kMain, kP1, L"V1", dtpAttribID::SourceRefID()), 0},
        {"context first", ObjectData(dtpContextID(L"DE"), dtpWorkspaceID(L"ZZ"), kP2, L"V0"), 1},
        {"workspace before object", ObjectData(kEN, dtpWorkspaceID(L"Work"), dtpKARNObjectRef(L"A", L"A"), L"V9"),
         -1},
        {"object before version", ObjectData(kEN, kMain, kP2, L"V0"), -1},
        {"version by character code", ObjectData(kEN, kMain, kP1, L"v1"), -1},
        {"version prefix is less", ObjectData(kEN, kMain, kP1, L"V"), 1},
        {"source reference last", ObjectData(kEN, kMain, kP1, L"V1", dtpAttribID::SourceRefID(L"Acc", L"")), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sign(base.compare(c.other)), c.expected);
        // The swapped call must give the opposite sign. An ordered map needs this to find its keys
        // again.
        EXPECT_EQ(sign(c.other.compare(base)), -c.expected);
    }
}

TEST(dtpFrameUpdateData, RecordsAreMadeWithTheirType) {
    const UpdateData none;
    EXPECT_EQ(none.fType, 0);
    EXPECT_EQ(none.fRangeStart, 0);
    EXPECT_EQ(none.fRangeEnd, 0);
    EXPECT_TRUE(none.fDataValue.empty() && none.fAssetVersions.empty() && none.fPlacedObjects.empty());

    // Three assets go in and two versions come out: IMG-1 in version 2 is given twice, differing
    // only in name, and the name isn't part of what is stored.
    const UpdateData assets(dtpAttribID(L"Img"), {asset(L"IMG-1", L"2", L"a"), asset(L"IMG-1", L"2", L"b"),
                                                   asset(L"IMG-2", L"1")});
    EXPECT_EQ(assets.fType, 2);
    ASSERT_EQ(assets.fAssetVersions.size(), 2u);
    EXPECT_EQ(assets.fAssetVersions.begin()->first, dtpKARNObjectRef(L"IMG-1", L"Asset"));
    EXPECT_EQ(assets.fAssetVersions.begin()->second, L"2");

    const UpdateData table(dtpAttribID(L"T"), 4, 9, L"table text");
    EXPECT_EQ(table.fType, 3);
    EXPECT_EQ(table.fDataValue, L"table text");
    // The argument list alone selects the type. Two plain integers give 7, an identifier with a
    // range and one text gives 3, and the same with three texts gives 1. A changed constructor
    // signature could therefore silently turn one kind of record into another.
    EXPECT_EQ(UpdateData(1, 2).fType, 7);
    const UpdateData value(dtpAttribID(L"A"), 1, 5, L"val", L", ", L"fail");
    EXPECT_EQ(value.fType, 1);
    EXPECT_EQ(value.fTextSep, L", ");
    EXPECT_EQ(value.fFailText, L"fail");
    // Here the argument lists have the same shape, and the flag decides: true gives 5, false gives
    // 6.
    EXPECT_EQ(UpdateData({kP1}, true, -1, -1).fType, 5);
    EXPECT_EQ(UpdateData({kP1}, false, 0, 3).fType, 6);
    const UpdateData group(dtpAttribID(L"G"), 0, 8, {dtpAttribID(L"A"), dtpAttribID(L"B")});
    EXPECT_EQ(group.fType, 8);
    EXPECT_EQ(group.fPlacedAttribs.size(), 2u);
}

TEST(dtpFrameUpdateData, RecordsCompareByTheirComparedFieldsOnly) {
    const UpdateData base(dtpAttribID(L"A"), 10, 20, L"value", L", ", L"fail");
    using Change = std::function<void(UpdateData&)>;
    // The rows expecting 0 name the fields that compare ignores. "attribute before value" sets
    // attribute B and value "a": the value alone would give 1, but A against B decides first and
    // gives -1. "range start, signed" compares 10 with -5 and expects 1; an unsigned comparison
    // would see -5 as a huge number and give -1.
    const struct {
        const char* name;
        Change change;
        int expected;  // sign of base.compare(changed)
    } cases[] = {
        {"fail text", [](UpdateData& r) { r.fFailText = L"other"; }, 0},
        {"placed objects", [](UpdateData& r) { r.fPlacedObjects = {kP1}; }, 0},
        {"database objects", [](UpdateData& r) { r.fDatabaseObjects = {kP1}; }, 0},
        {"placed attributes", [](UpdateData& r) { r.fPlacedAttribs = {dtpAttribID(L"X")}; }, 0},
        {"attribute part", [](UpdateData& r) { r.fAttribID.priceNumber = 1; }, -1},
        {"attribute before value", [](UpdateData& r) { r.fAttribID = dtpAttribID(L"B"); r.fDataValue = L"a"; }, -1},
        {"data value", [](UpdateData& r) { r.fDataValue = L"valuf"; }, -1},
        {"data value prefix", [](UpdateData& r) { r.fDataValue = L"val"; }, 1},
        {"separator", [](UpdateData& r) { r.fTextSep = L"; "; }, -1},
        {"database value", [](UpdateData& r) { r.fDbValue = L"x"; }, -1},
        {"asset versions", [](UpdateData& r) { r.fAssetVersions.emplace(kP1, L"1"); }, -1},
        {"range start, signed", [](UpdateData& r) { r.fRangeStart = -5; }, 1},
        {"range end", [](UpdateData& r) { r.fRangeEnd = 21; }, -1},
        {"type", [](UpdateData& r) { r.fType = 3; }, -1},
        {"table structure", [](UpdateData& r) { r.fTableStructureMatch = true; }, -1},
        {"attribute changes", [](UpdateData& r) { r.fAttribChanges = {dtpAttribID(L"C")}; }, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a fresh copy, so that a change from one row can't influence the
        // next.
        UpdateData changed = base;
        c.change(changed);
        EXPECT_EQ(sign(base.compare(changed)), c.expected);
        EXPECT_EQ(sign(changed.compare(base)), -c.expected);
    }
}

TEST(dtpFrameUpdateData, SetsCompareElementByElementThenByLength) {
    UpdateData a;
    UpdateData b;
    // The set in a has two pairs and the one in b only one, yet a is less: P-1 is the same in both
    // first pairs, and version "1" comes before "2". Comparing lengths first would give the
    // opposite result.
    a.fAssetVersions = {{kP1, L"1"}, {kP2, L"1"}};
    b.fAssetVersions = {{kP1, L"2"}};
    EXPECT_LT(a.compare(b), 0);  // the versions of the first pair decide
    b.fAssetVersions = {{kP1, L"1"}};
    EXPECT_GT(a.compare(b), 0);  // a prefix is less
    // Makes the asset versions equal again, so that only the attribute changes can decide the next
    // comparison.
    b = a;
    a.fAttribChanges = {dtpAttribID(L"A")};
    b.fAttribChanges = {dtpAttribID(L"A"), dtpAttribID(L"B")};
    EXPECT_LT(a.compare(b), 0);
}

// The object lists take no part in the comparison, so sections holding P-1 and P-2 compare as
// equal when type and range agree. A caller that must notice different objects has to look at the
// lists itself.
TEST(dtpFrameUpdateData, RepeatAndSectionRecordsDifferByTypeNotObjects) {
    const UpdateData section({kP1}, true, 0, 5);
    const UpdateData repeat({kP1}, false, 0, 5);
    EXPECT_NE(section.compare(repeat), 0);
    EXPECT_EQ(UpdateData({kP1}, true, 0, 5).compare(UpdateData({kP2}, true, 0, 5)), 0);
}

TEST(dtpFrameUpdateData, AddKeepsEveryRecordUnderItsKey) {
    dtpFrameUpdateData frame(kEN, L"V1");
    const UpdateData first(dtpAttribID(L"A"), 1, 2, L"x", L"", L"");
    // Five calls with four distinct keys. The first two share key and record, and both records are
    // kept, so the first entry holds a vector of two. The version and the source reference each
    // make a new key, even when source references differ only in their node filter.
    frame.add(ObjectData(kEN, kMain, kP1, L"V1"), first);
    frame.add(ObjectData(kEN, kMain, kP1, L"V1"), first);
    frame.add(ObjectData(kEN, kMain, kP1, L"V2"), first);
    frame.add(ObjectData(kEN, kMain, kP1, L"V1", dtpAttribID::SourceRefID(L"Acc", L"")), UpdateData(3, 4));
    frame.add(ObjectData(kEN, kMain, kP1, L"V1", dtpAttribID::SourceRefID(L"Acc", L"F")), UpdateData(5, 6));
    ASSERT_EQ(frame.fObjectMap.size(), 4u);
    // The walk follows the key order, not the order of adding. V2 was added third but comes last,
    // because the version is compared before the source reference. Within V1 the order is no
    // source, then Acc with an empty filter, then Acc with filter F.
    auto entry = frame.fObjectMap.begin();
    EXPECT_EQ(entry->first.fVersionID, L"V1");
    EXPECT_TRUE(entry->first.fSourceRef.empty());
    ASSERT_EQ(entry->second.size(), 2u);
    EXPECT_EQ(entry->second[0].compare(entry->second[1]), 0);
    ++entry;
    EXPECT_EQ(entry->first.fSourceRef.id, L"Acc");
    EXPECT_EQ(entry->first.fSourceRef.nodeFilter, L"");
    ++entry;
    EXPECT_EQ(entry->first.fSourceRef.nodeFilter, L"F");
    ++entry;
    EXPECT_EQ(entry->first.fVersionID, L"V2");

    // Copying must carry over the frame's context and version as well as the map.
    const dtpFrameUpdateData copy(frame);
    EXPECT_EQ(copy.fFrameContext.id, L"EN");
    EXPECT_EQ(copy.fFrameVersion, L"V1");
    EXPECT_EQ(copy.fObjectMap.size(), 4u);
}

}  // namespace dtpframeupdatedatatest
