// The document of one plan variant, made from the sample publication template: its layers carry the
// variant's name and its publication-template items belong to the variant.

#include "tests/generic/placeHandling/VariantMountFixture.h"

#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpPlaceData.h"
#include "generic/placeHandling/dtpFlatPlanHandler.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <memory>
#include <set>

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
