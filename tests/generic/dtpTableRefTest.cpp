// The table tag's keys, its identity from a place request, the query and comparison walks,
// the mount plug-in test on the placed table, and the table events of the logic-event registry.

#include "generic/dbInterface/dtpFilteredTable.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpSubjectObserver.h"
#include "generic/dtpTable.h"
#include "generic/dtpTableRef.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dtptablereftest {

namespace {

// The same object and type as the O and OT keys of sizesTag(), so a test can compare what a tag
// answers with this constant.
const dtpKARNObjectRef kBoot(L"P-1001", L"Product");
const dtpKARNObjectRef kShoe(L"P-1002", L"Product");

// Builds a bare tag from key and value pairs. Validity is left to the test, which may pass an
// incomplete set of keys on purpose.
dtpXMLElement element(const std::map<std::wstring, std::wstring>& keys) {
    dtpXMLElement tag;
    tag.setElement(dtpTableRef::getRefElementName(), true);
    for (const auto& [key, value] : keys) tag.setAttrValue(key, value);
    return tag;
}

// A tag with object, table attribute, context and W key, but without PV. Tests that need a placed
// table add PV themselves.
dtpXMLElement sizesTag() {
    return element({{L"O", L"P-1001"}, {L"OT", L"Product"}, {L"TT", L"A-Sizes"}, {L"C", L"EN"}, {L"W", L"Main"}});
}

// Spans are set to 1 explicitly, and each cell gets content, so the table has a complete grid of
// two columns and can be written as text and read back.
dtpTable tableWithRows(int rows) {
    dtpTable table;
    table.columns.resize(2);
    table.rows.resize(static_cast<size_t>(rows));
    for (dtpTable::Row& row : table.rows) {
        row.cells.resize(2);
        for (dtpTable::Row::Cell& cell : row.cells) {
            cell.rowSpan = cell.columnSpan = 1;
            cell.content = L"x";
        }
    }
    return table;
}

// Calls the action for every raise of the registry with the event number.
class EventWatcher : public Observer {
public:
    // Subscribes on construction, so a watcher must exist before the raise that it is to see. The
    // registry is a single shared object, which is why tests also check that it is empty again
    // afterwards.
    explicit EventWatcher(std::function<void(dtpKARNLogicEvent*)> action) : fAction(std::move(action)) {
        addSubject(dtpKARNLogicEvent::it());
    }
    // The subject passed in is ignored, since the constructor subscribes to the registry alone and
    // the action can read the event data from there.
    void update(Subject*) override { fAction(dtpKARNLogicEvent::it()); }

private:
    std::function<void(dtpKARNLogicEvent*)> fAction;
};

}  // namespace

// Checks both directions: a place request is turned into keys, and a second tag built from those
// keys gives an equal request back.
TEST(dtpTableRefTest, KeysAsMadeFromAPlaceRequestAndReadBack) {
    dtpPlaceData place;
    place.init(dtpContextID(L"EN"));
    place.appendItem(kBoot, dtpAttribID(L"A-Sizes"), dtpPlaceData::TABLE_TEXT);
    const dtpTableRef made(place, nullptr);
    EXPECT_EQ(made.name, L"KARNTABLE");
    EXPECT_EQ(made.getObjectRef(), kBoot);
    EXPECT_EQ(made.getAttrValue(L"TT"), L"A-Sizes");
    EXPECT_EQ(made.getAttribID().id, L"A-Sizes");
    EXPECT_EQ(made.getAttrValue(L"C"), L"EN");
    EXPECT_TRUE(made.isFullyPlaced());
    EXPECT_EQ(made.getChangeKind(), dtpTableRef::NoChange);
    EXPECT_EQ(made.getLastAction(), 5);
    EXPECT_EQ(made.getMountedRowCount(), 0u);

    // Only the element is handed over, so whatever the second tag answers must have come from the
    // keys.
    dtpTableRef read(made.getElement(), nullptr);
    const dtpPlaceData back = read.getAsDtpPlaceData();
    EXPECT_EQ(back.getObjectRef(), kBoot);
    EXPECT_EQ(back.getAttribID().id, L"A-Sizes");
    EXPECT_EQ(back.getTextType(), dtpPlaceData::TABLE_TEXT);
}

