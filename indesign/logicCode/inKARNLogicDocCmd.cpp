#include "indesign/logicCode/inKARNLogicDocCmd.h"

#include "generic/dtpLogFrontEnds.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/IDocument.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"

namespace {

UIDRef documentOf(const IPMUnknown& carrier) {
    InterfacePtr<IDocument> document(&carrier, IID_IDOCUMENT);
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, "createDocument", "doc");
        return UIDRef();
    }
    return GetUIDRef(document.get());
}

}  // namespace

std::unique_ptr<dtpDocument> inKARNLogicDocCmd::createDocument() {
    const UIDRef document = documentOf(*this);
    if (document.IsNull()) return nullptr;
    return std::make_unique<dtpDocument>(new inKARNDocumentHelper(document));
}

std::unique_ptr<const dtpDocument> inKARNLogicDocCmd::createDocument() const {
    const UIDRef document = documentOf(*this);
    if (document.IsNull()) return nullptr;
    return std::make_unique<const dtpDocument>(new inKARNDocumentHelper(document));
}

inKARNLogicDocCmd::WaitCursor::WaitCursor(bool) {}

inKARNLogicDocCmd::WaitCursor::~WaitCursor() {}
