/*
 * Turns single cells of a planned page into place requests or mounted page items and checks what
 * arrives in the destination document. A test describes a cell in millimetres, puts it into a
 * planned page, and then either asks initPlaceData for the request alone or lets mountCell carry
 * it out at the corner of the page. The fifth argument of cell() selects the path: 0 mounts
 * objects or assets, 1 sets a text marker, 2 a plan note. Results are looked up by layer, because
 * versions are kept apart by their layers. The destination is shared by all cases of a test, so
 * loops that mount remove their items before the next round.
 */
#include "tests/generic/placeHandling/FlatPlanFixture.h"

#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpDocumentHelper.h"

#include <gmock/gmock.h>

namespace dtpflatplanhandlercellstest {

using namespace flatplantest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

// There are 72 points and 25.4 millimetres to the inch, so 10 mm are 28.346 points.
constexpr double kPointsPerMillimetre = 72.0 / 25.4;

}  // namespace

class dtpFlatPlanHandlerCellsTest : public FlatPlanFixture {
protected:
    // pageLocation() reads the destination's helper, so the document has to exist before any test
    // body runs.
    dtpFlatPlanHandlerCellsTest() { buildDestination(); }

    // These versions come from the version interface and have layers, unlike the V-NOLAYER version
    // that some tests append by hand.
    static dtpVersionDetailList versions(const std::vector<std::wstring>& ids) {
        return dtpVersionInterface::it()->getMapping(ids);
    }
    // Mounts the page's cell at the top-left corner of the first page.
    bool mount(const dtpObjectDetail& page, unsigned long index, const dtpVersionDetailList& list) {
        // Starts untested for each mount, so that the layer check of one cell cannot decide the
        // next.
        dtpPlaceData::LayerMissmatchState state = dtpPlaceData::LAYERS_NOT_TESTED;
        return handler->mountCell(page, index, pageLocation(), list, state);
    }
    dtpLocation pageLocation() const {
        dtpLocation location;
        destination->getDocumentHelper()->getPageNCoordinates(1, location);
        return location;
    }
};

TEST_F(dtpFlatPlanHandlerCellsTest, ACellsRequestStandsAtItsCornerInPoints) {
    // The first four numbers are left, top, right and bottom: this cell is 50 mm wide and 60 mm
    // high.
    dtpPagePlan::CellArea area = cell(10, 20, 60, 80, 0, L"C1");
    area.mounts = {mountOf(kBoot), mountOf(dtpKARNObjectRef(L"A-BOOT", L"Asset"))};
    const dtpObjectDetail page = plannedPage(L"1 Boots", {L"V-BASE"}, {area});

    const dtpPlaceData request = handler->initPlaceData(page, 0, dtpLocation{500, 36});
    EXPECT_NEAR(request.destLocation.x, 500 + 10 * kPointsPerMillimetre, 1e-9);
    EXPECT_NEAR(request.destLocation.y, 36 + 20 * kPointsPerMillimetre, 1e-9);
    // The literals check the conversion without the constant above: 500 + 28.346 = 528.346 and 36
    // + 56.693 = 92.693.
    EXPECT_NEAR(request.destLocation.x, 528.35, 0.005);
    EXPECT_NEAR(request.destLocation.y, 92.69, 0.005);
    EXPECT_TRUE(request.fixedPosition);
    EXPECT_FALSE(request.snapToColumn);
    EXPECT_EQ(request.cellID, L"C1");
    // The bottom edge stays in the plan's millimetres, whereas destLocation is in points; the two
    // must not be compared directly.
    EXPECT_EQ(request.cellBottom, 80);
    EXPECT_EQ(request.plannedPage, page.object);
    ASSERT_EQ(request.items.size(), 2u);
    // Items keep the order of the cell's mounts, and the text type follows each object's own type,
    // so one cell can mix both kinds.
    EXPECT_EQ(request.items[0].textType, dtpPlaceData::OBJECT_TEXT);
    EXPECT_EQ(request.items[1].textType, dtpPlaceData::ASSET_TEXT);

    // Without a cell the request stands at the page's corner, with nothing to place.
    const dtpPlaceData none = handler->initPlaceData(page, dtpFlatPlanHandler::kNoCell, dtpLocation{500, 36});
    EXPECT_EQ(none.destLocation.x, 500);
    EXPECT_EQ(none.destLocation.y, 36);
    EXPECT_TRUE(none.items.empty());
    EXPECT_TRUE(none.cellID.empty());
}

