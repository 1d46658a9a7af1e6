#pragma once

// The host adapter of one document kept open in the document cache: it opens a local file
// as a document, tells whether the document is still open, closes it unless a window shows
// it, hands out adapters and copies of it, describes it for the cache's freshness test and
// makes sure it has been saved. The cache makes each adapter through the factory and owns
// it. The operations keep their order.

#include "generic/dtpBaseClass.h"

#include <string>

class dtpAssetDetail;
class dtpDocumentHelper;

class dtpCachedDocHelper : public dtpBaseClass {
public:
    // Opens the file as a document and binds the adapter to it.
    virtual bool open(const std::wstring& path) = 0;
    // Closes the document unless a window still shows it; with deleteFile its file is
    // deleted once the close has finished.
    virtual void close(bool deleteFile) = 0;
    // A new document adapter over the cached document, owned by the caller; null without one.
    virtual dtpDocumentHelper* getDocumentHelper() = 0;
    // A new open document that is a copy of the cached one, owned by the caller; or null.
    virtual dtpDocumentHelper* openCopy() const = 0;
    // The cached document's name, server object and version; nothing else is filled.
    virtual dtpAssetDetail getBasicData() const = 0;
    // Whether the document is among the host's open documents.
    virtual bool isOpen() const = 0;
    // A new adapter over the same document, owned by the caller.
    virtual dtpCachedDocHelper* clone() const = 0;
    // The path of the name inside the folder.
    virtual std::wstring getFullPath(const std::wstring& folder, const std::wstring& name) const = 0;
    // Saves a never-saved document under the path, replacing a file there.
    virtual void ensureSaved(const std::wstring& path) = 0;

    class Factory {
    public:
        Factory() = delete;
        // A new adapter over no document, owned by the caller. Defined by the host half.
        static dtpCachedDocHelper* createCachedDocHelper();
    };
};
