#pragma once

// A galley document built in the test beside the flat-plan destination: galley frames in
// which the runs of several products' tagged text follow one another, and keyletter items
// placed for a product. The pickup mounter of one galley cell runs over them for the hiking
// boot in the base edition; karn-sim serves the sample catalogue and logs its requests.

#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpPageTemplateFrameData.h"
#include "generic/placeHandling/dtpFlatPlanHandlerGalleyHandler.h"
#include "generic/placeHandling/dtpFlatPlanHandlerGalleyPickup.h"
#include "host/doc/LayoutHelper.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/generic/placeHandling/FlatPlanFixture.h"
#include "tools/karn-sim/Server.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace galleytest {

inline const dtpKARNObjectRef kTrailShoe(L"P-1002", L"Product");
inline const std::string kBootName = "Ridge GTX hiking boot";
inline const std::string kTrailShoeName = "Summit Lite trail shoe";

// A tag of the product's attribute as the galley shows it; no product gives a tag without
// object.
inline std::string tag(const std::string& attribute, const std::string& product = "P-1001") {
    const std::string object = product.empty() ? "" : " O=\"" + product + "\" OT=\"Product\"";
    return "<KARNREF A=\"" + attribute + "\"" + object + " C=\"EN\" W=\"Main\" VO=\"V-BASE\"/>";
}

// The mounter with what its scan found open to the test.
class ProbePickup : public dtpFlatPlanHandler::GalleyPickupHandler {
public:
    using dtpFlatPlanHandler::GalleyPickupHandler::GalleyPickupHandler;
    using dtpFlatPlanHandler::GalleyPickupHandler::fGalleyRanges;
    using dtpFlatPlanHandler::GalleyPickupHandler::fKeyletterValue;
    using dtpFlatPlanHandler::GalleyPickupHandler::fPickupItems;
};

class GalleyPickupFixture : public flatplantest::FlatPlanFixture {
protected:
    GalleyPickupFixture() {
        buildDestination();
        galleyBuilder.PageSize(600, 800).Pages(1).Margins(36, 36, 36, 36).Columns(3, 12);
        galleyBuilder.Layer("Text").Layer("Images").Layer("Prices EUR").Layer("Prices GBP");
        galleyBuilder.Build();
        galley = std::make_unique<dtpDocument>(new inKARNDocumentHelper(galleyBuilder.GetDocument()));
        templateBuilder.PageSize(600, 800).Pages(1).Layer("Text");
        templateBuilder.Build();

        request.init(dtpContextID(L"EN"));
        request.workspace = dtpWorkspaceID(L"Main");
        request.addVersionObjectID(L"V-BASE");
        request.mountType = dtpPlaceData::SERVER_LAYOUT;
        request.appendItem(flatplantest::kBoot);
        const dtpPagePlaceData page = pageModel(0);
        request.setDestLocation(dtpLocation{page.left, page.top});
    }
    ~GalleyPickupFixture() override {
        pickup.reset();
        cell.reset();
        galley.reset();
        dtpCachedDoc::shutdownCache();
        LayoutHelper::CloseDocument(galleyBuilder.GetDocument());
        LayoutHelper::CloseDocument(templateBuilder.GetDocument());
    }