TEST_F(dtpFlatPlanHandlerCellsTest, MarketsLetAVersionThroughOnlyWhereAMountObjectAdmitsIt) {
    // With markets on, an empty filter admits both versions, {V-UK} leaves only V-UK, and
    // {V-OTHER} leaves none. With markets off the filter is ignored, so {V-UK} still gives both.
    const struct {
        bool useMarkets;
        std::vector<std::wstring> filter;
        std::vector<std::wstring> expected;
    } cases[] = {
        {true, {L"V-UK"}, {L"V-UK"}},
        {true, {}, {L"V-BASE", L"V-UK"}},
        {true, {L"V-OTHER"}, {}},
        {false, {L"V-UK"}, {L"V-BASE", L"V-UK"}},
    };
    for (const auto& c : cases) {
        dtpPagePlan::CellArea area = cell(10, 20, 60, 80, 0, L"C1");
        area.mounts = {mountOf(kBoot, c.filter)};
        dtpObjectDetail page = plannedPage(L"1 Boots", {L"V-BASE", L"V-UK"}, {area});
        page.pagePlan.useMarkets = c.useMarkets;
        const dtpPlaceData request = handler->initPlaceData(page, 0, dtpLocation{});
        EXPECT_THAT(request.versionObjectIDs, ElementsAreArray(c.expected));
        // The detailed list has to shrink together with the IDs, or the request would name
        // versions it does not place.
        EXPECT_EQ(request.versionList.size(), c.expected.size());
    }
}

TEST_F(dtpFlatPlanHandlerCellsTest, TextMarkersWithoutPageTemplateGoOnEachVersionsOwnLayer) {
    dtpPagePlan::CellArea area = cell(10, 20, 60, 80, 1, L"C1");
    area.text = L"Hero";
    const dtpObjectDetail page = plannedPage(L"1 Boots", {L"V-BASE", L"V-UK"}, {area});
    dtpVersionDetailList list = versions({L"V-BASE", L"V-UK"});
    // This version has no layer to put a marker on. It is skipped with a message, and the mount
    // still succeeds for the other two.
    list.push_back(placetest::version(L"V-NOLAYER"));

    bool mounted = false;
    const std::string logged = loggedWhile([&] { mounted = mount(page, 0, list); });
    EXPECT_TRUE(mounted);
    // The layer name is empty, so the message ends in a blank and a line break.
    EXPECT_THAT(logged, HasSubstr("Cannot add text marker for version V-NOLAYER, on layer \n"));
    const dtpLocation corner = pageLocation();
    // V-BASE and V-UK each get their own copy of the marker, one on each of these layers.
    for (const std::wstring layer : {L"Images", L"Prices GBP"}) {
        const auto frames = itemsOnLayer(layer);
        ASSERT_EQ(frames.size(), 1u) << dtpKARNStringUtils::toUTF8(layer);
        const PMRect bounds = boundsOf(*frames.front());
        // Measured from the page corner, since item bounds and pageLocation() share the same
        // coordinates. The size is that of the cell: 50 mm are 141.732 points and 60 mm are
        // 170.079.
        EXPECT_NEAR(bounds.Left() - corner.x, 10 * kPointsPerMillimetre, 1e-3);
        EXPECT_NEAR(bounds.Width(), 141.732, 1e-3);
        EXPECT_NEAR(bounds.Height(), 170.079, 1e-3);
        EXPECT_EQ(frames.front()->getPlaceDataHolder().object, dtpKARNObjectRef::Factory::createCellTextObjectRef(L"Hero"));
    }
    // Two items in total, so nothing was placed on some other layer for V-NOLAYER.
    EXPECT_EQ(destinationItems().size(), 2u);
}

