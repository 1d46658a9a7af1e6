#pragma once

// The host's adapter of a cached document: the document's reference and the file it was
// opened from. Like the document adapter it keeps no interface of the document and looks up
// what it needs in every operation.

#include "generic/dtpCachedDocHelper.h"
#include "host/core/IDFile.h"
#include "host/db/UIDRef.h"

class inKARNCachedDocHelper : public dtpCachedDocHelper {
public:
    inKARNCachedDocHelper() = default;
    // Over the document, without a file.
    explicit inKARNCachedDocHelper(const UIDRef& document) : fDocument(document) {}

    bool open(const std::wstring& path) override;
    void close(bool deleteFile) override;
    dtpDocumentHelper* getDocumentHelper() override;
    dtpDocumentHelper* openCopy() const override;
    dtpAssetDetail getBasicData() const override;
    bool isOpen() const override;
    dtpCachedDocHelper* clone() const override;
    std::wstring getFullPath(const std::wstring& folder, const std::wstring& name) const override;
    void ensureSaved(const std::wstring& path) override;

    // Opens the file as a document; on success the adapter holds the document and the file.
    bool open(const IDFile& file);

private:
    UIDRef fDocument;
    IDFile fFile;
};
