#pragma once

#include "tests/generic/placeHandling/PlaceTestProducts.h"

// A destination of three-column pages on the layers of the sample versions and a modular
// product template built per test on the template layers "Text", "Images" and "Prices", with
// karn-sim serving the sample catalogue; the handler places P-1001 (or another product) from
// the template at a position of the destination.

#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLocation.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPlaceData.h"
#include "generic/placeHandling/dtpModularPlaceHandler.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/generic/placeHandling/PlaceHandlerFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace placetest {

const dtpKARNObjectRef kShoe(L"P-1002", L"Product");
const dtpKARNObjectRef kTent(L"P-1011", L"Product");

// The logic events raised while it lives.
class ObservedEvents : public Observer {
public:
    ObservedEvents() { addSubject(dtpKARNLogicEvent::it()); }
    void update(Subject*) override { events.push_back(dtpKARNLogicEvent::it()->getEvent()); }
    std::vector<int> events;
};

// The handler's state open to the test.
class ModularHandler : public dtpModularPlaceHandler {
public:
    using dtpModularPlaceHandler::dtpModularPlaceHandler;
    using dtpModularPlaceHandler::adjust;
    using dtpModularPlaceHandler::applyToTemplate;
    using dtpModularPlaceHandler::copyTemplateFramesToDestination;
    using dtpModularPlaceHandler::moveItemsToNewLocation;
    dtpPagePlaceData& model() { return fPagePlaceData; }
    int templatePageCount() const { return fTemplatePageCount; }
    void setCurrentColumn(unsigned long column) { fCurrentColumn = column; }
    void checkVersionLayers(bool check) { fCheckVersionLayers = check; }
};

class ModularPlaceFixture : public PlaceHandlerFixture {
protected:
    explicit ModularPlaceFixture(int32_t pages = 2) : PlaceHandlerFixture(pages), templateTexts(templateBuilder) {
        builder.Layer("Text").Layer("Images").Layer("Prices EUR").Layer("Prices GBP");
        templateBuilder.PageSize(600, 800).Margins(36, 36, 36, 36).Columns(3, 12);
        templateBuilder.Layer("Text").Layer("Images").Layer("Prices");
    }

    // Builds the destination, then the template with its pages; frames are added to the
    // template afterwards.
    void buildDocuments(int32_t templatePages = 1, bool facingTemplate = false) {
        build();
        templateBuilder.Pages(templatePages).Facing(facingTemplate);
        rebuildTemplate();
        request.init(dtpContextID(L"EN"));
        request.workspace = dtpWorkspaceID(L"Main");
    }
    // A new empty template as the builder is set up; the handler starts afresh.
    void rebuildTemplate() {
        modular.reset();
        templateBuilder.Build();
        templateDoc = std::make_unique<dtpDocument>(new inKARNDocumentHelper(templateBuilder.GetDocument()));
    }
    // A text frame of the template with the text on the layer; the text's tags are written
    // as <KARNREF A="..."/>.
    UIDRef templateText(int32_t page, const PMRect& box, const std::string& content, const std::string& layer,
                        const std::function<void(dtpKARNPageItemDataHolder&)>& change = {}) {
        const UIDRef frame = templateTextBuilder().TextFrame(page, box, content, 1, PMRect(), layer);
        if (change) bind(frame, change);
        return frame;
    }
    static void bind(const UIDRef& frame, const std::function<void(dtpKARNPageItemDataHolder&)>& change) {
        const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
        dtpKARNPageItemDataHolder data(item->getKARNPageItemData());
        change(data);
        item->setKARNPageItemData(data);
    }
    docfixture::TextBuilder& templateTextBuilder() { return templateTexts; }
    // The tent's description becomes the sentence "Free-standing dome with two doors." that
    // many times.
    void describeTent(int sentences) {
        std::string description;
        for (int sentence = 0; sentence < sentences; ++sentence) description += "Free-standing dome with two doors. ";
        ASSERT_TRUE(server.server->state().catalogue.modify([&description](karnsim::Catalogue& c) {
            for (karnsim::AttributeValue& value : c.findObject("P-1011")->values) {
                if (value.attribute == "A-Description") value.texts = {description};
            }
        }));
    }
    // A frame that may be cut between columns and grows or shrinks with its text.
    static void splittableAndFitted(dtpKARNPageItemDataHolder& data) {
        data.setCanSplit(1);
        data.fitHeightToContent = true;
    }

    // The request places the object for the versions at the top-left of the column of the page.
    void placeAt(const dtpKARNObjectRef& object, long pageIndex, std::size_t column,
                 const std::vector<std::wstring>& versions = {L"V-BASE"}) {
        request.clearItemList();
        request.appendItem(object);
        request.versionObjectIDs.clear();
        for (const std::wstring& version : versions) request.addVersionObjectID(version);
        const dtpPagePlaceData page = pageModel(pageIndex);
        request.destLocation = dtpLocation{page.columns.at(column).left, page.columns.at(column).top};
    }
    ModularHandler& handler() {
        if (!modular) modular = std::make_unique<ModularHandler>(*templateDoc, *destination, request);
        return *modular;
    }

    // The destination's frames on the layer, top first, then left first.
    std::vector<UIDRef> framesOn(const std::wstring& layer) const {
        const dtpPageItemFilter filter = dtpPageItemFilter::withFlags(true, true, true, false, false, false, true,
                                                                      false, false, true);
        std::vector<UIDRef> frames;
        const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, destination.get());
        while (items && items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            if (item && item->getLayerName() == layer) frames.push_back(item->getPageItemHelper()->getFrameUIDRef());
        }
        std::sort(frames.begin(), frames.end(),
                  [](const UIDRef& a, const UIDRef& b) {
                      // Frames at the same height (column tops) come left to right.
                      const PMRect first = boundsOf(a), second = boundsOf(b);
                      return std::pair(first.Top(), first.Left()) < std::pair(second.Top(), second.Left());
                  });
        return frames;
    }
    static PMRect boundsOf(const UIDRef& frame) { return inKARNPageItemHelper::getLocation(frame); }

    logictest::SampleServerSession server;
    docfixture::DocumentBuilder templateBuilder;
    std::unique_ptr<dtpDocument> templateDoc;
    std::unique_ptr<ModularHandler> modular;

private:
    docfixture::TextBuilder templateTexts;
};

}  // namespace placetest
