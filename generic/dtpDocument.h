#pragma once

// The host-independent document. It owns its host adapter, made by its creator, and reaches
// the host only through it.

#include "generic/dtpBaseClass.h"

#include <memory>

class dtpDocumentHelper;

class dtpDocument : public dtpBaseClass {
public:
    // Takes the adapter; null is allowed.
    explicit dtpDocument(dtpDocumentHelper* helper);
    ~dtpDocument() override;
    dtpDocument(const dtpDocument&) = delete;
    dtpDocument& operator=(const dtpDocument&) = delete;

    // Closes the document through its adapter, then lets the adapter go; nothing without one.
    void close(bool deleteFile);

    dtpDocumentHelper* getDocumentHelper() const { return fHelper.get(); }

private:
    std::unique_ptr<dtpDocumentHelper> fHelper;
};
