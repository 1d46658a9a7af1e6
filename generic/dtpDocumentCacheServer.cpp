// What the document cache tells the server and takes over from it: the versions it holds,
// the documents it can serve during refresh suppression, and the assets that come back.

#include "generic/dtpDocumentCache.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpAssetDetail.h"
#include "generic/dtpCachedDocHelper.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"

#include <vector>

// getObjectDetailWithCache and getMountSettings tidy the cache, collect the basic data of its
// entries with heldVersions and send that list along with the request. handleAssetDetail turns an
// asset into an open document of the one shared cache. getCachedDocHelper works from the entry
// list alone, without a server call.
DTP_LOG_AS_PART_OF("dtpDocumentCache.cpp");

namespace {

const char* const kCategory = "dtpCachedDoc";

// The basic data of every held document with a version, of the one mode when given.
std::vector<dtpAssetDetail> heldVersions(const std::list<DocumentCache::CachedDocument>& entries,
                                         const DocumentCache::OpenMode* mode) {
    std::vector<dtpAssetDetail> held;
    for (const DocumentCache::CachedDocument& entry : entries) {
        if (entry.helper == nullptr || (mode != nullptr && entry.mode != *mode)) continue;
        dtpAssetDetail basic = entry.helper->getBasicData();
        // An entry without an object version gives the server nothing to compare, so it is left
        // out of the list.
        if (basic.objectVersion.empty()) continue;
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "dtpCached cache contains %s\n",
                             dtpKARNStringUtils::toUTF8(basic.toString()).c_str());
        held.push_back(std::move(basic));
    }
    return held;
}

}  // namespace

dtpCachedDocHelper* DocumentCache::getCachedDocHelper(const dtpObjectDetailRequest& request, OpenMode mode) {
    // suppressID is empty in an entry by default, so without this return an empty current ID would
    // match entries that belong to no suppression.
    if (refreshSuppressProcessID().empty()) return nullptr;
    std::scoped_lock lock(mutex());
    const std::wstring& suppressID = refreshSuppressProcessID();
    for (CachedDocument& entry : fCache) {
        // A document closed behind the cache's back cannot be asked; the next tidy drops it.
        if (entry.suppressID != suppressID || entry.mode != mode || entry.helper == nullptr ||
            !entry.helper->isOpen()) {
            continue;
        }
        const dtpAssetDetail basic = entry.helper->getBasicData();
        if (basic.objectVersion.empty() || basic.object != request.objectRef) continue;
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "getCachedDocHelper suppressing %ls\n",
                             basic.toString().c_str());
        // The use is counted before the lock goes, because a tidy may close an entry that has no
        // users.
        ++entry.refCount;
        return entry.helper;
    }
    return nullptr;
}

dtpObjectDetail DocumentCache::getObjectDetailWithCache(const dtpObjectDetailRequest& request, OpenMode mode) {
    // Held until the server has answered, so no other thread that takes this mutex can change the
    // entries meanwhile.
    std::scoped_lock lock(mutex());
    tidyCache();
    const std::vector<dtpAssetDetail> held = heldVersions(fCache, &mode);
    // Without a selector the default-template flag goes out as false.
    const dtpObjectDetailSelector* root = request.setGetObjectDetails();
    return dtpObjectRetrievalInterface::it()->getObjectDetail(request, held,
                                                              root != nullptr && root->getDefaultTemplate);
}

dtpMount::Response DocumentCache::getMountSettings(const dtpMount::Request& request) {
    std::scoped_lock lock(mutex());
    tidyCache();
    const std::vector<dtpAssetDetail> held = heldVersions(fCache, nullptr);
    return dtpObjectRetrievalInterface::it()->getMountSettings(request, held, false);
}

dtpCachedDocHelper* DocumentCache::handleAssetDetail(const dtpKARNObjectRef& ref, const dtpAssetDetail& asset,
                                                     OpenMode mode) {
    DocumentCache& cache = it();
    if (asset.content.empty()) return cache.find(asset, mode);
    // Order matters: the old document leaves the cache before the new content is opened, since
    // open could otherwise hand back the document that is already there. The last argument of open
    // sets closeOnFlush, so a flush closes the new document and deletes its file.
    cache.remove(asset, mode);
    const std::wstring path = dtpKARNAssetUtils::getTemplateDetail(asset, ref);
    return cache.open(mode, path, true, true);
}
