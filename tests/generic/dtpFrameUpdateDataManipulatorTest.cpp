/*
 * Exercises how the update records of a frame are collected, merged and thinned out. The add
 * overloads of a collector file records under a key of context, workspace, object, version and
 * source, and += appends the records of one collector to another. removeNoChangeItems then
 * compares records with the server's data and drops those that are already current. Tests on the
 * base fixture work with collectors alone. The derived fixture starts a server and logs in first,
 * and both clear the cache of the process-wide retrieval client, which the tests share.
 */
#include "generic/dtpFrameUpdateDataManipulator.h"

#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectDetailSelector.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dtpframeupdatedatamanipulatortest {

namespace {

using ObjectData = dtpFrameUpdateData::ObjectData;
using UpdateData = dtpFrameUpdateData::UpdateData;
using Manipulator = dtpFrameUpdateDataManipulator;

const dtpContextID kEN(L"EN");
// The empty context, workspace and object let a case leave out one part of the key at a time.
const dtpContextID kNoContext;
const dtpWorkspaceID kMain(L"Main");
const dtpWorkspaceID kNoWorkspace;
const dtpKARNObjectRef kP1(L"P-1", L"Product");
const dtpKARNObjectRef kNoObject;
const dtpAttribID kName(L"Name");

// The reference type is fixed to MainImage, so two of these details differ only in asset ID and
// version.
dtpAssetDetail asset(const std::wstring& id, const std::wstring& version) {
    dtpAssetDetail detail;
    detail.object = dtpKARNObjectRef(id, L"Asset");
    detail.objectVersion = version;
    detail.referenceType = dtpAttribID(L"MainImage");
    return detail;
}

// The collector's records as "<context>/<workspace>/<object>/<version>/<source>: <types>".
std::vector<std::string> summary(const dtpFrameUpdateData& data) {
    // One line for each key in the order of the map, with the types in the order the records were
    // added, so an expectation checks keys, order and duplicates together. Empty key parts leave
    // only the slashes: "///V1/: 7" has nothing but a version.
    std::vector<std::string> out;
    for (const auto& [key, records] : data.fObjectMap) {
        std::string line = dtpKARNStringUtils::toUTF8(key.fContext.id + L"/" + key.fWorkspace.id + L"/" +
                                                      key.fObjectRef.objectID + L"/" + key.fVersionID + L"/" +
                                                      key.fSourceRef.id) +
                           ":";
        for (const UpdateData& record : records) line += " " + std::to_string(record.fType);
        out.push_back(line);
    }
    return out;
}

// The page-item data of an asset frame in context EN, workspace Main, master version V1.
dtpKARNPageItemDataHolder assetFrame(const dtpKARNObjectRef& object, const dtpKARNObjectRef& referenced,
                                     const dtpAttribID& attribID) {
    dtpKARNPageItemDataHolder item;
    item.setVersionInformation(L"V1", kEN, kMain, kEN);
    // The two objects compete for the key. The frame's own object comes first; the referenced one
    // counts only when the former is empty.
    item.object = object;
    item.referenceObject = referenced;
    item.attribID = attribID;
    return item;
}

class dtpFrameUpdateDataManipulatorTest : public conntest::ServerConnectionFixture {
protected:
    // The retrieval client outlives each test, so entries left in its cache could answer the
    // look-ups of the next one.
    ~dtpFrameUpdateDataManipulatorTest() override { client().clearPrefetchCache(false); }
    static dtpObjectRetrievalInterface& client() { return *dtpObjectRetrievalInterface::it(); }
};

}  // namespace

