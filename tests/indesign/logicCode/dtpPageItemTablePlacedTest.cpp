// A table item over tables in real stories, looked at without being updated: the update data
// of a server table (from its first part only) and of its cells, the cell that compares a value
// record, selections inside the table, the objects it shows, and the space a table takes on its
// page, with the object its cells' references agree on.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpFrameUpdateData.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpTableRef.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpSpaceUsageModel.h"
#include "generic/dtpTable.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemTextTableCellHelper.h"
#include "tests/indesign/logicCode/TableTags.h"
#include "tests/indesign/logicCode/SampleServer.h"
#include "tests/indesign/logicCode/StoryElements.h"
#include "tests/indesign/logicCode/TableFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dtppageitemtableplacedtest {

namespace {

using Keys = std::vector<std::pair<std::u16string, std::u16string>>;

const dtpKARNObjectRef kBoot(L"P-1001", L"Product");

// Copies unit by unit without converting surrogates, which is right for characters that fit in one
// 16-bit unit, as the keys and table texts used here do. Where wchar_t is wider, a character
// beyond that range would be cut off.
std::u16string u16(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }

// Every record of the frame data, keys in order.
std::vector<dtpFrameUpdateData::UpdateData> recordsOf(const dtpFrameUpdateData& data) {
    // The records are copied out, so the result stays valid when the frame data was a temporary,
    // as in recordsOf(updateDataOf(...)). The object each record was filed under is lost; tests
    // that need it read fObjectMap themselves.
    std::vector<dtpFrameUpdateData::UpdateData> records;
    for (const auto& [key, list] : data.fObjectMap) records.insert(records.end(), list.begin(), list.end());
    return records;
}

// Builds the markup of an empty value element to be set as cell text. Object type, context and
// workspace are fixed, so two tags differ only in product and attribute. The arguments go in
// unescaped and must hold no quotes or other markup characters.
std::string valueTag(const std::string& product, const std::string& attribute) {
    return "<KARNREF A=\"" + attribute + "\" O=\"" + product + "\" OT=\"Product\" C=\"EN\" W=\"Main\"/>";
}

// Fixture for tables that are only inspected or filled from a template. A test makes a table, then
// tags the table itself (a server table) or puts value tags in its cells (a cell-tagged table),
// and only then makes the item. The helpers share the member frame, which names the frame made
// last.
class dtpPageItemTablePlacedTest : public logictest::TableFixture {
protected:
    dtpPageItemTablePlacedTest() { builder.Build(); }

    // The keys of a server table tag of the boot's size chart, the placed table given.
    static Keys serverTableKeys(const dtpTable& placed) {
        // TT names the table attribute, O and OT the object, C and W context and workspace. PV
        // carries the text form of the placed table, the value the table's update record is later
        // expected to hold.
        return {{u"TT", u"A-Sizes"}, {u"O", u"P-1001"}, {u"OT", u"Product"},
                {u"C", u"EN"},       {u"W", u"Main"},   {u"PV", u16(placed.toString())}};
    }
    static dtpTable placedTable(bool mountPlugin) {
        dtpTable table;
        // A table without columns or rows has no text form.
        table.columns.resize(2);
        // Two columns and two rows match the tables the tests put in the stories.
        table.rows.resize(2);
        // Naming a mount plug-in marks the table as one that may be spread over several tables
        // with the same tag; the test with two threaded frames relies on it.
        if (mountPlugin) table.mountPlugin = L"SizePager";
        return table;
    }

    // Gives null when the page item made for the reference is not a table item. The object is
    // released from its first owner only after the cast has succeeded, so it is neither leaked nor
    // deleted twice.
    std::unique_ptr<dtpPageItemTable> itemOf(const UIDRef& of) const {
        std::unique_ptr<dtpPageItem> made = inKARNLogicUtils::createPageItem(of);
        auto* found = dynamic_cast<dtpPageItemTable*>(made.get());
        if (found != nullptr) made.release();
        return std::unique_ptr<dtpPageItemTable>(found);
    }
    // A frame holding "ab" with a table of two by two cells after the "a".
    UIDRef tableInNewFrame(const PMRect& bounds = PMRect(10, 10, 390, 390)) {
        // Replaces the member frame on every call. An earlier frame stays in the document, but
        // tagCell() then works on the story of the new one, so a table's cells must be tagged
        // before the next table is made.
        frame = text.TextFrame(0, bounds, "ab");
        return tableIn(frame, 1, 2, 2);
    }
    // Tags the cell's whole text as a host element of the boot's name.
    void tagCell(const UIDRef& table, int32_t row, int32_t column) {
        const inKARNPageItemTextTableCellHelper cell(table, GridAddress(row, column));
        // The cell's range is given in positions of the whole story, which is what the tagging
        // call needs. The cell must have its text before this, or there is nothing for the element
        // to enclose.
        long start = 0;
        long last = 0;
        long storyEnd = 0;
        cell.getTextRange(start, last, storyEnd);
        ASSERT_TRUE(text.Tag(text.Story(frame), start, last, "KARNREF",
                             {{"A", "A-Name"}, {"O", "P-1001"}, {"OT", "Product"}, {"C", "EN"}, {"W", "Main"}})
                        .GetDataBase())
            << text.GetLastError();
    }

