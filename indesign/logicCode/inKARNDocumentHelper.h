#pragma once

// The host's document adapter: only the document's reference (its database and the UID of
// its root). It does not keep the document open; every operation looks up what it needs.

#include "generic/dtpDocumentHelper.h"
#include "host/db/UIDRef.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/OpenFileCmdData.h"

#include <cstdint>

class inKARNDocumentHelper : public dtpDocumentHelper {
public:
    // The null reference stands for no document.
    explicit inKARNDocumentHelper(const UIDRef& document) : fDocument(document) {}

    dtpDocumentHelper* clone() const override;
    void closeDocument(bool deleteFile) override;
    const dtpKARNDocDataHolder& getKARNDocData() const override;
    void setKARNDocData(const dtpKARNDocDataHolder& holder) override;
    std::wstring getDocumentName() const override;
    void saveDocument() const override;
    bool saveDocumentAs(const std::wstring& path, bool inDocumentsFolder) const override;
    std::vector<unsigned char> getDocumentData() const override;
    void recomposeDocument() const override;
    void openWindow() const override;
    void relinkDocument(const std::map<std::wstring, std::wstring>& plans,
                        const std::map<std::wstring, std::wstring>& sections) override;
    bool open(const std::wstring& path, bool withoutWindow) override;
    dtpDocumentHelper* openCopy() const override;
    bool isValid() const override;
    bool adoptOpenDocument(const std::wstring& path) override;

    // Closes the document in the host's close mode; with deleteFile its file goes once the
    // close has finished.
    virtual void closeDocument(IDocFileHandler::CloseCmdMode mode, bool deleteFile);

    const UIDRef& getDocumentUIDRef() const { return fDocument; }

    // Runs the host's open-document command on the file; the one document it opened, or the
    // null reference. A command or data that cannot be had is asserted under the caller's
    // name; a failing command is reported.
    static UIDRef openDocumentFile(const IDFile& file, OpenOption option, int32_t uiFlags, const char* caller);

private:
    UIDRef fDocument;
};
