// Price variants: a product template mounted for a plan variant may hold a price location
// frame. The plan cell names a price template; its frames take the place of that frame, once
// per price variant of the mount variant, each on layers named after the price variant, so
// that every price version of the page sits on its own layers. The variant's slug frames
// (frames showing the variant information) are copied onto each new price layer so that the
// price layers say which price variant they carry.

#include "generic/placeHandling/dtpVariantFlatPlanHandler.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpAttribID.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPlaceData.h"
#include "generic/placeHandling/dtpModularPlaceHandler.h"

#include <algorithm>

DTP_LOG_AS_PART_OF("dtpVariantFlatPlanHandler.cpp");

namespace {

bool isPriceLocationFrame(const dtpPageItem* item) {
    return item->getKARNPageItemData().frameType == dtpKARNPageItemDataHolder::PRICE_LOCATION;
}

// A text frame showing the variant information.
bool showsVariantInfo(const dtpPageItem& item) {
    dtpPageItemTextHelper* text = item.getPageItemTextHelper();
    if (text == nullptr) return false;
    const std::unique_ptr<dtpKARNTextIterator> tags = dtpPageFactory::createKARNTextIterator(text);
    if (!tags) return false;
    const dtpAttribID variantInfo = dtpAttribID::Factory::createVariantInfo();
    while (tags->next() != dtpKARNTextIterator::NothingFound)
        if (dtpAttribID(*tags).compare(variantInfo) == 0) return true;
    return false;
}

}  // namespace

void dtpVariantFlatPlanHandler::openPriceTemplate(const dtpPlaceData* request) {
    if (request == nullptr || request->priceTemplateRef.empty()) {
        fPriceTemplateDoc.reset();
        return;
    }
    // The variant's context chooses the template's language; a request without versions
    // takes the empty variant, as one whose version is not a variant of the plan does.
    dtpPagePlan::Variant variant;
    if (!request->versionObjectIDs.empty()) {
        const auto found = fVariants.find(request->versionObjectIDs.front());
        if (found != fVariants.end()) variant = found->second;
    }
    dtpCachedDoc* opened = dtpCachedDoc::Factory::open(variant.context, dtpDBInterface::getMainWorkspaceID(),
                                                       request->priceTemplateRef, dtpCachedDoc::Factory::TEMPLATE);
    if (opened != fPriceTemplateDoc.get()) fPriceTemplateDoc.reset(opened);
}

void dtpVariantFlatPlanHandler::adaptCopiedItems(dtpPlaceHandler& handler, std::vector<dtpPageItem*>& copiedItems) {
    if (!fPriceTemplateDoc) return;
    const auto priceFrame = std::find_if(copiedItems.begin(), copiedItems.end(), isPriceLocationFrame);
    if (priceFrame == copiedItems.end()) return;

    dtpLocation location;
    double right = 0, bottom = 0;
    (*priceFrame)->getLocation(location.x, location.y, right, bottom, true, false);
    (*priceFrame)->destroy();
    delete *priceFrame;
    copiedItems.erase(priceFrame);

    dtpDocument& destination = *handler.getTargetDoc();
    for (const dtpPagePlan::Variant& variant : fPagePlan->variants) {
        if (variant.versionObjectID != fMountVariantID) continue;
        std::vector<std::wstring> priceIDs;
        std::map<std::wstring, const dtpPagePlan::Variant*> priceVariants;
        for (const dtpPagePlan::Variant& price : variant.priceVariants) {
            priceIDs.push_back(price.versionObjectID);
            priceVariants.emplace(price.versionObjectID, &price);
        }
        dtpVersionDetailList versions = dtpVersionInterface::it()->getMapping(priceIDs);
        for (dtpVersionDetail& version : versions) {
            if (!version.layerMappings.empty()) {
                dtpLogMessage::error(__FILE__, __LINE__, __func__, "Price variant %ls has layer mapping\n",
                                     version.versionID.c_str());
                continue;
            }
            const std::vector<std::wstring> mountLayers = getMountLayers();
            std::set<std::wstring> layers(mountLayers.begin(), mountLayers.end());
            if (mountLayers.empty() && fPriceTemplateDoc->getDocumentHelper() != nullptr)
                layers = fPriceTemplateDoc->getDocumentHelper()->getLayers(false);
            const auto price = priceVariants.find(version.versionID);
            const std::wstring priceName = price == priceVariants.end() ? std::wstring() : getVariantName(*price->second);
            addSlugToPriceLayers(handler, version.addMappings(layers, priceName + LAYER_SUFFIX, false));
        }

        dtpPlaceData request;
        request.destLocation = location;
        std::vector<dtpPageItem*> copies;
        {
            dtpModularPlaceHandler priceHandler(*fPriceTemplateDoc, destination, request);
            // The copy lands on the page of the price location frame, not on the first page.
            priceHandler.initPlaceColumnData();
            bool mismatch = false;
            priceHandler.copyTemplateFramesToDestination(copies, versions, mismatch, true);
        }
        if (copies.empty())
            dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNNoPriceTemplateDataMountedKey",
                                 dtpLog::Error);
        destination.markPlacedItems(request, copies, versions);
        copiedItems.insert(copiedItems.end(), copies.begin(), copies.end());
    }
}

void dtpVariantFlatPlanHandler::addSlugToPriceLayers(
    dtpPlaceHandler& handler, const std::map<std::wstring, dtpVersionDetail::Mapping>& mappings) const {
    const int page = static_cast<int>(handler.getPagePlaceData().pageIndex);
    dtpDocument& destination = *handler.getTargetDoc();
    dtpDocumentHelper* helper = destination.getDocumentHelper();
    if (helper == nullptr) return;
    const std::wstring name = getMountVariantName();
    const std::map<std::wstring, std::set<std::wstring>> usage = destination.getLayerVersionUsage(page);
    const std::set<std::wstring> docLayers = helper->getLayers(false);
    const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, false, false, false, true, false, false, false);

    for (const auto& [templateLayer, mapping] : mappings) {
        const std::wstring& priceLayer = mapping.documentLayer;
        // A price layer that already has content on this page has its slugs.
        const auto used = usage.find(priceLayer);
        if (used != usage.end() && !used->second.empty()) continue;
        if (!docLayers.count(priceLayer)) helper->createLayer(priceLayer);

        const std::wstring slugLayer = name + LAYER_SUFFIX + templateLayer;
        std::set<dtpPageItem*> slugs;
        const std::unique_ptr<dtpPageItemIterator> iterator = helper->createPageItemIteratorForNthPage(filter, page);
        while (iterator && iterator->hasNext()) {
            std::unique_ptr<dtpPageItem> item = iterator->get();
            if (item && item->getLayerName() == slugLayer && showsVariantInfo(*item)) slugs.insert(item.release());
        }
        if (slugs.empty()) continue;

        std::vector<dtpPageItem*> copies;
        helper->copyToDestination(page, 0, 0, slugs, helper, {{slugLayer, {priceLayer}}}, copies);
        pubTemplateItemsCopied(destination, copies);
        dtpLayerMap priceVersion;
        priceVersion[priceLayer] = LayerVersionDetails(mapping.ownerVersionID, dtpContextID(), dtpWorkspaceID());
        for (auto copy = copies.rbegin(); copy != copies.rend(); ++copy) {
            (*copy)->layerAction(priceVersion, false, false, dtpPageItem::kKeepMatchingValues, true);
            delete *copy;
        }
        dtpPlaceHandler::releasePageItemSet(slugs);
    }
}