    static dtpFrameUpdateData updateDataOf(dtpPageItemTable& item, bool cellsOnly) {
        // The query requests gathered in the holder are dropped on return. That is enough for
        // looking at the records; a test that compares with the server keeps a holder of its own
        // to prefetch from.
        dtpQueryHolder holder;
        return item.getUpdateData(holder, cellsOnly);
    }
    // The cell's start and last position in the story.
    static std::pair<long, long> rangeOf(const UIDRef& table, int32_t row, int32_t column) {
        const inKARNPageItemTextTableCellHelper cell(table, GridAddress(row, column));
        long start = 0;
        long last = 0;
        long storyEnd = 0;
        cell.getTextRange(start, last, storyEnd);
        return {start, last};
    }
    // The item adds to a new, empty record, so what it holds afterwards comes from this item
    // alone.
    static dtpSpaceUsageModel::FrameInfo spaceOf(const dtpPageItemTable& item) {
        dtpSpaceUsageModel::FrameInfo info;
        item.getSpaceUsage(info);
        return info;
    }

    // Set by tableInNewFrame() or by the test itself, and read by tagCell() and by tests that need
    // the frame's story or binding.
    UIDRef frame;
};

}  // namespace

// Both kinds of tag are present here, one on the table and one in its first cell, so the flag
// alone decides which of them is reported.
TEST_F(dtpPageItemTablePlacedTest, AServerTableGivesItsTableRecordAndItsCellsOnlyWhenAskedForCells) {
    const UIDRef table = tableInNewFrame();
    tag(table, serverTableKeys(placedTable(false)));
    ASSERT_TRUE(text.CellText(table, 0, 0, "Ridge")) << text.GetLastError();
    tagCell(table, 0, 0);
    const std::unique_ptr<dtpPageItemTable> item = itemOf(table);
    ASSERT_NE(item, nullptr);

    // Without cellsOnly the tagged cell is passed over: the single record is the table's, with its
    // value taken from the placed table in the tag and filed under the boot.
    const dtpFrameUpdateData data = updateDataOf(*item, false);
    const std::vector<dtpFrameUpdateData::UpdateData> records = recordsOf(data);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].fType, dtpFrameUpdateData::TableUpdate);
    EXPECT_EQ(records[0].fAttribID.id, L"A-Sizes");
    EXPECT_EQ(records[0].fDataValue, placedTable(false).toString());
    ASSERT_EQ(data.fObjectMap.size(), 1u);
    EXPECT_EQ(data.fObjectMap.begin()->first.fObjectRef, kBoot);

    // With cellsOnly the same item leaves out the table's record and gives the name tagged in the
    // cell.
    const std::vector<dtpFrameUpdateData::UpdateData> cells = recordsOf(updateDataOf(*item, true));
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].fType, dtpFrameUpdateData::AttributeValueUpdate);
    EXPECT_EQ(cells[0].fAttribID.id, L"A-Name");
}

TEST_F(dtpPageItemTablePlacedTest, ACellTaggedTableGivesTheRecordsOfItsCells) {
    const UIDRef table = tableInNewFrame();
    ASSERT_TRUE(text.CellText(table, 0, 1, valueTag("P-1001", "A-ArticleNo"))) << text.GetLastError();
    ASSERT_TRUE(text.CellText(table, 1, 0, valueTag("P-1002", "A-Name"))) << text.GetLastError();
    const std::unique_ptr<dtpPageItemTable> item = itemOf(table);
    ASSERT_NE(item, nullptr);

    // The table has no tag of its own, so even with cellsOnly false the records are those of the
    // cells.
    const std::vector<dtpFrameUpdateData::UpdateData> records = recordsOf(updateDataOf(*item, false));
    ASSERT_EQ(records.size(), 2u);
    std::vector<std::wstring> attributes;
    for (const dtpFrameUpdateData::UpdateData& record : records) attributes.push_back(record.fAttribID.id);
    // The two cells name different products, so their records are filed under different keys.
    // Sorting the attribute names keeps the check free of the order of those keys.
    std::sort(attributes.begin(), attributes.end());
    EXPECT_EQ(attributes, (std::vector<std::wstring>{L"A-ArticleNo", L"A-Name"}));
}

