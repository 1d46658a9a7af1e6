// The placement, pagination, plan, save and custom events of dtpKARNLogicEvent.

#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNLogicEventPublished.h"
#include "generic/dbInterface/dtpObjectDetail.h"

// Starts from what is published now and replaces only the arguments that are not null. In a nested
// raise a null therefore means "keep the enclosing value", not "publish none"; in an outermost
// raise the kept pointers are normally null.
void dtpKARNLogicEvent::raisePlacement(Event event, const dtpDocument* document, dtpPlaceData* placeData,
                                       TemplateItemList* items, dtpPlaceHandler* handler) {
    Published state = published();
    // publishDocument also drops the reference that published() copied; if it stayed, publish
    // would prefer it and the event would show the enclosing raise's document.
    if (document != nullptr) state.publishDocument(*document);
    if (placeData != nullptr) state.placeData = placeData;
    if (items != nullptr) state.itemList = items;
    if (handler != nullptr) state.placeHandler = handler;
    raise(event, state);
}

void dtpKARNLogicEvent::afterAutopage(const dtpDocument& document, int pageIndex) {
    Published state = published();
    state.publishDocument(document);
    // Set whatever its value, so an index of -1 replaces the enclosing raise's index.
    state.pageIndex = pageIndex;
    raise(AfterAutopageEvent, state);
}

void dtpKARNLogicEvent::beforeUnmount(const dtpDocument& document, int pageIndex) {
    Published state = published();
    state.publishDocument(document);
    state.pageIndex = pageIndex;
    raise(BeforeUnmountEvent, state);
}

void dtpKARNLogicEvent::afterColumnBalancing(const dtpDocument& document, dtpPlaceData& placeData) {
    raisePlacement(AfterColumnBalancingEvent, &document, &placeData, nullptr, nullptr);
}

// The place data is published by address, so a handler's changes land in the caller's object and
// can be read as soon as this returns. No handler is passed, so a nested raise still shows the
// enclosing one.
void dtpKARNLogicEvent::beforeMount(dtpPlaceData& placeData, const dtpDocument& document) {
    raisePlacement(BeforeMountEvent, &document, &placeData, nullptr, nullptr);
}

void dtpKARNLogicEvent::afterMount(dtpPlaceData& placeData, const dtpDocument& document, dtpPlaceHandler* handler) {
    raisePlacement(AfterMountEvent, &document, &placeData, nullptr, handler);
}

void dtpKARNLogicEvent::beforePagePickup(const dtpDocument& document, dtpPlaceData& placeData,
                                         dtpPlaceHandler* handler) {
    raisePlacement(BeforePagePickupEvent, &document, &placeData, nullptr, handler);
}

// Unlike beforePagePickup this brings no place handler; observers see one only if an enclosing
// raise published it.
void dtpKARNLogicEvent::afterPagePickup(const dtpDocument& document, dtpPlaceData& placeData) {
    raisePlacement(AfterPagePickupEvent, &document, &placeData, nullptr, nullptr);
}

void dtpKARNLogicEvent::beforeLayoutPickup(const dtpDocument& document, dtpPlaceData& placeData,
                                           dtpPlaceHandler* handler) {
    raisePlacement(BeforeLayoutPickupEvent, &document, &placeData, nullptr, handler);
}

void dtpKARNLogicEvent::afterLayoutPickup(const dtpDocument& document, dtpPlaceData& placeData) {
    raisePlacement(AfterLayoutPickupEvent, &document, &placeData, nullptr, nullptr);
}

// The decision travels through fPickupState, which is not part of the Published record and so
// outlasts the raise. The lock is taken here, not just in raise, so that no other thread's raise
// can come between setting the state and reading it back.
void dtpKARNLogicEvent::notifyItemPickup(dtpPlaceHandler* handler, dtpPageItem* item, bool& pickUp) {
    const std::lock_guard lock(sEventMutex);
    // Seeds the state with the caller's own choice, which is what comes back when no handler
    // changes it or the raise is refused.
    fPickupState = pickUp;
    Published state = published();
    // Assigned without a null test, unlike in raisePlacement: a null handler or item hides the
    // enclosing raise's one.
    state.placeHandler = handler;
    state.pageItem = item;
    raise(NotifyItemPickupEvent, state);
    pickUp = fPickupState;
}

// The list is published by address, so handlers edit the caller's own vector, which must live
// until the raise returns. No document is given, so the one already published stays.
void dtpKARNLogicEvent::beforeMountAdjust(TemplateItemList& items) {
    raisePlacement(BeforeMountAdjustEvent, nullptr, nullptr, &items, nullptr);
}

void dtpKARNLogicEvent::afterMountAdjust(TemplateItemList& items) {
    raisePlacement(AfterMountAdjustEvent, nullptr, nullptr, &items, nullptr);
}

