#include "generic/dtpDocument.h"

#include "generic/dtpDocumentHelper.h"

dtpDocument::dtpDocument(dtpDocumentHelper* helper) : fHelper(helper) {}

dtpDocument::~dtpDocument() = default;

void dtpDocument::close(bool deleteFile) {
    if (!fHelper) return;
    fHelper->closeDocument(deleteFile);
    fHelper.reset();
}
