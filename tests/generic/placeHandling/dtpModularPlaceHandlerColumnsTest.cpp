// The column and page handling of the modular placement over real pages: the template's
// columns for empty destination pages, the left-page start of a two-page template and the
// look past the last column of a spread.

#include "generic/dtpDocumentHelper.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpVersionDetailList.h"
#include "generic/placeHandling/dtpModularPlaceHandler.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/PlaceHandlerFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace dtpmodularplacehandlercolumnstest {

using ::testing::HasSubstr;

namespace {

// The handler with its column state open to the test; its own placement does nothing.
class ModularProbe : public dtpModularPlaceHandler {
public:
    using dtpModularPlaceHandler::dtpModularPlaceHandler;
    // Overridden so that a call cannot start a real placement; the tests drive the single column
    // and page steps directly.
    bool place() override { return true; }
    // Hands out the handler's own model by reference, so a test reads the page and columns as they
    // stand after the last step.
    dtpPagePlaceData& model() { return fPagePlaceData; }
    void setTemplatePageCount(int count) { fTemplatePageCount = count; }
    void setCurrentColumn(unsigned long column) { fCurrentColumn = column; }
};

// Holds the destination, an optional template of its own and a lazily made probe. The order
// matters: build the documents and fill the request first, then call startOnPage or modular(),
// because the first modular() call ties the probe to the template chosen by then. Tests that run
// several cases reset the probe between them.
class dtpModularPlaceHandlerColumnsTest : public placetest::PlaceHandlerFixture {
protected:
    explicit dtpModularPlaceHandlerColumnsTest(int32_t pages = 2) : PlaceHandlerFixture(pages) {}

    // The destination as built, and a template of one page of the given width with its
    // columns (margins 36, gutter 12).
    void buildWithTemplate(double templateWidth, int32_t templateColumns) {
        build();
        // The column width follows from the page width: (width - 72 - 12 * (columns - 1)) /
        // columns. A width of 600 gives 258 for two columns and 168 for three.
        templateBuilder.PageSize(templateWidth, 800).Pages(1).Margins(36, 36, 36, 36).Columns(templateColumns, 12);
        templateBuilder.Build();
        templateDoc = std::make_unique<dtpDocument>(new inKARNDocumentHelper(templateBuilder.GetDocument()));
    }
    // Makes the probe on first use and returns the same one until probeHandler is reset. Without a
    // call to buildWithTemplate the fixture's source document serves as the template.
    ModularProbe& modular() {
        if (!probeHandler) {
            dtpDocument& from = templateDoc ? *templateDoc : *source;
            probeHandler = std::make_unique<ModularProbe>(from, *destination, request);
        }
        return *probeHandler;
    }
    // Sets the request's position on the page with the zero-based index and lets the handler find
    // its page and column from it. The page helper wants a page number, hence the conversion from
    // the index.
    void startOnPage(long pageIndex) {
        request.destLocation = dtpLocation();
        destination->getDocumentHelper()->getPageNCoordinates(
            destination->getDocumentHelper()->getPageNumber(static_cast<int>(pageIndex)), request.destLocation);
        // Moves the point from the page's corner to a place inside the page, 40 points in on both
        // axes.
        request.destLocation.x += 40;
        request.destLocation.y += 40;
        ASSERT_TRUE(modular().initPlaceColumnData());
        ASSERT_EQ(modular().model().pageIndex, pageIndex);
    }
    // A frame on the page recorded as placed for P-1001.
    void placeItemOn(int32_t pageIndex) {
        const UIDRef frame = builder.Rectangle(pageIndex, PMRect(40, 40, 100, 100));
        std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
        dtpPlaceData placed;
        placed.items.emplace_back(dtpKARNObjectRef(L"P-1001", L"Product"), dtpAttribID(), dtpAttribID(),
                                  dtpPlaceData::OBJECT_TEXT);
        destination->markPlacedItems(placed, {item.get()}, dtpVersionDetailList());
    }
    std::size_t columnsOf(long pageIndex) const { return pageModel(pageIndex).columns.size(); }

    // Members are destroyed in reverse order of declaration, so the probe goes before the template
    // document it refers to, and that document before its builder.
    docfixture::DocumentBuilder templateBuilder;
    std::unique_ptr<dtpDocument> templateDoc;
    std::unique_ptr<ModularProbe> probeHandler;
};

}  // namespace

