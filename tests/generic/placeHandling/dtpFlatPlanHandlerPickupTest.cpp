/*
 * Mounts a planned page that refers to an earlier page and checks that its content is picked up
 * from there. The fixture prepares that source page with one product and a plan with a matching
 * cell. One test takes the page over whole through mountPlannedPage, the other a single cell
 * through mountCell, and the order of the events tells the two routes apart.
 */
#include "tests/generic/placeHandling/PagePickupFixture.h"

#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/placeHandling/dtpFlatPlanHandler.h"
#include "tests/generic/placeHandling/FlatPlanFixture.h"

#include <gmock/gmock.h>

namespace dtpflatplanhandlerpickuptest {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// Last year's page holds the boot; this year's planned page 1 picks it up.
class dtpFlatPlanHandlerPickupTest : public placetest::PagePickupFixture {
protected:
    dtpFlatPlanHandlerPickupTest() {
        productFrame(0, PMRect(40, 40, 200, 120), "P-1001", "Text");
        serveSource("1");
        cellMounting(L"C-BOOT", L"P-1001", 10, 10);
    }
    // The events raised, those of the items offered for pickup left out.
    std::vector<int> mountEvents() const {
        // How many pickup offers are raised depends on the items of the source page, so they are
        // dropped to allow an exact comparison. The unfiltered list stays in raised.
        std::vector<int> events;
        for (const int event : raised.events)
            if (event != dtpKARNLogicEvent::NotifyItemPickupEvent) events.push_back(event);
        return events;
    }
    static dtpVersionDetailList versions() { return dtpVersionInterface::it()->getMapping({L"V-BASE"}); }

    flatplantest::RaisedEvents raised;
};

TEST_F(dtpFlatPlanHandlerPickupTest, APlannedPageWithPickupPageTakesThePageWholeWithItsNotes) {
    dtpPagePlan::CellArea note = flatplantest::cell(100, 10, 150, 60, 2, L"N1");
    note.text = L"Check the prices";
    plannedPage.pagePlan.cellAreas.push_back(note);

    EXPECT_TRUE(flatPlanHandler().mountPlannedPage(plannedPage, nullptr, versions(), false));
    // No 11 and 6 pairs appear, because the page is not mounted cell by cell. The plan's note is
    // still added, as the count below shows.
    EXPECT_THAT(mountEvents(), ElementsAre(10, 23, 12, 24, 5));
    EXPECT_THAT(raised.events, Contains(dtpKARNLogicEvent::NotifyItemPickupEvent));
    EXPECT_FALSE(destinationFrameWith("Name:").IsNull());
    EXPECT_EQ(destination->getPageToPlanMap().at(1), L"PG-OLD");
    std::size_t notes = 0;
    for (const auto& item : destinationItems()) notes += item->getLayerName() == L"Plan notes";
    EXPECT_EQ(notes, 1u);
}

TEST_F(dtpFlatPlanHandlerPickupTest, ACellToPickUpIsTakenFromThePublicationPageVersionsDocument) {
    plannedPage.pagePlan.publicationPageVersion = L"V-BASE";
    plannedPage.pagePlan.cellAreas.front().pickup = true;
    dtpPlaceData::LayerMissmatchState state = dtpPlaceData::LAYERS_NOT_TESTED;

    EXPECT_TRUE(flatPlanHandler().mountCell(plannedPage, 0, pageLocation, versions(), state));
    // The pickup sequence 23, 12, 24 now runs inside the cell's own events.
    EXPECT_THAT(mountEvents(), ElementsAre(11, 8, 23, 12, 24, 3, 6));
    EXPECT_FALSE(destinationFrameWith("Name:").IsNull());

    // A pickup page the server does not know is in no document: nothing is picked up.
    raised.events.clear();
    // The flag and version set above still apply, so the cell tries the same route. The pickup
    // events are missing, but the closing 3 and 6 are raised despite the failure.
    plannedPage.pagePlan.pickupPage = dtpKARNObjectRef(L"AP-MISSING", L"Actual Page");
    EXPECT_FALSE(flatPlanHandler().mountCell(plannedPage, 0, pageLocation, versions(), state));
    EXPECT_THAT(mountEvents(), ElementsAre(11, 8, 3, 6));
}

}  // namespace dtpflatplanhandlerpickuptest
