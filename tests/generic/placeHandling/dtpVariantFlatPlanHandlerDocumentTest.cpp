// The document of one plan variant, made from the sample publication template: its layers carry the
// variant's name and its publication-template items belong to the variant.

#include "tests/generic/placeHandling/VariantMountFixture.h"

#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpPlaceData.h"
#include "generic/placeHandling/dtpFlatPlanHandler.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <memory>
#include <set>

namespace dtpvariantflatplanhandlerdocumenttest {

using namespace varianttest;
using ::testing::Contains;
using ::testing::Not;

namespace {

class dtpVariantDocumentTest : public VariantMountFixture {
protected:
    dtpVariantDocumentTest() {
        std::filesystem::create_directories(home / "Documents");
        plan.pagePlan.publicationTemplate = dtpKARNObjectRef(L"TPL-PUB", L"DTPDocument");
        plan.pagePlan.section = dtpKARNObjectRef(L"SEC-FOOT", L"PublicationSection");
    }
    ~dtpVariantDocumentTest() override { dtpCachedDoc::shutdownCache(); }
};

}  // namespace

TEST_F(dtpVariantDocumentTest, TheVariantsDocumentHasItsTemplateLayersUnderTheVariantsName) {
    dtpVariantFlatPlanHandler handler(plan, L"V-EUR");
    const std::unique_ptr<dtpDocumentHelper> made(handler.createDoc());

    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getNumPages(), 1);
    EXPECT_EQ(made->getPageNumber(0), 1);
    const std::set<std::wstring> layers = made->getLayers(false);
    EXPECT_THAT(layers, Contains(layerOf(L"V-EUR", L"Text")));
    EXPECT_THAT(layers, Not(Contains(layerOf(L"V-GBP", L"Text"))));

    // The publication template's items are the variant's, placed for the plan.
    dtpDocument document(made->clone());
    std::set<dtpPageItem*> items = dtpFlatPlanHandler::MountPagePrep::getItemsOnPage(made.get(), 0);
    EXPECT_FALSE(items.empty());
    for (dtpPageItem* item : items) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(item->getLayerName()));
        EXPECT_EQ(item->getKARNPageItemData().versionSet.count(L"V-EUR"), 1u);
        EXPECT_EQ(item->getPlaceDataHolder().plannedPageID, L"PG-T");
    }
    dtpPlaceHandler::releasePageItemSet(items);
    EXPECT_EQ(document.getPageToPlanMap().count(1), 1u) << "the planned page was mounted";

    // Whatever a later placement asks for, the first mapping is the answer.
    dtpPlaceData request;
    request.versionObjectIDs = {L"V-GBP"};
    const dtpVersionDetailList first = handler.getVersionMapping(request, document);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first.front().versionID, L"V-EUR");
    EXPECT_EQ(first.front().layerMappings.at(L"Text").documentLayer, layerOf(L"V-EUR", L"Text"));
}

namespace {

// The sample's PG-1 as the server delivers it, planned in the EUR, GBP and German markets.
class dtpVariantSampleTest : public logictest::LogicDocumentFixture {
protected:
    dtpVariantSampleTest() { std::filesystem::create_directories(home / "Documents"); }
    ~dtpVariantSampleTest() override {
        dtpPlaceHandler::fPlaceAdaptor = nullptr;
        dtpCachedDoc::shutdownCache();
    }
    static dtpObjectDetail readPlan() {
        const dtpContextID english(L"EN");
        const dtpObjectDetailRequest read(dtpWorkspaceID(L"Main"), english, dtpKARNObjectRef(L"PG-1", L"Planned Page"),
                                          english, L"", L"");
        return dtpObjectRetrievalInterface::it()->getObjectDetail(read, true);
    }
    // The cells of the plan that items on the layers bound to the version were placed for.
    static std::set<std::wstring> cellsOf(dtpDocumentHelper& helper, const std::wstring& version) {
        const dtpPageItemFilter filter =
            dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
        std::set<std::wstring> cells;
        dtpDocument document(helper.clone());
        const std::unique_ptr<dtpPageItemIterator> iterator = dtpPageFactory::createPageItemIterator(filter, &document);
        while (iterator && iterator->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = iterator->get();
            if (!item || item->getKARNPageItemData().getMasterVersionObjectID() != version) continue;
            const dtpKARNPlaceDataHolder record = item->getPlaceDataHolder();
            if (record.plannedPageID == L"PG-1" && !record.cell.cellID.empty()) cells.insert(record.cell.cellID);
        }
        return cells;
    }

    logictest::SampleServerSession server;
};

}  // namespace

// V-EUR's document, then V-GBP mounted into it: the hero template shared by every market is copied
// from EUR, the UK-only product and the pickup whose data differs per market are mounted for GBP,
// and the image the UK does not show is left out.
TEST_F(dtpVariantSampleTest, TheUKMarketIsMountedIntoTheEuroDocument) {
    const dtpObjectDetail plan = readPlan();
    ASSERT_TRUE(plan.pagePlan.useMarkets);
    std::unique_ptr<dtpDocumentHelper> made;
    std::wstring euroName;
    {
        dtpVariantFlatPlanHandler euro(plan, L"V-EUR");
        euroName = euro.getMountVariantName();
        made.reset(euro.createDoc());
    }
    ASSERT_NE(made, nullptr);
    EXPECT_THAT(made->getLayers(false), Contains(euroName + L" - Text"));
    const std::set<std::wstring> euroCells = cellsOf(*made, L"V-EUR");
    EXPECT_THAT(euroCells, Contains(L"C1"));
    EXPECT_THAT(euroCells, Not(Contains(L"C3")));

    dtpDocument document(made->clone());
    dtpVariantFlatPlanHandler pound(plan, L"V-GBP");
    pound.mountPlanVariant(document);

    EXPECT_THAT(made->getLayers(false), Contains(pound.getMountVariantName() + L" - Text"));
    const std::set<std::wstring> poundCells = cellsOf(*made, L"V-GBP");
    EXPECT_THAT(poundCells, Contains(L"C1")) << "copied from EUR";
    EXPECT_THAT(poundCells, Not(Contains(L"C4"))) << "not shown in the UK";
    EXPECT_EQ(cellsOf(*made, L"V-EUR"), euroCells) << "EUR keeps its items";
}

}  // namespace dtpvariantflatplanhandlerdocumenttest