namespace {

struct ColumnCase {
    const char* name;
    // Goes into the request's columnHandlingModel. In the cases below 2 and 3 let an empty page
    // take the template's columns, while 1 leaves the page as it is.
    int columnModel;
    double templateWidth;
    int32_t templateColumns;
    bool placedOnPage;
    std::size_t columnsAfter;
    // Expected width of the page's first column, compared with a tolerance of 0.0001.
    double widthAfter;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }

// The destination's columns are 168 wide.
const ColumnCase kColumnCases[] = {
    {"TemplateColumnsOnAnEmptyPage", 2, 600, 2, false, 2, 258},
    {"BalancedColumnsOnAnEmptyPage", 3, 600, 2, false, 2, 258},
    {"APageWithPlacedItemsKeepsItsColumns", 2, 600, 2, true, 3, 168},
    {"WidthsOnePointApartMatch", 3, 603, 3, false, 3, 168},
    {"WidthsMoreThanOnePointApartDoNot", 3, 603.03, 3, false, 3, 169.01},
    {"ThePagesOwnColumnModelChangesNothing", 1, 600, 2, false, 3, 168},
};

class dtpModularPlaceHandlerCheckColumnsTest : public dtpModularPlaceHandlerColumnsTest,
                                               public testing::WithParamInterface<ColumnCase> {};

}  // namespace

// Traces the one-point limit: a template of 603 has columns of (603 - 72 - 24) / 3 = 169, exactly
// one point from the page's 168, so the page keeps its own. At 603.03 they are 169.01 wide and
// replace them.
TEST_P(dtpModularPlaceHandlerCheckColumnsTest, OnlyAnEmptyPageTakesTheTemplatesDifferingColumns) {
    const ColumnCase& c = GetParam();
    buildWithTemplate(c.templateWidth, c.templateColumns);
    if (c.placedOnPage) placeItemOn(0);
    request.columnBalancing.columnHandlingModel = c.columnModel;
    startOnPage(0);

    modular().checkColumns();

    const dtpPagePlaceData after = pageModel(0);
    ASSERT_EQ(after.columns.size(), c.columnsAfter);
    EXPECT_NEAR(after.columns[0].right - after.columns[0].left, c.widthAfter, 0.0001);
    EXPECT_EQ(columnsOf(1), 3u) << "only the current page";
}

