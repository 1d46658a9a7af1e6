/*
 * Keeps opened documents in one list, most recently used first, so that a repeated request gets
 * the document already open. Opening or finding counts a reference and hands out a pointer the
 * cache still owns; the caller gives it back with release, which leaves the document cached.
 * Tidying, done on each open, find and release, drops entries whose document is no longer open and
 * evicts unused ones from the back. A serial number per entry tells apart entries whose helpers
 * had the same address at different times.
 */
#include "generic/dtpDocumentCache.h"

#include "generic/dtpAssetDetail.h"
#include "generic/dtpCachedDocHelper.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"

#include <cstdint>
#include <memory>
#include "generic/dtpProcessSingleton.h"

namespace {

const char* const kCategory = "dtpCachedDoc";
const char* const kEntryCategory = "CachedDocument";
const char* const kDumpCategory = "dumpDocInfo";

// Recursive because locked methods call each other: opening by name calls find and the other open,
// and tidying may call dumpDocInfo, each locking again.
std::recursive_mutex sDocCacheMutex;
std::wstring sRefreshSuppressProcessID;

bool isOpen(const DocumentCache::CachedDocument& entry) {
    return entry.helper != nullptr && entry.helper->isOpen();
}

// The entry has left the list already: closing the document cannot disturb the list.
void closeAndForget(const DocumentCache::CachedDocument& entry, bool deleteFile) {
    if (isOpen(entry)) entry.helper->close(deleteFile);
    delete entry.helper;
}

}  // namespace

DocumentCache::~DocumentCache() {
    // No lock: at process exit the mutex may already be gone, and nobody else is left.
    for (const CachedDocument& entry : fCache) delete entry.helper;
    fCache.clear();
    fCacheSize = 0;
}

DocumentCache& DocumentCache::it() { return dtpProcessSingleton<DocumentCache>::get(); }

namespace {
// The suppression belongs to the process that asked for it, not to the cache's entries.
const dtpProcessReset::Registration kResetRefreshSuppression([] {
    const std::lock_guard lock(sDocCacheMutex);
    sRefreshSuppressProcessID.clear();
});
}  // namespace

std::recursive_mutex& DocumentCache::mutex() { return sDocCacheMutex; }

// Hands out the shared variable itself; its value is copied into entries when they are made or
// found by asset.
std::wstring& DocumentCache::refreshSuppressProcessID() { return sRefreshSuppressProcessID; }

// Takes no lock, so the caller must hold the mutex. It erases entries, so it must not run while a
// caller is iterating over the list. The first pass drops entries that are not open, whatever
// their reference count; the second enforces the size limit.
void DocumentCache::tidyCache() {
    fCacheSize = static_cast<std::int64_t>(dtpKARNUtils::getKARNAppDataHolder(false).cacheSize);

    for (auto entry = fCache.end(); entry != fCache.begin();) {
        --entry;
        if (entry->refCount < 0) dumpDocInfo(L"tidyCache");
        if (isOpen(*entry)) continue;
        if (entry->refCount > 0) {
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "Document gone away but was still in use");
        }
        // Deleting the adapter never closes a document.
        delete entry->helper;
        // erase returns the entry behind the erased one, which was already visited, so the next
        // decrement lands on the one in front of it.
        entry = fCache.erase(entry);
    }

    // Unsigned, so that a negative size never evicts.
    if (fCache.size() < static_cast<std::uint64_t>(fCacheSize)) return;
    // With a limit of 3, five entries give an excess of 2 and three give 0. Opening tidies before
    // it adds, so the list can stand one above the limit until the next tidy.
    int excess = dtpKARNUtils::asInt(fCache.size()) - dtpKARNUtils::asInt(static_cast<std::uint64_t>(fCacheSize));

    for (auto entry = fCache.end(); excess > 0 && entry != fCache.begin();) {
        --entry;
        // Skipped entries do not lower the excess, so the cache stays above its limit when too few
        // entries are free to go.
        if (entry->refCount > 0 || entry->scriptManaged) continue;
        const CachedDocument evicted = *entry;
        entry = fCache.erase(entry);
        closeAndForget(evicted, evicted.closeOnFlush);
        --excess;
    }
}

