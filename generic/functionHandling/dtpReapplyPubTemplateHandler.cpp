/*
 * Replaces the furniture of a document with new copies from its publication template. A first walk
 * over the document collects versions, one place record per page and the identities of the old
 * furniture; the versions then lead to the template. After the old furniture is deleted, template
 * items are copied page by page and resolved to the section recorded for that page. The collected
 * state lives in the fields of one shared instance and is overwritten by each run, so the steps
 * must follow the order in perform.
 */
#include "generic/functionHandling/dtpReapplyPubTemplateHandler.h"

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpMount.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpProcessSingleton.h"
#include "generic/placeHandling/dtpPlaceHandler.h"

#include <memory>

namespace {

constexpr const char* kCategory = "dtpReapplyPubTemplateHandler";

// Every item of the document's own spreads, group members and table frames once each.
const dtpPageItemFilter& sourceFilter() {
    // Built on first use and shared by the walk over the document and the one over the template
    // pages, so both select items by the same flags.
    static const dtpPageItemFilter filter =
        dtpPageItemFilter::withFlags(true, true, true, true, true, false, true, false, false, false);
    return filter;
}

// The record of the item higher on the page wins, the one further left of two at one height.
bool isAbove(const dtpKARNPlaceDataHolder& candidate, const dtpKARNPlaceDataHolder& stored) {
    // An empty section marks a page that has no record yet. Otherwise, with a stored item at y 100
    // and x 50, a candidate at y 100 and x 20 wins and one at y 120 loses.
    if (stored.sectionID.empty()) return true;
    return stored.y > candidate.y || (stored.y == candidate.y && stored.x > candidate.x);
}

}  // namespace

dtpReapplyPubTemplateHandler* dtpReapplyPubTemplateHandler::it() {
    return &dtpProcessSingleton<dtpReapplyPubTemplateHandler>::get();
}

std::wstring dtpReapplyPubTemplateHandler::perform(dtpDocument& document) {
    dtpDocumentHelper* helper = document.getDocumentHelper();
    if (helper == nullptr) return L"Destination document not setup correctly";
    storeSourceDocInfo(document);

    // The set has already removed duplicates, so each version is asked for once even if many items
    // carry it.
    fVersionDetails = dtpVersionInterface::it()->getMapping(
        std::vector<std::wstring>(fVersionObjects.begin(), fVersionObjects.end()));
    // The first version chooses the template, its context and the place data.
    if (fVersionDetails.empty() || fVersionDetails.front().versionID.empty()) return L"No version found on document";
    const dtpVersionDetail& first = fVersionDetails.front();
    fPlaceData.init(first);

    // The template has to stay open until copyTemplatePages returns, because that works on a plain
    // pointer to its helper.
    const std::unique_ptr<dtpCachedDoc> pubTemplate(dtpCachedDoc::Factory::openPublicationTemplateFromVersion(
        first.context, dtpDBInterface::getMainWorkspaceID(),
        dtpKARNObjectRef::Factory::createVersionObjectRef(first.versionID)));
    if (!pubTemplate || pubTemplate->getDocumentHelper() == nullptr) return L"Error opening Publication Template";

    deleteFurniture();
    copyTemplatePages(document, pubTemplate->getDocumentHelper());
    return L"OK";
}

// Relies on fPageRecords having one entry per page, so the number of pages must not change after
// storeSourceDocInfo.
void dtpReapplyPubTemplateHandler::copyTemplatePages(dtpDocument& document, dtpDocumentHelper* templateDoc) {
    dtpDocumentHelper* helper = document.getDocumentHelper();
    const auto [leftSpread, rightSpread] = getPubTemplateSpreads(fVersionDetails.front(), templateDoc);
    const int leftPage = templateDoc->getPageIndex(leftSpread, true, false);
    const int rightPage = templateDoc->getPageIndex(rightSpread, false, false);
    const std::map<std::wstring, std::set<std::wstring>> layers =
        createTemplateToDocLayerMap(templateDoc, fVersionDetails);

    const int pages = helper->getNumPages();
    for (int page = 0; page < pages; ++page) {
        // The page number decides, not the index: if the first page, index 0, is numbered 12, it
        // gets the left template page.
        const int templatePage = helper->getPageNumber(page) % 2 != 0 ? rightPage : leftPage;
        std::set<dtpPageItem*> items = getItemsOnPage(templateDoc, templatePage);
        removeContinuationNotes(items, false);
        std::vector<dtpPageItem*> copies;
        templateDoc->copyToDestination(page, 0, 0, items, helper, layers, copies);
        // The template items are released once they are copied; the same set then collects the
        // copies for the section step.
        dtpPlaceHandler::releasePageItemSet(items);
        for (dtpPageItem* copy : copies) {
            dtpKARNPageItemDataHolder data(copy->getKARNPageItemData());
            // Marking untyped copies as furniture lets the next run find and delete them. Without
            // it they would remain and a second copy would be laid over them. Copies that already
            // have a frame type keep it.
            if (data.frameType == dtpKARNPageItemDataHolder::NO_FRAME_TYPE) {
                data.frameType = dtpKARNPageItemDataHolder::FURNITURE;
                copy->setKARNPageItemData(data);
            }
            items.insert(copy);
        }
        const dtpKARNObjectRef section =
            dtpKARNObjectRef::Factory::createPublicationSection(fPageRecords[static_cast<std::size_t>(page)].sectionID);
        dtpPlaceHandler::resolveToSection(items, fPlaceData, section, fVersionDetails);
        dtpPlaceHandler::releasePageItemSet(items);
    }
}