// The second tag has object, context and more, yet is invalid because TT is absent.
TEST(dtpTableRefTest, ATableAttributeAloneMakesTheTagValid) {
    EXPECT_TRUE(dtpTableRef(element({{L"TT", L"A-Sizes"}})).isValid());
    EXPECT_FALSE(dtpTableRef(element({{L"O", L"P-1001"}, {L"VO", L"V-1"}, {L"W", L"Main"}, {L"C", L"EN"}})).isValid());
}

// The order matters: the empty reference must be refused without clearing the tag, or setting
// kBoot next would count as a change and return true.
TEST(dtpTableRefTest, SetObjectInfoWritesOnlyANewObject) {
    dtpTableRef tag(sizesTag());
    EXPECT_FALSE(tag.setObjectInfo(dtpKARNObjectRef()));
    EXPECT_FALSE(tag.setObjectInfo(kBoot));
    EXPECT_TRUE(tag.setObjectInfo(kShoe));
    EXPECT_EQ(tag.getObjectRef(), kShoe);
}

TEST(dtpTableRefTest, TheQueryWalkReadsTheTableOfTheObjectOrOfTheSectionsObject) {
    for (const bool forTemplateSection : {false, true}) {
        dtpTableRef tag(sizesTag());
        dtpQueryHolder holder;
        tag.addDBQueryTo(holder, L"", forTemplateSection);
        const std::vector<dtpObjectDetailRequest> requests = holder.getQueryRequests();
        // Without an object of its own the read belongs to the section's object, which a
        // holder outside any section does not have.
        if (forTemplateSection) {
            // The holder has no section here, so the walk must add no request at all instead of
            // falling back to the tag's own object.
            EXPECT_TRUE(requests.empty());
            continue;
        }
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].objectRef, kBoot);
        const dtpObjectDetailSelector* selector = requests[0].setGetObjectDetails();
        ASSERT_NE(selector, nullptr);
        ASSERT_EQ(selector->tableIDs.size(), 1u);
        EXPECT_EQ(selector->tableIDs.begin()->id, L"A-Sizes");
    }

    // The overload with a text iterator asks for the tag's own object, even with true as its last
    // argument.
    dtpTableRef tag(sizesTag());
    dtpQueryHolder holder;
    dtpRef::TextIterator iterator;
    tag.addDBQueryTo(holder, iterator, nullptr, true);
    ASSERT_EQ(holder.getQueryRequests().size(), 1u);
    EXPECT_EQ(holder.getQueryRequests()[0].objectRef, kBoot);
}

TEST(dtpTableRefTest, TheComparisonWalkRecordsThePlacedTableUnlessFinal) {
    dtpXMLElement keys = sizesTag();
    // PV holds the placed table's text, which the walk is expected to record unchanged as the data
    // value.
    keys.setAttrValue(L"PV", std::wstring(L"<table/>"));
    for (const bool final : {false, true}) {
        dtpTableRef tag(keys);
        dtpFrameUpdateDataManipulator manipulator(dtpContextID(L"EN"), L"");
        dtpQueryHolder holder;
        dtpRef::TextIterator iterator;
        tag.getUpdateData(manipulator, holder, iterator, nullptr, 7, final);

        const dtpFrameUpdateData::ObjectMap& objects = manipulator.getFrameUpdateData().fObjectMap;
        if (final) {
            // A final tag leaves no trace in either collector: no record to compare and no query
            // for a current value.
            EXPECT_TRUE(objects.empty());
            EXPECT_TRUE(holder.getQueryRequests().empty());
            continue;
        }
        ASSERT_EQ(objects.size(), 1u);
        const std::vector<dtpFrameUpdateData::UpdateData>& records = objects.begin()->second;
        ASSERT_EQ(records.size(), 1u);
        // The 7 passed to the walk becomes the start of the range, while the end stays 0.
        EXPECT_EQ(records[0].fRangeStart, 7);
        EXPECT_EQ(records[0].fRangeEnd, 0);
        EXPECT_EQ(records[0].fDataValue, L"<table/>");
        EXPECT_EQ(holder.getQueryRequests().size(), 1u);
    }
}