// The names become part of the test names, so they must be unique and consist of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(ColumnModels, dtpModularPlaceHandlerCheckColumnsTest, testing::ValuesIn(kColumnCases),
                         [](const testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

namespace {

// Four single pages numbered 1 to 4.
class dtpModularPlaceHandlerPagesTest : public dtpModularPlaceHandlerColumnsTest {
protected:
    dtpModularPlaceHandlerPagesTest() : dtpModularPlaceHandlerColumnsTest(4) {}
};

}  // namespace

TEST_F(dtpModularPlaceHandlerPagesTest, ATwoPageTemplatePassesOddPagesAndTheBalancePageFollowsTheLookAhead) {
    build();
    request.columnBalancing.firstBalancePage = 1;
    // Index 1 is page 2, so the next page in order is the odd page 3.
    startOnPage(1);
    modular().setTemplatePageCount(2);

    bool found = false;
    const std::string logged = loggedWhile([&] { found = modular().getNextColumnData(); });

    EXPECT_TRUE(found);
    EXPECT_EQ(modular().model().pageIndex, 3) << "page 3 is odd: on to page 4";
    EXPECT_EQ(destination->getDocumentHelper()->getNumPages(), 5) << "the look-ahead made page 5 and keeps it";
    EXPECT_EQ(request.columnBalancing.currentBalancePage, 3);
    EXPECT_THAT(logged, HasSubstr("dtpModularPlaceHandler::getNextColumnData Increment current balance page"));
}

TEST_F(dtpModularPlaceHandlerPagesTest, AOnePageTemplateTakesTheNextPageAsItIs) {
    build();
    startOnPage(1);
    modular().setTemplatePageCount(1);

    EXPECT_TRUE(modular().getNextColumnData());

    // Index 2 is page 3: with one template page an odd page is not passed over.
    EXPECT_EQ(modular().model().pageIndex, 2);
    EXPECT_EQ(destination->getDocumentHelper()->getNumPages(), 4);
}

// Facing pages: page 1 alone, pages 2 and 3 a spread, page 4 alone; the host adds a page
// after page 4 to page 4's spread.
TEST_F(dtpModularPlaceHandlerColumnsTest, OnlyTheLastColumnOfARightPageEndsTheSpread) {
    // Must come before build(), which makes the destination from the builder's settings.
    builder.Pages(4).Facing();
    build();
    struct Case {
        const char* name;
        long pageIndex;
        unsigned long column;
        bool last;
    };
    const Case cases[] = {
        {"not the last column", 2, 1, false},
        {"the last column of a left page", 1, 2, false},
        {"the last column of a right page", 2, 2, true},
        {"the last column of the last page, looked past with a page made", 3, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probeHandler.reset();
        startOnPage(c.pageIndex);
        // Set after startOnPage, because initPlaceColumnData picks the column from the position
        // and would overwrite it.
        modular().setCurrentColumn(c.column);

        EXPECT_EQ(modular().isLastColumnInSpread(), c.last)
            << "spread " << modular().model().spreadIndex << " page " << modular().model().pageIndex;

        EXPECT_EQ(destination->getDocumentHelper()->getNumPages(), 4) << "a page made to look is removed";
    }
}

// The first column of a placement: the balanced bottoms on the last balance page, the walk to
// a free column unless the position is fixed, and the stop when balancing leaves no column.
TEST_F(dtpModularPlaceHandlerColumnsTest, PreparingFindsTheFirstColumnOrStops) {
    build();
    const dtpPagePlaceData first = pageModel(0);
    const dtpPagePlaceData second = pageModel(1);
    ASSERT_EQ(first.columns.size(), 3u);
    const dtpColumnData last = first.columns.back();
    // The balanced bottom lies 300 below the position with room, so that position stays usable
    // whether balancing is on or off.
    const double balancedBottom = last.top + 400;
    const double room = last.top + 100;
    // Leaves only 0.0005 points in the column, which counts as full: without balancing the
    // placement goes on to the next page.
    const double full = last.bottom - 0.0005;
    struct Case {
        const char* name;
        bool balancingOn;
        bool fixedPosition;
        double y;
        bool stopped;
        double bottomAfter;
        double yAfter;
    };
    const Case cases[] = {
        {"room below the position", false, false, room, false, last.bottom, room},
        {"balanced last page, bottoms raised", true, false, room, false, balancedBottom, room},
        {"a full last column while balancing stops", true, false, full, true, balancedBottom, full},
        {"a fixed position is taken as it is", true, true, full, false, balancedBottom, full},
        {"without balancing the next page is taken", false, false, full, false, second.columns.front().bottom,
         second.columns.front().top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning a new value clears what the previous case left in the request, such as
        // outOfSpace and the moved position.
        request = dtpPlaceData();
        request.columnBalancing.balancingOn = c.balancingOn;
        request.columnBalancing.columnHandlingModel = 3;
        // The balance values are set in the unbalanced cases too, so balancingOn alone separates
        // the first case from the second and the third from the last.
        request.columnBalancing.currentBalancePage = 1;
        request.columnBalancing.balanceStartPage = 1;
        request.columnBalancing.balancePageBottom = balancedBottom;
        request.fixedPosition = c.fixedPosition;
        // Inside the last column, so the next free column can only be on the following page.
        request.destLocation.x = last.left + 10;
        request.destLocation.y = c.y;
        probeHandler.reset();
        // Fills the column model that prepareToPlace then works on.
        ASSERT_TRUE(modular().initPlaceColumnData());

        modular().prepareToPlace();

        EXPECT_EQ(request.columnBalancing.outOfSpace, c.stopped);
        ASSERT_FALSE(modular().model().columns.empty());
        // In the last case the model is already that of the second page, whose columns share one
        // bottom.
        EXPECT_DOUBLE_EQ(modular().model().columns.back().bottom, c.bottomAfter);
        // The tolerance is finer than the 0.0005 left in the full column, so a position moved to
        // the column's very end would still be noticed.
        EXPECT_NEAR(request.destLocation.y, c.yAfter, 0.00001);
    }
}

}  // namespace dtpmodularplacehandlercolumnstest