// An add without the key parts it needs leaves the collector empty and reports nothing. The needs
// differ by kind: values and tables want an attribute, a group is kept without one, and a
// condition is kept even when context, workspace and object are all empty.
TEST_F(dtpFrameUpdateDataManipulatorTest, AddsRefuseIncompleteKeys) {
    using Add = std::function<void(Manipulator&)>;
    const dtpKARNObjectRef refIR(L"IMG-1", L"Asset");
    const struct {
        const char* name;
        // The context of the collector, used when an add brings none. With FR here the value is
        // filed under FR/Main/P-1/V1/; with an empty text here as well, no context is left and the
        // value is refused.
        const wchar_t* frameContext;
        Add add;
        std::vector<std::string> expected;
    } cases[] = {
        {"value", L"", [](Manipulator& m) { m.add(kEN, kMain, kP1, kName, 0, 4, L"v", L"", L"", L""); },
         {"EN/Main/P-1/V1/: 1"}},
        {"value takes the frame's context", L"FR",
         [](Manipulator& m) { m.add(kNoContext, kMain, kP1, kName, 0, 4, L"v", L"", L"", L""); },
         {"FR/Main/P-1/V1/: 1"}},
        {"value without any context", L"",
         [](Manipulator& m) { m.add(kNoContext, kMain, kP1, kName, 0, 4, L"v", L"", L"", L""); }, {}},
        {"value without workspace", L"",
         [](Manipulator& m) { m.add(kEN, kNoWorkspace, kP1, kName, 0, 4, L"v", L"", L"", L""); }, {}},
        {"value of a type-only object", L"",
         [](Manipulator& m) { m.add(kEN, kMain, dtpKARNObjectRef(L"", L"Product"), kName, 0, 4, L"v", L"", L"", L""); },
         {}},
        {"value without attribute", L"",
         [](Manipulator& m) { m.add(kEN, kMain, kP1, dtpAttribID(), 0, 4, L"v", L"", L"", L""); }, {}},
        {"table", L"", [](Manipulator& m) { m.add(kEN, kMain, kP1, dtpAttribID(L"T"), 0, 4, L"t"); },
         {"EN/Main/P-1/V1/: 3"}},
        {"table without attribute", L"", [](Manipulator& m) { m.add(kEN, kMain, kP1, dtpAttribID(), 0, 4, L"t"); },
         {}},
        {"table without object", L"", [](Manipulator& m) { m.add(kEN, kMain, kNoObject, dtpAttribID(L"T"), 0, 4, L"t"); },
         {}},
        {"repeat keyed with its source", L"",
         [](Manipulator& m) {
             // The source becomes the last part of the key, so repeat areas of one object with
             // different sources stay apart.
             m.add(kEN, kMain, kP1, {kP1}, dtpAttribID::SourceRefID(L"Acc", L""), false, 0, 4);
         },
         {"EN/Main/P-1/V1/Acc: 6"}},
        {"template section", L"",
         [](Manipulator& m) { m.add(kEN, kMain, kP1, {}, dtpAttribID::SourceRefID(), true, -1, -1); },
         {"EN/Main/P-1/V1/: 5"}},
        {"repeat without workspace", L"",
         [](Manipulator& m) { m.add(kEN, kNoWorkspace, kP1, {}, dtpAttribID::SourceRefID(), false, 0, 4); }, {}},
        {"repeat without object", L"",
         [](Manipulator& m) { m.add(kEN, kMain, kNoObject, {}, dtpAttribID::SourceRefID(), false, 0, 4); }, {}},
        {"condition with nothing", L"", [](Manipulator& m) { m.add(kNoContext, kNoWorkspace, kNoObject, 0, 4); },
         {"///V1/: 7"}},
        {"group", L"", [](Manipulator& m) { m.add(kEN, kMain, kP1, {kName}, dtpAttribID(L"G"), 0, 4); },
         {"EN/Main/P-1/V1/: 8"}},
        {"group without an attribute is kept", L"",
         [](Manipulator& m) { m.add(kEN, kMain, kP1, {kName}, dtpAttribID(), 0, 4); }, {"EN/Main/P-1/V1/: 8"}},
        {"group without context", L"", [](Manipulator& m) { m.add(kNoContext, kMain, kP1, {}, kName, 0, 4); }, {}},
        {"group without workspace", L"", [](Manipulator& m) { m.add(kEN, kNoWorkspace, kP1, {}, kName, 0, 4); }, {}},
        {"assets of the frame's object", L"",
         [](Manipulator& m) { m.add(assetFrame(kP1, kNoObject, kName), {asset(L"IMG-1", L"1")}); },
         {"EN/Main/P-1/V1/: 2"}},
        {"assets keyed by the first asset", L"",
         [](Manipulator& m) {
             // The frame has no object of its own but refers to R, so the assets give the key:
             // IMG-1, although IMG-2 is listed first. Without assets, as in the next case, R
             // itself is the key. With neither object, even a listed asset does not make one.
             m.add(assetFrame(kNoObject, dtpKARNObjectRef(L"R", L"Product"), kName),
                   {asset(L"IMG-2", L"1"), asset(L"IMG-1", L"1")});
         },
         {"EN/Main/IMG-1/V1/: 2"}},
        {"no assets keyed by the referenced object", L"",
         [](Manipulator& m) { m.add(assetFrame(kNoObject, dtpKARNObjectRef(L"R", L"Product"), kName), {}); },
         {"EN/Main/R/V1/: 2"}},
        {"assets of neither object", L"",
         [](Manipulator& m) { m.add(assetFrame(kNoObject, kNoObject, kName), {asset(L"IMG-1", L"1")}); }, {}},
        {"no assets and no attribute", L"",
         [](Manipulator& m) { m.add(assetFrame(kP1, kNoObject, dtpAttribID()), {}); }, {}},
        {"assets without context", L"",
         [](Manipulator& m) {
             // Empties both contexts of the frame. The collector has no context either in this
             // case, so there is nothing to fall back on.
             dtpKARNPageItemDataHolder item = assetFrame(kP1, kNoObject, kName);
             item.setVersionInformation(L"V1", kNoContext, kMain, kNoContext);
             m.add(item, {asset(L"IMG-1", L"1")});
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new collector for each case keeps records from carrying over. Its frame version V1
        // becomes the version part of the keys.
        Manipulator collector(dtpContextID(c.frameContext), L"V1");
        c.add(collector);
        EXPECT_EQ(summary(collector.getFrameUpdateData()), c.expected);
    }
}

TEST_F(dtpFrameUpdateDataManipulatorTest, OnlyAnEqualAttributeValueIsDroppedAtAdd) {
    Manipulator collector(kEN, L"");
    // The second round repeats all five adds. Only the attribute value is recognised as known, so
    // the types read 1 3 6 7 8 and then 3 6 7 8.
    for (int round = 0; round < 2; ++round) {
        collector.add(kEN, kMain, kP1, kName, 0, 4, L"v", L", ", L"fail", L"");
        collector.add(kEN, kMain, kP1, dtpAttribID(L"T"), 5, 9, L"t");
        collector.add(kEN, kMain, kP1, {kP1}, dtpAttribID::SourceRefID(), false, 10, 12);
        collector.add(kEN, kMain, kP1, 13, 14);
        collector.add(kEN, kMain, kP1, {kName}, dtpAttribID(L"G"), 15, 16);
    }
    // Equal but for the fail text: the same value.
    collector.add(kEN, kMain, kP1, kName, 0, 4, L"v", L", ", L"other", L"");
    // Another server value makes another record.
    collector.add(kEN, kMain, kP1, kName, 0, 4, L"v", L", ", L"fail", L"db");
    EXPECT_EQ(summary(collector.fData), std::vector<std::string>{"EN/Main/P-1//: 1 3 6 7 8 3 6 7 8 1"});
    // Five records from the first round, four from the second, none for the changed fail text and
    // one for the changed server value make ten.
    ASSERT_EQ(collector.fData.fObjectMap.begin()->second.size(), 10u);
    EXPECT_EQ(collector.fData.fObjectMap.begin()->second[9].fDbValue, L"db");
    EXPECT_EQ(collector.fData.fObjectMap.begin()->second[0].fDbValue, L"");
}

// Each value differs from the first in one thing the comparison looks at, and must be kept
// beside it: some of them only in what the look-up of known records leaves to the comparison.
TEST_F(dtpFrameUpdateDataManipulatorTest, AValueDifferingInAnyComparedPartIsKept) {
    dtpAttribID priced(L"Name");
    // The ID stays equal to that of kName, so only the price number tells the two attributes
    // apart.
    priced.setPriceNumber(2);
    struct Case {
        const char* name;
        dtpAttribID attribute;
        std::int64_t start;
        std::int64_t end;
        std::wstring value;
        std::wstring separator;
        std::wstring dbValue;
    };
    const std::vector<Case> cases{
        {"another attribute", dtpAttribID(L"Other"), 0, 4, L"v", L", ", L""},
        {"another price number", priced, 0, 4, L"v", L", ", L""},
        {"another start", kName, 1, 4, L"v", L", ", L""},
        {"another end", kName, 0, 5, L"v", L", ", L""},
        {"another value", kName, 0, 4, L"w", L", ", L""},
        {"another separator", kName, 0, 4, L"v", L"; ", L""},
        {"another server value", kName, 0, 4, L"v", L", ", L"db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Manipulator collector(kEN, L"");
        collector.add(kEN, kMain, kP1, kName, 0, 4, L"v", L", ", L"", L"");
        collector.add(kEN, kMain, kP1, c.attribute, c.start, c.end, c.value, c.separator, L"", c.dbValue);
        // Both known now: neither is added again.
        collector.add(kEN, kMain, kP1, c.attribute, c.start, c.end, c.value, c.separator, L"", c.dbValue);
        collector.add(kEN, kMain, kP1, kName, 0, 4, L"v", L", ", L"", L"");
        // Attribute, range and value are not part of the key, so both records share one entry.
        // Four adds leave two records, since the last two each repeat one that is already held.
        ASSERT_EQ(collector.fData.fObjectMap.size(), 1u);
        EXPECT_EQ(collector.fData.fObjectMap.begin()->second.size(), 2u);
    }
}

TEST_F(dtpFrameUpdateDataManipulatorTest, MergingAppendsRecordsKeyByKey) {
    Manipulator table(kEN, L"V1");
    table.add(kEN, kMain, kP1, dtpAttribID(L"T"), 0, 10, L"table");
    table.add(kEN, kMain, kP1, kName, 0, 4, L"v", L"", L"", L"");
    Manipulator cell(dtpContextID(L"DE"), L"V2");
    cell.add(kEN, kMain, kP1, kName, 0, 4, L"v", L"", L"", L"");  // equal to the table's, still appended
    // With no context given, this record takes DE from its own collector. The merge must keep that
    // key and not file the record again under the EN of the target.
    cell.add(kNoContext, kMain, kP1, 1, 2);

    table += cell;
    // The keys of the merged collector keep their version V2, so its equal value lands beside the
    // V1 records and not among them.
    EXPECT_EQ(summary(table.fData), (std::vector<std::string>{"DE/Main/P-1/V2/: 7", "EN/Main/P-1/V1/: 3 1",
                                                              "EN/Main/P-1/V2/: 1"}));
    // The target keeps its own frame context and version; a merge brings in records only.
    EXPECT_EQ(table.fData.fFrameContext.id, L"EN");
    EXPECT_EQ(table.fData.fFrameVersion, L"V1");

    Manipulator sameKeys(kEN, L"V1");
    sameKeys.add(kEN, kMain, kP1, 3, 4);
    // This record has a key that the target already holds, so it must go to the end of that key's
    // list without adding a key.
    table += sameKeys;
    EXPECT_EQ(summary(table.fData)[1], "EN/Main/P-1/V1/: 3 1 7");

    const std::vector<std::string> before = summary(table.fData);
    // Merging a collector into itself must change nothing. A plain append would double the
    // records, and would do so while walking the lists it extends.
    table += table;
    EXPECT_EQ(summary(table.fData), before);
    table += Manipulator(kEN, L"V1");
    EXPECT_EQ(summary(table.fData), before);
}

// Both calls must give the same pointer. With an empty frame context, the shared instance also has
// nothing to lend to an add that brings no context.
TEST_F(dtpFrameUpdateDataManipulatorTest, TheProcessWideInstanceIsEmpty) {
    ASSERT_EQ(Manipulator::it(), Manipulator::it());
    EXPECT_TRUE(Manipulator::it()->fData.fObjectMap.empty());
    EXPECT_TRUE(Manipulator::it()->fData.fFrameContext.empty());
    EXPECT_TRUE(Manipulator::it()->fData.fFrameVersion.empty());
}

// Adds a running server with a logged-in client to the fixture, and helpers that build keys and
// records. The tests add these records to the frame data directly, so they do not pass through the
// collector's checks for incomplete keys and equal values.
class dtpFrameUpdateDataServerTest : public dtpFrameUpdateDataManipulatorTest {
protected:
    // The login needs the server to be running. The cache is cleared last, so each test starts
    // without entries, whatever came before it.
    void SetUp() override {
        startServer();
        logInToServer();
        client().clearPrefetchCache(false);
    }

    static const dtpKARNObjectRef boot;
    // The version is left empty. The source matters for repeat areas, which are compared with the
    // objects that the server lists for it; the other records leave it out.
    static ObjectData key(const dtpAttribID::SourceRefID& source = dtpAttribID::SourceRefID()) {
        return ObjectData(kEN, kMain, boot, L"", source);
    }
    static dtpAttribID::SourceRefID accessories() { return dtpAttribID::SourceRefID(L"Accessory", L""); }
    // The range is the same for each record, so the records of a test differ only in their sets of
    // objects.
    static UpdateData repeat(const std::set<dtpKARNObjectRef>& objects) { return UpdateData(objects, false, 0, 5); }
    static UpdateData group(const std::set<dtpAttribID>& attributes) {
        return UpdateData(dtpAttribID(L"AG-Marketing"), 0, 9, attributes);
    }
    // Builds a record with a single image and its version. A test that needs a second asset adds
    // it to fAssetVersions afterwards.
    static UpdateData assets(const std::wstring& image, const std::wstring& version) {
        UpdateData record;
        record.fType = dtpFrameUpdateData::AssetSetUpdate;
        record.fAttribID = dtpAttribID(L"MainImage");
        record.fAssetVersions.emplace(dtpKARNObjectRef(image, L"Asset"), version);
        return record;
    }
    static dtpKARNObjectRef product(const wchar_t* id) { return dtpKARNObjectRef(id, L"Product"); }
};

const dtpKARNObjectRef dtpFrameUpdateDataServerTest::boot(L"P-1001", L"Product");

TEST_F(dtpFrameUpdateDataServerTest, RepeatAreasStayOnlyWhenTheServerListsOtherObjects) {
    const std::set<dtpKARNObjectRef> served{product(L"P-1004"), product(L"P-1005"), product(L"P-1020")};
    std::set<dtpKARNObjectRef> missing = served;
    // One set lacks an object that the server lists and the other has one too many. Both must
    // count as a change, so checking only that one set contains the other would not be enough.
    missing.erase(product(L"P-1020"));
    std::set<dtpKARNObjectRef> extra = served;
    extra.insert(product(L"P-1002"));

    dtpFrameUpdateData frame(kEN, L"");
    frame.add(key(accessories()), repeat(served));
    frame.add(key(accessories()), repeat(missing));
    frame.add(key(accessories()), repeat(extra));
    // Works on the frame in place: records equal to the server's list are erased, and the others
    // stay in their order.
    dtpFrameUpdateDataManipulator::removeNoChangeItems(frame, dtpPageItemIDData(), false);

    ASSERT_EQ(frame.fObjectMap.size(), 1u);
    const std::vector<UpdateData>& kept = frame.fObjectMap.begin()->second;
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].fPlacedObjects, missing);
    // A record that stays also receives the server's objects, so it holds both sides of the
    // difference: what is placed and what the server lists.
    EXPECT_EQ(kept[0].fDatabaseObjects, served);
    EXPECT_EQ(kept[1].fPlacedObjects, extra);
    EXPECT_EQ(kept[1].fDatabaseObjects, served);
}

TEST_F(dtpFrameUpdateDataServerTest, AttributeGroupsStayOnlyWhenTheirAttributesDiffer) {
    // The group is read from the server itself, so the first record below is equal to it whatever
    // attributes the sample holds.
    const dtpAttributeGroupValue& served = client().getAttributeGroupValue(kEN, kMain, boot,
                                                                           dtpAttribID(L"AG-Marketing"), L"");
    std::set<dtpAttribID> attributes;
    for (const dtpAttributeValue& value : served.values) attributes.insert(value.attribID);
    // With only one attribute, the shortened set would be empty and would no longer stand for a
    // group that lost one of several.
    ASSERT_GE(attributes.size(), 2u) << "the sample catalogue's marketing group of P-1001";
    std::set<dtpAttribID> fewer = attributes;
    fewer.erase(fewer.begin());
    std::set<dtpAttribID> other = fewer;
    // Replaces the removed attribute by an unknown one, which brings the set back to the size of
    // the server's. A comparison of sizes alone would take the two for equal.
    other.insert(dtpAttribID(L"A-Unknown"));

    dtpFrameUpdateData frame(kEN, L"");
    frame.add(key(), group(attributes));
    frame.add(key(), group(fewer));
    frame.add(key(), group(other));
    dtpFrameUpdateDataManipulator::removeNoChangeItems(frame, dtpPageItemIDData(), true);

    ASSERT_EQ(frame.fObjectMap.size(), 1u);
    const std::vector<UpdateData>& kept = frame.fObjectMap.begin()->second;
    ASSERT_EQ(kept.size(), 2u);
    // The sizes tell the survivors apart: the shortened set has one attribute fewer than the
    // other.
    EXPECT_EQ(kept[0].fPlacedAttribs.size(), fewer.size());
    EXPECT_EQ(kept[1].fPlacedAttribs.size(), other.size());
}

TEST_F(dtpFrameUpdateDataServerTest, AssetSetsStayOnlyWhenTheServerMountsOtherAssets) {
    // The comparison reads what the prefetch before it filed.
    dtpObjectDetailRequest request(kMain, kEN, boot, kEN, L"", L"");
    dtpObjectDetailSelector* selector = request.setGetObjectDetails();
    selector->assetForm = client().getImageType();
    // Asks for the same reference type that the records carry, so that the later comparison finds
    // these assets in the cache.
    selector->assetSelectors.insert(dtpAssetSelector(dtpAttribID(L"MainImage"), dtpKARNObjectRef(), L""));
    client().prefetchData({request}, true);
    const std::vector<dtpAssetDetail>& served =
        client().getAssetDetail(kEN, kMain, boot, dtpAttribID(L"MainImage"), dtpKARNObjectRef(), L"");
    ASSERT_EQ(served.size(), 1u) << "the sample catalogue's main image of P-1001";
    const std::wstring version = served[0].objectVersion;
    UpdateData twoAssets = assets(L"IMG-1001", version);
    // Holds the right image in the right version plus one more, so finding the server's asset
    // among the placed ones is not enough to drop the record.
    twoAssets.fAssetVersions.emplace(dtpKARNObjectRef(L"IMG-1002", L"Asset"), L"1");

    dtpFrameUpdateData frame(kEN, L"");
    frame.add(key(), assets(L"IMG-1001", version));
    // Appending a character always gives a different version; "1", for example, becomes "10". The
    // record after it keeps the version and changes the image instead.
    frame.add(key(), assets(L"IMG-1001", version + L"0"));
    frame.add(key(), assets(L"IMG-1002", version));
    frame.add(key(), twoAssets);
    dtpFrameUpdateDataManipulator::removeNoChangeItems(frame, dtpPageItemIDData(), false);

    ASSERT_EQ(frame.fObjectMap.size(), 1u);
    const std::vector<UpdateData>& kept = frame.fObjectMap.begin()->second;
    // Only the first record agrees with the server in image, version and number of assets. The
    // other three stay in the order in which they were added.
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].fAssetVersions.begin()->second, version + L"0");
    EXPECT_EQ(kept[1].fAssetVersions.begin()->first.objectID, L"IMG-1002");
    EXPECT_EQ(kept[2].fAssetVersions.size(), 2u);
}

