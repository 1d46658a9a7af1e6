/*
 * Follows a planned page through the flat plan handler: a number is read from its name, the
 * preparation turns that into a target page and location, the cells are sorted by the template's
 * frames, and they are mounted and later taken out again. The first tests check these stages one
 * by one, on documents with their own page numbering or on a bare plan. The mount tests run the
 * whole path and judge it by the events raised, the items on the layers and the page-to-plan map.
 * Unmounting a single cell is checked against place records written by hand.
 */
#include "tests/generic/placeHandling/FlatPlanFixture.h"

#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpPlanMountRef.h"

#include <gmock/gmock.h>

#include <set>
#include <string>

namespace dtpflatplanhandlerpagestest {

using namespace flatplantest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Leading spaces are skipped and reading stops at the first character that is no digit. A name
// without a leading number gives -1, which keeps it apart from a real 0.
TEST(dtpFlatPlanHandlerPageNumberTest, TheNumberIsReadFromTheStartOfTheName) {
    const struct {
        std::wstring name;
        int number;
    } cases[] = {{L"12 x", 12}, {L"  7 Footwear", 7}, {L"1", 1}, {L"Page 1", -1}, {L"0", 0}, {L"", -1}};
    for (const auto& c : cases) {
        dtpObjectDetail page;
        page.name = c.name;
        EXPECT_EQ(dtpFlatPlanHandler::getPageNumberForPlannedPage(page), c.number) << dtpKARNStringUtils::toUTF8(c.name);
    }
}

class dtpFlatPlanHandlerPrepTest : public FlatPlanFixture {
protected:
    dtpFlatPlanHandlerPrepTest() : FlatPlanFixture(4) {}

