// The host half of dtpKARNLogicEvent: the event's document as the host's reference, the raises
// the host adapters call with it, the host keys and the run of the event-handler scripts.

#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNLogicEventPublished.h"

#include "generic/dtpDocument.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpTemplateItem.h"
#include "host/db/Database.h"
#include "host/db/UIDRef.h"
#include "host/session/Application.h"
#include "host/session/ISession.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/logicCode/dtpKARNLogicEventScripts.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"

#include <algorithm>

namespace {

// The document of a page item that the host holds; the null reference for any other.
UIDRef hostDocumentOf(const dtpPageItem* item) {
    // A null item and an item whose helper is of another kind both end in a null helper, so
    // callers may pass either without checking first.
    auto* helper = item != nullptr ? dynamic_cast<inKARNPageItemHelper*>(item->getPageItemHelper()) : nullptr;
    return helper != nullptr ? inKARNLogicUtils::getDocumentUIDRef(helper->getFrameUIDRef()) : UIDRef::gNull;
}

}  // namespace

// The reference starts as the null one, which getDocument reads as "none set" and answers by
// searching the items.
dtpKARNLogicEvent::dtpKARNLogicEvent() : fDocumentRef(std::make_unique<UIDRef>(UIDRef::gNull)), fEventNames(eventTable()) {}

// Defined here because destroying the held UIDRef needs its complete type.
dtpKARNLogicEvent::~dtpKARNLogicEvent() = default;

// The setters overwrite the held UIDRef in place, so a caller gets a copy of its own that a later
// change of document cannot alter.
std::shared_ptr<const UIDRef> dtpKARNLogicEvent::documentRefCopy() const {
    return std::make_shared<const UIDRef>(*fDocumentRef);
}

void dtpKARNLogicEvent::setDocumentRef(const UIDRef& document) {
    *fDocumentRef = document;
}

// A null document, or one without the host's helper, resets the reference to null, so no earlier
// document stays behind.
void dtpKARNLogicEvent::setPlatformDocumentRef(const dtpDocument* document) {
    const auto* helper =
        document != nullptr ? dynamic_cast<const inKARNDocumentHelper*>(document->getDocumentHelper()) : nullptr;
    *fDocumentRef = helper != nullptr ? helper->getDocumentUIDRef() : UIDRef::gNull;
}

// The reference set explicitly wins; after it comes the first listed item that has a host
// document, and last the single page item. The result is null when none of them gives one.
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

// Each call must be matched by one leaveRaisingDocument. An entry is pushed even when there is no
// session or no open document, so that the matching leave removes this raise's entry and not that
// of an enclosing raise.
void dtpKARNLogicEvent::enterRaisingDocument() {
    // The raiser may work on more documents than the event names (a template it copies
    // from, say): every document open when the raise begins, the event's among them, is in
    // use. Those a handler opens itself are not.
    std::vector<std::uint64_t> inUse;
    ISession* session = inKARNCompatUtils::getCurrentISession();
    if (Application* application = session != nullptr ? session->GetApplication() : nullptr) {
        // Serials are kept instead of pointers because a handler may close a document during the
        // raise; a stale number can still be compared without touching the closed database.
        for (const Database* open : application->GetDocuments()) inUse.push_back(open->GetSerial());
    }
    fRaisingDocuments.push_back(std::move(inUse));
}

void dtpKARNLogicEvent::leaveRaisingDocument() {
    // Popping an empty vector is undefined behaviour, so a leave without an entry does nothing.
    if (!fRaisingDocuments.empty()) fRaisingDocuments.pop_back();
}

