/*
 * Runs one event from start to end and keeps the registered value handlers and script names. A
 * raise takes a Published record, swaps it into the shared fields, notifies the observers, runs
 * the host's scripts and swaps the former data back in. One recursive mutex is held for the whole
 * raise, so a raise from a second thread waits while a nested one on the same thread goes through.
 * Value handlers are held as bare pointers and are not owned here.
 */
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNLogicEventPublished.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessSingleton.h"

#include <algorithm>

const std::wstring dtpKARNLogicEvent::EVENT = L"event";
const std::wstring dtpKARNLogicEvent::HANDLER = L"handler";
const std::wstring dtpKARNLogicEvent::MOUNT_X = L"mountX";
const std::wstring dtpKARNLogicEvent::MOUNT_Y = L"mountY";
const std::wstring dtpKARNLogicEvent::OBJECT_BASETYPE = L"objectBaseType";
const std::wstring dtpKARNLogicEvent::OBJECT_ID = L"objectID";
const std::wstring dtpKARNLogicEvent::OBJECT_TYPE = L"objectType";
const std::wstring dtpKARNLogicEvent::VERSION = L"version";
const std::wstring dtpKARNLogicEvent::PAGEID = L"pageID";
const std::wstring dtpKARNLogicEvent::PARAGRAPH_STYLE_NAME = L"paragraphStyleName";
const std::wstring dtpKARNLogicEvent::PICKUP_ITEM_STATE = L"pickupItemState";
const std::wstring dtpKARNLogicEvent::RETRIGGER_EVENT = L"retriggerEvent";
const std::wstring dtpKARNLogicEvent::TABLE_PLUGIN_XML = L"tablePluginXML";
const std::wstring dtpKARNLogicEvent::TABLE_PLUGIN_DATA = L"tablePluginData";
const std::wstring dtpKARNLogicEvent::ROW_NUMBER = L"rowNumber";

// Recursive because observers call back into the event object, and raise again, from inside a
// raise on the same thread.
std::recursive_mutex dtpKARNLogicEvent::sEventMutex;

int dtpKARNLogicEvent::ValueHandler::setValue(const std::wstring&, const std::wstring&) {
    // Answers "not handled", so a handler that only supplies values need not override this and the
    // next handler is asked.
    return 0;
}

dtpKARNLogicEvent* dtpKARNLogicEvent::it() {
    const std::lock_guard lock(sEventMutex);
    return &dtpProcessSingleton<dtpKARNLogicEvent>::get();
}

// CustomEvent is left out because its name changes from raise to raise; getEventName takes it from
// fCustomEventName instead. A new event number needs a row here, or its name comes back empty.
std::map<dtpKARNLogicEvent::Event, std::wstring> dtpKARNLogicEvent::eventTable() {
    return {
        {AfterAddPageEvent, L"afterAddPage"},
        {AfterAutopageEvent, L"afterAutopage"},
        {AfterMountEvent, L"afterMount"},
        {AfterMountAdjustEvent, L"afterMountAdjust"},
        {AfterMountPlanEvent, L"afterMountPlan"},
        {AfterMountPlanCellEvent, L"afterMountPlanCell"},
        {BeforeAddPageEvent, L"beforeAddPage"},
        {BeforeMountEvent, L"beforeMount"},
        {BeforeMountAdjustEvent, L"beforeMountAdjust"},
        {BeforeMountPlanEvent, L"beforeMountPlan"},
        {BeforeMountPlanCellEvent, L"beforeMountPlanCell"},
        {CompletedMountItemsEvent, L"completedMountItems"},
        {BeforeDocumentWriteEvent, L"beforeDocumentWrite"},
        {BeforeRelocateMountItemsEvent, L"beforeRelocateMountItems"},
        {AfterRelocateMountItemsEvent, L"afterRelocateMountItems"},
        {SplitMountedItemEvent, L"splitMountedItem"},
        {SplitRemainderItemEvent, L"splitRemainderItem"},
        {BeforeUnmountEvent, L"beforeUnmount"},
        {BeforeInsertPagesEvent, L"beforeInsertPages"},
        {AfterInsertPagesEvent, L"afterInsertPages"},
        {BeforeParagraphStyleCreationEvent, L"beforeParagraphStyleCreation"},
        {AfterParagraphStyleCreationEvent, L"afterParagraphStyleCreation"},
        {BeforePagePickupEvent, L"beforePagePickup"},
        {AfterPagePickupEvent, L"afterPagePickup"},
        {BeforeLayoutPickupEvent, L"beforeLayoutPickup"},
        {AfterLayoutPickupEvent, L"afterLayoutPickup"},
        {NotifyItemPickupEvent, L"notifyItemPickup"},
        {AfterApplyToTemplateEvent, L"afterApplyToTemplate"},
        {BeforeTableMountEvent, L"beforeTableMount"},
        {PerformTableMountPluginEvent, L"performTableMountPlugin"},
        {BeforeApplyToTemplateEvent, L"beforeApplyToTemplate"},
        {StartApplyToTemplateEvent, L"startApplyToTemplate"},
        {AfterColumnBalancingEvent, L"afterColumnBalancing"},
        {BeforeCopyTemplateToDestinationEvent, L"beforeCopyTemplateToDestination"},
        {AfterCopyTemplateToDestinationEvent, L"afterCopyTemplateToDestination"},
        {AfterSetRowDataEvent, L"afterSetRowData"},
    };
}

