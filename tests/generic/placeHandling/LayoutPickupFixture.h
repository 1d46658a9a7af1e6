#pragma once

#include "tests/generic/placeHandling/PlaceTestProducts.h"

// A finished layout of last year's edition to pick up from, built in the stand-in host beside
// the three-column destination: frames bound to their products in the base edition with
// their place records, untagged decorations, furniture, notes and items on layers that are
// not picked up. karn-sim serves the sample catalogue; the logic events are watched.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/placeHandling/dtpLayoutPlaceHandler.h"
#include "host/doc/LayoutHelper.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/PlaceHandlerFixture.h"
#include "tests/indesign/logicCode/LogicEventObserver.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace placetest {

inline const dtpKARNObjectRef kTrailShoe(L"P-1002", L"Product");
inline const dtpKARNObjectRef kApproachShoe(L"P-1003", L"Product");
inline const dtpKARNObjectRef kSocks(L"P-1004", L"Product");

// The product's name as a layout placed in the version shows it.
inline std::string nameTag(const std::string& product, const std::string& version) {
    return "<KARNREF A=\"A-Name\" O=\"" + product + "\" OT=\"Product\" C=\"EN\" W=\"Main\" VO=\"" + version + "\"/>";
}

class LayoutPickupFixture : public PlaceHandlerFixture {
protected:
    LayoutPickupFixture() {
        builder.Layer("Text").Layer("Images").Layer("Prices EUR").Layer("Prices GBP");
        build();
        sourceBuilder.PageSize(600, 800).Pages(3).Margins(36, 36, 36, 36).Columns(3, 12);
        sourceBuilder.Layer("Text").Layer("Images").Layer("Prices EUR").Layer("Prices GBP").Layer("Plan");
        sourceBuilder.Layer("Notes").Layer("Plan notes");
        sourceBuilder.Build();
        source = std::make_unique<dtpDocument>(new inKARNDocumentHelper(sourceBuilder.GetDocument()));
        dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
        data.noteLayer = L"Plan notes";
        dtpKARNUtils::setKARNAppDataHolder(data);

        request.init(dtpContextID(L"EN"));
        request.workspace = dtpWorkspaceID(L"Main");
        request.mountType = dtpPlaceData::SERVER_LAYOUT;
        page = pageModel(0);
    }
    ~LayoutPickupFixture() override {
        dtpCachedDoc::shutdownCache();
        pickup.reset();
        source.reset();
        LayoutHelper::CloseDocument(sourceBuilder.GetDocument());
    }

    // A frame of the layout bound to the product in the versions, the first its master.
    UIDRef productFrame(int32_t pageIndex, const PMRect& rect, const std::string& product, const std::string& layer,
                        std::set<std::wstring> versions = {L"V-BASE"}) {
        const std::string shown = "Name: " + nameTag(product, dtpKARNStringUtils::toUTF8(*versions.begin()));
        const UIDRef frame = sourceText.TextFrame(pageIndex, rect, shown, 1, PMRect(), layer);
        const dtpKARNObjectRef object(dtpKARNStringUtils::fromUTF8(product), L"Product");
        bind(frame, [&](dtpKARNPageItemDataHolder& data) {
            data.object = object;
            data.versionSet = versions;
            data.masterVersionObjectID = *versions.begin();
            data.masterVersionContext = dtpContextID(L"EN");
            data.templateContext = dtpContextID(L"EN");
        });
        return frame;
    }
    static void bind(const UIDRef& frame, const std::function<void(dtpKARNPageItemDataHolder&)>& change) {
        const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
        dtpKARNPageItemDataHolder data(item->getKARNPageItemData());
        change(data);
        item->setKARNPageItemData(data);
    }
    // Records the frames as placed for the object with the deltas, as the placement that made
    // the layout did, in a publication section when one is named.
    void record(const std::vector<UIDRef>& frames, const dtpKARNObjectRef& object, double deltaX, double deltaY,
                const std::wstring& section = L"") {
        dtpPlaceData placed;
        placed.init(dtpContextID(L"EN"));
        placed.appendItem(object);
        placed.sectionObjectID = section;
        std::vector<std::unique_ptr<dtpPageItem>> owned;
        std::vector<dtpPageItem*> items;
        for (const UIDRef& frame : frames) {
            owned.push_back(inKARNLogicUtils::createPageItem(frame));
            items.push_back(owned.back().get());
        }
        source->getDocumentHelper()->markPlacedItems(placed, items, {}, deltaX, deltaY);
    }
    static dtpKARNPageItemDataHolder dataOf(const UIDRef& frame) {
        return inKARNLogicUtils::createPageItem(frame)->getKARNPageItemData();
    }
    // Pasteboard bounds.
    static PMRect boundsOf(const UIDRef& frame) { return inKARNPageItemHelper::getLocation(frame); }

    void inVersion(const std::wstring& version) {
        request.addVersionObjectID(version);
        request.setVersionDetail(placetest::version(version));
    }
    void pickingUp(const dtpKARNObjectRef& object, const dtpLocation& at) {
        request.clearItemList();
        request.appendItem(object);
        request.setDestLocation(at);
    }
    dtpLayoutPlaceHandler& handler() {
        if (!pickup) pickup = std::make_unique<dtpLayoutPlaceHandler>(*source, *destination, request, false);
        return *pickup;
    }
    static UIDRef uidOf(const dtpPageItem& item) { return item.getPageItemHelper()->getFrameUIDRef(); }
    // The frame of the destination whose story holds the text; the null reference when none.
    UIDRef destinationFrameWith(const std::string& shown) {
        for (const auto& item : destinationItems()) {
            if (item->getPageItemTextHelper() == nullptr) continue;
            if (docfixture::StoryText(text.Story(uidOf(*item))).find(shown) != std::string::npos) return uidOf(*item);
        }
        return UIDRef::gNull;
    }
    std::size_t objectListCalls() const { return server.server->requests().forOperation("getObjectList").size(); }

    logictest::SampleServerSession server;
    docfixture::DocumentBuilder sourceBuilder;
    docfixture::TextBuilder sourceText{sourceBuilder};
    std::unique_ptr<dtpLayoutPlaceHandler> pickup;
    dtpPagePlaceData page;
};

// The events raised while it lives, with the page item each offered for pickup.
class PickupEvents {
public:
    PickupEvents()
        : fObserver([this] {
              const dtpKARNLogicEvent::Event event = dtpKARNLogicEvent::it()->getEvent();
              events.push_back(event);
              if (event != dtpKARNLogicEvent::NotifyItemPickupEvent) return;
              dtpPageItem* item = dtpKARNLogicEvent::it()->getPageItem();
              offered.push_back(item != nullptr ? item->getPageItemHelper()->getFrameUIDRef() : UIDRef::gNull);
              if (decide) decide(*item);
          }) {}
    std::vector<int> events;
    std::vector<UIDRef> offered;
    // Runs for each item offered; may set "pickupItemState".
    std::function<void(dtpPageItem&)> decide;

private:
    logictest::EventObserver fObserver;
};

}  // namespace placetest