void dtpKARNLogicEvent::completedMountItems(TemplateItemList& items, dtpPlaceHandler* handler) {
    raisePlacement(CompletedMountItemsEvent, nullptr, nullptr, &items, handler);
}

void dtpKARNLogicEvent::beforeRelocateMountItems(TemplateItemList& items, dtpPlaceHandler* handler) {
    raisePlacement(BeforeRelocateMountItemsEvent, nullptr, nullptr, &items, handler);
}

void dtpKARNLogicEvent::afterRelocateMountItems(TemplateItemList& items, dtpPlaceHandler* handler) {
    raisePlacement(AfterRelocateMountItemsEvent, nullptr, nullptr, &items, handler);
}

void dtpKARNLogicEvent::afterApplyToTemplate(TemplateItemList& items, dtpPlaceHandler* handler) {
    raisePlacement(AfterApplyToTemplateEvent, nullptr, nullptr, &items, handler);
}

void dtpKARNLogicEvent::beforeApplyToTemplate(dtpPlaceData& placeData, TemplateItemList& items,
                                              dtpPlaceHandler* handler) {
    raisePlacement(BeforeApplyToTemplateEvent, nullptr, &placeData, &items, handler);
}

// Publishes the same data as beforeApplyToTemplate; observers tell the two apart by the event
// number, 33 here and 31 there.
void dtpKARNLogicEvent::startApplyToTemplate(dtpPlaceData& placeData, TemplateItemList& items,
                                             dtpPlaceHandler* handler) {
    raisePlacement(StartApplyToTemplateEvent, nullptr, &placeData, &items, handler);
}

// Brings no template items, so in a nested raise getItemList still gives the enclosing raise's
// list.
void dtpKARNLogicEvent::beforeCopyTemplateToDestination(dtpPlaceData& placeData, dtpPlaceHandler* handler) {
    raisePlacement(BeforeCopyTemplateToDestinationEvent, nullptr, &placeData, nullptr, handler);
}

void dtpKARNLogicEvent::afterCopyTemplateToDestination(dtpPlaceData& placeData, dtpPlaceHandler* handler) {
    raisePlacement(AfterCopyTemplateToDestinationEvent, nullptr, &placeData, nullptr, handler);
}

void dtpKARNLogicEvent::raisePlanEvent(Event event, const dtpDocument& document, const dtpObjectDetail& plan) {
    Published state = published();
    state.publishDocument(document);
    // Observers read a copy, so they cannot change the caller's plan. It is shared, so the records
    // that nested raises take copy only the pointer and keep the detail alive until the last of
    // them is gone.
    state.planObject = std::make_shared<const dtpObjectDetail>(plan);
    raise(event, state);
}

void dtpKARNLogicEvent::beforeMountPlan(const dtpDocument& document, const dtpObjectDetail& plan) {
    raisePlanEvent(BeforeMountPlanEvent, document, plan);
}

void dtpKARNLogicEvent::afterMountPlan(const dtpDocument& document, const dtpObjectDetail& plan) {
    raisePlanEvent(AfterMountPlanEvent, document, plan);
}

// Goes the same way as the whole plan's event; only the number differs, 11 against 10.
void dtpKARNLogicEvent::beforeMountPlanCell(const dtpDocument& document, const dtpObjectDetail& plan) {
    raisePlanEvent(BeforeMountPlanCellEvent, document, plan);
}

void dtpKARNLogicEvent::afterMountPlanCell(const dtpDocument& document, const dtpObjectDetail& plan) {
    raisePlanEvent(AfterMountPlanCellEvent, document, plan);
}

void dtpKARNLogicEvent::beforeDocumentWrite(const dtpDocument& document, dtpObjectWriteDetail* writeDetail) {
    Published state = published();
    state.publishDocument(document);
    // The caller's own record is published, so what handlers add to it is there when the raise
    // returns. A null replaces an enclosing raise's record too.
    state.writeDetail = writeDetail;
    raise(BeforeDocumentWriteEvent, state);
}

void dtpKARNLogicEvent::customEvent(const dtpDocument& document, const std::wstring& name) {
    // Held over the name change, the depth check and the raise, so the name and the depth cannot
    // change from another thread in between.
    const std::lock_guard lock(sEventMutex);
    const std::wstring enclosingName = fCustomEventName;
    // Set before the depth check, because a refusal logs the event through getEventName, which
    // reads this field for CustomEvent.
    fCustomEventName = name;
    // A refused raise leaves the name of the raise around it in place.
    if (!mayRaise(CustomEvent)) {
        fCustomEventName = enclosingName;
        return;
    }
    // The depth is checked again inside raise, but under the same lock it is unchanged, so the
    // raise goes ahead.
    raisePlacement(CustomEvent, &document, nullptr, nullptr, nullptr);
}
