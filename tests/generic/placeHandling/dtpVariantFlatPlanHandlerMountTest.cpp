// Mounting, copying and removing the content of one plan variant over a destination that holds what
// the base variant's mount left: duplicated cells, cells mounted afresh, cells left alone, and the
// layers and versions the copies get.

#include "tests/generic/placeHandling/VariantMountFixture.h"

#include "generic/dtpPlanMountRef.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/PlacementPassFixture.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace dtpvariantflatplanhandlermounttest {

using namespace varianttest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

// How many items show the text for the version, on whatever layer.
std::size_t countOf(const std::vector<Placed>& items, const std::wstring& text, const std::wstring& version) {
    return std::count_if(items.begin(), items.end(),
                         [&](const Placed& placed) { return placed.text == text && placed.version == version; });
}

class dtpVariantMountTest : public VariantMountFixture {
protected:
    dtpVariantMountTest() { build(); }

    // What EUR's mount left: the shared template, EUR's own object and EUR's data of the object
    // that differs per variant, with the shared template's price on the price layer.
    void mountBase() {
        place(L"Shared", layerOf(L"V-EUR", L"Text"), L"V-EUR", L"C-SHARED", 40);
        place(L"Euro only", layerOf(L"V-EUR", L"Text"), L"V-EUR", L"C-EUR", 80);
        place(L"Euro data", layerOf(L"V-EUR", L"Text"), L"V-EUR", L"C-DATA", 120);
        place(L"12.00", L"RRP EUR - Prices", L"V-EUR-RRP", L"C-SHARED", 160);
    }
};

}  // namespace

TEST_F(dtpVariantMountTest, TheDestinationLayerTakesTheVariantNameInPlaceOfTheBaseName) {
    const struct {
        const wchar_t* source;
        const wchar_t* base;
        const wchar_t* expected;
    } cases[] = {
        {L"A (X) - Text", L"A (X)", L"B (X) - Text"},
        {L"Text", L"A (X)", L"B (X) - Text"},
        {L"A (X) - A (X)", L"A (X)", L"B (X) - A (X)"},
        {L"Top A (X) Text", L"A (X)", L"Top B (X) Text"},
        {L"Text", L"", L"B (X)Text"},
    };
    dtpVariantFlatPlanHandler handler(plan, L"V-GBP");
    for (const auto& c : cases) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(c.source));
        EXPECT_EQ(handler.getDestMountVariantLayerName(*destination, c.source, c.base, L"B (X)"), c.expected);
    }
}

// EUR is GBP's base: its shared template is copied onto GBP's layers and bound to GBP, its price
// onto GBP's price layer bound to GBP's price variant; EUR's own object is left alone, and the
// cells GBP shows differently are mounted afresh for GBP alone.
TEST_F(dtpVariantMountTest, AVariantCopiesItsBasesSharedCellsAndMountsOnlyTheCellsThatDiffer) {
    mountBase();
    const std::wstring gbpText = layerOf(L"V-GBP", L"Text");
    placetest::EventLog raised;

    dtpVariantFlatPlanHandler handler(plan, L"V-GBP");
    EXPECT_TRUE(handler.mountPlanVariant(*destination));

    EXPECT_THAT(placedOn(L"RRP GBP - Prices"),
                ElementsAre(Placed{L"12.00", L"RRP GBP - Prices", L"V-GBP-RRP", L"C-SHARED", L"PG-T"}));
    const std::vector<Placed> gbp = placedOn(gbpText);
    EXPECT_EQ(std::count(gbp.begin(), gbp.end(), Placed{L"Shared", gbpText, L"V-GBP", L"C-SHARED", L"PG-T"}), 1)
        << ::testing::PrintToString(gbp);
    for (const Placed& placed : gbp) {
        EXPECT_NE(placed.text, L"Euro only") << "a cell only the base shows is neither copied nor mounted";
        EXPECT_NE(placed.text, L"Euro data") << "a cell mounted afresh is not copied";
    }
    // The two cells that differ are mounted for GBP, each between its cell events.
    const std::vector<Placed> all = placedItems();
    EXPECT_EQ(countOf(all, L"Pound only", L"V-GBP"), 1u);
    EXPECT_EQ(countOf(all, L"Per variant", L"V-GBP"), 1u);
    EXPECT_EQ(countOf(all, L"Euro only", L"V-GBP"), 0u);
    EXPECT_EQ(std::count(raised.events.begin(), raised.events.end(), 11), 2);
    ASSERT_FALSE(raised.events.empty());
    EXPECT_EQ(raised.events.front(), 10);
    EXPECT_EQ(raised.events.back(), 5);
    EXPECT_EQ(countOf(all, L"Shared", L"V-EUR") + countOf(all, L"Euro only", L"V-EUR") +
                  countOf(all, L"Euro data", L"V-EUR"),
              3u)
        << "the base keeps its items";
    EXPECT_TRUE(alerts().empty());
}

