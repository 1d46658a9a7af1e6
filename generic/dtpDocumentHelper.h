#pragma once

// The host adapter of one document, owned by the dtpDocument that stands for it. The
// host-independent code reaches a document's host only through it. The operations keep their
// order; operations are added at their places.

#include "generic/dtpBaseClass.h"
#include "generic/dtpLocation.h"

#include <map>
#include <string>
#include <vector>

class dtpKARNDocDataHolder;

class dtpDocumentHelper : public dtpBaseClass {
public:
    // A new adapter over the same document, owned by the caller.
    virtual dtpDocumentHelper* clone() const = 0;
    // Closes the document; with deleteFile its file is deleted once the close has finished.
    virtual void closeDocument(bool deleteFile) = 0;

    // The holder the document's data keeps; an empty holder when the document has none.
    virtual const dtpKARNDocDataHolder& getKARNDocData() const = 0;
    // Stores the holder on the document through the set-document-data command.
    virtual void setKARNDocData(const dtpKARNDocDataHolder& holder) = 0;
    // The document's name in composed form; empty without a document.
    virtual std::wstring getDocumentName() const = 0;
    // Saves the document to its file; an error when it was never saved.
    virtual void saveDocument() const = 0;
    // Saves the document under a path, or under a name in the documents folder.
    virtual bool saveDocumentAs(const std::wstring& path, bool inDocumentsFolder) const = 0;
    // The bytes of the document's file.
    virtual std::vector<unsigned char> getDocumentData() const = 0;

    virtual void recomposeDocument() const = 0;

    virtual void openWindow() const = 0;

    // Replaces old plan and section identifiers by new ones in the place tags and page marks.
    virtual void relinkDocument(const std::map<std::wstring, std::wstring>& plans,
                                const std::map<std::wstring, std::wstring>& sections) = 0;
    // Opens a document file and binds the adapter to it.
    virtual bool open(const std::wstring& path, bool withoutWindow) = 0;

    // A copy of the saved document, opened; null when it was never saved.
    virtual dtpDocumentHelper* openCopy() const = 0;

    // Hosts that need these supply their own.
    virtual void refreshAllLayers() const {}
    virtual void adjustLocationSpread(const dtpLocation&, long) const {}
    // True when the adapter refers to a document.
    virtual bool isValid() const = 0;
    // Binds the adapter to the already open document of that file.
    virtual bool adoptOpenDocument(const std::wstring& path) = 0;
};