// An image cell mounts the asset object itself, placed from a version object; with nothing
// filed by a prefetch the comparison reads the asset's content under that version object, not
// under the asset's own version, which no version object is named.
TEST_F(dtpFrameUpdateDataServerTest, AnAssetObjectsOwnContentStaysOnlyWhenTheServerHasAnother) {
    const dtpKARNObjectRef image(L"IMG-1001", L"Asset");
    const auto content = [&](const std::wstring& version) {
        UpdateData record;
        record.fType = dtpFrameUpdateData::AssetSetUpdate;
        // An empty source makes this the attribute for the asset's own content, in place of a
        // reference such as MainImage that leads from a product to an asset.
        record.fAttribID = dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID());
        record.fAssetVersions.emplace(image, version);
        return record;
    };
    dtpFrameUpdateData frame(kEN, L"V-BASE");
    const ObjectData placedFrom(kEN, kMain, image, L"V-BASE");
    // Both records share key, attribute and image and differ only in the asset version, so one
    // must be dropped and the other kept.
    frame.add(placedFrom, content(L"1"));
    frame.add(placedFrom, content(L"2"));
    dtpFrameUpdateDataManipulator::removeNoChangeItems(frame, dtpPageItemIDData(), false);

    ASSERT_EQ(frame.fObjectMap.size(), 1u);
    const std::vector<UpdateData>& kept = frame.fObjectMap.begin()->second;
    ASSERT_EQ(kept.size(), 1u) << "the sample's IMG-1001 is at version 1";
    EXPECT_EQ(kept[0].fAssetVersions.begin()->second, L"2");
}

