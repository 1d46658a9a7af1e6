/*
 * Answers page lookups from a map and fills a missing entry through the document helper; without a
 * helper, the default-constructed model is stored and returned from then on.
 */
#include "generic/placeHandling/dtpModularPlaceHandlerDocPageInfoCache.h"

#include "generic/dtpDocumentHelper.h"

dtpModularPlaceHandler::DocPageInfoCache::DocPageInfoCache(dtpDocumentHelper* helper) : fDocument(helper) {}

const dtpPagePlaceData* dtpModularPlaceHandler::DocPageInfoCache::getPageInfo(int pageIndex) {
    const auto found = fPages.find(pageIndex);
    if (found != fPages.end()) return &found->second;
    dtpPagePlaceData model;
    if (dtpDocumentHelper* helper = fDocument.getDocumentHelper()) helper->getBasicPagePlaceData(model, pageIndex);
    // Map nodes stay put, so pointers handed out earlier survive later inserts.
    return &fPages.emplace(pageIndex, std::move(model)).first->second;
}
