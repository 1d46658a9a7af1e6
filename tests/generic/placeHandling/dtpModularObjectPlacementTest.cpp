// Object placement through the modular handler from a template of the template folder: the
// request placed in portions, the gap below each object, and placed objects placed again with
// another template through the document model.

#include "generic/dtpCachedDoc.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpVersionDetail.h"
#include "host/doc/LayoutHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/LocalTemplates.h"
#include "tests/generic/placeHandling/ModularPlaceFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace dtpmodularobjectplacementtest {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using namespace placetest;

namespace {

const dtpKARNObjectRef kJacket(L"P-1003", L"Product");

class dtpModularObjectPlacementTest : public ModularPlaceFixture {
protected:
    dtpModularObjectPlacementTest() {
        useLocalTemplates(templates);
    }
    ~dtpModularObjectPlacementTest() override { dtpCachedDoc::shutdownCache(); }

    // The template of a name frame of the given height and a price frame below it in the
    // currency, saved in the template folder under the name; the request places from it in
    // the base edition.
    void saveTemplate(const std::string& name, double nameHeight = 24, const std::string& currency = "EUR") {
        templateText(0, PMRect(36, 36, 204, 36 + nameHeight), "<KARNREF A=\"A-Name\"/>", "Text");
        templateText(0, PMRect(36, 46 + nameHeight, 204, 66 + nameHeight),
                     "<KARNREF A=\"A-Price\" TN=\"TR-" + currency + "\"/>", "Prices");
        ASSERT_EQ(LayoutHelper::SaveDocumentAs(templateBuilder.GetDocument(), IDFile((templates / name).string())),
                  kSuccess);
        request.mountType = dtpPlaceData::TEMPLATE_FILE;
        request.mountSource = dtpKARNStringUtils::fromUTF8(name);
        request.addVersionObjectID(L"V-BASE");
    }
    void objects(const std::vector<dtpKARNObjectRef>& list) {
        for (const dtpKARNObjectRef& object : list) request.appendItem(object);
        const dtpPagePlaceData page = pageModel(0);
        request.destLocation = dtpLocation{page.columns.at(0).left, page.columns.at(0).top};
    }
    // The objects the frames on the layer were placed for, top first.
    std::vector<std::wstring> placedOn(const std::wstring& layer) const {
        std::vector<std::wstring> placed;
        for (const UIDRef& frame : framesOn(layer))
            placed.push_back(inKARNPageItemHelper::getPlaceDataHolder(frame).object.objectID);
        return placed;
    }

    fs::path templates = home / "templates";
};

}  // namespace

// Three products with a limit of two per call: two are placed and the cursor waits at the
// third, which the next call places; with no limit every product is placed at once.
TEST_F(dtpModularObjectPlacementTest, TheItemLimitPlacesTheRequestInPortions) {
    buildDocuments();
    saveTemplate("modules.kdoc");
    objects({kBoot, kShoe, kJacket});
    request.itemLimit = 2;

    EXPECT_TRUE(dtpPlaceHandler::place(*destination, request, L""));
    EXPECT_EQ(request.itemCursor, 2u);
    EXPECT_EQ(placedOn(L"Text"), (std::vector<std::wstring>{L"P-1001", L"P-1002"}));

    EXPECT_TRUE(dtpPlaceHandler::place(*destination, request, L""));
    EXPECT_EQ(request.itemCursor, 3u);
    EXPECT_EQ(placedOn(L"Text"), (std::vector<std::wstring>{L"P-1001", L"P-1002", L"P-1003"}));
    EXPECT_EQ(placedOn(L"Prices EUR"), (std::vector<std::wstring>{L"P-1001", L"P-1002", L"P-1003"}));

    request.itemCursor = 0;
    request.itemLimit = 0;
    const dtpPagePlaceData page = pageModel(0);
    request.destLocation = dtpLocation{page.columns.at(1).left, page.columns.at(1).top};
    EXPECT_TRUE(dtpPlaceHandler::place(*destination, request, L""));
    EXPECT_EQ(request.itemCursor, 3u);
    EXPECT_EQ(placedOn(L"Text").size(), 6u);
}