TEST_F(dtpFlatPlanHandlerCellsTest, DoneNotesAreLeftOutWhenAskedAndTintedOtherwise) {
    const struct {
        bool done;
        bool exclude;
        std::size_t notes;
        int status;
        // A done note is left out when excluded, and otherwise has status 2 and a 50 percent tint.
        // An open note has status 1 and the full tint, and the exclusion does not touch it.
        std::string tint;
    } cases[] = {{true, true, 0, 0, ""}, {true, false, 1, 2, "fill=Black@50"}, {false, true, 1, 1, "fill=Black@100"}};
    for (const auto& c : cases) {
        setExcludeDoneNotes(c.exclude);
        // The status makes the ID differ in each round (N-0, N-2, N-1), so the noteID check below
        // cannot pass on an earlier note.
        dtpPagePlan::CellArea area = cell(10, 20, 60, 80, 2, L"N-" + std::to_wstring(c.status));
        area.text = L"Check the prices";
        area.noteStatus = c.done;
        const dtpObjectDetail page = plannedPage(L"1 Boots", {L"V-BASE"}, {area});
        EXPECT_TRUE(mount(page, 0, versions({L"V-BASE"})));
        const auto notes = itemsOnLayer(L"Plan notes");
        ASSERT_EQ(notes.size(), c.notes) << c.done << c.exclude;
        // An excluded note leaves nothing to inspect, and front() on the empty list would be
        // undefined.
        if (notes.empty()) continue;
        const dtpKARNPageItemDataHolder data = notes.front()->getKARNPageItemData();
        EXPECT_EQ(data.statusRecord, c.status);
        EXPECT_EQ(data.noteID, area.cellID);
        EXPECT_TRUE(data.fitHeightToContent);
        EXPECT_EQ(notes.front()->getPlaceDataHolder().object,
                  dtpKARNObjectRef::Factory::createPlanNoteObjectRef(L"Check the prices"));
        // A note has a width of its own, 150 points, rather than the cell's 141.732, and its
        // height follows the text.
        EXPECT_NEAR(boundsOf(*notes.front()).Width(), 150, 1e-6);
        EXPECT_THAT(dump(), HasSubstr(c.tint));
        // Without this the third round would find two notes, and its tint check would also see the
        // earlier one.
        notes.front()->destroy();
    }
}

TEST_F(dtpFlatPlanHandlerCellsTest, AnOfferFollowsOnlyASuccessfulMount) {
    dtpPagePlan::CellArea filtered = cell(10, 20, 60, 80, 0, L"C1");
    // The filter admits only V-OTHER, so for V-BASE there is nothing to mount. That counts as
    // success, and the offer is still placed.
    filtered.mounts = {mountOf(kBoot, {L"V-OTHER"})};
    filtered.offer = L"Two for one";
    dtpPagePlan::CellArea failing = cell(10, 100, 60, 160, 0, L"C2");
    dtpPagePlan::MountObject boot = mountOf(kBoot);
    boot.isTemplate = true;
    // The mount has to go through this template document, which cannot be mounted, so the cell
    // fails and its offer is held back.
    boot.placeObject = dtpKARNObjectRef(L"DOC-MISSING", L"DTPDocument");
    failing.mounts = {boot};
    failing.offer = L"Half price";
    const dtpObjectDetail page = plannedPage(L"1 Boots", {L"V-BASE"}, {filtered, failing});

    // A mount object for another market mounts nothing and counts as mounted.
    EXPECT_TRUE(mount(page, 0, versions({L"V-BASE"})));
    EXPECT_FALSE(mount(page, 1, versions({L"V-BASE"})));
    const auto offers = itemsOnLayer(L"Plan notes");
    ASSERT_EQ(offers.size(), 1u);
    const dtpKARNPageItemDataHolder data = offers.front()->getKARNPageItemData();
    // Offers share the layer of the plan notes. Status 0 and an empty note ID are what set them
    // apart.
    EXPECT_EQ(data.statusRecord, 0);
    EXPECT_TRUE(data.noteID.empty());
    EXPECT_THAT(dump(), HasSubstr("Two for one"));
    EXPECT_THAT(dump(), ::testing::Not(HasSubstr("Half price")));
}

