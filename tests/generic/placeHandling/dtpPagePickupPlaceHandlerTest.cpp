// Page pickup of last year's page onto a planned page, over real stand-in documents with
// karn-sim serving the page's document: which pages make a handler, where the copies land,
// what is copied, and what each copy is recorded as placed for.

#include "tests/generic/placeHandling/PagePickupFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace dtppagepickupplacehandlertest {

using ::testing::HasSubstr;
using namespace placetest;

namespace {

class dtpPagePickupPlaceHandlerTest : public PagePickupFixture {
protected:
    static dtpKARNPlaceDataHolder recordOf(const dtpPageItem& copy) { return copy.getPlaceDataHolder(); }
    // How often the item of the source as built was offered; the pickup offers the items of
    // the document as served, which keep their UIDs.
    static long offers(const PickupEvents& raised, const UIDRef& item) {
        return std::count_if(raised.offered.begin(), raised.offered.end(),
                             [&](const UIDRef& offered) { return offered.GetUID() == item.GetUID(); });
    }
};

// The page of the pickup is the number its name gives; a name that gives none leaves the page
// to no handler.
TEST_F(dtpPagePickupPlaceHandlerTest, OnlyAPickupPageNamedByAPositiveNumberMakesAHandler) {
    const struct {
        const char* name;
        int pageNumber;  // -1: no handler
    } cases[] = {{"0", -1}, {"-3", -1}, {"x", -1}, {"", -1}, {"2", 2}, {"1 Shoes", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serveSource(c.name);
        dtpDBInterface::it()->clearCache();

        const std::unique_ptr<dtpPagePickupPlaceHandler> made =
            dtpPagePickupPlaceHandler::createPagePickupHandler(*destination, request, plannedPage);

        if (c.pageNumber < 0) {
            EXPECT_EQ(made, nullptr);
        } else {
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->getPageNumber(), c.pageNumber);
        }
    }
    plannedPage.pagePlan.pickupPage = dtpKARNObjectRef(L"PUB-OLD", L"Publication");
    EXPECT_EQ(dtpPagePickupPlaceHandler::createPagePickupHandler(*destination, request, plannedPage), nullptr)
        << "a numbered object with no document above it";
}

// Equal pages: the copies lie where the originals lay, and the page pickup events, not the
// layout pickup's, frame the pickup.
TEST_F(dtpPagePickupPlaceHandlerTest, EqualPagesKeepTheLayoutWhereItWas) {
    const UIDRef name = productFrame(0, PMRect(40, 100, 200, 160), "P-1003", "Text");
    const UIDRef decoration = sourceBuilder.Rectangle(0, PMRect(300, 500, 400, 560), "Images");
    const UIDRef nextPage = sourceBuilder.Rectangle(1, PMRect(40, 100, 200, 160), "Text");
    serveSource();
    PickupEvents raised;

    ASSERT_TRUE(pickUp());

    EXPECT_NE(copyOf(name), nullptr);
    EXPECT_NE(copyOf(decoration), nullptr);
    EXPECT_EQ(destinationItems().size(), 2u) << "the other page stays behind";
    EXPECT_EQ(offers(raised, nextPage), 0);
    EXPECT_EQ(offers(raised, name), 1);
    ASSERT_GE(raised.events.size(), 2u);
    EXPECT_EQ(raised.events.front(), dtpKARNLogicEvent::BeforePagePickupEvent);
    EXPECT_EQ(raised.events.back(), dtpKARNLogicEvent::AfterPagePickupEvent);
    EXPECT_EQ(std::count(raised.events.begin(), raised.events.end(), dtpKARNLogicEvent::BeforeLayoutPickupEvent), 0);
    EXPECT_EQ(std::count(raised.events.begin(), raised.events.end(), dtpKARNLogicEvent::AfterLayoutPickupEvent), 0);
}

// The margins line up: a source page 20 points taller, margins alike, keeps the layout's place
// on the page (the pickup moves it down by half the difference, which the taller page's
// middle takes up again); wider source margins move the layout out by the difference.
TEST_F(dtpPagePickupPlaceHandlerTest, TheCopiesLineUpWithTheDestinationsMargins) {
    const struct {
        const char* what;
        double height, left, top;
        double movedX, movedY;
    } cases[] = {{"a taller page", 820, 36, 36, 0, 0},
                 {"a wider left margin", 800, 46, 36, -10, 0},
                 {"a wider top margin", 800, 36, 46, 0, -10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        docfixture::DocumentBuilder other;
        other.PageSize(600, c.height).Pages(1).Margins(c.left, c.top, 36, 36).Columns(3, 12).Layer("Images");
        other.Build();
        const UIDRef decoration = other.Rectangle(0, PMRect(300, 500, 400, 560), "Images");
        serveSource("1", &other);
        pagePickup.reset();

        ASSERT_TRUE(pickUp());

        EXPECT_NE(copyOf(decoration, c.movedX, c.movedY), nullptr);
        LayoutHelper::CloseDocument(other.GetDocument());
    }
}

// Furniture, notes and the plan-note layer stay behind unless an observer lets them in;
// let-in furniture is copied but not recorded as placed.
TEST_F(dtpPagePickupPlaceHandlerTest, FurnitureAnObserverLetsInIsCopiedButNotMarked) {
    const UIDRef furniture = sourceBuilder.Rectangle(0, PMRect(40, 40, 560, 60), "Text");
    bind(furniture, [](dtpKARNPageItemDataHolder& data) {
        data.frameType = dtpKARNPageItemDataHolder::FURNITURE;
        data.object = kBoot;
    });
    const UIDRef note = productFrame(0, PMRect(40, 100, 200, 160), "P-1003", "Text");
    bind(note, [](dtpKARNPageItemDataHolder& data) { data.noteID = L"N-1"; });
    const UIDRef otherLayer = sourceBuilder.Rectangle(0, PMRect(40, 200, 200, 260), "Plan");
    serveSource();
    PickupEvents raised;
    std::wstring offeredFurnitureAs;
    raised.decide = [&](dtpPageItem& item) {
        if (uidOf(item).GetUID() != furniture.GetUID()) return;
        offeredFurnitureAs = dtpKARNLogicEvent::it()->getValue(L"pickupItemState");
        dtpKARNLogicEvent::it()->setValue(L"pickupItemState", L"1");
    };

    std::string logged;
    bool picked = false;
    logged = loggedWhile([&] { picked = pickUp(); });

    ASSERT_TRUE(picked) << logged;
    EXPECT_EQ(offeredFurnitureAs, L"0") << logged;
    EXPECT_EQ(offers(raised, otherLayer), 0)
        << "a layer not picked up is not offered";
    EXPECT_EQ(offers(raised, note), 1);
    EXPECT_THAT(logged, HasSubstr("Note page item excluded from pickup list"));
    ASSERT_EQ(destinationItems().size(), 1u) << "the furniture alone";
    const std::unique_ptr<dtpPageItem> copy = copyOf(furniture);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getKARNPageItemData().frameType, dtpKARNPageItemDataHolder::FURNITURE);
    EXPECT_TRUE(recordOf(*copy).object.empty()) << "furniture is not recorded as placed";
}

// A copy is recorded for the cell that mounts its object, with the pickup page as its layout
// even where the cell names a document of its own; a copy that no cell mounts for the planned
// page itself; a group without an object of its own for its first text member's object.
TEST_F(dtpPagePickupPlaceHandlerTest, CopiesAreMarkedForTheirCellOrForThePlannedPage) {
    cellMounting(L"C1", L"P-1004", 10, 20);
    cellMounting(L"C2", L"P-1003", 70, 20);
    plannedPage.pagePlan.cellAreas.back().mounts.front().placeObject = dtpKARNObjectRef(L"DOC-X", L"DTPDocument");
    const UIDRef frame = sourceBuilder.Rectangle(0, PMRect(40, 100, 200, 300), "Text");
    const UIDRef member = productFrame(0, PMRect(50, 110, 190, 160), "P-1003", "Text");
    const UIDRef group = sourceBuilder.Group({frame, member});
    const UIDRef socks = productFrame(0, PMRect(300, 100, 500, 160), "P-1004", "Text");
    const UIDRef unplanned = productFrame(0, PMRect(300, 200, 500, 260), "P-1002", "Text");
    serveSource();

    ASSERT_TRUE(pickUp());

    const struct {
        const char* what;
        UIDRef item;
        dtpKARNObjectRef object;
        dtpCell cell;
    } cases[] = {{"the group", group, kApproachShoe, dtpCell(70, 20, 120, 70, L"C2")},
                 {"a frame", socks, kSocks, dtpCell(10, 20, 60, 70, L"C1")},
                 {"a frame no cell mounts", unplanned, kTrailShoe, dtpCell(0, 0, 0, 0, L"")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<dtpPageItem> copy = copyOf(c.item);
        ASSERT_NE(copy, nullptr);
        const dtpKARNPlaceDataHolder record = recordOf(*copy);
        EXPECT_EQ(record.object, c.object);
        EXPECT_EQ(record.plannedPageID, L"PG-OLD");
        EXPECT_EQ(record.cell, c.cell);
        EXPECT_EQ(record.templateName, L"AP-OLD");
        EXPECT_EQ(record.mountType, dtpPlaceData::SERVER_LAYOUT);
    }
}

// Within one flat-plan handler's life a source item is taken once: a second pickup of the same
// page, from the document the first still holds, finds nothing left to copy.
TEST_F(dtpPagePickupPlaceHandlerTest, AnItemOfferedTwiceIsTakenOnce) {
    const UIDRef name = productFrame(0, PMRect(40, 100, 200, 160), "P-1003", "Text");
    serveSource();
    ASSERT_TRUE(pickUp());
    ASSERT_NE(copyOf(name), nullptr);
    PickupEvents raised;
    const std::unique_ptr<dtpPagePickupPlaceHandler> first = std::move(pagePickup);

    ASSERT_TRUE(pickUp());

    EXPECT_EQ(offers(raised, name), 1);
    EXPECT_EQ(destinationItems().size(), 1u);
    ASSERT_FALSE(alerts().empty());
    EXPECT_THAT(alerts().back().message, HasSubstr("Nothing was placed: the template has no items for this data."));
}

// Marking needs the planned page of a pickup in progress.
TEST_F(dtpPagePickupPlaceHandlerTest, MarkingOutsideAPickupMarksNothing) {
    const UIDRef frame = productFrame(0, PMRect(40, 100, 200, 160), "P-1003", "Text");
    serveSource();
    ASSERT_NE(pageHandler(), nullptr);
    const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
    std::vector<dtpPageItem*> items{item.get()};

    const std::string logged = loggedWhile([&] { pageHandler()->markPlacedItems(items, 0, 0); });

    EXPECT_THAT(logged, HasSubstr("markPlacedItems called before place.  Marking of items failed."));
    EXPECT_TRUE(item->getPlaceDataHolder().object.empty());
}

// The caller's request stays its own: it still names the caller's cell after the copies were
// recorded for the planned page.
TEST_F(dtpPagePickupPlaceHandlerTest, TheCallersRequestKeepsItsCell) {
    productFrame(0, PMRect(40, 100, 200, 160), "P-1003", "Text");
    serveSource();
    request.cellID = L"C7";
    request.cellLeft = 5;

    ASSERT_TRUE(pickUp());

    EXPECT_EQ(request.cellID, L"C7");
    EXPECT_EQ(request.cellLeft, 5);
    EXPECT_EQ(request.mountType, dtpPlaceData::NO_TEMPLATE);
}

}  // namespace

namespace {

// The sample's planned page as the server delivers it.
dtpObjectDetail samplePlannedPage(const std::wstring& id) {
    const dtpObjectDetailRequest read(dtpWorkspaceID(L"Main"), dtpContextID(L"EN"), dtpKARNObjectRef(id, L"Planned Page"),
                                      dtpContextID(L"EN"), L"", L"");
    return dtpObjectRetrievalInterface::it()->getObjectDetail(read, true);
}

}  // namespace

// PG-3 picks up page 3 of last year's footwear layout; the product its cell mounts is recorded
// for the cell, and the page is the one its name gives.
TEST_F(dtpPagePickupPlaceHandlerTest, TheSamplePlansPickupPageIsCopiedWhole) {
    plannedPage = samplePlannedPage(L"PG-3");
    ASSERT_EQ(plannedPage.pagePlan.pickupPage.objectID, L"AP-FOOT-2023-3");
    ASSERT_EQ(plannedPage.pagePlan.cellAreas.size(), 1u);
    ASSERT_NE(pageHandler(), nullptr);
    EXPECT_EQ(pageHandler()->getPageNumber(), 3);

    ASSERT_TRUE(pickUp());

    bool cellMarked = false;
    const std::vector<std::unique_ptr<dtpPageItem>> copies = destinationItems();
    ASSERT_FALSE(copies.empty());
    for (const auto& copy : copies) {
        const dtpKARNPlaceDataHolder record = recordOf(*copy);
        if (record.object.empty()) continue;
        EXPECT_EQ(record.plannedPageID, L"PG-3");
        EXPECT_EQ(record.templateName, L"AP-FOOT-2023-3");
        EXPECT_EQ(record.mountType, dtpPlaceData::SERVER_LAYOUT);
        if (record.object == dtpKARNObjectRef(L"P-1005", L"Product")) cellMarked = record.cell.cellID == L"C1";
    }
    EXPECT_TRUE(cellMarked) << "the product of the cell";
}

}  // namespace dtppagepickupplacehandlertest