void dtpReapplyPubTemplateHandler::storeSourceDocInfo(dtpDocument& document) {
    fVersionObjects.clear();
    fFurniture.clear();
    dtpDocumentHelper* helper = document.getDocumentHelper();
    const int pages = helper != nullptr ? helper->getNumPages() : 0;
    // Starts each page with an empty record; a page without a placed item that has a section keeps
    // it.
    fPageRecords.assign(static_cast<std::size_t>(pages), dtpKARNPlaceDataHolder());

    const std::unique_ptr<dtpPageItemIterator> items =
        helper != nullptr ? dtpPageFactory::createPageItemIterator(sourceFilter(), &document) : nullptr;
    while (items && items->hasNext()) {
        const std::unique_ptr<dtpPageItem> item = items->get();
        if (!item) continue;
        const dtpKARNPlaceDataHolder record = item->getPlaceDataHolder();
        // An item without a page gets -1 and gives no place record, but its versions and its
        // furniture identity are still collected.
        const int page = item->getPageItemHelper() != nullptr ? item->getPageItemHelper()->getPageIndex() : -1;
        if (!record.sectionID.empty() && page >= 0 && page < pages) {
            dtpKARNPlaceDataHolder& stored = fPageRecords[static_cast<std::size_t>(page)];
            if (isAbove(record, stored)) stored = record;
        }
        const dtpKARNPageItemDataHolder& data = item->getKARNPageItemData();
        fVersionObjects.insert(data.versionSet.begin(), data.versionSet.end());
        if (data.frameType == dtpKARNPageItemDataHolder::FURNITURE) {
            // Only the identity is kept, since the item object ends with this pass of the loop and
            // the deletion follows after the template has been opened.
            fFurniture.push_back(dtpPageFactory::getPageItemIDData(*item));
        }
    }
}

void dtpReapplyPubTemplateHandler::deleteFurniture() {
    for (const dtpPageItemIDData& identity : fFurniture) {
        // A member of a furniture group went with its group.
        if (!dtpPageFactory::exists(identity)) continue;
        if (const std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(identity, -1)) item->destroy();
    }
    fFurniture.clear();
}

// Asks for the mount settings with the record of the first page; a document without pages uses an
// empty record.
std::pair<int, int> dtpReapplyPubTemplateHandler::getPubTemplateSpreads(const dtpVersionDetail& version,
                                                                        dtpDocumentHelper* templateDoc) {
    const dtpKARNPlaceDataHolder firstPage = fPageRecords.empty() ? dtpKARNPlaceDataHolder() : fPageRecords.front();
    dtpMount::Request request;
    request.object = firstPage.object;
    request.nthInSection = static_cast<int>(firstPage.sectionIndex);
    request.version = version;
    request.section = dtpKARNObjectRef::Factory::createPublicationSection(firstPage.sectionID);
    dtpMount::Response response;
    dtpCachedDoc::Factory::openMountSettings(request, version.context, response);
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "dtpMount %ls,\n         %ls\n",
                         request.toString().c_str(), response.toString().c_str());

    const int spreads = templateDoc->getNumSpreads();
    // Of four spreads, 4 stays 4, while 0 and 5 become 1, so a missing or outdated number still
    // leads to a page.
    const auto inRange = [spreads](int spread) { return spread < 1 || spread > spreads ? 1 : spread; };
    return {inRange(response.leftSpread), inRange(response.rightSpread)};
}

// Starts from the mapping given by the versions and extends it. The targets are gathered
// completely before the second loop, so the order of the template layers does not affect the
// result.
std::map<std::wstring, std::set<std::wstring>> dtpReapplyPubTemplateHandler::createTemplateToDocLayerMap(
    dtpDocumentHelper* templateDoc, const dtpVersionDetailList& versions) {
    const std::set<std::wstring> templateLayers = templateDoc->getLayers(false);
    std::map<std::wstring, std::set<std::wstring>> layers = versions.getTemplateToDocLayerMapping(templateLayers);
    std::set<std::wstring> documentLayers;
    for (const auto& [templateLayer, targets] : layers) documentLayers.insert(targets.begin(), targets.end());
    // A template layer named like a mapping target is copied to that layer as well.
    for (const std::wstring& templateLayer : templateLayers) {
        // If "Text" maps to "Text_EN" and "Pictures" maps to "Text", then "Text" is itself a
        // target and its items go to both "Text_EN" and "Text". A layer that had no mapping gets
        // its entry here.
        if (documentLayers.count(templateLayer) != 0) layers[templateLayer].insert(templateLayer);
    }
    return layers;
}

std::set<dtpPageItem*> dtpReapplyPubTemplateHandler::getItemsOnPage(dtpDocumentHelper* document, int pageIndex) {
    return dtpPlaceHandler::getItemsOnPage(document, pageIndex, sourceFilter());
}

// The flag of the caller is ignored; false is passed on in every case.
void dtpReapplyPubTemplateHandler::removeContinuationNotes(std::set<dtpPageItem*>& items, bool) {
    dtpPlaceHandler::removeContinuationNotes(items, false);
}
