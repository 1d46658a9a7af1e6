#pragma once

// The one registry of documents the logic plug-in opened from files: templates and documents
// downloaded from the server and local template files. It hands a document that is already
// open to the next user instead of opening it again, tells the server which versions it holds
// so that unchanged content need not travel again, keeps at most the preferred number of
// documents that nobody uses, and closes what it opened.
//
// Every non-null adapter that open, find, getCachedDocHelper or handleAssetDetail returns
// stands for one use, which the caller gives back with release (normally by wrapping it in a
// dtpCachedDoc). Each entry carries a serial number of its own: a wrapper keeps it, so that a
// wrapper whose entry has since left the cache never touches a later entry whose adapter
// happens to lie at the same address.
//
// Host main thread only. The members take the recursive mutex themselves; tidyCache and
// handleAssetDetail expect their caller to hold it.

#include "generic/dtpCachedDoc.h"
#include "generic/dbInterface/dtpMount.h"

#include <cstdint>
#include <list>
#include <mutex>
#include <string>

class dtpAssetDetail;
class dtpCachedDocHelper;
class dtpKARNObjectRef;
class dtpObjectDetail;
class dtpObjectDetailRequest;

class DocumentCache {
public:
    using OpenMode = dtpCachedDoc::Factory::OpenMode;

    struct CachedDocument {
        // Owned by the cache.
        dtpCachedDocHelper* helper = nullptr;
        // Current users; may become negative after too many releases.
        std::int32_t refCount = 0;
        // The refresh-suppression ID current when the entry was made or last found by asset.
        std::wstring suppressID;
        // Opened from a file the cache wrote itself: a flush closes it and deletes the file.
        bool closeOnFlush = false;
        OpenMode mode{};
        // Handed to a script: never evicted for size.
        bool scriptManaged = false;
        // Never 0 and never reused.
        std::uint64_t serial = 0;
    };

    DocumentCache() = default;
    // Lets every adapter go without closing any document.
    ~DocumentCache();
    DocumentCache(const DocumentCache&) = delete;
    DocumentCache& operator=(const DocumentCache&) = delete;

    static DocumentCache& it();
    static std::recursive_mutex& mutex();
    // Empty while no refresh suppression is active.
    static std::wstring& refreshSuppressProcessID();

    // Drops entries whose document has gone, then closes the least recently used idle ones
    // beyond the preferred size.
    void tidyCache();
    // With shutdown the adapters go and nothing is closed; otherwise downloaded documents
    // are closed and their files deleted. The cache is empty afterwards.
    void flush(bool shutdown);
    void dumpDocInfo(std::wstring label);

    dtpCachedDocHelper* open(OpenMode mode, const std::wstring& path, bool ensureSaved, bool closeOnFlush);
    // A local template: the open document of that name, else the file of the name in the folder.
    dtpCachedDocHelper* open(OpenMode mode, const std::wstring& folder, const std::wstring& name, bool closeOnFlush);
    dtpCachedDocHelper* find(const std::wstring& name);
    dtpCachedDocHelper* find(const dtpAssetDetail& asset, OpenMode mode);
    // Closes the document of the asset's object in the mode and forgets it, used or not.
    void remove(const dtpAssetDetail& asset, OpenMode mode);
    // Gives back one use of every entry of the adapter; then tidies.
    void release(const dtpCachedDocHelper* helper);
    // Gives back one use of the entry with the serial number, when it is still the adapter's.
    void release(const dtpCachedDocHelper* helper, std::uint64_t serial);
    // During refresh suppression, an entry of the request's object in the mode made or found
    // under the current suppression ID, with one more use; otherwise null.
    dtpCachedDocHelper* getCachedDocHelper(const dtpObjectDetailRequest& request, OpenMode mode);
    // The server's answer to the request, which lists the versions held in the mode.
    dtpObjectDetail getObjectDetailWithCache(const dtpObjectDetailRequest& request, OpenMode mode);
    // The server's answer to the request, which lists the versions of every entry.
    dtpMount::Response getMountSettings(const dtpMount::Request& request);
    // An asset without content: the held document of its object; with content: the content
    // replaces the held document. The caller holds the mutex and has tidied.
    static dtpCachedDocHelper* handleAssetDetail(const dtpKARNObjectRef& ref, const dtpAssetDetail& asset,
                                                 OpenMode mode);

    // The serial number of the first entry of the adapter; 0 when none holds it.
    std::uint64_t serialOf(const dtpCachedDocHelper* helper);
    // Marks the entry of the adapter and serial number as script-managed.
    void setScriptManaged(const dtpCachedDocHelper* helper, std::uint64_t serial);
    // Whether an entry of the adapter with that serial number is still in the cache.
    bool holds(const dtpCachedDocHelper* helper, std::uint64_t serial);

    std::int64_t cacheSize() const { return fCacheSize; }
    // Until the next tidy reads the preference again.
    void resetSize() { fCacheSize = 0; }
    const std::list<CachedDocument>& entries() const { return fCache; }

private:
    CachedDocument makeEntry(dtpCachedDocHelper* helper, OpenMode mode, bool closeOnFlush);
    void moveToFront(std::list<CachedDocument>::iterator entry);

    std::int64_t fCacheSize = 0;
    std::list<CachedDocument> fCache;
    std::uint64_t fLastSerial = 0;
};
