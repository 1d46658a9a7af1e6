// The pages of a run: the document made from the publication template's spread of the first
// page's side, pages inserted with their sides' master, columns and furniture, the fixed
// positions of mount settings, and the event values of the section being mounted.

#include "tests/generic/placeHandling/AutoPagePagesFixture.h"

#include <gtest/gtest.h>

namespace dtpautoplacehandler2pagestest {

namespace {

using autopagetest::Furniture;
using autopagetest::PageProbe;

class AutoPagePagesTest : public autopagetest::AutoPagePagesFixture {};

// Pages 3 and 4 stand for the two sides. Their spreads differ both in the folio's position and in
// the column count, 3 against 2, so a page made from the wrong spread fails on either check.
TEST_F(AutoPagePagesTest, TheFirstPageComesFromTheSpreadOfItsSide) {
    struct Case {
        int firstPage;
        std::vector<double> furniture;
        std::size_t columns;
    };
    const Case cases[] = {
        {3, {kFolioRight}, 3},  // an odd page: the right pages' spread
        {4, {kFolioLeft}, 2},   // an even page: the left pages' spread
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstPage);
        // A new handler is needed for each case because a document, once made, is kept: the same
        // handler would go on showing page 3.
        const std::unique_ptr<PageProbe> handler = documentStartingAt(c.firstPage);
        dtpDocument& document = handler->fDestDoc;
        // The lines below dereference this helper, so a missing document has to end the test here.
        ASSERT_NE(document.getDocumentHelper(), nullptr);
        EXPECT_EQ(document.getDocumentHelper()->getNumPages(), 1);
        EXPECT_EQ(document.getDocumentHelper()->getPageNumber(0), c.firstPage);
        // The document's page, the handler's running number and the section data all carry the
        // number on, while the parameter it came from drops to 0.
        EXPECT_EQ(handler->fPageNumber, c.firstPage);
        EXPECT_EQ(handler->fCurrentSectionData.fFirstPage, c.firstPage);
        EXPECT_EQ(handler->fParams.fFirstPage, 0) << "the first page is used once";
        // The template's own frames became the page's furniture; the note is gone.
        EXPECT_EQ(furnitureLefts(document, 0), c.furniture);
        EXPECT_EQ(columnCount(document, 0), c.columns);
        // Mounting starts at the top-left corner inside the margins.
        const dtpSpaceUsageModel::PageInfo info = pageInfo(document, 0);
        // The page's own left and top are added to the margin because the location is not measured
        // from the page corner.
        EXPECT_NEAR(handler->fPlaceData.destLocation.x, info.page.left + kMargin, 0.001);
        EXPECT_NEAR(handler->fPlaceData.destLocation.y, info.page.top + kMargin, 0.001);
    }
}

// Covers the two cases in which createDocFromPubTemplate makes nothing: a document exists already,
// or the current section data is empty.
TEST_F(AutoPagePagesTest, AMadeDocumentIsKeptAndNothingIsMadeWithoutSection) {
    const std::unique_ptr<PageProbe> handler = documentStartingAt(3);
    // The pointer itself is compared afterwards. A remade document would also have one page
    // numbered 3, so its contents could not tell the two apart.
    dtpDocumentHelper* made = handler->fDestDoc.getDocumentHelper();
    handler->createDocFromPubTemplate();
    EXPECT_EQ(handler->fDestDoc.getDocumentHelper(), made);

    const std::unique_ptr<PageProbe> withoutSection = handlerStartingAt(3);
    // A default SectionData replaces the one the fixture set up. The first page is still 3, so the
    // missing section is the sole reason why no document appears.
    withoutSection->fCurrentSectionData = dtpAutoPlaceHandler2::SectionData();
    withoutSection->createDocFromPubTemplate();
    EXPECT_EQ(withoutSection->fDestDoc.getDocumentHelper(), nullptr);
}

// insertPages takes the index of the page to insert after and the number of pages. Starting at
// page 3, (0, 1) adds page 4 at index 1, then (1, 2) adds pages 5 and 6 at indexes 2 and 3.
TEST_F(AutoPagePagesTest, InsertedPagesTakeTheirSidesTemplateAndMoveTheRecordsOn) {
    const std::unique_ptr<PageProbe> handler = documentStartingAt(3);
    dtpDocument& document = handler->fDestDoc;
    handler->insertPages(0, 1);
    ASSERT_EQ(document.getDocumentHelper()->getNumPages(), 2);
    handler->fMountRecord.fPages[1][kMargin].push_back({L"SEC-FOOT", 4, 100, 200, false});
    // Indexing the map creates an empty entry for page index 2, which lies behind the coming
    // insertion. It has to end up at 2 + 2 = 4, while the filled entry at 1 stays.
    handler->fMountRecord.fPages[2];
    // The list gets one section for each of the two pages that exist now, so that its growth to
    // four can be checked after the insertion.
    handler->fSectionsByPage.assign(2, handler->fCurrentSectionData);

    handler->insertPages(1, 2);
    ASSERT_EQ(document.getDocumentHelper()->getNumPages(), 4);
    // Page 5 is a right page, 6 a left page; the left one lies right of its spread's spine.
    EXPECT_EQ(furnitureLefts(document, 2), std::vector<double>{kFolioRight});
    EXPECT_EQ(columnCount(document, 2), 3u);
    EXPECT_EQ(furnitureLefts(document, 3), std::vector<double>{kFolioLeft});
    EXPECT_EQ(columnCount(document, 3), 2u);
    // Index 1 lies before the inserted pages. If the template were applied to it again, its folio
    // would be listed twice.
    EXPECT_EQ(furnitureLefts(document, 1), std::vector<double>{kFolioLeft}) << "page 4 keeps its furniture once";

    EXPECT_EQ(handler->fMountRecord.fPages.count(1), 1u);
    EXPECT_EQ(handler->fMountRecord.fPages.count(4), 1u) << "the entry after the insertion moved on by two";
    EXPECT_EQ(handler->fSectionsByPage.size(), 4u) << "one section entry per page";
}

// The mapping leads from a template layer to the set of layers listed under it. The inserted page
// is page 4, whose one frame sits on Text, so the expected list has a single entry although two
// layers are mapped.
TEST_F(AutoPagePagesTest, ALayerMappedUnderAnotherTemplateLayerIsCopiedToItsOwn) {
    struct Case {
        std::map<std::wstring, std::set<std::wstring>> mapping;
        std::vector<std::wstring> layers;
    };
    const Case cases[] = {
        // Each template layer is listed under the other: each goes to its own.
        {{{L"Text", {L"Images"}}, {L"Images", {L"Text"}}}, {L"Text"}},
        // Nothing left to copy onto: no furniture, but master and columns are still applied.
        {{}, {}},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<PageProbe> handler = documentStartingAt(3);
        // The mapping is replaced after the document was made, so it affects the inserted page and
        // not page 0.
        handler->fLayerMapping = c.mapping;
        handler->insertPages(0, 1);
        ASSERT_EQ(handler->fDestDoc.getDocumentHelper()->getNumPages(), 2);
        std::vector<std::wstring> layers;
        for (const Furniture& each : furniture(handler->fDestDoc, 1)) layers.push_back(each.layer);
        EXPECT_EQ(layers, c.layers);
        // Two columns show that page 4 got the left pages' layout even in the case where no frame
        // was copied.
        EXPECT_EQ(columnCount(handler->fDestDoc, 1), 2u);
        EXPECT_EQ(handler->fDestDoc.getDocumentHelper()->getMasterPageName(1),
                  handler->fDestDoc.getDocumentHelper()->getMasterPageName(0));
    }
}

// The fixed positions of mount settings, from the top of the first column of the first page or
// from a point further down it.
TEST_F(AutoPagePagesTest, FixedPositionsMoveTheLocationOrStopTheRun) {
    // The field moved is the value returned by ensurePlaceLocation. It is true in the rows that
    // reach another page and false where just the column or the page number changes.
    struct Case {
        const char* name;
        int firstPage;
        double below;  // from the first column's top
        int position;
        bool moved;
        int pageIndex;
        long column;
        int pageNumber;
        bool stopped;
    };
    // Examples: 100 below the column top, position 1 goes on to column 1 of the same page, while
    // position 2 needs a new page and reaches index 1, page 4. Position 6 on page 5 adds no page:
    // index 0 is renumbered to 6.
    const Case cases[] = {
        {"column top at the top", 3, 0, 1, false, 0, 0, 3, false},
        {"column top lower down", 3, 100, 1, false, 0, 1, 3, false},
        {"page top at the top", 3, 0, 2, false, 0, 0, 3, false},
        {"page top lower down", 3, 100, 2, true, 1, 0, 4, false},
        {"left page on a right page", 3, 0, 3, true, 1, 0, 4, false},
        {"right page on a right page", 3, 0, 4, false, 0, 0, 3, false},
        {"first page at its top", 3, 0, 5, false, 0, 0, 3, false},
        {"first page lower down", 3, 100, 5, false, 0, 0, 3, true},
        {"first even page from 5", 5, 0, 6, false, 0, 0, 6, false},
        {"first odd page from 5", 5, 0, 7, false, 0, 0, 5, false},
        {"no position", 3, 100, 0, false, 0, 0, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<PageProbe> handler = documentStartingAt(c.firstPage);
        dtpDocument& document = handler->fDestDoc;
        const dtpColumnData start = firstColumn(document, 0);
        handler->fPlaceData.destLocation = {start.left, start.top + c.below};
        const bool moved = handler->ensurePlaceLocation(static_cast<dtpMount::Position>(c.position));
        EXPECT_EQ(moved, c.moved);
        EXPECT_EQ(handler->fPageIndex, c.pageIndex);
        EXPECT_EQ(handler->fColumn, c.column);
        // The number is read from the document rather than the handler, so renumbering the first
        // page from 5 to 6 has to have reached the page itself.
        EXPECT_EQ(document.getDocumentHelper()->getPageNumber(handler->fPageIndex), c.pageNumber);
        EXPECT_EQ(handler->fPaginationStopped, c.stopped);
        // A stopped run, or one without a position that began 100 lower down, has no reason to
        // stand at a column top, so the geometry below does not apply.
        if (c.stopped || (c.below != 0 && c.position == 0)) continue;
        // Otherwise the location stands at the top of a column of the page reached.
        dtpPagePlaceData columns;
        ASSERT_TRUE(document.getDocumentHelper()->getBasicPagePlaceData(columns, handler->fPageIndex));
        // Guards the indexing on the next line: the column reached must exist on the page reached.
        ASSERT_GT(columns.columns.size(), static_cast<std::size_t>(handler->fColumn));
        const dtpColumnData& column = columns.columns[static_cast<std::size_t>(handler->fColumn)];
        EXPECT_NEAR(handler->fPlaceData.destLocation.x, column.left, 0.001);
        EXPECT_NEAR(handler->fPlaceData.destLocation.y, column.top, 0.001);
    }
}

// Page 5 is made with the right pages' folio and three columns. Position 6 asks for an even first
// page, so index 0 becomes page 6 and must swap both for those of the left pages.
TEST_F(AutoPagePagesTest, RenumberingToAnEvenFirstPageReappliesTheLeftPagesTemplate) {
    const std::unique_ptr<PageProbe> handler = documentStartingAt(5);
    dtpDocument& document = handler->fDestDoc;
    // Establishes the starting state, without which the later check would not prove that the folio
    // was exchanged.
    ASSERT_EQ(furnitureLefts(document, 0), std::vector<double>{kFolioRight});
    const dtpColumnData start = firstColumn(document, 0);
    handler->fPlaceData.destLocation = {start.left, start.top};
    handler->ensurePlaceLocation(static_cast<dtpMount::Position>(6));
    EXPECT_EQ(handler->fCurrentSectionData.fFirstPage, 6);
    EXPECT_EQ(furnitureLefts(document, 0), std::vector<double>{kFolioLeft}) << "the right page's folio was removed";
    EXPECT_EQ(columnCount(document, 0), 2u);
}

// Position 5 is accepted at the top of page index 0, as the table above shows. Here the location
// is also at a column top, but on index 1, so the page alone causes the stop.
TEST_F(AutoPagePagesTest, AFirstPagePositionOnALaterPageStopsTheRun) {
    const std::unique_ptr<PageProbe> handler = documentStartingAt(3);
    handler->insertPages(0, 1);
    handler->fPageIndex = 1;
    const dtpColumnData start = firstColumn(handler->fDestDoc, 1);
    handler->fPlaceData.destLocation = {start.left, start.top};
    // False is also the answer when the position is already met, so the stop flag has to be
    // checked as well to tell the two outcomes apart.
    EXPECT_FALSE(handler->ensurePlaceLocation(static_cast<dtpMount::Position>(5)));
    EXPECT_TRUE(handler->fPaginationStopped);
}

// Checks the levels of object types, then the parent and top section keys together with the number
// of path requests they cost.
TEST_F(AutoPagePagesTest, TheSectionKeysAskTheServerOncePerSection) {
    const std::unique_ptr<PageProbe> handler = handlerStartingAt(3);
    EXPECT_EQ(handler->getPubLevel(L"Publication"), 0);
    EXPECT_EQ(handler->getPubLevel(L"Version"), 0);
    EXPECT_EQ(handler->getPubLevel(L"PublicationSection"), 1);
    EXPECT_EQ(handler->getPubLevel(L"Product"), 2);

    // SEC-BOOTS hangs under SEC-FOOT, directly under the publication.
    modify([](karnsim::Catalogue& c) {
        // The new section is added to the catalogue first and then linked as a child of SEC-FOOT,
        // which makes the parent and top answers differ for it.
        karnsim::CatalogueObject boots;
        boots.id = "SEC-BOOTS";
        boots.type = "PublicationSection";
        boots.name = "Boots";
        EXPECT_TRUE(c.addObject(boots));
        c.findObject("SEC-FOOT")->children.push_back({"SEC-BOOTS", std::nullopt});
    });
    handler->fCurrentSectionData.fSection = dtpKARNObjectRef::Factory::createPublicationSection(L"SEC-BOOTS");
    // Calls made so far are counted here, so the later comparison covers just the lookups that
    // follow.
    const std::size_t before = sent("getPathsToObject").size();
    // Four keys read twice make eight lookups, yet one request is allowed in total. The second
    // round can be answered only from what the first one stored.
    for (int round = 0; round < 2; ++round) {
        const dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
        EXPECT_EQ(events->getValue(L"parentSectionObjectID"), L"SEC-BOOTS");
        EXPECT_EQ(events->getValue(L"parentSectionObjectType"), L"PublicationSection");
        EXPECT_EQ(events->getValue(L"topSectionObjectID"), L"SEC-FOOT");
        EXPECT_EQ(events->getValue(L"topSectionObjectType"), L"PublicationSection");
    }
    // SEC-FOOT was on the path and is its own top: it costs no further call.
    handler->fCurrentSectionData.fSection = dtpKARNObjectRef::Factory::createPublicationSection(L"SEC-FOOT");
    EXPECT_EQ(handler->getValue(L"topSectionObjectID"), (std::pair<bool, std::wstring>{true, L"SEC-FOOT"}));
    EXPECT_EQ(sent("getPathsToObject").size(), before + 1);

    // A key the handler does not know is reported as not handled, and the same happens to a
    // section key once there is no current section.
    EXPECT_FALSE(handler->getValue(L"pageID").first);
    handler->fCurrentSectionData = dtpAutoPlaceHandler2::SectionData();
    EXPECT_EQ(handler->getValue(L"parentSectionObjectID"), (std::pair<bool, std::wstring>{false, L""}));
}

}  // namespace

}  // namespace dtpautoplacehandler2pagestest
