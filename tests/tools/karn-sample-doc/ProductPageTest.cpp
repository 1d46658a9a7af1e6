// The page template of PG-1: its committed file as the host shows it, and its frame tree as the
// plan mounting reads it: which frame coincides with which of PG-1's cells, and the order the
// frame orders give the cells.

#include "tools/karn-sample-doc/ProductPage.h"

#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageTemplateFrameData.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/tools/karn-sample-doc/SampleLayoutFixture.h"
#include "tools/karn-sim/CatalogueFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace productpagetest {

namespace {

class ProductPageSample : public sampletest::SampleLayoutFixture {
protected:
    // The direct child of the page whose rectangle lies within half a millimetre of the cell's on
    // every edge; null when none does.
    static const dtpPageTemplateFrameData* coinciding(const dtpPageTemplateFrameData& page,
                                                      const karnsim::PageCell& cell)
    {
        for (const dtpPageTemplateFrameData& frame : page.children) {
            if (std::abs(frame.x - cell.l) < 0.5 && std::abs(frame.y - cell.t) < 0.5 &&
                std::abs(frame.x + frame.width - cell.r) < 0.5 && std::abs(frame.y + frame.height - cell.b) < 0.5)
                return &frame;
        }
        return nullptr;
    }
};

TEST_F(ProductPageSample, ItsFramesCoincideWithTheCellsOfPage1AndOrderTheirMounting)
{
    const karnsim::CatalogueLoad load = karnsim::loadCatalogue(KARN_SIM_SAMPLE_CATALOGUE);
    ASSERT_TRUE(load.ok()) << load.errors.front();
    const karnsim::CatalogueObject* plannedPage = load.catalogue.findObject("PG-1");
    ASSERT_NE(plannedPage, nullptr);
    ASSERT_TRUE(plannedPage->pagePlan.has_value());
    const std::vector<karnsim::PageCell>& cells = plannedPage->pagePlan->cells;

    const UIDRef document = open(karnsample::kProductPageFile);
    ASSERT_NE(document.GetDataBase(), nullptr);
    dtpDocument plugin(new inKARNDocumentHelper(document));
    const dtpPageTemplateFrameData page =
        dtpPageTemplateFrameData::getPageTemplateFrameData(plugin.getDocumentHelper(), 0, false);

    using Holder = dtpKARNPageItemDataHolder;
    const struct {
        const char* cell;
        int frameType;  // 0: no frame
        int frameOrder;
    } expected[] = {
        {"C1", Holder::MODULE_LOCATION, 5}, {"C2", Holder::OBJECT_LOCATION, 2}, {"C3", Holder::OBJECT_LOCATION, 3},
        {"C4", Holder::IMAGE_LOCATION, 4},  {"C5", Holder::TEXT_LOCATION, 1},   {"C6", 0, 0},
    };
    ASSERT_EQ(cells.size(), std::size(expected));
    std::vector<std::pair<int, std::string>> mountOrder;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(expected[i].cell);
        EXPECT_EQ(cells[i].cellId, std::optional<std::string>(expected[i].cell));
        const dtpPageTemplateFrameData* frame = coinciding(page, cells[i]);
        if (expected[i].frameType == 0) {
            EXPECT_EQ(frame, nullptr);
            mountOrder.emplace_back(INT_MAX, expected[i].cell);
            continue;
        }
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->kind, dtpPageTemplateFrameData::FRAME);
        EXPECT_EQ(frame->frameType, expected[i].frameType);
        EXPECT_EQ(frame->frameOrder, expected[i].frameOrder);
        mountOrder.emplace_back(frame->frameOrder, expected[i].cell);
    }
    std::stable_sort(mountOrder.begin(), mountOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> order;
    for (const auto& [key, cell] : mountOrder) order.push_back(cell);
    EXPECT_EQ(order, (std::vector<std::string>{"C5", "C2", "C3", "C4", "C1", "C6"}));

    // Besides the cells' frames, the furniture, the two galley frames, two keyletter frames and
    // the group that holds the third.
    ASSERT_EQ(page.children.size(), 11u);
    EXPECT_EQ(std::count_if(page.children.begin(), page.children.end(),
                            [](const dtpPageTemplateFrameData& f) { return f.frameType == Holder::FURNITURE; }),
              1);
}

}  // namespace

}  // namespace productpagetest