TEST_F(dtpFlatPlanHandlerCellsTest, AnIndexPastTheCellsMountsNothing) {
    const dtpObjectDetail page = plannedPage(L"1 Boots", {L"V-BASE"}, {cell(10, 20, 60, 80, 0, L"C1")});
    // Has to exist before the two calls, so that it records the events of both.
    RaisedEvents raised;
    EXPECT_TRUE(mount(page, 7, versions({L"V-BASE"})));
    EXPECT_TRUE(handler->mountPageCell(page, -1));
    EXPECT_TRUE(destinationItems().empty());
    // Each call still raises its 11 and 6, even with no cell to mount. The exact list also rules
    // out 8 and 3, the events raised around a real mount.
    EXPECT_THAT(raised.events, ElementsAre(11, 6, 11, 6));
}

TEST_F(dtpFlatPlanHandlerCellsTest, AnAssetCellNeedsALayerOfEveryVersion) {
    dtpPagePlan::CellArea area = cell(10, 20, 60, 80, 0, L"C1");
    area.mounts = {mountOf(dtpKARNObjectRef(L"A-BOOT", L"Asset"))};
    const dtpObjectDetail page = plannedPage(L"1 Boots", {L"V-BASE"}, {area});
    dtpVersionDetailList list = versions({L"V-BASE"});
    list.push_back(placetest::version(L"V-NOLAYER"));
    // Stricter than for text markers: one version without a layer refuses the whole cell, and
    // V-BASE, which has a layer, gets nothing either.
    EXPECT_FALSE(mount(page, 0, list));
    EXPECT_TRUE(destinationItems().empty());
}

TEST_F(dtpFlatPlanHandlerCellsTest, TheCellThatMountsAnObjectIsFound) {
    dtpPagePlan::CellArea first = cell(0, 0, 10, 10, 0, L"C1");
    first.mounts = {mountOf(dtpKARNObjectRef(L"P-1002", L"Product"))};
    dtpPagePlan::CellArea third = cell(10, 20, 60, 80, 0, L"C3");
    dtpPagePlan::MountObject boot = mountOf(kBoot);
    boot.placeObject = dtpKARNObjectRef(L"TPL-MODULES", L"DTPDocument");
    // The wanted object is the second mount of the third cell, after a cell with another product
    // and one without mounts. The search therefore has to go through every cell and every mount in
    // it.
    third.mounts = {mountOf(dtpKARNObjectRef(L"P-1003", L"Product")), boot};
    const dtpObjectDetail page = plannedPage(L"1 Boots", {L"V-BASE"}, {first, cell(0, 0, 1, 1, 1, L"C2"), third});

    const dtpPlaceData found = handler->getPlaceDataForObject(kBoot, page, dtpLocation{});
    EXPECT_EQ(found.cellID, L"C3");
    // The source comes from the mount that matched, not from the first mount of the cell, and the
    // match is on the mounted object, not on the document it is placed through.
    EXPECT_EQ(found.mountSource, L"TPL-MODULES");
    EXPECT_EQ(found.mountType, dtpPlaceData::SERVER_DOCUMENT);
    const dtpPlaceData missing =
        handler->getPlaceDataForObject(dtpKARNObjectRef(L"P-1009", L"Product"), page, dtpLocation{});
    // An object that no cell mounts gives a request without items or cell ID, which is how a
    // caller can tell that nothing was found.
    EXPECT_TRUE(missing.items.empty());
    EXPECT_TRUE(missing.cellID.empty());
}

