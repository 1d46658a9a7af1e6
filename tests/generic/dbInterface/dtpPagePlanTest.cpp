/*
 * Pins down the defaults of a page plan and its state record, and what the plan's inequality
 * operator takes for a difference. A filled plan serves as the base; small functions change a
 * fresh copy in one place, and the copy is compared with the base. The actual page, its version
 * and the section are left out of the comparison, while changes deep inside cells, mounts and
 * variants count.
 */
#include "generic/dbInterface/dtpPagePlan.h"
#include "generic/dbInterface/dtpPagePlanState.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace dtppageplantest {

namespace {

// NaN is unequal to every number and to itself, so a plain comparison of sizes reports a
// difference.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Fills the lists that the changes below index or shorten, down to the price variant inside the
// variant; with an empty list, an access such as mounts[0] would be undefined.
dtpPagePlan fullPlan() {
    dtpPagePlan plan;
    plan.status = L"OK";
    plan.publicationTemplate = dtpKARNObjectRef(L"t", L"DTPDocument");
    plan.width = 210;
    plan.height = 297;
    plan.versionObjectIDs = {L"v1", L"v2"};
    dtpPagePlan::CellArea cell;
    cell.cellID = L"c1";
    cell.right = 100;
    dtpPagePlan::MountObject mount;
    mount.object = dtpKARNObjectRef(L"p", L"Product");
    mount.filterVersionObjectIDs = {L"v1"};
    cell.mounts = {mount};
    plan.cellAreas = {cell};
    dtpPagePlan::Variant variant;
    variant.versionObjectID = L"v1";
    variant.context = dtpContextID(L"c");
    dtpPagePlan::Variant price;
    price.name = L"price";
    variant.priceVariants = {price};
    plan.variants = {variant};
    return plan;
}

}  // namespace

TEST(dtpPagePlan, DefaultPlansAreEqual) {
    const dtpPagePlan plan;
    EXPECT_EQ(plan.documentPageCount, 2);
    EXPECT_EQ(plan.leftPageSpreadIndex, 1);
    EXPECT_EQ(plan.rightPageSpreadIndex, 1);
    EXPECT_FALSE(plan != dtpPagePlan());
}

TEST(dtpPagePlan, InequalityFollowsWhatBuildsThePage) {
    const dtpPagePlan base = fullPlan();
    EXPECT_FALSE(base != fullPlan());

    using Change = std::function<void(dtpPagePlan&)>;
    const Change ignored[] = {
        [](dtpPagePlan& p) { p.publicationPage = dtpKARNObjectRef(L"pp", L"Actual Page"); },
        [](dtpPagePlan& p) { p.publicationPageVersion = L"7"; },
        [](dtpPagePlan& p) { p.section = dtpKARNObjectRef::Factory::createPublicationSection(L"s"); },
    };
    for (const Change& change : ignored) {
        // A new copy per change keeps the changes from adding up, so a failure points to one
        // field.
        dtpPagePlan other = base;
        change(other);
        EXPECT_FALSE(other != base);
    }

    // A field added to the comparison needs a line here.
    const Change differing[] = {
        [](dtpPagePlan& p) { p.status = L""; },
        [](dtpPagePlan& p) { p.pickupPage.objectID = L"x"; },
        [](dtpPagePlan& p) { p.width = kNaN; },
        [](dtpPagePlan& p) { p.documentPageCount = 4; },
        [](dtpPagePlan& p) { p.useMarkets = true; },
        [](dtpPagePlan& p) { p.rightPageSpreadIndex = 2; },
        [](dtpPagePlan& p) { p.versionObjectIDs.pop_back(); },
        [](dtpPagePlan& p) { p.cellAreas[0].noteStatus = true; },
        [](dtpPagePlan& p) { p.cellAreas[0].pickup = true; },
        [](dtpPagePlan& p) { p.cellAreas[0].left = kNaN; },
        [](dtpPagePlan& p) { p.cellAreas[0].mounts[0].isTemplate = true; },
        [](dtpPagePlan& p) { p.cellAreas[0].mounts[0].filterVersionObjectIDs.clear(); },
        [](dtpPagePlan& p) { p.cellAreas[0].mounts[0].priceTemplate.objectID = L"pt"; },
        [](dtpPagePlan& p) { p.variants[0].context = dtpContextID(L"d"); },
        [](dtpPagePlan& p) { p.variants[0].priceVariants[0].name = L"other"; },
        [](dtpPagePlan& p) { p.variants[0].mountLayers = {L"L"}; },
    };
    for (const Change& change : differing) {
        dtpPagePlan other = base;
        change(other);
        EXPECT_TRUE(other != base);
        // Comparing both ways round catches an operator that looks at one side only, for instance
        // when a list has become shorter.
        EXPECT_TRUE(base != other);
    }
    dtpPagePlan notANumber = base;
    notANumber.height = kNaN;
    EXPECT_TRUE(notANumber != notANumber) << "a size that is not a number differs even from itself";
}

TEST(dtpPagePlanState, DefaultStateIsNoServerAnswer) {
    const dtpPagePlanState state;
    // Until a server answer fills it, the page number is -1 and the status is empty, so the record
    // is not OK even though state is already 1.
    EXPECT_EQ(state.pageNumber, -1);
    EXPECT_EQ(state.state, 1);
    EXPECT_TRUE(state.status.empty());
    EXPECT_FALSE(state.isOK());
}

}  // namespace dtppageplantest