std::wstring dtpKARNLogicEvent::getEventName(Event event) const {
    if (event == CustomEvent) return fCustomEventName;
    const auto found = fEventNames.find(event);
    return found != fEventNames.end() ? found->second : std::wstring();
}

void dtpKARNLogicEvent::setEventHandlers(const std::vector<std::wstring>& names) {
    const std::lock_guard lock(sEventMutex);
    fHandlerNames = names;
}

// Only the pointer is stored, so the handler must stay alive until removeValueHandler takes it
// out. Null and repeated handlers are reported and leave the list as it was.
void dtpKARNLogicEvent::addValueHandler(ValueHandler* handler) {
    const std::lock_guard lock(sEventMutex);
    if (handler == nullptr) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "Adding null Value Handler");
        return;
    }
    if (std::find(fValueHandlers.begin(), fValueHandlers.end(), handler) != fValueHandlers.end()) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "Adding Value Handler that already exists");
        return;
    }
    fValueHandlers.push_back(handler);
}

void dtpKARNLogicEvent::removeValueHandler(ValueHandler* handler) {
    const std::lock_guard lock(sEventMutex);
    if (handler == nullptr) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "Removing null Value Handler");
        return;
    }
    const auto found = std::find(fValueHandlers.begin(), fValueHandlers.end(), handler);
    if (found == fValueHandlers.end()) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "Removing Value Handler - not found");
        return;
    }
    // Erasing keeps the order of the remaining handlers, which is the order in which they are
    // asked.
    fValueHandlers.erase(found);
}

// Gives the document as a reference only; the record's document pointer stays null. The retrigger
// flag, the pickup state and the custom event name are not part of the record, so a raise does not
// put them back when it ends.
dtpKARNLogicEvent::Published dtpKARNLogicEvent::published() const {
    Published state;
    state.documentRef = documentRefCopy();
    state.placeData = fPlaceData;
    state.itemList = fItemList;
    state.pageItem = fPageItem;
    state.planObject = fPlanObject;
    state.writeDetail = fWriteDetail;
    state.placeHandler = fPlaceHandler;
    state.pageIndex = fPageIndex;
    state.paragraphStyleName = fParagraphStyleName;
    state.table = fTable;
    state.row = fRow;
    state.event = fEvent;
    return state;
}

// The reference wins over the document pointer, so a record that is to publish a new document must
// have its reference cleared first, as publishDocument does. The other fields are overwritten even
// when the record holds null or -1, which is how an enclosing raise's empty fields become empty
// again.
void dtpKARNLogicEvent::publish(const Published& state) {
    if (state.documentRef) {
        setDocumentRef(*state.documentRef);
    } else if (state.document != nullptr) {
        setPlatformDocumentRef(state.document);
    }
    fPlaceData = state.placeData;
    fItemList = state.itemList;
    fPageItem = state.pageItem;
    fPlanObject = state.planObject;
    fWriteDetail = state.writeDetail;
    fPlaceHandler = state.placeHandler;
    fPageIndex = state.pageIndex;
    fParagraphStyleName = state.paragraphStyleName;
    fTable = state.table;
    fRow = state.row;
    fEvent = state.event;
}

// The depth counts the raises already running: the outermost sees 0 and the 32nd nested level sees
// 31, so both pass, while the next sees 32 and is refused.
bool dtpKARNLogicEvent::mayRaise(Event event) const {
    if (fRaiseDepth < kMaxRaiseDepth) return true;
    dtpLogMessage::error(__FILE__, __LINE__, __func__,
                         "Event %ls refused: events raised from inside their handling nest deeper than %d\n",
                         getEventName(event).c_str(), kMaxRaiseDepth);
    return false;
}

void dtpKARNLogicEvent::raise(Event event, const Published& state) {
    const std::lock_guard lock(sEventMutex);
    // A refusal comes before anything is counted or published, so the raise around it keeps its
    // data untouched.
    if (!mayRaise(event)) return;
    // Counts the raise for as long as this scope lasts, so that nested calls to mayRaise see it
    // and the count drops again on leaving.
    struct DepthGuard {
        explicit DepthGuard(int& depth) : depth(depth) { ++depth; }
        ~DepthGuard() { --depth; }
        int& depth;
    } nested(fRaiseDepth);
    // Must be taken before publish overwrites the fields. If an observer of event 8 raises event
    // 32, this copy holds 8 and the last step brings it back for the remaining observers.
    const Published enclosing = published();
    publish(state);
    // Set after publish, because a record built from published() still carries the enclosing
    // event's number.
    fEvent = event;
    // Cleared at the start and not at the end, so that the raiser can still read a handler's
    // request through isRetriggerSet once the raise has returned.
    fRetrigger = false;
    // Comes after publish, since the host half notes the event's document, which is in place only
    // now. The matching leave call comes after the scripts, so the note covers observers and
    // scripts alike.
    enterRaisingDocument();
    notify();
    // A raise from inside an observer has put this raise's data back; the scripts see this
    // event's number too.
    fEvent = event;
    raisePlatformEvent();
    leaveRaisingDocument();
    publish(enclosing);
}
