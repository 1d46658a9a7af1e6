// Layout pickup from last year's layout into a three-column destination, over real stand-in
// documents with karn-sim serving the sample catalogue: what is selected and copied, where
// the copies land, the events around them, and what they are bound to.

#include "tests/generic/placeHandling/LayoutPickupFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace dtplayoutplacehandlertest {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace placetest;

namespace {

// The approach shoe's two frames with a decoration over them and one that only touches them;
// the trail shoe below; a frame on the next page at the same place.
struct SourceLayout {
    UIDRef name, price, overlapping, touching, otherProduct, otherSpread;
};

class dtpLayoutPlaceHandlerTest : public LayoutPickupFixture {
protected:
    SourceLayout layout() {
        SourceLayout made;
        made.name = productFrame(0, PMRect(40, 100, 200, 160), "P-1003", "Text");
        made.price = productFrame(0, PMRect(40, 160, 200, 190), "P-1003", "Prices EUR");
        record({made.name, made.price}, kApproachShoe, 4, 6);
        made.overlapping = sourceBuilder.Rectangle(0, PMRect(150, 120, 260, 150), "Text");
        made.touching = sourceBuilder.Rectangle(0, PMRect(200, 100, 250, 130), "Text");
        made.otherProduct = productFrame(0, PMRect(40, 400, 200, 460), "P-1002", "Text");
        record({made.otherProduct}, kTrailShoe, 0, 0);
        made.otherSpread = sourceBuilder.Rectangle(1, PMRect(40, 100, 200, 160), "Text");
        return made;
    }
    dtpLocation firstColumn(double below = 20) const { return {page.columns.at(0).left + 10, page.columns.at(0).top + below}; }
    // Runs place() and answers what the log received.
    std::string place(bool& placed) {
        return loggedWhile([&] { placed = handler().place(); });
    }
    double sourceShift() const {
        dtpSpaceUsageModel::PageInfo from, to;
        EXPECT_TRUE(source->getDocumentHelper()->getPageInfo(from, 0));
        EXPECT_TRUE(destination->getDocumentHelper()->getPageInfo(to, 0));
        return (from.page.top + from.page.bottom) / 2 - (to.page.top + to.page.bottom) / 2;
    }
    std::size_t destinationCount() const { return destinationItems().size(); }
};

}  // namespace

TEST_F(dtpLayoutPlaceHandlerTest, TheObjectIsPickedUpWithWhatOverlapsItAndAnnounced) {
    const SourceLayout source = layout();
    inVersion(L"V-BASE");
    const dtpLocation at = firstColumn();
    pickingUp(kApproachShoe, at);
    const PMRect sourceName = boundsOf(source.name);
    PickupEvents raised;
    const std::size_t reads = objectListCalls();

    bool placed = false;
    const std::string logged = place(placed);

    ASSERT_TRUE(placed) << logged;
    EXPECT_EQ(objectListCalls() - reads, 1u);
    ASSERT_GE(raised.events.size(), 3u);
    EXPECT_EQ(raised.events.front(), dtpKARNLogicEvent::BeforeLayoutPickupEvent);
    EXPECT_EQ(raised.events[raised.events.size() - 2], dtpKARNLogicEvent::CompletedMountItemsEvent);
    EXPECT_EQ(raised.events.back(), dtpKARNLogicEvent::AfterLayoutPickupEvent);
    const std::vector<int> offers(raised.events.begin() + 1, raised.events.end() - 2);
    EXPECT_EQ(offers, std::vector<int>(5, dtpKARNLogicEvent::NotifyItemPickupEvent))
        << "both frames, the trail shoe's and the two decorations of the spread";
    EXPECT_EQ(std::count(raised.offered.begin(), raised.offered.end(), source.otherSpread), 0);

    const std::vector<std::unique_ptr<dtpPageItem>> copies = destinationItems();
    ASSERT_EQ(copies.size(), 3u) << "the frames and the overlapping decoration";
    const UIDRef name = destinationFrameWith("Canyon approach shoe");
    ASSERT_NE(name, UIDRef::gNull);
    // The recorded deltas (4, 6) stay between the place position and the layout.
    EXPECT_NEAR(boundsOf(name).Left(), at.x + 4, 0.001);
    EXPECT_NEAR(boundsOf(name).Top(), at.y + 6 + sourceShift(), 0.001);
    EXPECT_NEAR(boundsOf(name).Width(), sourceName.Width(), 0.001);
    double lowest = 0;
    for (const auto& copy : copies) {
        lowest = std::max(lowest, boundsOf(uidOf(*copy)).Bottom());
        EXPECT_EQ(copy->getPlaceDataHolder().object, kApproachShoe) << "marked for the request";
    }
    EXPECT_NEAR(request.destLocation.y, lowest, 0.001) << "the position ends at the lowest bottom";
    EXPECT_FALSE(handler().isVersionChange()) << "every item already carried the base edition";
}

