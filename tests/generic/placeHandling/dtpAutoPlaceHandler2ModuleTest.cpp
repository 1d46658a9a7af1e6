// A classification mounted as one module into a document made from a planned page: its heading
// and every product flow on over the pages they need from one answer of mount settings, or the
// run names each product it could not place.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/placeHandling/dtpFlatPlanHandler.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/AutoPageRunFixture.h"
#include "tools/karn-demo/PaginationCheck.h"

#include <gtest/gtest.h>

#include <set>

namespace dtpautoplacehandler2moduletest {

namespace {

using autopagetest::ProbeHandler;

class AutoPageModuleTest : public autopagetest::AutoPageRunFixture {
protected:
    std::unique_ptr<dtpDocument> documentFromPlan(const wchar_t* plannedPage) {
        const dtpContextID context(L"EN");
        const dtpWorkspaceID workspace(L"Main");
        const dtpObjectDetailRequest read(workspace, context, dtpKARNObjectRef(plannedPage, L"Planned Page"), context,
                                          L"", L"");
        const dtpObjectDetail detail = dtpObjectRetrievalInterface::it()->getObjectDetail(read, true);
        return std::make_unique<dtpDocument>(dtpFlatPlanHandler::createDocFromPlan(detail, context, workspace, L".indd"));
    }
    // CL-FOOT as one module from the top of the first page's first column.
    static dtpAutoPlaceHandler2::Params classificationRun(dtpDocumentHelper& helper) {
        dtpPagePlaceData first;
        EXPECT_TRUE(helper.getBasicPagePlaceData(first, 0));
        dtpAutoPlaceHandler2::Params run = params("<autopage2 V=\"V-BASE\"/>");
        dtpAutoPlaceHandler2::Params::Mount mount;
        mount.fMode = dtpAutoPlaceHandler2::Params::Mount::kObjectAutoPlace;
        mount.fMountObject = dtpKARNObjectRef(L"CL-FOOT", L"Classification");
        mount.fPageNumber = helper.getPageNumber(0);
        if (!first.columns.empty()) {
            mount.fMountX = first.columns.front().left;
            mount.fMountY = first.columns.front().top;
        }
        run.fMounts.push_back(mount);
        return run;
    }
};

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

// PG-1 is planned in markets: its cells leave the market versions on the layers "Text" and
// "Prices EUR", which the base edition's mapping claims as its own. A document carries one
// version per layer, so the base edition's products cannot go there: the run says so for each
// of them instead of ending as if it had placed them.
TEST_F(AutoPageModuleTest, ProductsKeptOutOfADocumentFromPG1ByItsVersionsAreReported) {
    const std::unique_ptr<dtpDocument> document = documentFromPlan(L"PG-1");
    dtpDocumentHelper* helper = document->getDocumentHelper();
    ASSERT_NE(helper, nullptr);

    std::string logged;
    std::vector<dtpAutoPlaceHandler2::Params::NotPlaced> missing;
    {
        ProbeHandler handler(classificationRun(*helper), true, document.get(), 0);
        logged = loggedWhile([&] { handler.perform(); });
        missing = handler.fParams.fNotPlaced;
    }

    EXPECT_TRUE(PaginationCheck::of(*document, {}).holds()) << "nothing of the run was placed";
    std::vector<std::wstring> named;
    for (const auto& product : missing) {
        named.push_back(product.object.objectID);
        EXPECT_NE(product.reason.find(L"layer mismatch"), std::wstring::npos) << dtpKARNStringUtils::toUTF8(product.reason);
    }
    EXPECT_EQ(named, (std::vector<std::wstring>{L"CL-FOOT", L"P-1001", L"P-1002", L"P-1003", L"P-1004", L"P-1005"}))
        << logged;
    for (const wchar_t* product : {L"P-1002", L"P-1004", L"P-1005"}) {
        EXPECT_NE(logged.find("Product " + dtpKARNStringUtils::toUTF8(product) + " was not placed"), std::string::npos)
            << logged;
    }
}

}  // namespace

}  // namespace dtpautoplacehandler2moduletest