// A copy keeps its original's place record, so the copies are found again by plan and cell:
// unmounting GBP's shared cell, or removing GBP's copied content, takes them out.
TEST_F(dtpVariantMountTest, CopiesAreFoundAgainByTheirPlanAndCell) {
    const dtpPlanMountRef shared({dtpKARNObjectRef(L"P-C-SHARED", L"Product")}, L"PG-T",
                                 dtpCell(10, 10, 90, 40, L"C-SHARED"), L"", dtpPlaceData::NO_TEMPLATE);
    mountBase();
    dtpVariantFlatPlanHandler handler(plan, L"V-GBP");
    ASSERT_TRUE(handler.mountPlanVariant(*destination));
    ASSERT_EQ(countOf(placedItems(), L"Shared", L"V-GBP"), 1u);
    ASSERT_EQ(countOf(placedItems(), L"12.00", L"V-GBP-RRP"), 1u);

    EXPECT_TRUE(handler.unmountPageCell(*destination, shared));
    std::vector<Placed> all = placedItems();
    EXPECT_EQ(countOf(all, L"Shared", L"V-GBP"), 0u);
    EXPECT_EQ(countOf(all, L"12.00", L"V-GBP-RRP"), 0u);
    EXPECT_EQ(countOf(all, L"Shared", L"V-EUR"), 1u);
    EXPECT_EQ(countOf(all, L"12.00", L"V-EUR-RRP"), 1u);

    ASSERT_TRUE(handler.processVariantContent(*destination, false));
    ASSERT_EQ(countOf(placedItems(), L"Shared", L"V-GBP"), 1u) << "copied again";
    EXPECT_TRUE(handler.processVariantContent(*destination, true));
    all = placedItems();
    EXPECT_EQ(countOf(all, L"Shared", L"V-GBP"), 0u);
    EXPECT_EQ(countOf(all, L"12.00", L"V-GBP-RRP"), 0u);
    EXPECT_EQ(countOf(all, L"Pound only", L"V-GBP"), 1u) << "GBP's own cell stays";
    EXPECT_EQ(countOf(all, L"Shared", L"V-EUR"), 1u);
}

TEST_F(dtpVariantMountTest, AnItemOfAnotherVersionOnADestinationLayerStopsTheCopy) {
    mountBase();
    place(L"Stray", layerOf(L"V-GBP", L"Text"), L"V-OTHER", L"C-DATA", 300);

    dtpVariantFlatPlanHandler handler(plan, L"V-GBP");
    EXPECT_FALSE(handler.mountPlanVariant(*destination));

    EXPECT_EQ(alertsWith("The item cannot be placed: its layer already carries another version. Choose another layer or version."), 1u);
    EXPECT_EQ(countOf(placedItems(), L"Shared", L"V-GBP"), 0u);
    EXPECT_THAT(placedOn(L"RRP GBP - Prices"), IsEmpty());
}