// Reference counts are not consulted, so pointers handed out earlier are invalid afterwards. The
// list is swapped out first, so a close that calls back into the cache meets an empty list instead
// of the one being walked. At shutdown no document is closed; only the adapters are deleted.
void DocumentCache::flush(bool shutdown) {
    std::scoped_lock lock(sDocCacheMutex);
    std::list<CachedDocument> entries;
    entries.swap(fCache);
    for (const CachedDocument& entry : entries) {
        if (!shutdown && entry.closeOnFlush && isOpen(entry)) entry.helper->close(true);
        delete entry.helper;
    }
}

void DocumentCache::dumpDocInfo(std::wstring label) {
    std::scoped_lock lock(sDocCacheMutex);
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kDumpCategory, "%ls Document Cache fCacheSize=%d fCache.size()=%d",
                         label.c_str(), static_cast<int>(fCacheSize), dtpKARNUtils::asInt(fCache.size()));
    for (const CachedDocument& entry : fCache) {
        if (isOpen(entry)) {
            const std::wstring name = entry.helper->getBasicData().name;
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kDumpCategory,
                                 "%ls Document Cache contains \"%ls\" refCount: %d", label.c_str(), name.c_str(),
                                 entry.refCount);
        } else {
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kDumpCategory,
                                 "%ls Document Cache contains gone item \"%x\" refCount: %d", label.c_str(),
                                 static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(entry.helper)),
                                 entry.refCount);
        }
    }
}

// Gives the entry a fresh serial and the current suppression ID, but leaves the reference count
// and the insertion into the list to the caller.
DocumentCache::CachedDocument DocumentCache::makeEntry(dtpCachedDocHelper* helper, OpenMode mode, bool closeOnFlush) {
    CachedDocument entry;
    entry.helper = helper;
    entry.suppressID = sRefreshSuppressProcessID;
    entry.closeOnFlush = closeOnFlush;
    entry.mode = mode;
    entry.serial = ++fLastSerial;
    if (dtpLog::it().isOn(dtpLogLevels::Debug, kEntryCategory)) {
        // The document helper is made for the log text only and belongs to this block, hence the
        // unique_ptr.
        const std::unique_ptr<dtpDocumentHelper> document(helper->getDocumentHelper());
        const std::wstring name = document ? document->getDocumentName() : std::wstring();
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kEntryCategory, "Created for \"%ls\" mode: %d", name.c_str(),
                             static_cast<int>(mode));
    }
    return entry;
}

void DocumentCache::moveToFront(std::list<CachedDocument>::iterator entry) {
    // splice relinks the node without copying it, so iterators and references to the entry stay
    // valid.
    if (entry != fCache.begin()) fCache.splice(fCache.begin(), fCache, entry);
}

dtpCachedDocHelper* DocumentCache::open(OpenMode mode, const std::wstring& path, bool ensureSaved, bool closeOnFlush) {
    std::scoped_lock lock(sDocCacheMutex);
    tidyCache();
    std::unique_ptr<dtpCachedDocHelper> helper(dtpCachedDocHelper::Factory::createCachedDocHelper());
    if (!helper || !helper->open(path)) return nullptr;
    if (ensureSaved) helper->ensureSaved(path);
    CachedDocument entry = makeEntry(helper.get(), mode, closeOnFlush);
    entry.refCount = 1;
    // The unique_ptr lets go only after the list holds the pointer, so a failure before that still
    // frees the helper.
    fCache.push_front(entry);
    return helper.release();
}

// The lock is held from the search to the opening, so no other thread can add the same name in
// between. A hit keeps the mode and closeOnFlush it was opened with.
dtpCachedDocHelper* DocumentCache::open(OpenMode mode, const std::wstring& folder, const std::wstring& name,
                                        bool closeOnFlush) {
    std::scoped_lock lock(sDocCacheMutex);
    tidyCache();
    if (dtpCachedDocHelper* found = find(name)) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory,
                             "Document %ls already open. Returning doc from cache.", name.c_str());
        return found;
    }
    std::wstring fullPath;
    {
        // This helper only builds the path and is gone before the document is opened with another
        // one.
        const std::unique_ptr<dtpCachedDocHelper> pathMaker(dtpCachedDocHelper::Factory::createCachedDocHelper());
        if (!pathMaker) return nullptr;
        fullPath = pathMaker->getFullPath(folder, name);
    }
    return open(mode, fullPath, false, closeOnFlush);
}