// Goes through three states: no placed table, a placed table without a plug-in, and one that names
// a plug-in. The name reaches the tag only through the text form in PV, so this also relies on
// toString() writing it.
TEST(dtpTableRefTest, TheMountPluginIsToldByThePlacedTable) {
    dtpTable paged = tableWithRows(2);
    paged.mountPlugin = L"PaginationPlugin";
    dtpXMLElement keys = sizesTag();
    EXPECT_FALSE(dtpTableRef::usesMountPlugin(dtpTableRef(keys)));
    keys.setAttrValue(L"PV", tableWithRows(2).toString());
    EXPECT_FALSE(dtpTableRef::usesMountPlugin(dtpTableRef(keys)));
    keys.setAttrValue(L"PV", paged.toString());
    EXPECT_TRUE(dtpTableRef::usesMountPlugin(dtpTableRef(keys)));
}

// The flag is stored as the text 1 under ER, so it is part of the tag's keys.
TEST(dtpTableRefTest, TheEmptyLastRowIsAKeyOfTheTag) {
    dtpTableRef tag(sizesTag());
    EXPECT_FALSE(tag.hasEmptyLastRow());
    tag.setHasEmptyLastRow(true);
    EXPECT_TRUE(tag.hasEmptyLastRow());
    EXPECT_EQ(tag.getAttrValue(L"ER"), L"1");
}

// The handler changes only the view it gets from the registry. The mark must travel from there
// back into the caller's table, and without a handler's mark the table must stay as it was.
TEST(dtpTableRefTest, BeforeTableMountShowsAViewThatAHandlerMayMarkForTheScriptPlugin) {
    for (const bool mark : {false, true}) {
        dtpTable table = tableWithRows(3);
        std::vector<size_t> rowsSeen;
        EventWatcher watcher([&](dtpKARNLogicEvent* events) {
            // The event and its table can be read only during the raise; once beforeTableMount
            // returns, both are reset.
            EXPECT_EQ(events->getEvent(), dtpKARNLogicEvent::BeforeTableMountEvent);
            ASSERT_NE(events->getEventTable(), nullptr);
            rowsSeen.push_back(events->getEventTable()->rows.size());
            if (mark) events->getEventTable()->updateTablePluginXML(L"<FilteredTable useScriptMountPlugin=\"1\"/>");
        });

        dtpKARNLogicEvent::it()->beforeTableMount(table);

        EXPECT_EQ(rowsSeen, std::vector<size_t>{3});
        EXPECT_EQ(table.scriptMountPlugin != 0, mark);
        EXPECT_EQ(table.usesMountPlugin(), mark);
        EXPECT_EQ(dtpKARNLogicEvent::it()->getEvent(), dtpKARNLogicEvent::NoEvent);
        EXPECT_EQ(dtpKARNLogicEvent::it()->getEventTable(), nullptr);
    }
}

// A handler may raise another event while one is running. The registry then has to put back the
// outer event's table and row, or later handlers of the outer event would read the inner one's
// data.
TEST(dtpTableRefTest, ARaiseInsideATableEventGivesTheOuterDataBack) {
    dtpFilteredTable view(tableWithRows(1));
    std::vector<std::pair<int, long>> seen;
    bool nested = false;
    EventWatcher watcher([&](dtpKARNLogicEvent* events) {
        seen.emplace_back(events->getEvent(), events->getEventRow());
        // The inner raise calls this same watcher again. The event check and the flag keep it from
        // raising a further event.
        if (events->getEvent() == dtpKARNLogicEvent::PerformTableMountPluginEvent && !nested) {
            nested = true;
            events->afterSetRowData(nullptr, 4);
            EXPECT_EQ(events->getEventTable(), &view);
            // Row 4 belonged to the inner raise; the outer event has no row, so the value is -1
            // again.
            EXPECT_EQ(events->getEventRow(), -1);
        }
    });

    dtpKARNLogicEvent::it()->performTableMountPlugin(nullptr, view);

    // The outer event is recorded first because the watcher notes it before raising the inner one.
    EXPECT_EQ(seen, (std::vector<std::pair<int, long>>{{dtpKARNLogicEvent::PerformTableMountPluginEvent, -1},
                                                       {dtpKARNLogicEvent::AfterSetRowDataEvent, 4}}));
    EXPECT_EQ(dtpKARNLogicEvent::it()->getEventTable(), nullptr);
}

}  // namespace dtptablereftest