TEST_F(dtpFrameUpdateDataServerTest, AServerListNamingOneAssetTwiceDoesNotStandForAnother) {
    // The server's list as the prefetch filed it: the placed image twice.
    const std::vector<dtpAssetDetail> twice{asset(L"IMG-1", L"1"), asset(L"IMG-1", L"1")};
    // Fills the cache by hand, under the context, workspace, object and reference type that the
    // record carries, so the comparison reads this list.
    client().fAssetCache[dtpObjectRetrievalInterface::AttrAssetKey(kEN, kMain, boot, dtpAttribID(L"MainImage"), L"",
                                                                    L"")] = twice;
    UpdateData placed = assets(L"IMG-1", L"1");
    // Both sides now have two entries, and each entry of the server is found among the placed
    // assets. Neither equal sizes nor a search in that one direction shows that IMG-2 is missing
    // from the server's list; the record must still stay.
    placed.fAssetVersions.emplace(dtpKARNObjectRef(L"IMG-2", L"Asset"), L"1");

    dtpFrameUpdateData frame(kEN, L"");
    frame.add(key(), placed);
    dtpFrameUpdateDataManipulator::removeNoChangeItems(frame, dtpPageItemIDData(), false);
    ASSERT_EQ(frame.fObjectMap.size(), 1u);
    EXPECT_EQ(frame.fObjectMap.begin()->second.size(), 1u);
}