// The base is known but nothing of it is in the document: nothing is copied and only the cells that
// differ are mounted, not the whole page.
TEST_F(dtpVariantMountTest, ABaseWithoutItemsLeavesOnlyTheCellsToMount) {
    placetest::EventLog raised;
    dtpVariantFlatPlanHandler handler(plan, L"V-GBP");
    EXPECT_TRUE(handler.mountPlanVariant(*destination));

    EXPECT_EQ(std::count(raised.events.begin(), raised.events.end(), 11), 2);
    const std::vector<Placed> all = placedItems();
    EXPECT_EQ(countOf(all, L"Pound only", L"V-GBP"), 1u);
    EXPECT_EQ(countOf(all, L"Shared", L"V-GBP"), 0u) << "the shared cell is neither copied nor mounted";
}

TEST_F(dtpVariantMountTest, TheBaseItselfIsMountedAsAWholePlannedPage) {
    plan.pagePlan.publicationTemplate = dtpKARNObjectRef(L"TPL-PUB", L"DTPDocument");
    placetest::EventLog raised;
    dtpVariantFlatPlanHandler handler(plan, L"V-EUR");
    handler.mountPlanVariant(*destination);

    EXPECT_EQ(std::count(raised.events.begin(), raised.events.end(), 11), 4) << "every cell of the page";
    EXPECT_EQ(countOf(placedItems(), L"Euro only", L"V-EUR"), 1u);
}

TEST_F(dtpVariantMountTest, CopyAndRemovalWithoutBaseLogTheirErrorsAndFail) {
    mountBase();
    plan.pagePlan.variants[0].isDefault = false;
    dtpVariantFlatPlanHandler handler(plan, L"V-GBP");
    const std::string before = dump();
    const struct {
        bool remove;
        const char* error;
    } cases[] = {{false, "Copy variant content requested but base not found"},
                 {true, "Remove of copied content requested but base not found"}};
    for (const auto& c : cases) {
        bool done = true;
        const std::string logged = loggedWhile([&] { done = handler.processVariantContent(*destination, c.remove); });
        EXPECT_FALSE(done);
        EXPECT_THAT(logged, HasSubstr(c.error));
    }
    const dtpPagePlan::Variant& source = plan.pagePlan.variants[2];
    const std::string logged = loggedWhile([&] {
        dtpVariantFlatPlanHandler own(plan, L"V-CHF");
        EXPECT_FALSE(own.processCopySiblingVariantContent(*destination, source, source, false));
        EXPECT_FALSE(own.processCopySiblingVariantContent(*destination, source, source, true));
    });
    EXPECT_THAT(logged, HasSubstr("Copy sibling variant content requested but source not found"));
    EXPECT_THAT(logged, HasSubstr("Remove of common sibling content requested but source not found"));
    EXPECT_EQ(dump(), before);
}

// GBP's copies of the shared cell and its price go; GBP's own cells, EUR and other plans stay.
TEST_F(dtpVariantMountTest, RemovingCopiedContentKeepsTheVariantsOwnCells) {
    mountBase();
    const std::wstring gbpText = layerOf(L"V-GBP", L"Text");
    place(L"Shared", gbpText, L"V-GBP", L"C-SHARED", 40);
    place(L"13.00", L"RRP GBP - Prices", L"V-GBP-RRP", L"C-SHARED", 160);
    place(L"Pound only", gbpText, L"V-GBP", L"C-GBP", 200);
    place(L"Pound data", gbpText, L"V-GBP", L"C-DATA", 240);
    place(L"Elsewhere", gbpText, L"V-GBP", L"C-SHARED", 280, L"PG-OTHER");

    dtpVariantFlatPlanHandler handler(plan, L"V-GBP");
    EXPECT_TRUE(handler.processVariantContent(*destination, true));

    EXPECT_THAT(placedOn(gbpText),
                UnorderedElementsAre(Placed{L"Pound only", gbpText, L"V-GBP", L"C-GBP", L"PG-T"},
                                     Placed{L"Pound data", gbpText, L"V-GBP", L"C-DATA", L"PG-T"},
                                     Placed{L"Elsewhere", gbpText, L"V-GBP", L"C-SHARED", L"PG-OTHER"}));
    EXPECT_THAT(placedOn(L"RRP GBP - Prices"), IsEmpty());
    EXPECT_EQ(placedOn(layerOf(L"V-EUR", L"Text")).size(), 3u);
    EXPECT_EQ(placedOn(L"RRP EUR - Prices").size(), 1u);
}