// Each object ends where its last frame ends and the next starts the gap below; the balance
// gap in points follows its millimetres.
TEST_F(dtpModularObjectPlacementTest, TheNextObjectStartsTheGapBelowThePreviousOne) {
    buildDocuments();
    saveTemplate("modules.kdoc");
    objects({kBoot, kShoe});
    request.multiPlaceGap = 10;
    request.columnBalancing.balanceGapMillimetres = 25.4;

    EXPECT_TRUE(dtpPlaceHandler::place(*destination, request, L""));

    const std::vector<UIDRef> names = framesOn(L"Text");
    const std::vector<UIDRef> prices = framesOn(L"Prices EUR");
    ASSERT_EQ(names.size(), 2u);
    ASSERT_EQ(prices.size(), 2u);
    EXPECT_NEAR(boundsOf(names[1]).Top(), boundsOf(prices[0]).Bottom() + 10, 0.001);
    EXPECT_NEAR(request.destLocation.y, boundsOf(prices[1]).Bottom() + 10, 0.001);
    EXPECT_NEAR(request.columnBalancing.balanceGapPoints, 72, 0.001);
}

// An object that ends near the page's bottom leaves the position 0.001 above the bottom,
// not below it.
TEST_F(dtpModularObjectPlacementTest, TheGapMoveStopsJustAboveThePageBottom) {
    buildDocuments();
    saveTemplate("modules.kdoc");
    objects({kBoot});
    const dtpPagePlaceData page = pageModel(0);
    request.destLocation.y = page.columns.at(0).bottom - 120;
    request.multiPlaceGap = 200;

    EXPECT_TRUE(dtpPlaceHandler::place(*destination, request, L""));

    ASSERT_EQ(framesOn(L"Text").size(), 1u);
    EXPECT_NEAR(request.destLocation.y, page.bottom - 0.001, 0.0001);
}

// A placed product placed again with another template through both forms of the document
// model: the old frames go, the new ones are marked for the product, and the second form
// with replace places the price of the UK edition on its layer.
TEST_F(dtpModularObjectPlacementTest, APlacedProductIsPlacedAgainWithAnotherTemplate) {
    buildDocuments();
    saveTemplate("modules.kdoc");
    objects({kShoe});
    ASSERT_TRUE(dtpPlaceHandler::place(*destination, request, L""));
    const std::vector<UIDRef> first = framesOn(L"Text");
    ASSERT_EQ(first.size(), 1u);
    // The second template's name frame is taller.
    templateBuilder.Build();
    saveTemplate("tall.kdoc", 60);

    EXPECT_TRUE(destination->changePlacedItem({kShoe}, L"tall.kdoc", dtpVersionDetail(), false, false));

    EXPECT_FALSE(first[0].ExistsInDB());
    const std::vector<UIDRef> second = framesOn(L"Text");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NEAR(boundsOf(second[0]).Height(), 60, 0.001);
    EXPECT_EQ(placedOn(L"Text"), (std::vector<std::wstring>{L"P-1002"}));
    EXPECT_EQ(placedOn(L"Prices EUR"), (std::vector<std::wstring>{L"P-1002"}));

    templateBuilder.Build();
    saveTemplate("pounds.kdoc", 24, "GBP");
    EXPECT_TRUE(destination->changePlacedItem(kShoe, false, true, L"V-UK", L"pounds.kdoc", 1));

    EXPECT_FALSE(second[0].ExistsInDB());
    EXPECT_EQ(placedOn(L"Text"), (std::vector<std::wstring>{L"P-1002"}));
    const std::vector<UIDRef> ukPrices = framesOn(L"Prices GBP");
    ASSERT_EQ(ukPrices.size(), 1u);
    EXPECT_THAT(docfixture::FrameText(ukPrices[0]), HasSubstr("109.00"));
}

}  // namespace dtpmodularobjectplacementtest
