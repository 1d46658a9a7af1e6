// The host half of the page factory's iterators, and page items by the UID text the
// identities write.

#include "generic/dtpDocument.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemText.h"
#include "host/db/UIDRef.h"
#include "host/doc/IDocument.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemBaseTextHelper.h"
#include "indesign/logicCode/inKARNPageItemGroupIterator.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNPageItemIterator.h"
#include "indesign/logicCode/inKARNPageItemTableIterator.h"

#include <cstdint>
#include <sstream>

// The iterator needs the host's own document adapter. A null document, or one whose helper is of
// another class, makes the dynamic_cast give null, and the iterator is then built with a null
// helper instead of being refused.
std::unique_ptr<dtpPageItemIterator> dtpPageFactory::createPageItemIterator(const dtpPageItemFilter& filter,
                                                                            dtpDocument* document) {
    const auto* helper =
        document != nullptr ? dynamic_cast<const inKARNDocumentHelper*>(document->getDocumentHelper()) : nullptr;
    return std::make_unique<inKARNPageItemIterator>(filter, helper);
}

// Takes the document from the item's frame reference, so any item stands for the whole document it
// lies in. With no item or no helper the iterator is made with a null document.
std::unique_ptr<dtpPageItemIterator> dtpPageFactory::createPageItemIterator(const dtpPageItemFilter& filter,
                                                                            const dtpPageItem* item) {
    dtpPageItemHelper* helper = item != nullptr ? item->getPageItemHelper() : nullptr;
    InterfacePtr<IDocument> document;
    if (helper != nullptr) document = inKARNLogicUtils::queryDocument(helper->getFrameUIDRef());
    return std::make_unique<inKARNPageItemIterator>(filter, document.get());
}

// Picks the iterator by the kind of parent: group members for a group, anchored items for text. A
// null item, or one that is neither, gives null rather than an empty iterator, so callers must
// check the result.
std::unique_ptr<dtpPageItemIterator> dtpPageFactory::createChildIterator(const dtpPageItemFilter& filter,
                                                                         const dtpPageItem* item) {
    if (item == nullptr) return nullptr;
    dtpPageItemHelper* helper = item->getPageItemHelper();
    const UIDRef reference = helper != nullptr ? helper->getFrameUIDRef() : UIDRef::gNull;
    if (helper != nullptr && helper->isGroupItem(0)) {
        auto members = std::make_unique<inKARNPageItemGroupIterator>(filter);
        members->setParentGroup(reference);
        return members;
    }
    const auto* textItem = dynamic_cast<const dtpPageItemText*>(item);
    dtpPageItemTextHelper* textHelper = textItem != nullptr ? textItem->getPageItemTextHelper() : nullptr;
    // An item counts as text either by its own class, when it brings a text helper, or by what the
    // host says of its frame. The host is asked only when there is a helper, as the reference is
    // null otherwise.
    if (textHelper != nullptr || (helper != nullptr && inKARNPageItemHelper(reference).isTextItem())) {
        auto anchored = std::make_unique<inKARNPageItemTableIterator>(filter);
        anchored->setParentTextItem(dynamic_cast<const inKARNPageItemBaseTextHelper*>(textHelper));
        return anchored;
    }
    return nullptr;
}

// The text holds only a UID, so the document supplies the database it is looked up in; the same
// text can name another item in another document. Reading stops at the first character that is no
// digit: "12abc" gives 12.
std::unique_ptr<dtpPageItem> dtpPageFactory::getPageItem(const dtpDocument& document, const std::wstring& uidText) {
    const auto* helper = dynamic_cast<const inKARNDocumentHelper*>(document.getDocumentHelper());
    if (helper == nullptr) return nullptr;
    std::wistringstream text(uidText);
    uint32_t uid = 0;
    text >> uid;
    // A number too large for 32 bits leaves 4294967295 in uid along with the fail state; setting 0
    // keeps that from being looked up as a real UID.
    if (text.fail()) uid = 0;
    const UIDRef item(helper->getDocumentUIDRef().GetDataBase(), UID(uid));
    // A UID that names nothing is no page item; nothing to report.
    if (!item.ExistsInDB()) return nullptr;
    return inKARNLogicUtils::createPageItem(item);
}
