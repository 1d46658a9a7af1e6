// The sample catalogue's planned page PG-1 ("1 Footwear") mounted end to end onto a
// destination in the base and UK editions, with karn-sim serving its publication template
// TPL-PUB, its page template TPL-PRODUCT, the product template TPL-MODULES and last year's
// layout DOC-FOOT-2023.

#include "tests/generic/placeHandling/FlatPlanFixture.h"

#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpPageItemTextHelper.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace dtpflatplanhandlersampletest {

using namespace flatplantest;
using ::testing::ElementsAre;

namespace {

constexpr double kPointsPerMillimetre = 72.0 / 25.4;
const dtpKARNObjectRef kFootwear(L"SEC-FOOT", L"PublicationSection");
// The heights of the page template's page and of the destination's pages.
constexpr double kTemplatePageHeight = 841.89;
constexpr double kPageHeight = 800;

class dtpFlatPlanHandlerSampleTest : public FlatPlanFixture {
protected:
    dtpFlatPlanHandlerSampleTest() {
        dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
        data.cacheSize = 0;
        dtpKARNUtils::setKARNAppDataHolder(data);
        buildDestination();
    }
    ~dtpFlatPlanHandlerSampleTest() override {
        handler.reset();
        dtpCachedDoc::shutdownCache();
    }
    static dtpObjectDetail fetch(const std::wstring& id) {
        const dtpObjectDetailRequest request(dtpWorkspaceID(L"Main"), dtpContextID(L"EN"),
                                             dtpKARNObjectRef(id, L"Planned Page"), dtpContextID(L"EN"), L"", L"");
        return dtpObjectRetrievalInterface::it()->getObjectDetail(request, true);
    }
};

}  // namespace

TEST_F(dtpFlatPlanHandlerSampleTest, TheFootwearPageIsMountedCellByCellInFrameOrder) {
    dtpObjectDetail page = fetch(L"PG-1");
    ASSERT_EQ(page.pagePlan.cellAreas.size(), 6u);
    // PG-1 is planned in markets; mounted without a variant, it comes in the two editions, the
    // euro market's cells in the base edition and the UK market's in the UK edition.
    page.pagePlan.useMarkets = false;
    page.pagePlan.versionObjectIDs = {L"V-BASE", L"V-UK"};
    for (dtpPagePlan::CellArea& cell : page.pagePlan.cellAreas) {
        for (dtpPagePlan::MountObject& mount : cell.mounts) {
            std::vector<std::wstring> editions;
            for (const std::wstring& market : mount.filterVersionObjectIDs) {
                if (market == L"V-EUR") editions.push_back(L"V-BASE");
                if (market == L"V-GBP") editions.push_back(L"V-UK");
            }
            mount.filterVersionObjectIDs = editions;
        }
    }
    std::vector<int> events;
    std::vector<std::wstring> objectCells;
    const logictest::EventObserver observer([&] {
        const dtpKARNLogicEvent::Event event = dtpKARNLogicEvent::it()->getEvent();
        if (event == dtpKARNLogicEvent::BeforeMountPlanEvent || event == dtpKARNLogicEvent::BeforeMountPlanCellEvent ||
            event == dtpKARNLogicEvent::AfterMountPlanCellEvent || event == dtpKARNLogicEvent::AfterMountPlanEvent ||
            event == dtpKARNLogicEvent::BeforeMountEvent || event == dtpKARNLogicEvent::AfterMountEvent)
            events.push_back(event);
        if (event == dtpKARNLogicEvent::BeforeMountEvent && dtpKARNLogicEvent::it()->getPlaceData())
            objectCells.push_back(dtpKARNLogicEvent::it()->getPlaceData()->cellID);
    });

    EXPECT_TRUE(handler->mountPlannedPage(page));

    // The page template's frames give the order; the plan note has none and comes last.
    ASSERT_FALSE(handler->fPageTemplate.children.empty());
    const std::vector<unsigned long> order = handler->makeFrameOrder(page.pagePlan);
    ASSERT_EQ(order.size(), 6u);
    EXPECT_EQ(page.pagePlan.cellAreas[order.back()].cellID, L"C6");
    std::vector<std::wstring> expectedObjectCells;
    for (const unsigned long index : order)
        if (index < 3) expectedObjectCells.push_back(page.pagePlan.cellAreas[index].cellID);
    EXPECT_EQ(objectCells, expectedObjectCells);

    // Plan events around the page, cell events around each cell, mount events around the
    // object cells.
    std::vector<int> expected = {10};
    for (const unsigned long index : order) {
        expected.push_back(11);
        if (index < 3) {
            expected.push_back(8);
            expected.push_back(3);
        }
        expected.push_back(6);
    }
    expected.push_back(5);
    EXPECT_EQ(events, expected);

    // The furniture of both templates is marked for the planned page and bound to its section.
    std::size_t furniture = 0;
    for (const auto& item : destinationItems()) {
        if (item->getKARNPageItemData().frameType != dtpKARNPageItemDataHolder::FURNITURE) continue;
        ++furniture;
        EXPECT_EQ(item->getPlaceDataHolder().plannedPageID, L"PG-1");
        EXPECT_EQ(item->getKARNPageItemData().object.objectID, kFootwear.objectID);
    }
    EXPECT_GT(furniture, 0u);

    // The text marker goes into a copy of the page template's text frame at its cell.
    const dtpKARNObjectRef marker =
        dtpKARNObjectRef::Factory::createCellTextObjectRef(L"Gaiters and socks: see the clothing pages.");
    dtpLocation corner;
    ASSERT_TRUE(destination->getDocumentHelper()->getPageNCoordinates(1, corner));
    std::size_t markers = 0;
    for (const auto& item : destinationItems()) {
        if (item->getPlaceDataHolder().object != marker) continue;
        ++markers;
        double left = 0, top = 0, right = 0, bottom = 0;
        ASSERT_TRUE(item->getLocation(left, top, right, bottom, false, true));
        EXPECT_NEAR(left - corner.x, 110 * kPointsPerMillimetre, 0.01);
        // Only moved sideways: the template page is taller than the destination's, and both
        // stand centred on their spreads.
        EXPECT_NEAR(top - corner.y, 155 * kPointsPerMillimetre - (kTemplatePageHeight - kPageHeight) / 2, 0.01);
        EXPECT_EQ(item->getPlaceDataHolder().cell.cellID, L"C5");
        ASSERT_NE(item->getPageItemTextHelper(), nullptr);
        EXPECT_NE(item->getPageItemTextHelper()->getText(0, 1 << 20, false).find(L"Gaiters and socks"), std::wstring::npos);
    }
    EXPECT_EQ(markers, 1u);
    const dtpDocumentNS::PageToPlanMap plans = destination->getPageToPlanMap();
    ASSERT_EQ(plans.count(1), 1u);
    EXPECT_EQ(plans.at(1), L"PG-1");
}

}  // namespace dtpflatplanhandlersampletest