TEST_F(dtpFlatPlanHandlerCellsTest, ObjectCellsMountThroughTheirTemplateOrTheLayoutTheyName) {
    const struct {
        const char* name;
        std::wstring placeObject;
        bool isTemplate;
        // A template's mount type is known before the mount is announced, a layout's after.
        dtpPlaceData::MountType announced;
        dtpPlaceData::MountType mountType;
    } cases[] = {
        {"product template", L"TPL-MODULES", true, dtpPlaceData::SERVER_DOCUMENT, dtpPlaceData::SERVER_DOCUMENT},
        {"layout pickup", L"DOC-FOOT-2023", false, dtpPlaceData::NO_TEMPLATE, dtpPlaceData::SERVER_LAYOUT},
    };
    for (const auto& c : cases) {
        dtpPagePlan::CellArea area = cell(10, 20, 60, 80, 0, L"C1");
        // This local hides the fixture's mount(), which is why the cell is mounted through the
        // handler directly below.
        dtpPagePlan::MountObject mount = mountOf(dtpKARNObjectRef(L"P-1003", L"Product"));
        mount.placeObject = dtpKARNObjectRef(c.placeObject, L"DTPDocument");
        mount.isTemplate = c.isTemplate;
        area.mounts = {mount};
        const dtpObjectDetail page = plannedPage(L"1 Boots", {L"V-BASE"}, {area});
        dtpPlaceData::LayerMissmatchState state = dtpPlaceData::LAYERS_NOT_TESTED;
        std::vector<std::pair<int, dtpPlaceData::MountType>> mounts;
        // The mount type is copied at the moment of each event, because it can change between the
        // two. The list is declared before the observer and so outlives it.
        const logictest::EventObserver observer([&] {
            const int event = dtpKARNLogicEvent::it()->getEvent();
            if (event == dtpKARNLogicEvent::BeforeMountEvent || event == dtpKARNLogicEvent::AfterMountEvent)
                mounts.emplace_back(event, dtpKARNLogicEvent::it()->getPlaceData()->mountType);
        });

        EXPECT_TRUE(handler->mountCell(page, 0, pageLocation(), versions({L"V-BASE"}), state)) << c.name;
        EXPECT_FALSE(destinationItems().empty()) << c.name;
        // Exactly one pair is expected. The template gives SERVER_DOCUMENT at both events, whereas
        // the layout goes from NO_TEMPLATE at event 8 to SERVER_LAYOUT at event 3.
        EXPECT_THAT(mounts, ElementsAre(std::make_pair(8, c.announced), std::make_pair(3, c.mountType))) << c.name;
        // Clears the page, or the items of the first case would satisfy the check for content in
        // the second.
        for (const auto& item : destinationItems()) item->destroy();
    }
}

TEST_F(dtpFlatPlanHandlerCellsTest, AnAssetCellPlacesTheAssetOnTheLayerOfEachVersion) {
    dtpPagePlan::CellArea area = cell(10, 20, 60, 80, 0, L"C1");
    area.mounts = {mountOf(dtpKARNObjectRef(L"IMG-1001", L"Asset"))};
    const dtpObjectDetail page = plannedPage(L"1 Boots", {L"V-BASE", L"V-UK"}, {area});
    EXPECT_TRUE(mount(page, 0, versions({L"V-BASE", L"V-UK"})));
    // The asset is placed once for each version, and both frames carry the same object and cell
    // ID, so only the layer tells them apart.
    for (const std::wstring layer : {L"Images", L"Prices GBP"}) {
        const auto frames = itemsOnLayer(layer);
        ASSERT_EQ(frames.size(), 1u) << dtpKARNStringUtils::toUTF8(layer);
        EXPECT_EQ(frames.front()->getPlaceDataHolder().object, dtpKARNObjectRef(L"IMG-1001", L"Asset"));
        EXPECT_EQ(frames.front()->getPlaceDataHolder().cell.cellID, L"C1");
    }
}

}  // namespace dtpflatplanhandlercellstest
