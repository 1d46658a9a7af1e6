#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpProcessSingleton.h"

const std::wstring dtpKARNLogicEvent::EVENT = L"event";
const std::wstring dtpKARNLogicEvent::PARAGRAPH_STYLE_NAME = L"paragraphStyleName";

// Recursive because observers call back into the event object, and raise again, from inside a
// raise on the same thread.
std::recursive_mutex dtpKARNLogicEvent::sEventMutex;

dtpKARNLogicEvent* dtpKARNLogicEvent::it() {
    return &dtpProcessSingleton<dtpKARNLogicEvent>::get();
}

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

std::wstring dtpKARNLogicEvent::getValue(const std::wstring& key) const {
    const std::lock_guard lock(sEventMutex);
    if (key == EVENT) return getEventName(fEvent);
    if (key == PARAGRAPH_STYLE_NAME) return fParagraphStyleName;
    return std::wstring();
}

void dtpKARNLogicEvent::tell(Event event) {
    fEvent = event;
    notify();
    // An observer that raised again has left the number at 0; the scripts see this event's.
    fEvent = event;
    raisePlatformEvent();
    fEvent = NoEvent;
}