TEST_F(dtpFrameUpdateDataServerTest, FramesLeftWithoutRecordsLeaveTheMap) {
    const std::set<dtpKARNObjectRef> served{product(L"P-1004"), product(L"P-1005"), product(L"P-1020")};
    Manipulator::FrameMap frames;
    dtpFrameUpdateData& unchanged = frames[dtpPageItemIDData()];
    unchanged.add(key(accessories()), repeat(served));
    // A key without records is put in directly. It must be removed too, or the frame would not
    // count as empty.
    unchanged.fObjectMap.emplace(ObjectData(kEN, kMain, product(L"P-1002"), L""), std::vector<UpdateData>());

    // The effect runs upwards: the repeat area equals the server's list and goes, its key is left
    // without records, and the frame without keys then leaves the map.
    Manipulator::removeNoChangeItems(frames, false);
    EXPECT_TRUE(frames.empty());
}

TEST_F(dtpFrameUpdateDataServerTest, RecordsOfAFrameThatIsGoneAreKept) {
    dtpFrameUpdateData frame(kEN, L"");
    UpdateData value(dtpAttribID(L"A-Name"), 0, 4, L"Ridge GTX hiking boot", L"", L"");
    frame.add(key(), value);
    frame.add(key(), UpdateData(dtpAttribID(L"T"), 5, 9, L"table"));
    frame.add(key(), UpdateData(10, 12));
    // This key has no records to keep, so it is removed even though the frame itself stays. The
    // summary below therefore shows P-1001 alone.
    frame.fObjectMap.emplace(ObjectData(kEN, kMain, product(L"P-1002"), L""), std::vector<UpdateData>());

    Manipulator::FrameMap frames;
    // The default ID leads to no page item, so the content of the frame cannot be compared. Value,
    // table and condition must then stay, in their order.
    frames.emplace(dtpPageItemIDData(), frame);
    Manipulator::removeNoChangeItems(frames, true);
    ASSERT_EQ(frames.size(), 1u);
    const dtpFrameUpdateData& kept = frames.begin()->second;
    EXPECT_EQ(summary(kept), std::vector<std::string>{"EN/Main/P-1001//: 1 3 7"});
}

