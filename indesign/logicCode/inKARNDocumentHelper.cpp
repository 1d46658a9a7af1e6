#include "indesign/logicCode/inKARNDocumentHelper.h"

#include "generic/dtpKARNDocDataHolder.h"

// Binding and lifecycle come next; until then the adapter answers with neutral results.

bool inKARNDocumentHelper::isValid() const {
    return fDocument.GetDataBase() != UIDRef::gNull.GetDataBase() || fDocument.GetUID() != UIDRef::gNull.GetUID();
}

dtpDocumentHelper* inKARNDocumentHelper::clone() const {
    return new inKARNDocumentHelper(fDocument);
}

void inKARNDocumentHelper::closeDocument(bool deleteFile) {
    closeDocument(IDocFileHandler::kProcess, deleteFile);
}

void inKARNDocumentHelper::closeDocument(IDocFileHandler::CloseCmdMode, bool) {}

const dtpKARNDocDataHolder& inKARNDocumentHelper::getKARNDocData() const {
    static const dtpKARNDocDataHolder empty;
    return empty;
}

void inKARNDocumentHelper::setKARNDocData(const dtpKARNDocDataHolder&) {}
std::wstring inKARNDocumentHelper::getDocumentName() const { return {}; }
void inKARNDocumentHelper::saveDocument() const {}
bool inKARNDocumentHelper::saveDocumentAs(const std::wstring&, bool) const { return false; }
std::vector<unsigned char> inKARNDocumentHelper::getDocumentData() const { return {}; }
void inKARNDocumentHelper::recomposeDocument() const {}
void inKARNDocumentHelper::openWindow() const {}
void inKARNDocumentHelper::relinkDocument(const std::map<std::wstring, std::wstring>&,
                                          const std::map<std::wstring, std::wstring>&) {}
bool inKARNDocumentHelper::open(const std::wstring&, bool) { return false; }
dtpDocumentHelper* inKARNDocumentHelper::openCopy() const { return nullptr; }
bool inKARNDocumentHelper::adoptOpenDocument(const std::wstring&) { return false; }
