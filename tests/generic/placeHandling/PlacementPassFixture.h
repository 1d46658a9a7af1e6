#pragma once

// One pass of the modular placement over real frames: frames built on one page of a
// stand-in document of three-column pages (600 x 800, margins 36, gutter 12), the template
// items over them as the placement makes them, and a modular handler standing in the first
// column of that page. Positions are given on the page and turned into pasteboard ones.

#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpTemplateItem.h"
#include "generic/placeHandling/dtpModularPlaceHandler.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/generic/placeHandling/PlaceHandlerFixture.h"
#include "tests/indesign/logicCode/LogicEventObserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace placetest {

// The handler with its page model open to the test; its own placement does nothing.
class PassProbe : public dtpModularPlaceHandler {
public:
    using dtpModularPlaceHandler::dtpModularPlaceHandler;
    dtpPagePlaceData& model() { return fPagePlaceData; }
};

// The numbers of the logic events raised while it lives.
class EventLog {
public:
    EventLog() : fObserver([this] { events.push_back(dtpKARNLogicEvent::it()->getEvent()); }) {}
    std::vector<int> events;

private:
    logictest::EventObserver fObserver;
};

class PlacementPassFixture : public PlaceHandlerFixture {
protected:
    static constexpr double kColumnTop = 36;
    static constexpr double kColumnBottom = 764;

    explicit PlacementPassFixture(int32_t pages = 2) : PlaceHandlerFixture(pages) {}
    ~PlacementPassFixture() override { dtpPlaceHandler::deleteItemList(items); }

    // Builds the document; the handler stands at the top of the first column of the page,
    // where the frames are made.
    void start(int32_t pageIndex = 0) {
        page = pageIndex;
        build();
        dtpDocumentHelper* helper = destination->getDocumentHelper();
        helper->getPageNCoordinates(helper->getPageNumber(pageIndex), origin);
        request.destLocation = dtpLocation();
        request.destLocation.x = origin.x + 40;
        request.destLocation.y = origin.y + kColumnTop;
        pass = std::make_unique<PassProbe>(*source, *destination, request);
        ASSERT_TRUE(pass->initPlaceColumnData());
        ASSERT_EQ(pass->getCurrentColumn(), 0u);
    }

    // Page position to pasteboard and back.
    double y(double onPage) const { return origin.y + onPage; }
    double onPage(double pasteboardY) const { return pasteboardY - origin.y; }

    // An unsplittable frame in the first column.
    UIDRef box(double top, double bottom, double left = 40, double right = 200) {
        return builder.Rectangle(page, PMRect(left, top, right, bottom));
    }
    // A splittable text frame holding lines of text down to about the given depth.
    UIDRef textFrame(double top, double bottom, double textDepth) {
        std::string content;
        for (double line = top; line + 14.4 <= textDepth; line += 14.4) content += "Line of text\r";
        const UIDRef frame = text.TextFrame(page, PMRect(40, top, 200, bottom), content);
        bind(frame, [](dtpKARNPageItemDataHolder& data) { data.setCanSplit(1); });
        return frame;
    }
    static void keepWithNext(const UIDRef& frame) {
        bind(frame, [](dtpKARNPageItemDataHolder& data) { data.keepWithNext = true; });
    }
    static void bind(const UIDRef& frame, const std::function<void(dtpKARNPageItemDataHolder&)>& change) {
        const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
        dtpKARNPageItemDataHolder data(item->getKARNPageItemData());
        change(data);
        item->setKARNPageItemData(data);
    }

    // The template items over the frames, in placement order, their anchors located.
    void takeItems(const std::vector<UIDRef>& frames) {
        for (const UIDRef& frame : frames) {
            std::unique_ptr<dtpPageItem> pageItem = inKARNLogicUtils::createPageItem(frame);
            items.push_back(new dtpTemplateItem(pageItem, nullptr));
        }
        std::sort(items.begin(), items.end(), dtpTemplateItem::topLeftCompare);
        for (dtpTemplateItem* item : items) item->locateAnchorItems(items);
    }
    // The item over the frame; null when none is.
    dtpTemplateItem* itemOf(const UIDRef& frame) const {
        for (dtpTemplateItem* item : items) {
            if (item->getPageItem() != nullptr &&
                dtpPageFactory::getPageItemIDData(*item->getPageItem()) == dtpPageItemIDData(frame))
                return item;
        }
        return nullptr;
    }
    std::vector<dtpTemplateItem*> itemsOf(const std::vector<UIDRef>& frames) const {
        std::vector<dtpTemplateItem*> found;
        for (const UIDRef& frame : frames) found.push_back(itemOf(frame));
        return found;
    }

    int32_t page = 0;
    // The page's top-left corner.
    dtpLocation origin;
    std::unique_ptr<PassProbe> pass;
    // Owned; what the test leaves is deleted with the fixture.
    std::vector<dtpTemplateItem*> items;
};

}  // namespace placetest
