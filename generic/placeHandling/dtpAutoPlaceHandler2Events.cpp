// What the placement tells the run through the logic events.

#include "generic/placeHandling/dtpAutoPlaceHandler2.h"

#include "generic/dtpDocumentHelper.h"
#include "generic/dtpLogFrontEnds.h"

DTP_LOG_AS_PART_OF("dtpAutoPlaceHandler2.cpp");

void dtpAutoPlaceHandler2::update(Subject* subject) {
    dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
    if (subject != events) return;
    switch (events->getEvent()) {
        case dtpKARNLogicEvent::AfterAddPageEvent:
            handleAfterAddPageEvent();
            break;
        case dtpKARNLogicEvent::AfterMountEvent:
            handleAfterMountEvent();
            break;
        case dtpKARNLogicEvent::CompletedMountItemsEvent:
            handleCompletedMountItemsEvent();
            break;
        case dtpKARNLogicEvent::AfterRelocateMountItemsEvent:
            handleAfterRelocateMountItemsEvent();
            break;
        case dtpKARNLogicEvent::SplitMountedItemEvent:
            handleSplitMountedItemEvent();
            break;
        case dtpKARNLogicEvent::BeforeCopyTemplateToDestinationEvent:
            handleBeforeCopyTemplateToDesinationEvent();
            break;
        default:
            break;
    }
}

void dtpAutoPlaceHandler2::handleAfterAddPageEvent() {}

void dtpAutoPlaceHandler2::handleAfterMountEvent() {}

void dtpAutoPlaceHandler2::handleCompletedMountItemsEvent() {}

void dtpAutoPlaceHandler2::handleAfterRelocateMountItemsEvent() {}

void dtpAutoPlaceHandler2::handleSplitMountedItemEvent() {}

void dtpAutoPlaceHandler2::handleBeforeCopyTemplateToDesinationEvent() {}

void dtpAutoPlaceHandler2::recordMountedItem(dtpPageItem*, bool) {}

void dtpAutoPlaceHandler2::setDestDocPageID(int pageIndex) {
    fPageIndex = pageIndex;
    dtpDocumentHelper* helper = fDestDoc.getDocumentHelper();
    if (!helper) {
        dtpLogMessage::warning(__FILE__, __LINE__, "setDestDocPageID", "setDestDocPage called with no dest doc %d\n",
                               pageIndex);
        return;
    }
    fPageNumber = helper->getPageNumber(pageIndex);
}