// CHF copies from its sibling GBP: only layers that carry GBP's name take part.
TEST_F(dtpVariantMountTest, ASiblingCopyTakesOnlyTheLayersNamedAfterTheSibling) {
    const std::wstring gbpText = layerOf(L"V-GBP", L"Text");
    place(L"Shared", gbpText, L"V-GBP", L"C-SHARED", 40);
    place(L"Unnamed", L"Text", L"V-GBP", L"C-SHARED", 80);
    const dtpPagePlan::Variant source = plan.pagePlan.variants[1];

    dtpVariantFlatPlanHandler handler(plan, L"V-CHF");
    EXPECT_TRUE(handler.processCopySiblingVariantContent(*destination, source, source, false));

    const std::wstring chfText = layerOf(L"V-CHF", L"Text");
    EXPECT_THAT(placedOn(chfText), ElementsAre(Placed{L"Shared", chfText, L"V-CHF", L"C-SHARED", L"PG-T"}));
    for (const Placed& placed : placedItems())
        EXPECT_FALSE(placed.text == L"Unnamed" && placed.version == L"V-CHF") << placed;
    EXPECT_EQ(dtpPlaceHandler::fPlaceAdaptor, nullptr) << "the sibling's handler emptied the slot";

    // Removing what CHF has in common with GBP takes the copy out again.
    dtpVariantFlatPlanHandler again(plan, L"V-CHF");
    EXPECT_TRUE(again.processCopySiblingVariantContent(*destination, source, source, true));
    EXPECT_THAT(placedOn(chfText), IsEmpty());
    EXPECT_EQ(placedOn(gbpText).size(), 1u);
}

TEST_F(dtpVariantMountTest, UnmountingACellOfAVariantRemovesOnlyThatVariantsItemsOfTheCell) {
    mountBase();
    const std::wstring gbpText = layerOf(L"V-GBP", L"Text");
    place(L"Shared", gbpText, L"V-GBP", L"C-SHARED", 40);
    place(L"13.00", L"RRP GBP - Prices", L"V-GBP-RRP", L"C-SHARED", 160);
    place(L"Pound data", gbpText, L"V-GBP", L"C-DATA", 240);
    const dtpPlanMountRef mount({dtpKARNObjectRef(L"P-C-SHARED", L"Product")}, L"PG-T",
                                dtpCell(10, 10, 90, 40, L"C-SHARED"), L"", dtpPlaceData::NO_TEMPLATE);

    dtpVariantFlatPlanHandler handler(plan, L"V-GBP");
    EXPECT_TRUE(handler.unmountPageCell(*destination, mount));

    EXPECT_THAT(placedOn(gbpText), ElementsAre(Placed{L"Pound data", gbpText, L"V-GBP", L"C-DATA", L"PG-T"}));
    EXPECT_THAT(placedOn(L"RRP GBP - Prices"), IsEmpty());
    EXPECT_EQ(placedOn(layerOf(L"V-EUR", L"Text")).size(), 3u);
    EXPECT_EQ(placedOn(L"RRP EUR - Prices").size(), 1u);
}

TEST_F(dtpVariantMountTest, UnmountingACellWithoutVariantUnplacesItThroughTheDocument) {
    mountBase();
    const std::vector<dtpPlanMountRef> mounts = destination->getDocumentHelper()->getItemsMountedFromPlan(L"PG-T");
    const auto euro = std::find_if(mounts.begin(), mounts.end(),
                                   [](const dtpPlanMountRef& mount) { return mount.cell.cellID == L"C-EUR"; });
    ASSERT_NE(euro, mounts.end());

    dtpVariantFlatPlanHandler handler(plan, L"");
    EXPECT_TRUE(handler.unmountPageCell(*destination, *euro));

    for (const Placed& placed : placedItems()) EXPECT_NE(placed.cellID, L"C-EUR") << placed;
    EXPECT_EQ(placedItems().size(), 3u);
}