bool dtpKARNLogicEvent::isRaisingOn(const dtpDocument& document) const {
    const auto* helper = dynamic_cast<const inKARNDocumentHelper*>(document.getDocumentHelper());
    const Database* database = helper != nullptr ? helper->getDocumentUIDRef().GetDataBase() : nullptr;
    if (database == nullptr) return false;
    // Enclosing raises count too, not just the innermost. If the outer raise began with serials 3
    // and 5 and its handler opened 8 before raising again, the inner entry holds 3, 5 and 8:
    // document 8 counts as in use until the inner raise leaves, 3 and 5 until the outer one does.
    for (const std::vector<std::uint64_t>& inUse : fRaisingDocuments) {
        if (std::find(inUse.begin(), inUse.end(), database->GetSerial()) != inUse.end()) return true;
    }
    return false;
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

// The lock is held until raise returns, so the published state is copied, changed and raised under
// one lock.
void dtpKARNLogicEvent::raiseUIDRefEvent(Event event, const UIDRef& document, const std::wstring& styleName) {
    const std::lock_guard lock(sEventMutex);
    Published state = published();
    // A new object is made and the published one left untouched, so whoever shares the earlier
    // reference keeps seeing its own document.
    state.documentRef = std::make_shared<const UIDRef>(document);
    // Only the style events publish a style name; the page events leave the enclosing one.
    if (event == BeforeParagraphStyleCreationEvent || event == AfterParagraphStyleCreationEvent)
        state.paragraphStyleName = styleName;
    raise(event, state);
}

namespace {

// The host keys of the handler scripts.
const std::wstring SHOW_ERROR = L"showError";
const std::wstring INVOKE_DEBUG = L"invokeDebug";
const std::wstring PAGEITEM_ID = L"pageItemID";
const std::wstring SET_EVENT_FILTER = L"setEventFilter";
const std::wstring CLEAR_EVENT_FILTER = L"clearEventFilter";

// Written with its extension, since the scripts are looked up by full file name.
const std::wstring DEFAULT_HANDLER = L"defaultHandler.jsx";

std::wstring flagText(bool flag) {
    return flag ? L"1" : L"0";
}

// The lookup must come first: it makes the named script the active one, or leaves none active, and
// the two calls after it act on that shared choice. A script that is found may still not run, as
// runActive skips events in its filter.
void runHandler(const std::wstring& name, const std::wstring& eventName) {
    dtpKARNLogicEventScripts::lookUp(name);
    if (dtpKARNLogicEventScripts::hasActiveFile()) {
        dtpKARNLogicEventScripts::runActive(eventName);
    } else if (name == DEFAULT_HANDLER) {
        dtpLogMessage::debug(__FILE__, __LINE__, __func__, "defaultHandler not found");
    } else {
        dtpLogMessage::debug(__FILE__, __LINE__, __func__, "%ls script handler not found", name.c_str());
    }
}

}  // namespace

// Returns false for a key not handled here and leaves the value as it was.
bool dtpKARNLogicEvent::getPlatformValue(const std::wstring& key, std::wstring& value) const {
    if (key == SHOW_ERROR) {
        value = flagText(dtpKARNLogicEventScripts::showError());
        return true;
    }
    if (key == INVOKE_DEBUG) {
        value = flagText(dtpKARNLogicEventScripts::invokeDebugger());
        return true;
    }
    if (key == PAGEITEM_ID) {
        auto* helper = fPageItem != nullptr ? dynamic_cast<inKARNPageItemHelper*>(fPageItem->getPageItemHelper()) : nullptr;
        // Without a host frame there is no ID to give, so the key counts as unanswered.
        if (helper == nullptr) return false;
        value = std::to_wstring(helper->getFrameUIDRef().GetUID().Get());
        return true;
    }
    return false;
}

bool dtpKARNLogicEvent::setPlatformValue(const std::wstring& key, const std::wstring& value) {
    if (key == SHOW_ERROR) {
        // Only "0" switches the flag off; any other text, "false" included, switches it on.
        dtpKARNLogicEventScripts::setShowError(value != L"0");
        return true;
    }
    if (key == INVOKE_DEBUG) {
        dtpKARNLogicEventScripts::setInvokeDebugger(value != L"0");
        return true;
    }
    // Both filter keys act on the script made active by the last lookup and return false when
    // there is none. A filter lists the events a script is not run for, so setting adds an event
    // to be skipped and clearing lets it through again.
    if (key == SET_EVENT_FILTER) return dtpKARNLogicEventScripts::addToActiveFilter(value);
    if (key == CLEAR_EVENT_FILTER) return dtpKARNLogicEventScripts::removeFromActiveFilter(value);
    return false;
}

void dtpKARNLogicEvent::raisePlatformEvent() {
    const std::wstring eventName = getEventName(fEvent);
    // The default handler stands in only for an empty list; once names are given, it runs only if
    // it is among them.
    if (fHandlerNames.empty()) {
        runHandler(DEFAULT_HANDLER, eventName);
        return;
    }
    // The list is read anew for each name: a script may replace it while it runs.
    for (size_t index = 0; index < fHandlerNames.size(); ++index) {
        // The name is copied because a reference into the list would dangle if the script replaced
        // it. The index carries on in the new list: if the first of three handlers leaves a list
        // of one, index 1 is past its end and the loop stops.
        const std::wstring name = fHandlerNames[index];
        runHandler(name, eventName);
    }
}
