// The host half of dtpKARNLogicEvent: the event's document as the host's reference, the raises
// the host adapters call with it, and the run of the event-handler scripts.

#include "generic/dtpKARNLogicEvent.h"

#include "host/db/UIDRef.h"

dtpKARNLogicEvent::dtpKARNLogicEvent() : fDocumentRef(std::make_unique<UIDRef>(UIDRef::gNull)), fEventNames(eventTable()) {}

dtpKARNLogicEvent::~dtpKARNLogicEvent() = default;

UIDRef dtpKARNLogicEvent::getDocument() const {
    return *fDocumentRef;
}

void dtpKARNLogicEvent::beforeAddPage(const UIDRef& document) {
    raiseAddPageEvent(BeforeAddPageEvent, document);
}

void dtpKARNLogicEvent::afterAddPage(const UIDRef& document) {
    raiseAddPageEvent(AfterAddPageEvent, document);
}

void dtpKARNLogicEvent::beforeInsertPages(const UIDRef& document) {
    raiseInsertPagesEvent(BeforeInsertPagesEvent, document);
}

void dtpKARNLogicEvent::afterInsertPages(const UIDRef& document) {
    raiseInsertPagesEvent(AfterInsertPagesEvent, document);
}

void dtpKARNLogicEvent::beforeParagraphStyleCreation(const UIDRef& document, const std::wstring& styleName) {
    raiseParagraphStyleEvent(BeforeParagraphStyleCreationEvent, document, styleName);
}

void dtpKARNLogicEvent::afterParagraphStyleCreation(const UIDRef& document, const std::wstring& styleName) {
    raiseParagraphStyleEvent(AfterParagraphStyleCreationEvent, document, styleName);
}

void dtpKARNLogicEvent::raiseAddPageEvent(Event event, const UIDRef& document) {
    const std::lock_guard lock(sEventMutex);
    // A page may be made while another event is being handled: that event keeps its document.
    const UIDRef previous = *fDocumentRef;
    *fDocumentRef = document;
    tell(event);
    *fDocumentRef = previous;
}

void dtpKARNLogicEvent::raiseInsertPagesEvent(Event event, const UIDRef& document) {
    const std::lock_guard lock(sEventMutex);
    *fDocumentRef = document;
    tell(event);
    *fDocumentRef = UIDRef::gNull;
}

void dtpKARNLogicEvent::raiseParagraphStyleEvent(Event event, const UIDRef& document, const std::wstring& styleName) {
    const std::lock_guard lock(sEventMutex);
    *fDocumentRef = document;
    fParagraphStyleName = styleName;
    tell(event);
    *fDocumentRef = UIDRef::gNull;
    fParagraphStyleName.clear();
}

void dtpKARNLogicEvent::raisePlatformEvent() {
    // The event-handler scripts of the current event run here.
}
