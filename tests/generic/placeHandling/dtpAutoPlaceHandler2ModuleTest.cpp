// A classification mounted as one module into a document made from a planned page: its heading
// and every product flow on over the pages they need from one answer of mount settings.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/placeHandling/dtpFlatPlanHandler.h"
#include "tests/generic/placeHandling/AutoPageRunFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace dtpautoplacehandler2moduletest {

namespace {

using autopagetest::ProbeHandler;

class AutoPageModuleTest : public autopagetest::AutoPageRunFixture {};

TEST_F(AutoPageModuleTest, AClassificationFlowsOverItsPagesAsOneModule) {
    const dtpContextID context(L"EN");
    const dtpWorkspaceID workspace(L"Main");
    const dtpObjectDetailRequest read(workspace, context, dtpKARNObjectRef(L"PG-2", L"Planned Page"), context, L"", L"");
    const dtpObjectDetail plannedPage = dtpObjectRetrievalInterface::it()->getObjectDetail(read, true);
    dtpDocument document(dtpFlatPlanHandler::createDocFromPlan(plannedPage, context, workspace, L".indd"));
    dtpDocumentHelper* helper = document.getDocumentHelper();
    ASSERT_NE(helper, nullptr);
    dtpPagePlaceData first;
    ASSERT_TRUE(helper->getBasicPagePlaceData(first, 0));
    ASSERT_FALSE(first.columns.empty());

    dtpAutoPlaceHandler2::Params run = params("<autopage2 V=\"V-BASE\"/>");
    dtpAutoPlaceHandler2::Params::Mount mount;
    mount.fMode = dtpAutoPlaceHandler2::Params::Mount::kObjectAutoPlace;
    mount.fMountObject = dtpKARNObjectRef(L"CL-FOOT", L"Classification");
    mount.fPageNumber = helper->getPageNumber(0);
    mount.fMountX = first.columns.front().left;
    mount.fMountY = first.columns.front().top;
    run.fMounts.push_back(mount);
    const std::size_t settingsBefore = sent("getMountSettings").size();
    {
        ProbeHandler handler(run, true, &document, 0);
        handler.perform();
    }

    EXPECT_EQ(sent("getMountSettings").size(), settingsBefore + 1) << "the module is never asked for again";
    std::set<std::wstring> placed;
    for (int index = 0; index < helper->getNumPages(); ++index) {
        for (const dtpKARNObjectRef& object : helper->getPlacedItems(helper->getPageNumber(index))) {
            placed.insert(object.objectID);
        }
    }
    for (const wchar_t* product : {L"P-1001", L"P-1002", L"P-1003", L"P-1004", L"P-1005"}) {
        EXPECT_EQ(placed.count(product), 1u) << dtpKARNStringUtils::toUTF8(product);
    }
    EXPECT_EQ(placed.count(L"CL-FOOT"), 1u) << "the heading";
    EXPECT_GE(helper->getNumPages(), 2) << "five products need more than the first page";
}

}  // namespace

}  // namespace dtpautoplacehandler2moduletest