dtpCachedDocHelper* DocumentCache::find(const std::wstring& name) {
    std::scoped_lock lock(sDocCacheMutex);
    tidyCache();
    for (auto entry = fCache.begin(); entry != fCache.end(); ++entry) {
        // isOpen must be tested first, since it also guards against a null helper before the name
        // is read.
        if (!isOpen(*entry) || entry->helper->getBasicData().name != name) continue;
        ++entry->refCount;
        dtpCachedDocHelper* helper = entry->helper;
        moveToFront(entry);
        return helper;
    }
    return nullptr;
}

dtpCachedDocHelper* DocumentCache::find(const dtpAssetDetail& asset, OpenMode mode) {
    // A local document opened earlier has no server object either; it is no match for an
    // asset that names none.
    if (asset.object.empty()) return nullptr;
    std::scoped_lock lock(sDocCacheMutex);
    tidyCache();
    for (auto entry = fCache.begin(); entry != fCache.end(); ++entry) {
        // The mode is part of the match, so one server object can have separate entries for
        // different modes.
        if (entry->mode != mode || !isOpen(*entry) || entry->helper->getBasicData().object != asset.object) continue;
        ++entry->refCount;
        entry->suppressID = sRefreshSuppressProcessID;
        dtpCachedDocHelper* helper = entry->helper;
        moveToFront(entry);
        return helper;
    }
    return nullptr;
}

// Takes out the first match only, whatever its reference count. The document is closed in either
// case; closeOnFlush just decides the deleteFile argument.
void DocumentCache::remove(const dtpAssetDetail& asset, OpenMode mode) {
    std::scoped_lock lock(sDocCacheMutex);
    for (auto entry = fCache.begin(); entry != fCache.end(); ++entry) {
        // A document closed behind the cache's back cannot be asked; the next tidy drops it.
        if (entry->mode != mode || !isOpen(*entry) || entry->helper->getBasicData().object != asset.object) continue;
        const CachedDocument removed = *entry;
        fCache.erase(entry);
        closeAndForget(removed, removed.closeOnFlush);
        return;
    }
}

// A count going from 1 to 0 makes the entry evictable, not closed; one going below 0 is logged.
// Tidying waits until the loop is over because it may erase entries.
void DocumentCache::release(const dtpCachedDocHelper* helper) {
    std::scoped_lock lock(sDocCacheMutex);
    for (CachedDocument& entry : fCache) {
        if (entry.helper != helper) continue;
        if (--entry.refCount < 0) dumpDocInfo(L"release");
    }
    tidyCache();
}

// The serial makes a late release harmless to a newer entry whose helper got the same address: the
// pointer matches, the serial does not.
void DocumentCache::release(const dtpCachedDocHelper* helper, std::uint64_t serial) {
    std::scoped_lock lock(sDocCacheMutex);
    for (CachedDocument& entry : fCache) {
        if (entry.helper != helper || entry.serial != serial) continue;
        if (--entry.refCount < 0) dumpDocInfo(L"release");
    }
    tidyCache();
}

std::uint64_t DocumentCache::serialOf(const dtpCachedDocHelper* helper) {
    std::scoped_lock lock(sDocCacheMutex);
    for (const CachedDocument& entry : fCache) {
        if (entry.helper == helper) return entry.serial;
    }
    // 0 stands for a helper that is not in the cache.
    return 0;
}

// The mark protects the entry from eviction by size only; tidying still drops it once its document
// is no longer open, and remove and flush ignore the mark.
void DocumentCache::setScriptManaged(const dtpCachedDocHelper* helper, std::uint64_t serial) {
    std::scoped_lock lock(sDocCacheMutex);
    for (CachedDocument& entry : fCache) {
        if (entry.helper == helper && entry.serial == serial) {
            entry.scriptManaged = true;
            return;
        }
    }
}

// Compares the pointer without following it, so it can be asked about a helper that has already
// been deleted.
bool DocumentCache::holds(const dtpCachedDocHelper* helper, std::uint64_t serial) {
    std::scoped_lock lock(sDocCacheMutex);
    for (const CachedDocument& entry : fCache) {
        if (entry.helper == helper && entry.serial == serial) return true;
    }
    return false;
}