// Two tables of one tag in a story threaded through two frames, as a mount plug-in leaves them:
// the first reports for both, the second gives the base's (empty) data.
TEST_F(dtpPageItemTablePlacedTest, OnlyTheFirstPartOfASpreadTableGivesItsRecord) {
    // "a" and the first table fill the first frame, "b" and the later table the second.
    frame = text.TextFrame(0, PMRect(10, 10, 300, 70), "ab");
    // The second frame gets no text of its own; threading it to the first makes one story run
    // through both, each frame being 60 high.
    const UIDRef second = builder.TextFrame(0, PMRect(10, 90, 300, 150));
    ASSERT_TRUE(text.Thread({frame, second}));
    const UIDRef first = tableIn(frame, 1, 2, 2);
    InterfacePtr<ITableTextContainer> container = Query<ITableTextContainer>(first);
    ASSERT_TRUE(container);
    // The first table stands at position 1 and spans n characters, so "b" follows at 1 + n and the
    // later table goes in at 2 + n, right after the "b". The span is read from the table and not
    // assumed.
    const UIDRef later = tableIn(frame, anchorOf(first) + container->GetTextSpan() + 1, 2, 2);
    // The layout the test needs: each table is composed in exactly one part. Other frame or row
    // heights could break a table across the frames and change what is being tested.
    ASSERT_EQ(parts(first).size(), 1u);
    ASSERT_EQ(parts(later).size(), 1u);
    tag(first, serverTableKeys(placedTable(true)));
    tag(later, serverTableKeys(placedTable(true)));
    const std::unique_ptr<dtpPageItemTable> firstItem = itemOf(first);
    const std::unique_ptr<dtpPageItemTable> laterItem = itemOf(later);
    ASSERT_NE(firstItem, nullptr);
    ASSERT_NE(laterItem, nullptr);
    // Guards the last check below: if the two tables were not found as parts of one, an empty
    // result for the later one would prove nothing about the rule.
    ASSERT_EQ(firstItem->getPageItemDataList().size(), 2u) << "both parts found";

    EXPECT_EQ(recordsOf(updateDataOf(*firstItem, false)).size(), 1u);
    EXPECT_EQ(recordsOf(updateDataOf(*laterItem, false)).size(), 0u);
}

TEST_F(dtpPageItemTablePlacedTest, AServerTableTakesItsAreaAndATableWithoutExtentIsOverset) {
    const UIDRef shown = tableInNewFrame();
    tag(shown, serverTableKeys(placedTable(false)));
    const std::unique_ptr<dtpPageItemTable> item = itemOf(shown);
    ASSERT_NE(item, nullptr);
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    ASSERT_TRUE(item->getLocation(left, top, right, bottom, false, false));
    // Makes sure the shown table has a real height, as the rectangle is compared with these
    // values; two collapsed extents would match just as well.
    ASSERT_LT(top, bottom);

    dtpSpaceUsageModel::FrameInfo info = spaceOf(*item);
    ASSERT_FALSE(info.usages.empty());
    EXPECT_TRUE(info.oversets.empty());
    const dtpSpaceUsageModel::UsageInfo& usage = info.usages.front();
    EXPECT_EQ(usage.type, dtpSpaceUsageModel::USAGE_TABLE);
    EXPECT_EQ(usage.object, kBoot);
    EXPECT_EQ(usage.attribute.id, L"A-Sizes");
    // The table lies in one frame and so takes a single rectangle, which has the same top and
    // bottom as the item's own location.
    ASSERT_EQ(usage.rectangles.size(), 1u);
    EXPECT_DOUBLE_EQ(usage.rectangles[0].top, top);
    EXPECT_DOUBLE_EQ(usage.rectangles[0].bottom, bottom);

    // A table that composition gives no part has no extent.
    const UIDRef hidden = tableInNewFrame(PMRect(10, 10, 390, 30));
    // A frame from 10 to 30 is only 20 high, too low for the table. The "x" gives a cell some text
    // that cannot be shown either.
    ASSERT_TRUE(text.CellText(hidden, 0, 0, "x"));
    tag(hidden, serverTableKeys(placedTable(false)));
    const std::unique_ptr<dtpPageItemTable> overset = itemOf(hidden);
    ASSERT_NE(overset, nullptr);
    ASSERT_TRUE(overset->getLocation(left, top, right, bottom, false, false));
    // getLocation() still succeeds for a table without a part, but with an empty extent, left
    // equal to right and top equal to bottom. A caller cannot tell an overset table by the return
    // value alone.
    ASSERT_EQ(left, right);
    ASSERT_EQ(top, bottom);

    // The table's own record comes first; its cells' text that did not fit follows.
    info = spaceOf(*overset);
    ASSERT_FALSE(info.oversets.empty());
    EXPECT_EQ(info.oversets[0].type, dtpSpaceUsageModel::USAGE_TABLE);
    EXPECT_EQ(info.oversets[0].object, kBoot);
    EXPECT_EQ(info.oversets[0].attribute.id, L"A-Sizes");
    EXPECT_TRUE(info.oversets[0].text.empty());
    // Usages of other types are allowed here; what must not happen is that the table counts both
    // as overset and as taking space.
    for (const dtpSpaceUsageModel::UsageInfo& record : info.usages) EXPECT_NE(record.type, dtpSpaceUsageModel::USAGE_TABLE);
}