    // The page number the preparation settles on, and what it logged.
    int prepare(const std::wstring& name, std::string& logged) {
        int number = 0;
        logged = loggedWhile([&] {
            const dtpObjectDetail page = plannedPage(name);
            // The location is a member of the fixture, so after several calls it still holds what
            // the last successful preparation wrote.
            dtpFlatPlanHandler::MountPagePrep prep(*destination, page, location);
            number = prep.fPageNumber;
        });
        return number;
    }
    dtpLocation location;
};

TEST_F(dtpFlatPlanHandlerPrepTest, PagesFiveToEightTakeTheirOwnAndLaterNumbers) {
    // Numbering starts at 5 on the first of the four pages, so the document shows 5 to 8.
    builder.Section(0, 5);
    buildDestination();
    // The cases share one document and depend on their order: "10 Late" adds pages 9 and 10, so
    // the count is 6 from there on. With 9999 pages from page 5 the last possible number is 5 +
    // 9999 - 1 = 10003, which makes 10004 the first one refused.
    const struct {
        std::wstring name;
        int number;
        std::string logged;
        int pages;
    } cases[] = {
        {L"3 Early", -1, "Source page [3] occurs before the first target page [5]", 4},
        {L"0", -1, "Invalid source page number [0], page is < 1", 4},
        {L"Page 1", -1, "Invalid source page number [-1], page is < 1", 4},
        {L"6 Middle", 6, "", 4},
        {L"10 Late", 10, "", 6},
        {L"99999 Far", -1, "Page 99999 lies beyond the last page a document can hold (9999 pages from page 5)", 6},
        {L"10004 Just beyond", -1, "Page 10004 lies beyond the last page a document can hold", 6},
    };
    for (const auto& c : cases) {
        std::string logged;
        EXPECT_EQ(prepare(c.name, logged), c.number) << dtpKARNStringUtils::toUTF8(c.name);
        // An empty text means that the log is not checked, not that it must be empty.
        if (!c.logged.empty()) EXPECT_THAT(logged, HasSubstr(c.logged));
        EXPECT_EQ(destination->getDocumentHelper()->getNumPages(), c.pages) << dtpKARNStringUtils::toUTF8(c.name);
    }
    // The location is the top-left corner of the page that shows the number.
    dtpLocation expected;
    // Two refused names came after "10 Late", so this also expects a failed preparation to leave
    // the location as it was.
    ASSERT_TRUE(destination->getDocumentHelper()->getPageNCoordinates(10, expected));
    EXPECT_DOUBLE_EQ(location.x, expected.x);
    EXPECT_DOUBLE_EQ(location.y, expected.y);
}

TEST_F(dtpFlatPlanHandlerPrepTest, AGapInTheNumberingIsNoPage) {
    // The second section restarts at the third page, so the four pages show 5, 6, 9 and 10. The 7
    // falls inside that range, yet no page carries it.
    builder.Section(0, 5).Section(2, 9);
    buildDestination();
    std::string logged;
    EXPECT_EQ(prepare(L"7", logged), -1);
    EXPECT_THAT(logged, HasSubstr("Source page [7] does not occur in the target document"));
    EXPECT_EQ(prepare(L"9", logged), 9);
}

TEST_F(dtpFlatPlanHandlerPrepTest, ALayerCarryingAnotherVersionThanThePlanGivesItStopsTheMount) {
    buildDestination();
    versionedFrame(40, "Prices GBP", "V-BASE");
    const dtpObjectDetail page = plannedPage(L"1 Prices", {L"V-UK"});
    RaisedEvents raised;
    // Starts as true so that the false below can come from the call alone. The conflict has to be
    // found before the first event is raised and before the plan is recorded for the page, since
    // both are expected to be empty.
    bool mounted = true;
    const std::string logged = loggedWhile([&] { mounted = handler->mountPlannedPage(page, nullptr, {}, false); });
    EXPECT_FALSE(mounted);
    EXPECT_THAT(logged, HasSubstr("The version  V-UK "
                                  "is meant for the layer  Prices GBP "
                                  "but that layer carries the version  V-BASE "
                                  "- The planned page cannot be mounted into this document."));
    EXPECT_TRUE(raised.events.empty());
    EXPECT_TRUE(destination->getPageToPlanMap().empty());
}

class dtpFlatPlanHandlerFrameOrderTest : public FlatPlanFixture {
protected:
    dtpFlatPlanHandlerFrameOrderTest() { buildDestination(); }
};

TEST_F(dtpFlatPlanHandlerFrameOrderTest, CellsFollowTheOrderOfTheirFramesAndUnmatchedCellsComeLast) {
    // The last argument of a template frame is its place in the order. Cell 1 sits exactly on the
    // frame with order 5, and cell 2 is 0.4 off the one with order 2, which still matches, so 2
    // comes before 1. Cell 3 is 0.5 off the frame with order 1, which is too far; had it matched,
    // it would come first. It follows cell 0 at the end, as unmatched cells keep their order among
    // themselves.
    handler->fPageTemplate.children = {templateFrame(10, 10, 50, 50, 7, 5), templateFrame(10, 100, 50, 50, 7, 2),
                                       templateFrame(100, 10, 50, 50, 6, 1)};
    dtpPagePlan plan;
    plan.cellAreas = {cell(200, 200, 250, 250, 0, L"none"), cell(10, 10, 60, 60, 0, L"five"),
                      cell(10.4, 100, 60.4, 150, 0, L"two, 0.4 off"), cell(100.5, 10, 150.5, 60, 0, L"0.5 off")};
    EXPECT_THAT(handler->makeFrameOrder(plan), ElementsAre(2u, 1u, 0u, 3u));
}

TEST_F(dtpFlatPlanHandlerFrameOrderTest, WithoutPageTemplateTheCellsKeepTheirOrder) {
    dtpPagePlan plan;
    plan.cellAreas = {cell(0, 0, 1, 1, 0, L"a"), cell(0, 0, 1, 1, 0, L"b"), cell(0, 0, 1, 1, 0, L"c")};
    EXPECT_THAT(handler->makeFrameOrder(plan), ElementsAre(0u, 1u, 2u));
}

class dtpFlatPlanHandlerMountTest : public FlatPlanFixture {
protected:
    dtpFlatPlanHandlerMountTest() { buildDestination(); }
    dtpVersionDetailList versions(const std::vector<std::wstring>& ids) {
        return dtpVersionInterface::it()->getMapping(ids);
    }
};

TEST_F(dtpFlatPlanHandlerMountTest, APlannedPageMountsEveryCellInFrameOrderBetweenThePlanEvents) {
    dtpPagePlan::CellArea object = cell(10, 10, 60, 60, 0, L"C-OBJ");
    dtpPagePlan::MountObject boot = mountOf(kBoot);
    boot.isTemplate = true;
    boot.placeObject = dtpKARNObjectRef(L"DOC-MISSING", L"DTPDocument");
    object.mounts = {boot};
    dtpPagePlan::CellArea note = cell(100, 10, 150, 60, 2, L"C-NOTE");
    note.text = L"Check the prices";
    dtpPagePlan::CellArea marker = cell(10, 100, 60, 150, 1, L"C-MARK");
    marker.text = L"Hero";
    const dtpObjectDetail page = plannedPage(L"2 Footwear", {L"V-BASE"}, {object, note, marker});

    RaisedEvents raised;
    const bool mounted = handler->mountPlannedPage(page, nullptr, versions({L"V-BASE"}), false);

    // The object cell cannot open its template, so the page reports failure; the cells
    // after it are mounted all the same.
    EXPECT_FALSE(mounted);
    // The page lies between 10 and 5, and the three cells each between 11 and 6. Only the object
    // cell has 8 and 3 inside its pair, and both are raised although its template cannot be
    // opened.
    EXPECT_THAT(raised.events, ElementsAre(10, 11, 8, 3, 6, 11, 6, 11, 6, 5));
    EXPECT_EQ(itemsOnLayer(L"Plan notes").size(), 1u);
    EXPECT_EQ(itemsOnLayer(L"Images").size(), 1u);
    // The page is recorded as carrying the plan even though the mount returned false.
    const dtpDocumentNS::PageToPlanMap plans = destination->getPageToPlanMap();
    ASSERT_EQ(plans.count(2), 1u);
    EXPECT_EQ(plans.at(2), L"PG-T");
}

TEST_F(dtpFlatPlanHandlerMountTest, APlanWithoutPageTemplateLeavesNoFramesOfAnEarlierPage) {
    // The handler outlives a single page, so frames left from an earlier one would sort the cells
    // of this plan. Mounting a plan without a template must therefore clear them.
    handler->fPageTemplate.children = {templateFrame(10, 10, 50, 50, 7, 1)};
    const dtpObjectDetail page = plannedPage(L"1 Plain", {L"V-BASE"}, {cell(10, 10, 60, 60, 0, L"C1")});
    EXPECT_TRUE(handler->mountPlannedPage(page, nullptr, versions({L"V-BASE"}), false));
    EXPECT_TRUE(handler->fPageTemplate.children.empty());
    EXPECT_FALSE(handler->fPageTemplateDocument);
}

TEST_F(dtpFlatPlanHandlerMountTest, AVersionWithoutOwnLayerIsAlertedOnceAmongSeveral) {
    // Two of the three versions lack a layer, yet one alert is expected for the whole mount.
    dtpVersionDetailList list = versions({L"V-BASE"});
    list.push_back(placetest::version(L"V-NOLAYER"));
    list.push_back(placetest::version(L"V-NOLAYER-2"));
    const dtpObjectDetail page = plannedPage(L"1 Plain");
    EXPECT_TRUE(handler->mountPlannedPage(page, nullptr, list, false));
    EXPECT_EQ(alertsWith("A version of the plan has no layer of its own; its items go onto the layers of the other versions."), 1u);

    // With a single version there are no other versions whose layers could take the items, so no
    // alert is added and the running count stays at 1.
    EXPECT_TRUE(handler->mountPlannedPage(page, nullptr, {placetest::version(L"V-NOLAYER")}, false));
    EXPECT_EQ(alertsWith("A version of the plan has no layer of its own; its items go onto the layers of the other versions."), 1u);
}

TEST_F(dtpFlatPlanHandlerMountTest, APageWithoutPlanHasNothingToUnmount) {
    const std::string before = dump();
    EXPECT_FALSE(handler->unmountPlanFromPage(1));
    EXPECT_EQ(dump(), before);
}

TEST_F(dtpFlatPlanHandlerMountTest, UnmountingAPlanTakesOutWhatItsPageMounted) {
    dtpPagePlan::CellArea marker = cell(10, 100, 60, 150, 1, L"C-MARK");
    marker.text = L"Hero";
    const dtpObjectDetail page = plannedPage(L"1 Plain", {L"V-BASE"}, {marker});
    ASSERT_TRUE(handler->mountPlannedPage(page, nullptr, versions({L"V-BASE"}), false));
    // Makes sure there is something to remove, or the empty layer below would prove nothing.
    ASSERT_EQ(itemsOnLayer(L"Images").size(), 1u);

    EXPECT_TRUE(handler->unmountPlanFromPage(1));
    EXPECT_TRUE(itemsOnLayer(L"Images").empty());
}

// Only what the plan's cell placed goes: the boot placed by another cell, by another plan or
// by a pagination stays, and so does another product of the cell.
TEST_F(dtpFlatPlanHandlerMountTest, UnmountingACellDestroysItsItemsAlone) {
    const struct {
        const char* text;
        dtpKARNObjectRef object;
        const wchar_t* plan;
        const wchar_t* cell;
        bool goes;
    } frames[] = {
        {"Boot in C1", kBoot, L"PG-T", L"C1", true},
        {"Socks in C1", dtpKARNObjectRef(L"P-1004", L"Product"), L"PG-T", L"C1", false},
        {"Boot in C2", kBoot, L"PG-T", L"C2", false},
        {"Boot of another plan", kBoot, L"PG-U", L"C1", false},
        {"Boot paginated", kBoot, L"", L"", false},
    };
    double top = 40;
    // The frames are 40 high and start 60 apart, at 40, 100, 160, 220 and 280, so they do not
    // overlap. Each wrapper is gone after its turn, while the item stays in the document and is
    // found again below.
    for (const auto& f : frames) {
        const std::unique_ptr<dtpPageItem> frame = inKARNLogicUtils::createPageItem(
            text.TextFrame(0, PMRect(40, top, 200, top + 40), f.text, 1, PMRect(), "Text"));
        top += 60;
        dtpPlaceData placed;
        placed.appendItem(f.object);
        // An empty plan id leaves the planned page unset, which is how the record of a paginated
        // item looks here.
        if (*f.plan != 0) placed.plannedPage = dtpKARNObjectRef(f.plan, L"Planned Page");
        // Each cell at its own place on the page, as a plan lays them out.
        placed.cellLeft = std::wstring(f.cell) == L"C2" ? 100 : 10;
        placed.cellTop = 20;
        placed.cellID = f.cell;
        destination->getDocumentHelper()->markPlacedItems(placed, {frame.get()}, {});
    }

    // Product, plan, cell id and the position 10, 20 agree with the record of the first frame; the
    // other frames differ in at least one of them.
    const dtpPlanMountRef mount({kBoot}, L"PG-T", dtpCell(10, 20, 0, 0, L"C1"), L"", dtpPlaceData::NO_TEMPLATE);
    EXPECT_TRUE(handler->unmountPageCell(mount));

    // What is left, by the object, plan and cell of each frame's place record.
    std::multiset<std::wstring> left;
    for (const auto& item : destinationItems()) {
        const dtpKARNPlaceDataHolder record = item->getPlaceDataHolder();
        left.insert(record.object.objectID + L"|" + record.plannedPageID + L"|" + record.cell.cellID);
    }
    // A multiset is used for the keys, such as "P-1004|PG-T|C1", so a frame that turned up twice
    // would be noticed as well.
    for (const auto& f : frames) {
        EXPECT_EQ(left.count(f.object.objectID + L"|" + f.plan + L"|" + f.cell), f.goes ? 0u : 1u) << f.text;
    }
}

TEST_F(dtpFlatPlanHandlerMountTest, ASourceItemIsPickedUpOnceInTheHandlersLife) {
    const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(
        text.TextFrame(0, PMRect(40, 40, 200, 100), "Boot", 1, PMRect(), "Text"));
    const std::unique_ptr<dtpPageItem> other = inKARNLogicUtils::createPageItem(
        text.TextFrame(0, PMRect(40, 200, 200, 260), "Socks", 1, PMRect(), "Text"));
    const struct {
        dtpPageItem* item;
        bool offered;
        bool taken;
    } offers[] = {{item.get(), true, true}, {other.get(), true, true}, {item.get(), true, false},
                  {item.get(), false, false}};
    // The flag goes in as the offer and comes back as the handler's answer. Both items are taken
    // the first time, the repeated offer is turned down, and a flag that is already false is not
    // raised to true.
    for (const auto& offer : offers) {
        bool pickUp = offer.offered;
        dtpKARNLogicEvent::it()->notifyItemPickup(nullptr, offer.item, pickUp);
        EXPECT_EQ(pickUp, offer.taken);
    }
    EXPECT_EQ(handler->fPickedUpItems.size(), 2u);
}

}  // namespace dtpflatplanhandlerpagestest
