// The sample publication's page plans as the plug-in reads them from karn-sim: planned pages
// named by their number first, cells in millimetres from the page's corner with their modes as
// the plan mounting holds them, the templates they are laid out with, and the page of last
// year's layout PG-3 picks up, found as the plan mounting finds it.

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpKARNStringUtils.h"
#include "tests/indesign/logicCode/SampleServerSession.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace pageplanstest {

namespace {

class PagePlansSample : public ::testing::Test {
protected:
    dtpObjectDetail plannedPage(const std::wstring& id)
    {
        return dtpObjectRetrievalInterface::it()->getObjectDetail(
            dtpObjectDetailRequest(dtpDBInterface::getMainWorkspaceID(), dtpContextID(L"EN"),
                                   dtpKARNObjectRef(id, L"Planned Page"), dtpContextID(L"EN"), L"", L""),
            true);
    }

    // The page number a planned page's name gives: its leading number, -1 without one.
    static int leadingNumber(const std::wstring& name)
    {
        std::wistringstream in(name);
        int number = -1;
        return in >> number ? number : -1;
    }

    logictest::SampleServerSession server;
};

TEST_F(PagePlansSample, PlannedPagesAreNamedByTheirPageNumberFirst)
{
    const struct {
        const wchar_t* id;
        int number;
        bool plan;
        std::size_t cells;
    } pages[] = {{L"PG-1", 1, true, 6}, {L"PG-2", 2, true, 0}, {L"PG-3", 3, true, 1}, {L"PG-4", 4, true, 2}};
    for (const auto& page : pages) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(page.id));
        const dtpObjectDetail detail = plannedPage(page.id);
        ASSERT_TRUE(detail.isOK());
        EXPECT_EQ(leadingNumber(detail.name), page.number);
        EXPECT_EQ(detail.pagePlan.publicationTemplate.objectID, page.plan ? L"TPL-PUB" : L"");
        EXPECT_EQ(detail.pagePlan.cellAreas.size(), page.cells);
        if (page.plan) {
            EXPECT_EQ(detail.pagePlan.leftPageSpreadIndex, 1);
            EXPECT_EQ(detail.pagePlan.rightPageSpreadIndex, 1);
        }
    }
}

// PG-1's cells, each in millimetres inside the A4 page, and what each mounts: the hero product
// through the modular template, two products picked up from last year's layout (one for the UK
// market only), an asset (not in the UK), a text marker and a done plan note.
TEST_F(PagePlansSample, ThePlanOfPage1MountsEveryKindOfCell)
{
    const dtpPagePlan plan = plannedPage(L"PG-1").pagePlan;
    EXPECT_EQ(plan.pageTemplate, dtpKARNObjectRef(L"TPL-PRODUCT", L"DTPDocument"));
    EXPECT_EQ(plan.versionObjectIDs, (std::vector<std::wstring>{L"V-EUR", L"V-GBP", L"V-DE"}));
    const struct {
        const wchar_t* cell;
        int mode;  // 0 object, 1 text marker, 2 plan note, 3 galley
        const wchar_t* object;
        const wchar_t* placeObject;
        bool isTemplate;
        std::vector<std::wstring> filter;
        const wchar_t* offer;
    } cells[] = {
        {L"C1", 0, L"P-1001", L"TPL-MODULES", true, {L"V-EUR", L"V-GBP", L"V-DE"}, L"Hero"},
        {L"C2", 0, L"P-1002", L"DOC-FOOT-2023", false, {L"V-EUR", L"V-GBP", L"V-DE"}, L""},
        {L"C3", 0, L"P-1003", L"DOC-FOOT-2023", false, {L"V-GBP"}, L""},
        {L"C4", 0, L"IMG-1001", L"", false, {L"V-EUR", L"V-DE"}, L""},
        {L"C5", 1, nullptr, nullptr, false, {}, L""},
        {L"C6", 2, nullptr, nullptr, false, {}, L""},
    };
    ASSERT_EQ(plan.cellAreas.size(), std::size(cells));
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        const auto& expected = cells[i];
        const dtpPagePlan::CellArea& cell = plan.cellAreas[i];
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(expected.cell));
        EXPECT_EQ(cell.cellID, expected.cell);
        EXPECT_EQ(cell.mode, expected.mode);
        EXPECT_EQ(cell.offer, expected.offer);
        EXPECT_GE(cell.left, 0);
        EXPECT_GE(cell.top, 0);
        EXPECT_LT(cell.left, cell.right);
        EXPECT_LT(cell.top, cell.bottom);
        EXPECT_LE(cell.right, 210);
        EXPECT_LE(cell.bottom, 297);
        if (expected.object == nullptr) {
            EXPECT_TRUE(cell.mounts.empty());
            EXPECT_FALSE(cell.text.empty());
            continue;
        }
        ASSERT_EQ(cell.mounts.size(), 1u);
        EXPECT_EQ(cell.mounts[0].object.objectID, expected.object);
        EXPECT_EQ(cell.mounts[0].placeObject.objectID, expected.placeObject);
        EXPECT_EQ(cell.mounts[0].isTemplate, expected.isTemplate);
        EXPECT_EQ(cell.mounts[0].filterVersionObjectIDs, expected.filter);
    }
    EXPECT_EQ(dtpDBInterface::it()->getObjectTypeKind(plan.cellAreas[3].mounts[0].object), dtpDBInterface::AssetKind);
    EXPECT_TRUE(plan.cellAreas[5].noteStatus) << "the plan note is done";
}

// PG-3 picks its page up from last year's layout: the pickup page is an actual page named by
// its page number, and its first path in the plan's publication page version leads through the
// document that holds it.
TEST_F(PagePlansSample, ThePickupPageOfPage3IsTheThirdPageOfLastYearsFootwearLayout)
{
    const dtpPagePlan plan = plannedPage(L"PG-3").pagePlan;
    EXPECT_EQ(plan.pickupPage, dtpKARNObjectRef(L"AP-FOOT-2023-3", L"Actual Page"));
    ASSERT_EQ(plan.cellAreas.size(), 1u);
    EXPECT_TRUE(plan.cellAreas[0].pickup);
    ASSERT_EQ(plan.cellAreas[0].mounts.size(), 1u);
    EXPECT_EQ(plan.cellAreas[0].mounts[0].object.objectID, L"P-1005");

    const dtpVersionDetail version = dtpVersionInterface::it()->getVersionDetail(plan.publicationPageVersion);
    EXPECT_EQ(version.versionID, L"V-BASE");
    const dtpObjectDetailRequest request(version, plan.pickupPage);
    const dtpObjectDetail pickupPage = dtpObjectRetrievalInterface::it()->getObjectDetail(request, true);
    ASSERT_TRUE(pickupPage.isOK());
    EXPECT_EQ(leadingNumber(pickupPage.name), 3);
    const std::vector<std::vector<dtpObjectDetail>> paths =
        dtpObjectRetrievalInterface::it()->getPathsToObject(request);
    ASSERT_FALSE(paths.empty());
    ASSERT_GE(paths[0].size(), 2u);
    EXPECT_EQ(paths[0][paths[0].size() - 2].object, dtpKARNObjectRef(L"DOC-FOOT-2023", L"DTPDocument"));
}

}  // namespace

}  // namespace pageplanstest
