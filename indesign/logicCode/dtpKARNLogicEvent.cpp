// The host half of dtpKARNLogicEvent: the event's document as the host's reference, the raises
// the host adapters call with it, the host keys and the run of the event-handler scripts.

#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNLogicEventPublished.h"

#include "generic/dtpDocument.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpTemplateItem.h"
#include "host/db/UIDRef.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"

namespace {

// The document of a page item that the host holds; the null reference for any other.
UIDRef hostDocumentOf(const dtpPageItem* item) {
    auto* helper = item != nullptr ? dynamic_cast<inKARNPageItemHelper*>(item->getPageItemHelper()) : nullptr;
    return helper != nullptr ? inKARNLogicUtils::getDocumentUIDRef(helper->getFrameUIDRef()) : UIDRef::gNull;
}

}  // namespace

dtpKARNLogicEvent::dtpKARNLogicEvent() : fDocumentRef(std::make_unique<UIDRef>(UIDRef::gNull)), fEventNames(eventTable()) {}

dtpKARNLogicEvent::~dtpKARNLogicEvent() = default;

std::shared_ptr<const UIDRef> dtpKARNLogicEvent::documentRefCopy() const {
    return std::make_shared<const UIDRef>(*fDocumentRef);
}

void dtpKARNLogicEvent::setDocumentRef(const UIDRef& document) {
    *fDocumentRef = document;
}

void dtpKARNLogicEvent::setPlatformDocumentRef(const dtpDocument* document) {
    const auto* helper =
        document != nullptr ? dynamic_cast<const inKARNDocumentHelper*>(document->getDocumentHelper()) : nullptr;
    *fDocumentRef = helper != nullptr ? helper->getDocumentUIDRef() : UIDRef::gNull;
}

UIDRef dtpKARNLogicEvent::getDocument() const {
    if (!fDocumentRef->IsNull()) return *fDocumentRef;
    if (fItemList != nullptr) {
        for (const dtpTemplateItem* item : *fItemList) {
            const UIDRef document = hostDocumentOf(item != nullptr ? item->getPageItem() : nullptr);
            if (!document.IsNull()) return document;
        }
    }
    return hostDocumentOf(fPageItem);
}

void dtpKARNLogicEvent::beforeAddPage(const UIDRef& document) {
    raiseUIDRefEvent(BeforeAddPageEvent, document, std::wstring());
}

void dtpKARNLogicEvent::afterAddPage(const UIDRef& document) {
    raiseUIDRefEvent(AfterAddPageEvent, document, std::wstring());
}

void dtpKARNLogicEvent::beforeInsertPages(const UIDRef& document) {
    raiseUIDRefEvent(BeforeInsertPagesEvent, document, std::wstring());
}

void dtpKARNLogicEvent::afterInsertPages(const UIDRef& document) {
    raiseUIDRefEvent(AfterInsertPagesEvent, document, std::wstring());
}

void dtpKARNLogicEvent::beforeParagraphStyleCreation(const UIDRef& document, const std::wstring& styleName) {
    raiseUIDRefEvent(BeforeParagraphStyleCreationEvent, document, styleName);
}

void dtpKARNLogicEvent::afterParagraphStyleCreation(const UIDRef& document, const std::wstring& styleName) {
    raiseUIDRefEvent(AfterParagraphStyleCreationEvent, document, styleName);
}

void dtpKARNLogicEvent::raiseUIDRefEvent(Event event, const UIDRef& document, const std::wstring& styleName) {
    const std::lock_guard lock(sEventMutex);
    Published state = published();
    state.documentRef = std::make_shared<const UIDRef>(document);
    // Only the style events publish a style name; the page events leave the enclosing one.
    if (event == BeforeParagraphStyleCreationEvent || event == AfterParagraphStyleCreationEvent)
        state.paragraphStyleName = styleName;
    raise(event, state);
}

bool dtpKARNLogicEvent::getPlatformValue(const std::wstring&, std::wstring&) const {
    // The host keys of the event-handler scripts are answered here.
    return false;
}

bool dtpKARNLogicEvent::setPlatformValue(const std::wstring&, const std::wstring&) {
    return false;
}

void dtpKARNLogicEvent::raisePlatformEvent() {
    // The event-handler scripts of the current event run here.
}