// The cell ends in plain text that belongs to no reference. Its record takes an object only if the
// references in the cell name a single one.
TEST_F(dtpPageItemTablePlacedTest, ACellsRecordWithoutObjectTakesTheObjectAllItsReferencesAgreeOn) {
    struct Case {
        const char* name;
        std::string second;
        std::wstring expected;
    };
    const std::vector<Case> cases = {
        {"one object", "P-1001", L"P-1001"},
        {"two objects", "P-1002", L""},
    };
    for (const Case& c : cases) {
        const UIDRef table = tableInNewFrame();
        tag(table, serverTableKeys(placedTable(false)));
        // The cell reads as two value tags and then " more". In the first case both tags name
        // P-1001, in the second they name P-1001 and P-1002.
        ASSERT_TRUE(text.CellText(table, 0, 0, valueTag("P-1001", "A-Name") + " " + valueTag(c.second, "A-ArticleNo") +
                                                   " more"))
            << text.GetLastError();
        const std::unique_ptr<dtpPageItemTable> item = itemOf(table);
        ASSERT_NE(item, nullptr);

        const dtpSpaceUsageModel::FrameInfo info = spaceOf(*item);
        // The table's own record, then the cell's records ending with its plain text.
        ASSERT_GE(info.usages.size(), 2u) << c.name;
        EXPECT_EQ(info.usages.front().object, kBoot) << c.name;
        const dtpSpaceUsageModel::UsageInfo& last = info.usages.back();
        EXPECT_EQ(last.type, dtpSpaceUsageModel::USAGE_TEXT) << c.name;
        // With two objects the ID stays empty although the table itself is bound to P-1001, so the
        // table's object does not step in for the cell's text.
        EXPECT_EQ(last.object.objectID, c.expected) << c.name;
    }
}

// The cell holds a tagged value and plain text, yet nothing is reported, neither as usage nor as
// overset, because the table carries no tag of its own.
TEST_F(dtpPageItemTablePlacedTest, ACellTaggedTableTakesNoSpaceOfItsOwn) {
    const UIDRef table = tableInNewFrame();
    ASSERT_TRUE(text.CellText(table, 0, 0, valueTag("P-1001", "A-Name") + " text"));
    const std::unique_ptr<dtpPageItemTable> item = itemOf(table);
    ASSERT_NE(item, nullptr);

    const dtpSpaceUsageModel::FrameInfo info = spaceOf(*item);
    EXPECT_TRUE(info.usages.empty());
    EXPECT_TRUE(info.oversets.empty());
}

