// The sample catalogue's sections paginated as the server's settings for them say, into new
// documents from the sample's own publication template: every product of the section lands
// once, in the section's order, inside its page's margins, clear of every other product.
// Documents of twenty pages at least are never cut on the way, so that one run holds the
// whole section. CL-FOOT mounted as one module into a document from PG-2 is held to the same.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpPagePlaceData.h"
#include "generic/placeHandling/dtpFlatPlanHandler.h"
#include "generic/placeHandling/dtpAutoPlaceHandler2.h"
#include "host/export/ExportClasses.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"
#include "tests/indesign/logicCode/PlaceTagsFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tools/karn-demo/PaginationCheck.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace dtpsamplepaginationtest {

namespace {

class SampleRun : public dtpAutoPlaceHandler2 {
public:
    using dtpAutoPlaceHandler2::dtpAutoPlaceHandler2;
    using dtpAutoPlaceHandler2::fDestDoc;
    using dtpAutoPlaceHandler2::fParams;
};

struct SampleSection {
    const char* name;
    const char* sectionID;
    std::vector<std::wstring> products;
    // Changes the section's settings beyond the page count of a document.
    std::function<void(karnsim::MountSettings&)> settings;
};

void PrintTo(const SampleSection& c, std::ostream* out) { *out << c.name; }

std::vector<std::wstring> products(int first, int last) {
    std::vector<std::wstring> ids;
    for (int number = first; number <= last; ++number) ids.push_back(L"P-" + std::to_wstring(number));
    return ids;
}

class SamplePaginationTest : public logictest::LogicDataFixture, public ::testing::WithParamInterface<SampleSection> {
protected:
    SamplePaginationTest() {
        RegisterExportClasses(session->GetObjectModel());
        std::filesystem::create_directories(dtpKARNStringUtils::toUTF8(dtpKARNUtils::getDocumentsFolder()));
    }

    logictest::SampleServerSession server;
};

INSTANTIATE_TEST_SUITE_P(
    Sections, SamplePaginationTest,
    ::testing::Values(SampleSection{"FootwearWithItsSettings", "SEC-FOOT", products(1001, 1010), nullptr},
                      SampleSection{"FootwearBalanced", "SEC-FOOT", products(1001, 1010),
                                    [](karnsim::MountSettings& s) {
                                        // Balanced columns on the wire, 4 mm below the block.
                                        s.infos.at(0).columnHandlingModel = 2;
                                        s.infos.at(0).balanceGap = 4;
                                    }},
                      SampleSection{"Backpacks", "SEC-PACK", products(1016, 1020), nullptr}),
    [](const ::testing::TestParamInfo<SampleSection>& info) { return std::string(info.param.name); });

TEST_P(SamplePaginationTest, EveryProductLandsOnceInOrderInsideItsPage) {
    const SampleSection& c = GetParam();
    ASSERT_TRUE(server.server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
        for (karnsim::MountSettings& settings : catalogue.mountSettings) {
            if (settings.sectionID != c.sectionID) continue;
            settings.minPages = 20;
            if (c.settings) c.settings(settings);
        }
    }));
    SampleRun run(dtpAutoPlaceHandler2::Params(dtpKARNStringUtils::fromUTF8(
                      std::string("<autopage2 V=\"V-BASE\"><mount sectionID=\"") + c.sectionID + "\"/></autopage2>")),
                  false, nullptr, 0);
    dtpMount::JustifyOption justify{};
    const std::string logged = loggedWhile([&] { run.performMounts(justify); });

    ASSERT_NE(run.fDestDoc.getDocumentHelper(), nullptr) << logged;
    const PaginationCheck check = PaginationCheck::of(run.fDestDoc, c.products);
    EXPECT_TRUE(check.holds()) << check.faultList() << check.pageList();
    EXPECT_TRUE(run.fParams.fNotPlaced.empty()) << dtpKARNStringUtils::toUTF8(run.fParams.getResult());
}

// CL-FOOT as one module into a document made from PG-2, from the top of its first column: the
// heading, then each product, over as many pages as they need.
TEST_F(SamplePaginationTest, TheFootwearClassificationLandsOnceInOrderInADocumentFromPG2) {
    const dtpContextID context(L"EN");
    const dtpWorkspaceID workspace(L"Main");
    const dtpObjectDetailRequest read(workspace, context, dtpKARNObjectRef(L"PG-2", L"Planned Page"), context, L"",
                                      L"");
    dtpDocument document(dtpFlatPlanHandler::createDocFromPlan(dtpObjectRetrievalInterface::it()->getObjectDetail(read, true),
                                                               context, workspace, L".indd"));
    dtpDocumentHelper* helper = document.getDocumentHelper();
    ASSERT_NE(helper, nullptr);
    dtpPagePlaceData first;
    ASSERT_TRUE(helper->getBasicPagePlaceData(first, 0));
    ASSERT_FALSE(first.columns.empty());
    dtpAutoPlaceHandler2::Params params(L"<autopage2 V=\"V-BASE\"/>");
    dtpAutoPlaceHandler2::Params::Mount mount;
    mount.fMode = dtpAutoPlaceHandler2::Params::Mount::kObjectAutoPlace;
    mount.fMountObject = dtpKARNObjectRef(L"CL-FOOT", L"Classification");
    mount.fPageNumber = helper->getPageNumber(0);
    mount.fMountX = first.columns.front().left;
    mount.fMountY = first.columns.front().top;
    params.fMounts.push_back(mount);
    std::wstring result;
    std::string logged;
    {
        SampleRun run(params, true, &document, 0);
        logged = loggedWhile([&] { result = run.perform(); });
    }

    const PaginationCheck check = PaginationCheck::of(document, products(1001, 1005));
    EXPECT_TRUE(check.holds()) << check.faultList() << check.pageList() << logged;
    EXPECT_GE(check.productsByPage.size(), 2u);
    EXPECT_EQ(result.find(L"notPlaced"), std::wstring::npos) << dtpKARNStringUtils::toUTF8(result);
}