TEST_F(dtpVariantMountTest, OneCellOfAVariantIsCopiedMountedOrSkippedByWhatItShows) {
    mountBase();
    const struct {
        int index;
        bool result;
        int cellEvents;
        const wchar_t* shown;
    } cases[] = {
        {1, false, 0, L"Euro only"},  // EUR only: skipped
        {0, true, 1, L"Shared"},      // shared template: copied
        {2, true, 1, L"Pound only"},  // GBP only: mounted
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        placetest::EventLog raised;
        dtpVariantFlatPlanHandler handler(plan, L"V-GBP");
        dtpVariantFlatPlanHandler::MountVariantHandler mount(handler, *destination);
        EXPECT_EQ(mount.mountPageCell(c.index), c.result);
        EXPECT_EQ(std::count(raised.events.begin(), raised.events.end(), 11), c.cellEvents);
        EXPECT_EQ(countOf(placedItems(), c.shown, L"V-GBP"), c.result ? 1u : 0u);
    }
}

TEST_F(dtpVariantMountTest, CellActionsWithoutMarketsIgnoreTheVariant) {
    plan.pagePlan.useMarkets = false;
    plan.pagePlan.versionObjectIDs = {L"V-BASE"};
    const std::wstring gbpText = layerOf(L"V-GBP", L"Text");

    EXPECT_TRUE(dtpVariantFlatPlanHandler::cellAction(*destination, plan, {}, {1}, L"V-GBP"));

    EXPECT_THAT(placedOn(gbpText), IsEmpty());
    EXPECT_EQ(dtpPlaceHandler::fPlaceAdaptor, nullptr);
    bool mounted = false;
    for (const Placed& placed : placedItems()) mounted = mounted || placed.text == L"Euro only";
    EXPECT_TRUE(mounted) << dump();
}

// Without markets: two object cells whose template cannot be opened, then a text marker. With
// markets: two cells only the base shows, then a cell only the variant shows. Either way one alert,
// false, and the cell after the failures is still mounted.
TEST_F(dtpVariantMountTest, FailingCellsAreAlertedOnceAndTheOthersStillDone) {
    dtpPagePlan::MountObject missing = mountOf(L"P-1001", {}, true);
    missing.placeObject = dtpKARNObjectRef(L"DOC-MISSING", L"DTPDocument");
    plan.pagePlan.cellAreas.push_back(cell(L"C-FAIL-1", 300, 0, missing));
    plan.pagePlan.cellAreas.push_back(cell(L"C-FAIL-2", 340, 0, missing));
    plan.pagePlan.useMarkets = false;
    plan.pagePlan.versionObjectIDs = {L"V-BASE"};
    EXPECT_FALSE(dtpVariantFlatPlanHandler::cellAction(*destination, plan, {}, {4, 5, 1}, L"V-GBP"));
    EXPECT_EQ(alertsWith("The planned page could not be mounted or unmounted."), 1u);
    const std::vector<Placed> all = placedItems();
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const Placed& placed) { return placed.text == L"Euro only"; }),
              1);

    mountBase();
    plan.pagePlan.useMarkets = true;
    plan.pagePlan.versionObjectIDs = {L"V-EUR", L"V-GBP"};
    plan.pagePlan.cellAreas.push_back(cell(L"C-EUR-2", 380, 1, mountOf(L"P-1005", {L"V-EUR"}, false), L"Euro two"));
    EXPECT_FALSE(dtpVariantFlatPlanHandler::cellAction(*destination, plan, {}, {1, 6, 2}, L"V-GBP"));
    EXPECT_EQ(alertsWith("The planned page could not be mounted or unmounted."), 2u);
    EXPECT_EQ(countOf(placedItems(), L"Pound only", L"V-GBP"), 1u);
}

}  // namespace dtpvariantflatplanhandlermounttest