TEST_F(dtpFrameUpdateDataManipulatorTest, AnEqualValueIsFoundAmongRecordsAppendedOrAssignedInBetween) {
    // The index gives each value an attribute and a range of its own: index 3 is A3 at 30 to 34.
    // The same index and text make an equal value, and another text alone makes a new one.
    auto value = [](Manipulator& collector, int index, const std::wstring& text) {
        collector.add(kEN, kMain, kP1, dtpAttribID(L"A" + std::to_wstring(index)), 10 * index, 10 * index + 4, text,
                      L", ", L"", L"");
    };
    // Lists attribute and value of each record in the order held, so a dropped, repeated or
    // misplaced add shows up. A condition and a table appear in it as well.
    auto values = [](const Manipulator& collector) {
        std::vector<std::wstring> out;
        for (const auto& [key, records] : collector.fData.fObjectMap)
            for (const UpdateData& record : records) out.push_back(record.fAttribID.id + L"=" + record.fDataValue);
        return out;
    };

    Manipulator collector(kEN, L"");
    // Enough values that a known one can lie far from the end of the list; index 20 below has
    // others on both sides.
    for (int index = 0; index < 40; ++index) value(collector, index, L"v");
    // A table and a condition appended through the other adds, then a merge of a collector
    // holding one new value and one the first holds already.
    collector.add(kEN, kMain, kP1, dtpAttribID(L"T"), 500, 510, L"t");
    collector.add(kEN, kMain, kP1, 520, 530);
    Manipulator merged(kEN, L"");
    value(merged, 90, L"m");
    value(merged, 3, L"v");
    collector += merged;
    // Forty values, the table, the condition and two merged records make 44. The merge appends
    // without looking for equal values, so A3=v is now held twice.
    ASSERT_EQ(collector.fData.fObjectMap.begin()->second.size(), 44u);

    value(collector, 20, L"v");   // one in the middle: known
    value(collector, 90, L"m");   // known from the merge
    value(collector, 20, L"w");   // another value at the same place: new
    value(collector, 41, L"v");   // new
    std::vector<std::wstring> seen = values(collector);
    // Of the four adds only two are new, so 44 grows to 46, and the new records stand at positions
    // 44 and 45.
    ASSERT_EQ(seen.size(), 46u);
    EXPECT_EQ(seen[44], L"A20=w");
    EXPECT_EQ(seen[45], L"A41=v");

    // A collector handed the data of another before its first add, as the page items do, and
    // a copy of a collector, both know the values already there.
    Manipulator handed(kEN, L"");
    // Replaces the data without going through an add or a merge. The next add must still find the
    // values in it, so the look-up cannot rely on what the collector itself has added.
    handed.fData = collector.fData;
    value(handed, 5, L"v");
    value(handed, 41, L"v");
    EXPECT_EQ(values(handed), seen);
    Manipulator copy(collector);
    value(copy, 0, L"v");
    value(copy, 42, L"v");
    // A0=v came over with the copy and is known; A42=v is new, so 46 becomes 47.
    ASSERT_EQ(values(copy).size(), 47u);
    EXPECT_EQ(values(copy).back(), L"A42=v");
    EXPECT_EQ(values(collector), seen) << "the copy's adds stay in the copy";
}

}  // namespace dtpframeupdatedatamanipulatortest
