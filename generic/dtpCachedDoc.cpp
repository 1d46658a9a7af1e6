#include "generic/dtpCachedDoc.h"

#include "generic/dtpCachedDocHelper.h"
#include "generic/dtpDocumentCache.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNUtils.h"

#include <mutex>

dtpCachedDoc::dtpCachedDoc(dtpCachedDocHelper* helper, std::uint64_t serial)
    : dtpDocument(helper != nullptr ? helper->getDocumentHelper() : nullptr),
      cachedDocHelper(helper),
      fEntrySerial(serial) {}

dtpCachedDoc::~dtpCachedDoc() {
    // The serial number keeps a wrapper whose entry has gone from a later entry whose
    // adapter lies at the same address; the release may close the document at once.
    DocumentCache::it().release(cachedDocHelper, fEntrySerial);
}

dtpCachedDoc* dtpCachedDoc::Factory::getCachedDoc(dtpCachedDocHelper* helper) {
    return new dtpCachedDoc(helper, DocumentCache::it().serialOf(helper));
}

dtpDocument dtpCachedDoc::openCopy() const {
    dtpDocumentHelper* document = getDocumentHelper();
    if (document == nullptr) return dtpDocument(nullptr);
    // An entry that has left the cache took its adapter with it: the document adapter copies.
    if (cachedDocHelper != nullptr && DocumentCache::it().holds(cachedDocHelper, fEntrySerial)) {
        return dtpDocument(cachedDocHelper->openCopy());
    }
    return dtpDocument(document->openCopy());
}

void dtpCachedDoc::setScriptManaged() { DocumentCache::it().setScriptManaged(cachedDocHelper, fEntrySerial); }

dtpCachedDoc::RefreshSuppress::RefreshSuppress(const std::wstring& processID) {
    DocumentCache::refreshSuppressProcessID() = processID;
    DocumentCache::it().dumpDocInfo(L"setSuppress");
}

dtpCachedDoc::RefreshSuppress::~RefreshSuppress() {
    DocumentCache::refreshSuppressProcessID().clear();
    DocumentCache::it().dumpDocInfo(L"removeSuppress");
}

void dtpCachedDoc::startup() { dtpKARNUtils::startup(); }

void dtpCachedDoc::flushCache() { DocumentCache::it().flush(false); }

void dtpCachedDoc::shutdownCache() {
    DocumentCache& cache = DocumentCache::it();
    std::scoped_lock lock(DocumentCache::mutex());
    cache.flush(true);
    cache.resetSize();
}