// SEC-FOOT and SEC-PACK in one run into a document made from PG-2: a product the run does not
// place is named with the step that failed and what that step said, in the result and in the
// log.
TEST_F(SamplePaginationTest, TwoSectionsIntoADocumentFromPG2NameTheFailingStepOfEachProductNotPlaced) {
    const dtpContextID context(L"EN");
    const dtpWorkspaceID workspace(L"Main");
    const dtpObjectDetailRequest read(workspace, context, dtpKARNObjectRef(L"PG-2", L"Planned Page"), context, L"",
                                      L"");
    dtpDocument document(dtpFlatPlanHandler::createDocFromPlan(dtpObjectRetrievalInterface::it()->getObjectDetail(read, true),
                                                               context, workspace, L".indd"));
    ASSERT_NE(document.getDocumentHelper(), nullptr);
    std::wstring result;
    std::string logged;
    std::vector<std::wstring> reasons;
    {
        SampleRun run(dtpAutoPlaceHandler2::Params(
                          L"<autopage2 V=\"V-BASE\"><mount sectionID=\"SEC-FOOT\"/><mount sectionID=\"SEC-PACK\"/></autopage2>"),
                      true, &document, 0);
        logged = loggedWhile([&] { result = run.perform(); });
        for (const auto& missing : run.fParams.fNotPlaced) reasons.push_back(missing.reason);
    }
    ASSERT_FALSE(reasons.empty()) << "a product the run does not place" << dtpKARNStringUtils::toUTF8(result);
    for (const std::wstring& reason : reasons) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(reason));
        EXPECT_NE(reason.find(L" in "), std::wstring::npos) << "the step that failed";
        EXPECT_NE(reason.find(L": "), std::wstring::npos) << "and what it said";
        EXPECT_NE(result.find(reason), std::wstring::npos) << dtpKARNStringUtils::toUTF8(result);
        EXPECT_NE(logged.find(dtpKARNStringUtils::toUTF8(reason)), std::string::npos);
    }
}

// A pagination gone wrong, as the check must see it: one product in two placements, one
// asked for and never placed.
class FaultyPagination : public logictest::PlaceTagsFixture {
protected:
    // The frame marked as the placement of the section's nth member.
    void paginated(const std::wstring& product, long nth, int32_t page, double top) {
        dtpPlaceData placement = request(dtpKARNObjectRef(product, L"Product"));
        placement.setSectionInfo(dtpKARNObjectRef(L"SEC-FOOT", L"PublicationSection"), nth);
        placement.autopageMountObject = dtpKARNObjectRef(product, L"Product");
        placement.setDestLocation(dtpLocation{60, top});
        const UIDRef frame = builder.Rectangle(page, PMRect(60, top, 160, top + 40));
        mark(placement, {named(dtpKARNStringUtils::toUTF8(product), frame)});
    }
};

TEST_F(FaultyPagination, TheCheckNamesAProductPlacedTwiceAndOneNeverPlaced) {
    paginated(L"P-1001", 0, 0, 100);
    paginated(L"P-1002", 1, 0, 200);
    // P-1002 again, as the section's third member, where P-1003 belongs.
    paginated(L"P-1002", 2, 1, 100);
    paginated(L"P-1004", 3, 1, 200);
    dtpDocument document(new inKARNDocumentHelper(this->document));

    const PaginationCheck check = PaginationCheck::of(document, products(1001, 1004));

    EXPECT_FALSE(check.holds());
    const std::string faults = check.faultList();
    EXPECT_NE(faults.find("P-1002 was placed 2 times\n"), std::string::npos) << faults;
    EXPECT_NE(faults.find("P-1003 was not placed\n"), std::string::npos) << faults;
    for (const char* placedOnce : {"P-1001 was", "P-1004 was"})
        EXPECT_EQ(faults.find(placedOnce), std::string::npos) << faults;
    EXPECT_EQ(check.pageList(), "page 1: P-1001 P-1002\npage 2: P-1002 P-1004\npage 3:\n");
}

}  // namespace

}  // namespace dtpsamplepaginationtest
