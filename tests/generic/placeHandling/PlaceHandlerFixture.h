#pragma once

// A stand-in document of three-column pages seen twice through the real document adapter, as
// the destination and as the template of a placement, and a handler over them whose own
// placement does nothing, so that the base's column walk can be driven directly.

#include "generic/dtpDocument.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPlaceData.h"
#include "generic/placeHandling/dtpPlaceHandler.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace placetest {

// A version of the sample context and workspace that owns the layers it maps, each onto the
// document layer of the same name.
inline dtpVersionDetail version(const std::wstring& id, const std::vector<std::wstring>& layers = {}) {
    dtpVersionDetail detail;
    detail.versionID = id;
    detail.context = dtpContextID(L"EN");
    detail.workspace = dtpWorkspaceID(L"Main");
    for (const std::wstring& layer : layers)
        detail.layerMappings[layer] = dtpVersionDetail::Mapping(layer, id, detail.context, detail.workspace);
    return detail;
}

// The base with the column model and the column index open to the test.
class ProbeHandler : public dtpPlaceHandler {
public:
    using dtpPlaceHandler::dtpPlaceHandler;
    bool place() override { return true; }
    dtpPagePlaceData& model() { return fPagePlaceData; }
    void setCurrentColumn(unsigned long column) { fCurrentColumn = column; }
    int nextColumnCalls = 0;
    bool getNextColumnData() override {
        ++nextColumnCalls;
        return dtpPlaceHandler::getNextColumnData();
    }
};

class PlaceHandlerFixture : public logictest::LogicDocumentFixture {
protected:
    // Pages 600 x 800 with margins of 36 all round and three columns with gutters of 12.
    explicit PlaceHandlerFixture(int32_t pages = 2) {
        builder.PageSize(600, 800).Pages(pages).Margins(36, 36, 36, 36).Columns(3, 12);
    }
    // Builds the document and the two views of it.
    void build() {
        builder.Build();
        destination = std::make_unique<dtpDocument>(new inKARNDocumentHelper(builder.GetDocument()));
        source = std::make_unique<dtpDocument>(new inKARNDocumentHelper(builder.GetDocument()));
    }
    ProbeHandler& handler() {
        if (!probe) probe = std::make_unique<ProbeHandler>(*source, *destination, request);
        return *probe;
    }
    // A text frame on the layer whose price tag was placed with the version, so that the
    // layer carries that version.
    UIDRef versionedFrame(double top, const std::string& layer, const std::string& version) {
        const UIDRef frame = text.TextFrame(0, PMRect(40, top, 200, top + 40), "Price: 189.00", 1, PMRect(), layer);
        text.Tag(text.Story(frame), 7, 13, "KARNREF",
                 {{"A", "A-Price"}, {"O", "P-1001"}, {"OT", "Product"}, {"C", "EN"}, {"W", "Main"}, {"PV", "189.00"},
                  {"TN", "TR-EUR"}, {"VO", version}});
        return frame;
    }
    // The destination's top-level items, in iteration order.
    std::vector<std::unique_ptr<dtpPageItem>> destinationItems() const {
        const dtpPageItemFilter filter =
            dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);
        std::vector<std::unique_ptr<dtpPageItem>> items;
        const std::unique_ptr<dtpPageItemIterator> iterator =
            dtpPageFactory::createPageItemIterator(filter, destination.get());
        while (iterator && iterator->hasNext())
            if (std::unique_ptr<dtpPageItem> item = iterator->get()) items.push_back(std::move(item));
        return items;
    }
    std::vector<std::unique_ptr<dtpPageItem>> itemsOnLayer(const std::wstring& layer) const {
        std::vector<std::unique_ptr<dtpPageItem>> items;
        for (auto& item : destinationItems())
            if (item->getLayerName() == layer) items.push_back(std::move(item));
        return items;
    }
    // How many alerts so far hold the text.
    std::size_t alertsWith(const std::string& text) const {
        std::size_t count = 0;
        for (const AlertRecord& alert : alerts()) count += alert.message.find(text) != std::string::npos;
        return count;
    }
    // The column model of the page, as the adapter reads it.
    dtpPagePlaceData pageModel(long pageIndex) const {
        dtpPagePlaceData model;
        destination->getDocumentHelper()->getColumnData(model, static_cast<int>(pageIndex), false, {});
        return model;
    }

    dtpPlaceData request;
    std::unique_ptr<dtpDocument> destination;
    std::unique_ptr<dtpDocument> source;
    std::unique_ptr<ProbeHandler> probe;
};

}  // namespace placetest
