// The host half of the page factory's documents: each comes with a new document adapter over
// the host document's root.

#include "generic/dtpDocument.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "host/core/PMString.h"
#include "host/doc/LayoutHelper.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

// The item's frame reference leads to its document; an item without a helper passes the null
// reference on, so it ends in the same null result as a frame without a document, while a null
// item is asserted first. Each call makes a new adapter, even for the same document.
std::unique_ptr<dtpDocument> dtpPageFactory::getDocument(const dtpPageItem* item) {
    if (item == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pPageItem");
        return nullptr;
    }
    dtpPageItemHelper* helper = item->getPageItemHelper();
    const UIDRef document = inKARNLogicUtils::getDocumentUIDRef(helper != nullptr ? helper->getFrameUIDRef() : UIDRef::gNull);
    if (document.IsNull()) return nullptr;
    return std::make_unique<dtpDocument>(new inKARNDocumentHelper(document));
}

// Returns null when the host can't open the file, so the caller must check the result before using
// it. The layout window is asked for in a separate step, and only after the null check; with
// withoutUserInterface set, the document stays without one.
std::unique_ptr<dtpDocument> dtpPageFactory::openDocument(const std::wstring& path, bool withoutUserInterface) {
    const IDFile file = inKARNCompatUtils::pathToIDFile(inKARNStringUtils::toPMString(path));
    const UIDRef document = inKARNDocumentHelper::openDocumentFile(
        file, kOpenDefault, withoutUserInterface ? kOpenWithoutUI : kOpenWithFullUI, __func__);
    if (document.IsNull()) return nullptr;
    if (!withoutUserInterface) LayoutHelper::OpenLayoutWindow(document);
    return std::make_unique<dtpDocument>(new inKARNDocumentHelper(document));
}