    // A galley frame of the base edition on the layer, at page coordinates.
    UIDRef galleyFrame(const std::string& layer, const std::string& content, const PMRect& rect) {
        const UIDRef frame = galleyText.TextFrame(0, rect, content, 1, PMRect(), layer);
        bind(frame, dtpKARNPageItemDataHolder::GALLEY_TEXT_FRAME);
        return frame;
    }
    // A keyletter frame of the galley placed for the product.
    UIDRef keyletterItem(const PMRect& rect, const dtpKARNObjectRef& product, const std::string& layer = "Text") {
        const UIDRef frame = galleyText.TextFrame(0, rect, "?", 1, PMRect(), layer);
        bind(frame, dtpKARNPageItemDataHolder::KEY_LETTER);
        placedFor({frame}, product);
        return frame;
    }
    // Records the galley items as placed for the product.
    void placedFor(const std::vector<UIDRef>& items, const dtpKARNObjectRef& product) {
        dtpPlaceData placed;
        placed.init(dtpContextID(L"EN"));
        placed.appendItem(product);
        std::vector<std::unique_ptr<dtpPageItem>> owned;
        std::vector<dtpPageItem*> pointers;
        for (const UIDRef& item : items) {
            owned.push_back(inKARNLogicUtils::createPageItem(item));
            pointers.push_back(owned.back().get());
        }
        galley->getDocumentHelper()->markPlacedItems(placed, pointers, {}, 0, 0);
    }
    static void bind(const UIDRef& frame, dtpKARNPageItemDataHolder::FrameType type) {
        const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
        dtpKARNPageItemDataHolder data(item->getKARNPageItemData());
        data.frameType = type;
        data.versionSet = {L"V-BASE"};
        data.masterVersionObjectID = L"V-BASE";
        data.masterVersionContext = dtpContextID(L"EN");
        item->setKARNPageItemData(data);
    }
    // The page template's keyletter frame showing the letter, as a node of its frame tree.
    dtpPageTemplateFrameData keyletterNode(const std::string& letter) {
        docfixture::TextBuilder templateText(templateBuilder);
        const UIDRef frame = templateText.TextFrame(0, PMRect(500, 36, 540, 60), letter, 1, PMRect(), "Text");
        bind(frame, dtpKARNPageItemDataHolder::KEY_LETTER);
        dtpPageTemplateFrameData node = flatplantest::templateFrame(0, 0, 10, 10, 3, 1);
        node.pageItem = dtpPageFactory::getPageItemIDData(*inKARNLogicUtils::createPageItem(frame));
        return node;
    }

    // The cell handler and the mounter for the request's object.
    ProbePickup& mounter() {
        if (!cell) {
            cellPage = plannedPage(L"1 Galley");
            cell = std::make_unique<FlatPlanGalleyHandler>(*destination, pageTemplate, nullptr, cellPage, 0, request);
        }
        if (!pickup) pickup = std::make_unique<ProbePickup>(*galley, *cell, request);
        return *pickup;
    }
    // A fresh mounter for the next object, as the cell handler makes one per mount object.
    ProbePickup& mounterFor(const dtpKARNObjectRef& object) {
        pickup.reset();
        request.clearItemList();
        request.appendItem(object);
        return mounter();
    }

    // The text of the galley story between the positions.
    static std::string runText(const dtpPageItemIDData& frame, long start, long end) {
        const std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(frame, -1);
        return dtpKARNStringUtils::toUTF8(
            item->getPageItemTextHelper()->getText(static_cast<int>(start), static_cast<int>(end), false));
    }
    static long storyEnd(const dtpPageItemIDData& frame) {
        const std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(frame, -1);
        long start = 0, frameEnd = 0, end = 0;
        item->getPageItemTextHelper()->getTextRange(start, frameEnd, end);
        return end;
    }
    static dtpPageItemIDData identityOf(const UIDRef& item) {
        return dtpPageFactory::getPageItemIDData(*inKARNLogicUtils::createPageItem(item));
    }
    std::string storyOf(const dtpPageItem& item) {
        return docfixture::StoryText(text.Story(item.getPageItemHelper()->getFrameUIDRef()));
    }
    std::size_t objectListCalls() const { return server.server->requests().forOperation("getObjectList").size(); }

    docfixture::DocumentBuilder galleyBuilder;
    docfixture::TextBuilder galleyText{galleyBuilder};
    docfixture::DocumentBuilder templateBuilder;
    std::unique_ptr<dtpDocument> galley;
    dtpPageTemplateFrameData pageTemplate;
    dtpObjectDetail cellPage;
    std::unique_ptr<FlatPlanGalleyHandler> cell;
    std::unique_ptr<ProbePickup> pickup;
};

}  // namespace galleytest
