/*
 * Mounts a planned page of three note cells onto a destination document and checks how the page
 * template's frames set the mount order, and when the template cannot be used. The fixture builds
 * the destination and a one-page template and serves that template under an object ID. Each test
 * then builds a page detail, mounts it through the fixture's handler and reads the result back
 * from the notes and the furniture. The handler keeps its page template between mounts, so a
 * second mount starts with what the first one left there.
 */
#include "tests/generic/placeHandling/FlatPlanFixture.h"

#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocumentHelper.h"
#include "host/doc/LayoutHelper.h"
#include "tools/karn-sim/Server.h"

#include <gmock/gmock.h>

namespace dtpflatplanhandlertemplatetest {

using namespace flatplantest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

namespace {

constexpr double kPointsPerMillimetre = 72.0 / 25.4;

// Takes edges in millimetres, the unit of the plan's cells, so that a template frame and its cell
// can be written with the same numbers: 10 becomes about 28.35 points and 60 about 170.08.
PMRect pointsOf(double left, double top, double right, double bottom) {
    return PMRect(left * kPointsPerMillimetre, top * kPointsPerMillimetre, right * kPointsPerMillimetre,
                  bottom * kPointsPerMillimetre);
}

}  // namespace

// A page template of one page numbered 2 (a left page), served as TPL-PAGE-T: a furniture
// frame, and object frames of orders 5 and 2 over the first two cells of the plans here.
class dtpFlatPlanHandlerTemplateTest : public FlatPlanFixture {
protected:
    dtpFlatPlanHandlerTemplateTest() {
        buildDestination();
        templateBuilder.PageSize(600, 800).Pages(1).Margins(36, 36, 36, 36).Columns(3, 12).Section(0, 2);
        templateBuilder.Layer("Text").Layer("Images");
        templateBuilder.Build();
        role(templateBuilder.Rectangle(0, PMRect(0, 760, 600, 800), "Images"), dtpKARNPageItemDataHolder::FURNITURE, 1);
        // Made in the sequence 5, 2, the same as the cells in notesPage, so that neither creation
        // order nor cell order can pass for the order of the frames.
        role(templateBuilder.Rectangle(0, pointsOf(10, 10, 60, 60), "Text"), dtpKARNPageItemDataHolder::OBJECT_LOCATION, 5);
        role(templateBuilder.Rectangle(0, pointsOf(10, 100, 60, 150), "Text"), dtpKARNPageItemDataHolder::OBJECT_LOCATION, 2);
        serve("TPL-PAGE-T", templateBuilder.GetDocument());
    }
    ~dtpFlatPlanHandlerTemplateTest() override {
        // The handler can still hold a template document from its last mount, so it goes before
        // the cache is shut down.
        handler.reset();
        dtpCachedDoc::shutdownCache();
    }


    // Three note cells: over the frames of orders 5 and 2, and over none.
    static dtpObjectDetail notesPage(const std::wstring& name, int documentPageCount) {
        std::vector<dtpPagePlan::CellArea> cells = {cell(10, 10, 60, 60, 2, L"C-5"), cell(10, 100, 60, 150, 2, L"C-2"),
                                                    cell(100, 100, 150, 150, 2, L"C-none")};
        for (dtpPagePlan::CellArea& area : cells) area.text = area.cellID;
        dtpObjectDetail page = plannedPage(name, {L"V-BASE"}, cells);
        page.pagePlan.pageTemplate = dtpKARNObjectRef(L"TPL-PAGE-T", L"DTPDocument");
        // Decides whether a right page may use the single left template page: with 1 it does, with
        // 2 it is refused.
        page.pagePlan.documentPageCount = documentPageCount;
        return page;
    }
    bool mountPage(const dtpObjectDetail& page) {
        return handler->mountPlannedPage(page, nullptr, dtpVersionInterface::it()->getMapping({L"V-BASE"}), false);
    }
    // The notes' cells, in the order the notes were made, on the page with the number.
    std::vector<std::wstring> notesOnPage(int pageNumber) const {
        std::vector<std::wstring> cells;
        const int index = destination->getDocumentHelper()->getPageIndex(pageNumber);
        for (const auto& item : itemsOnLayer(L"Plan notes"))
            if (item->getPageItemHelper()->getPageIndex() == index) cells.push_back(item->getKARNPageItemData().noteID);
        return cells;
    }
    std::size_t furnitureCount() const {
        std::size_t count = 0;
        // Counts over the whole destination, not one page, so furniture from an earlier mount is
        // included.
        for (const auto& item : destinationItems())
            count += item->getKARNPageItemData().frameType == dtpKARNPageItemDataHolder::FURNITURE;
        return count;
    }

    docfixture::DocumentBuilder templateBuilder;
};

TEST_F(dtpFlatPlanHandlerTemplateTest, CellsMountInTheOrderOfTheirTemplateFramesBelowTheFurniture) {
    EXPECT_TRUE(mountPage(notesPage(L"2 Boots", 2)));
    // Order 2 goes before order 5, the reverse of the cell order, and the cell without a frame
    // comes last.
    EXPECT_THAT(notesOnPage(2), ElementsAre(L"C-2", L"C-5", L"C-none"));
    ASSERT_EQ(furnitureCount(), 1u);
    for (const auto& item : destinationItems()) {
        if (item->getKARNPageItemData().frameType != dtpKARNPageItemDataHolder::FURNITURE) continue;
        EXPECT_EQ(item->getPlaceDataHolder().plannedPageID, L"PG-T");
        EXPECT_EQ(item->getPageItemHelper()->getPageIndex(), destination->getDocumentHelper()->getPageIndex(2));
    }
}

TEST_F(dtpFlatPlanHandlerTemplateTest, ARightPageCannotUseASingleLeftTemplatePageOfAFacingPlan) {
    ASSERT_TRUE(mountPage(notesPage(L"2 Boots", 2)));
    // Without frames left by the first mount, finding none after the second would prove nothing.
    ASSERT_FALSE(handler->fPageTemplate.children.empty());

    bool mounted = false;
    const std::string logged = loggedWhile([&] { mounted = mountPage(notesPage(L"3 Socks", 2)); });
    EXPECT_TRUE(mounted);
    EXPECT_THAT(logged, HasSubstr("This is a right page but the template doc only contains a single left page"));
    // Page 2's template is gone with its frames: page 3 mounts in cell order, without furniture.
    EXPECT_TRUE(handler->fPageTemplate.children.empty());
    EXPECT_FALSE(handler->fPageTemplateDocument);
    EXPECT_THAT(notesOnPage(3), ElementsAre(L"C-5", L"C-2", L"C-none"));
    // This one is still page 2's furniture; page 3 added none.
    EXPECT_EQ(furnitureCount(), 1u);
}

TEST_F(dtpFlatPlanHandlerTemplateTest, ASinglePagePlanUsesTheOneTemplatePageOnEitherSide) {
    // The page is the one refused above; only the document page count differs, 1 instead of 2.
    EXPECT_TRUE(mountPage(notesPage(L"3 Socks", 1)));
    EXPECT_THAT(notesOnPage(3), ElementsAre(L"C-2", L"C-5", L"C-none"));
    EXPECT_EQ(furnitureCount(), 1u);
}

}  // namespace dtpflatplanhandlertemplatetest