TEST_F(dtpPageItemTablePlacedTest, PlacedObjectsAreTheTagsAndThoseTheCellsShow) {
    const UIDRef table = tableInNewFrame();
    tag(table, serverTableKeys(placedTable(false)));
    ASSERT_TRUE(text.CellText(table, 1, 1, valueTag("P-1002", "A-Name")));
    const std::unique_ptr<dtpPageItemTable> item = itemOf(table);
    ASSERT_NE(item, nullptr);

    std::set<dtpKARNObjectRef> objects;
    // The item adds to the set it is given. The boot comes from the table's tag and P-1002 from
    // the tag in the last cell, so both sources are needed for the expected pair.
    item->addPlacedObjects(objects);
    EXPECT_EQ(objects, (std::set<dtpKARNObjectRef>{kBoot, dtpKARNObjectRef(L"P-1002", L"Product")}));
}

TEST_F(dtpPageItemTablePlacedTest, ASelectionInACellHandsOutThatCellsAdaptersAndOneInNoCellNothing) {
    const UIDRef table = tableInNewFrame();
    ASSERT_TRUE(text.CellText(table, 1, 0, "Ridge GTX"));
    const auto [start, last] = rangeOf(table, 1, 0);
    const std::unique_ptr<dtpPageItemTable> item = itemOf(table);
    ASSERT_NE(item, nullptr);

    std::unique_ptr<dtpPageItemHelper> helper;
    std::unique_ptr<dtpPageItemTextHelper> textHelper;
    // The selection from start + 1 to start + 3 lies well inside the nine characters of "Ridge
    // GTX", touching neither end of the cell.
    ASSERT_TRUE(item->mutateToTextRangeInline(start + 1, start + 3, helper, textHelper));
    ASSERT_NE(helper, nullptr);
    ASSERT_NE(textHelper, nullptr);
    long from = 0;
    long to = 0;
    long storyEnd = 0;
    textHelper->getTextRange(from, to, storyEnd);
    // The text helper covers the whole cell and not just the selected characters, so its range
    // equals the one read from the cell before.
    EXPECT_EQ(std::make_pair(from, to), std::make_pair(start, last));

    // "a" before the table lies in no cell.
    std::unique_ptr<dtpPageItemHelper> noHelper;
    std::unique_ptr<dtpPageItemTextHelper> noTextHelper;
    // The table was set in at position 1, so the range from 0 to 1 is just the "a" in front of it.
    EXPECT_FALSE(item->mutateToTextRangeInline(0, 1, noHelper, noTextHelper));
    EXPECT_EQ(noTextHelper, nullptr);
}

TEST_F(dtpPageItemTablePlacedTest, ASelectionInAServerTableShowsTheTablesBinding) {
    const UIDRef table = tableInNewFrame();
    tag(table, serverTableKeys(placedTable(false)));
    // This cell was given neither text nor tag, so the object, context and workspace found below
    // can only come from the tag on the table.
    const auto [start, last] = rangeOf(table, 0, 1);
    const std::unique_ptr<dtpPageItemTable> item = itemOf(table);
    ASSERT_NE(item, nullptr);

    dtpKARNPageItemDataHolder data;
    item->getSelDataHolder(start, last, data);
    EXPECT_EQ(data.object, kBoot);
    EXPECT_EQ(data.templateContext.id, L"EN");
    EXPECT_EQ(data.getWorkspaceID().id, L"Main");
}

