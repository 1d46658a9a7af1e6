// Last year's camping layout: SEC-CAMP's products, each where an earlier placement finished it,
// bound and recorded as a layout pickup selects a product's frames.

#include "tools/karn-sample-doc/CampingLayout2023.h"

#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPagePlaceData.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/tools/karn-sample-doc/SampleLayoutFixture.h"
#include "tools/karn-sim/CatalogueFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace campinglayout2023test {

namespace {

class CampingLayout2023Sample : public sampletest::SampleLayoutFixture {};

// In SEC-CAMP's order, three to a page down the columns: each product's two frames, its name
// and article number on "Text" and its price on "Prices EUR", in its column, carrying the
// product and V-BASE and the place record of the product at the column's top-left corner on the page.
TEST_F(CampingLayout2023Sample, EachProductOfTheSectionHasItsFramesInItsOwnColumn)
{
    const karnsim::CatalogueLoad load = karnsim::loadCatalogue(KARN_SIM_SAMPLE_CATALOGUE);
    ASSERT_TRUE(load.ok()) << load.errors.front();
    const karnsim::CatalogueObject* section = load.catalogue.findObject("SEC-CAMP");
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(section->autoPage.size(), 10u);

    const UIDRef document = open(karnsample::kCampingLayout2023File);
    ASSERT_NE(document.GetDataBase(), nullptr);
    dtpDocument plugin(new inKARNDocumentHelper(document));
    const dtpDocumentHelper& helper = *plugin.getDocumentHelper();
    EXPECT_EQ(helper.getKARNDocData().version, L"V-BASE");
    const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, true);

    std::map<std::wstring, std::vector<std::string>> framesOf;  // product: "page column layer"
    for (int page = 0; page < 4; ++page) {
        dtpPagePlaceData model;
        ASSERT_TRUE(helper.getBasicPagePlaceData(model, page));
        ASSERT_EQ(model.columns.size(), 3u);
        const std::unique_ptr<dtpPageItemIterator> items = helper.createPageItemIteratorForNthPage(filter, page);
        ASSERT_NE(items, nullptr);
        while (items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            if (!item) continue;
            const dtpKARNPageItemDataHolder binding = item->getKARNPageItemData();
            EXPECT_EQ(binding.versionSet, (std::set<std::wstring>{L"V-BASE"}));
            const dtpKARNPlaceDataHolder record =
                inKARNPageItemHelper::getPlaceDataHolder(item->getPageItemHelper()->getFrameUIDRef());
            EXPECT_EQ(record.object, binding.object);
            for (unsigned long column = 0; column < model.columns.size(); ++column) {
                if (!model.isInColumn(item.get(), column)) continue;
                // The record keeps page coordinates to a thousandth of a point.
                EXPECT_NEAR(record.x, model.columns[column].left - model.left, 0.001);
                EXPECT_NEAR(record.y, model.columns[column].top - model.top, 0.001);
                framesOf[binding.object.objectID].push_back(std::to_string(page) + " " + std::to_string(column) +
                                                            " " + dtpKARNStringUtils::toUTF8(item->getLayerName()));
            }
        }
    }
    ASSERT_EQ(framesOf.size(), section->autoPage.size());
    for (std::size_t nth = 0; nth < section->autoPage.size(); ++nth) {
        const std::wstring product = dtpKARNStringUtils::fromUTF8(section->autoPage[nth].id);
        SCOPED_TRACE(section->autoPage[nth].id);
        const std::string slot = std::to_string(nth / 3) + " " + std::to_string(nth % 3);
        std::vector<std::string> frames = framesOf[product];
        std::sort(frames.begin(), frames.end());
        EXPECT_EQ(frames, (std::vector<std::string>{slot + " Prices EUR", slot + " Text"}));
    }
}

}  // namespace

}  // namespace campinglayout2023test