// Handlers decide item by item: the trail shoe's frame is let in, the approach shoe's price
// is kept out.
TEST_F(dtpLayoutPlaceHandlerTest, ObserversDecideWhichItemsArePickedUp) {
    const SourceLayout source = layout();
    inVersion(L"V-BASE");
    pickingUp(kApproachShoe, firstColumn());
    PickupEvents raised;
    raised.decide = [&](dtpPageItem& item) {
        const UIDRef frame = item.getPageItemHelper()->getFrameUIDRef();
        if (frame == source.otherProduct) dtpKARNLogicEvent::it()->setValue(L"pickupItemState", L"1");
        if (frame == source.price) dtpKARNLogicEvent::it()->setValue(L"pickupItemState", L"0");
    };

    bool placed = false;
    place(placed);

    ASSERT_TRUE(placed);
    EXPECT_NE(destinationFrameWith("Summit Lite trail shoe"), UIDRef::gNull);
    EXPECT_EQ(destinationCount(), 3u) << "the name, the trail shoe and the overlapping decoration";
    for (const auto& copy : destinationItems())
        EXPECT_NE(copy->getLayerName(), L"Prices EUR") << "the price stayed behind";
}

TEST_F(dtpLayoutPlaceHandlerTest, FurnitureNotesAndLayersNotPickedUpAreExcluded) {
    inVersion(L"V-BASE");
    pickingUp(kApproachShoe, firstColumn());
    const UIDRef furniture = productFrame(0, PMRect(40, 40, 200, 60), "P-1003", "Text");
    bind(furniture, [](dtpKARNPageItemDataHolder& data) { data.frameType = dtpKARNPageItemDataHolder::FURNITURE; });
    const UIDRef note = productFrame(0, PMRect(40, 70, 200, 90), "P-1003", "Text");
    bind(note, [](dtpKARNPageItemDataHolder& data) { data.noteID = L"N-1"; });
    const struct {
        const char* what;
        UIDRef item;
        int pageIndex;
        bool processed;
        const char* logged;
    } cases[] = {
        {"furniture", furniture, 0, false, "Furniture page item excluded from pickup list"},
        {"a plan note", note, 0, false, "Note page item excluded from pickup list"},
        {"on the stored note layer", sourceBuilder.Rectangle(0, PMRect(40, 200, 90, 240), "Plan notes"), 0, false,
         "Page item is on plan-note layer but not a note.  Excluded from pickup list"},
        {"on the default note layer's name, not picked up", sourceBuilder.Rectangle(0, PMRect(40, 250, 90, 290), "Notes"),
         0, false, "Page item not included in pickup layers (on layer Notes"},
        {"on a layer not picked up", sourceBuilder.Rectangle(0, PMRect(40, 300, 90, 340), "Plan"), 0, false,
         "Page item not included in pickup layers (on layer Plan"},
        {"a bad page index", sourceBuilder.Rectangle(0, PMRect(40, 350, 90, 390), "Text"), -1, false,
         "Page item returns invalid page index -1, not copied"},
        {"on a layer picked up", sourceBuilder.Rectangle(0, PMRect(40, 400, 90, 440), "Prices EUR"), 0, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(c.item);
        bool processed = !c.processed;
        const std::string logged = loggedWhile([&] { processed = handler().isItemToProcess(item, c.pageIndex); });
        EXPECT_EQ(processed, c.processed);
        EXPECT_THAT(logged, HasSubstr(c.logged));
    }
    const std::string logged = loggedWhile([&] { EXPECT_FALSE(handler().isItemToProcess(nullptr, 0)); });
    EXPECT_THAT(logged, HasSubstr("Bad page item in isItemToProcess - 0"));
}

// The common place record of the selected items gives the deltas; without one the layout's
// own rectangle is used. Each case picks up a product of its own, with a decoration over it.
TEST_F(dtpLayoutPlaceHandlerTest, ThePlaceRecordsOfTheSelectionGiveTheDeltas) {
    inVersion(L"V-BASE");
    const struct {
        const char* what;
        const char* product;
        int records;  // 0 none, 1 equal, 2 differing
        double deltaX, deltaY;
    } cases[] = {{"all equal", "P-1003", 1, 4, 6}, {"differing", "P-1006", 2, 0, 0}, {"none", "P-1007", 0, 0, 0}};
    double top = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const dtpKARNObjectRef object(dtpKARNStringUtils::fromUTF8(c.product), L"Product");
        const UIDRef name = productFrame(0, PMRect(40, top, 200, top + 60), c.product, "Text");
        const UIDRef price = productFrame(0, PMRect(40, top + 60, 200, top + 90), c.product, "Prices EUR");
        const UIDRef decoration = sourceBuilder.Rectangle(0, PMRect(150, top + 20, 260, top + 50), "Text");
        top += 150;
        if (c.records == 1) record({name, price}, object, 4, 6);
        if (c.records == 2) {
            record({name}, object, 4, 6);
            record({price}, object, 4, 9, L"SEC-2");
        }
        pickingUp(object, firstColumn());
        pickup.reset();
        dtpSpaceUsageModel::Rectangle bounds;
        int pageIndex = -1;
        double deltaX = 0, deltaY = 0;

        std::set<dtpPageItem*> items = handler().buildItemsToCopy(bounds, pageIndex, deltaX, deltaY);

        EXPECT_EQ(items.size(), 3u);
        dtpPlaceHandler::releasePageItemSet(items);
        EXPECT_EQ(pageIndex, 0);
        EXPECT_DOUBLE_EQ(deltaX, c.deltaX);
        EXPECT_DOUBLE_EQ(deltaY, c.deltaY);
        EXPECT_DOUBLE_EQ(bounds.left, boundsOf(name).Left() - c.deltaX);
        EXPECT_DOUBLE_EQ(bounds.top, boundsOf(name).Top() - c.deltaY);
        EXPECT_DOUBLE_EQ(bounds.right, boundsOf(decoration).Right());
        EXPECT_DOUBLE_EQ(bounds.bottom, boundsOf(price).Bottom());
    }
}