// The value record of the name in the second cell is the cell's to compare: it gets the
// server's name, where the table itself would compare an empty table.
TEST_F(dtpPageItemTablePlacedTest, AValueRecordOfACellTaggedTableIsComparedByTheCellThatHoldsIt) {
    // Declared first and therefore destroyed last, the server outlives the item and the queries
    // made in this test.
    const logictest::SampleServer server;
    ASSERT_TRUE(server);
    const UIDRef table = tableInNewFrame();
    ASSERT_TRUE(text.CellText(table, 0, 0, valueTag("P-1001", "A-ArticleNo")));
    ASSERT_TRUE(text.CellText(table, 0, 1, valueTag("P-1001", "A-Name")));
    const std::unique_ptr<dtpPageItemTable> item = itemOf(table);
    ASSERT_NE(item, nullptr);
    dtpQueryHolder holder;
    // This call does two things: it returns the records and fills the holder with the requests
    // their values need. It must come before the prefetch, which would otherwise have nothing to
    // ask for.
    const dtpFrameUpdateData data = item->getUpdateData(holder, false);
    // The cache is reached through a shared instance, so it is emptied first; the values compared
    // below then come from this prefetch and not from an earlier test.
    dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    dtpObjectRetrievalInterface::it()->prefetchData(holder.getQueryRequests(), true);
    // Both cells name the same product in the same context, so their two records share one key.
    ASSERT_EQ(data.fObjectMap.size(), 1u);
    const dtpFrameUpdateData::ObjectData& key = data.fObjectMap.begin()->first;
    const std::vector<dtpFrameUpdateData::UpdateData>& records = data.fObjectMap.begin()->second;
    ASSERT_EQ(records.size(), 2u);

    // Each record is taken as a copy because the comparison writes the server's value into it,
    // while the frame data it is checked against stays as it was.
    for (dtpFrameUpdateData::UpdateData record : records) {
        const bool same = item->compareFrameUpdateDataWithDB(data, record, key, false);
        const std::wstring expected = record.fAttribID.id == L"A-Name" ? L"Ridge GTX hiking boot" : L"TH-1001";
        EXPECT_EQ(record.fDbValue, expected);
        EXPECT_FALSE(same) << "the tag text shows no value";
    }
    // A record of no cell is the table's: an empty server table, which has not the shape of
    // the page's two cells.
    dtpFrameUpdateData::UpdateData outside = records.front();
    // Positions 0 to 1 are the "a" before the table, so no cell holds this record and the
    // comparison falls to the table.
    outside.fRangeStart = 0;
    outside.fRangeEnd = 1;
    outside.fDataValue.clear();
    EXPECT_FALSE(item->compareFrameUpdateDataWithDB(data, outside, key, false));
    EXPECT_TRUE(outside.fDbValue.empty());
    EXPECT_FALSE(outside.fTableStructureMatch);
    // Leaves the shared cache empty, so that later tests do not find this server's answers in it.
    dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
}

// A template's table of the boot's technical data, filled with a request for the tent: the tag
// takes the tent and the table is rebuilt from the tent's technical data.
TEST_F(dtpPageItemTablePlacedTest, AServerTableOfATemplateTakesTheRequestsObject) {
    const logictest::SampleServer server;
    ASSERT_TRUE(server);
    const UIDRef table = tableInNewFrame();
    // There is no PV key here: the tag names a table attribute and an object but no table placed
    // before.
    tag(table, {{u"TT", u"A-TechData"}, {u"O", u"P-1001"}, {u"OT", u"Product"}, {u"C", u"EN"}, {u"W", u"Main"}});
    inKARNPageItemHelper binding(frame);
    dtpKARNPageItemDataHolder record = binding.getKARNPageItemData();
    // The template context is set in the binding of the frame, not of the table, and before the
    // item is made, so that the item finds it there.
    record.setTemplateContextID(dtpContextID(L"EN"));
    binding.setKARNPageItemData(record);
    const std::unique_ptr<dtpPageItemTable> item = itemOf(table);
    ASSERT_NE(item, nullptr);
    dtpPlaceData request;
    // The request holds one object, the tent P-1011, in the same context and workspace as the tag,
    // so only the object has to change.
    request.init(dtpContextID(L"EN"));
    request.workspace = dtpWorkspaceID(L"Main");
    request.appendItem(dtpKARNObjectRef(L"P-1011", L"Product"));
    dtpPageItem::TemplateCache cache;
    // Starts at 7 so that the 0 expected below must have been written by the call.
    std::uint64_t count = 7;

    EXPECT_EQ(item->applyToTemplate(request, false, cache, &count, nullptr), 1);
    EXPECT_EQ(count, 0u);

    // The table is looked up again through the frame and its tag, since filling rebuilds it and
    // the reference and item from before are not to be relied on.
    std::unique_ptr<dtpPageItem> frameItem = inKARNLogicUtils::createPageItem(frame);
    auto* textFrame = dynamic_cast<dtpPageItemText*>(frameItem.get());
    ASSERT_NE(textFrame, nullptr);
    const std::vector<std::unique_ptr<dtpPageItemTable>> tables =
        logictest::tableTagIn(*textFrame, L"A-TechData")->getTablesFromFrame(textFrame, false, true);
    ASSERT_EQ(tables.size(), 1u);
    // The helper belongs to the table item in the list, so the pointer is good only as long as the
    // list is.
    const dtpPageItemTableHelper* helper = tables[0]->getPageItemTableHelper();
    EXPECT_EQ(helper->getXMLElement().getAttrValue(L"O"), L"P-1011");
    // The table was made with two rows, so three rows show that it was rebuilt and not merely
    // given a new tag.
    EXPECT_EQ(helper->getNumRows(), 3) << "the plain technical data";
}

}  // namespace dtppageitemtableplacedtest