// The destination's "Text" carries the UK edition already: the base edition cannot go there.
TEST_F(dtpLayoutPlaceHandlerTest, ALayerMismatchCopiesNothing) {
    layout();
    versionedFrame(600, "Text", "V-UK");
    inVersion(L"V-BASE");
    pickingUp(kApproachShoe, firstColumn());
    const std::size_t before = destinationCount();
    PickupEvents raised;

    bool placed = true;
    const std::string logged = place(placed);

    EXPECT_FALSE(placed);
    EXPECT_THAT(logged, HasSubstr("The item cannot be placed: its layer already carries another version. Choose another layer or version."));
    EXPECT_EQ(destinationCount(), before);
    EXPECT_EQ(std::count(raised.events.begin(), raised.events.end(), dtpKARNLogicEvent::NotifyItemPickupEvent), 0);
}

// No item of the gaiters lies in the layout: the untagged items have nothing to belong to.
TEST_F(dtpLayoutPlaceHandlerTest, ASelectionWithoutTheObjectTakesNoUntaggedItem) {
    layout();
    inVersion(L"V-BASE");
    pickingUp(dtpKARNObjectRef(L"P-1005", L"Product"), firstColumn());
    PickupEvents raised;

    bool placed = true;
    const std::string logged = place(placed);

    EXPECT_FALSE(placed);
    EXPECT_THAT(logged, HasSubstr("Nothing was placed: the template has no items for this data."));
    EXPECT_EQ(destinationCount(), 0u);
    EXPECT_EQ(raised.offered.size(), 3u) << "only the three frames bound to other objects were offered";
}

// The dispatch builds a layout pickup for mount type 3. The server's price list shows the
// trail shoe through its tags alone, with no frame bound to it: nothing is picked up, between
// the two pickup events.
TEST_F(dtpLayoutPlaceHandlerTest, TheDispatchPicksUpFromTheServersDocument) {
    inVersion(L"V-BASE");
    pickingUp(kTrailShoe, firstColumn());
    request.mountSource = L"DOC-PRICELIST";
    PickupEvents raised;

    bool placed = true;
    const std::string logged = loggedWhile([&] { placed = dtpPlaceHandler::place(*destination, request, L""); });

    EXPECT_FALSE(placed);
    EXPECT_EQ(request.itemCursor, 1u);
    EXPECT_THAT(raised.events, ::testing::Contains(dtpKARNLogicEvent::BeforeLayoutPickupEvent));
    EXPECT_THAT(raised.events, ::testing::Contains(dtpKARNLogicEvent::AfterLayoutPickupEvent));
    EXPECT_THAT(logged, HasSubstr("Nothing was placed: the template has no items for this data."));
    EXPECT_EQ(destinationCount(), 0u);
}

// The approach shoe also has two frames on the next spread: only the spread of the first item
// met is picked up, and the user is told once.
TEST_F(dtpLayoutPlaceHandlerTest, OneLayoutLiesOnOneSpread) {
    layout();
    const UIDRef later = productFrame(1, PMRect(40, 300, 200, 360), "P-1003", "Text");
    const UIDRef laterStill = productFrame(1, PMRect(40, 400, 200, 460), "P-1003", "Text");
    record({later, laterStill}, kApproachShoe, 4, 6);
    inVersion(L"V-BASE");
    pickingUp(kApproachShoe, firstColumn());
    PickupEvents raised;

    bool placed = false;
    const std::string logged = place(placed);

    ASSERT_TRUE(placed);
    const std::string key = "The object's items lie on several spreads; only those of the first spread were placed.";
    const std::size_t first = logged.find(key);
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(logged.find(key, first + key.size()), std::string::npos) << "told once";
    EXPECT_EQ(destinationCount(), 3u) << "the frames and the decoration of the first spread";
    for (const UIDRef& frame : {later, laterStill})
        EXPECT_EQ(std::count(raised.offered.begin(), raised.offered.end(), frame), 0);
}

}  // namespace dtplayoutplacehandlertest
