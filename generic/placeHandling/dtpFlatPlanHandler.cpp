// The flat-plan handler's life and its watch over pickups: a source item that a page or
// layout pickup has taken once is not taken again while the handler lives, however many
// pages and cells ask for it.

#include "generic/placeHandling/dtpFlatPlanHandler.h"

#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"

namespace {

const char* const kTraceClass = "dtpFlatPlanHandler";
const std::wstring kPickedUp = L"1";
const std::wstring kLeaveItem = L"0";

}  // namespace

dtpFlatPlanHandler::dtpFlatPlanHandler(dtpDocument& destination)
    : fDocument(destination),
      fDocumentHelper(destination.getDocumentHelper()),
      fAppData(&dtpKARNUtils::getKARNAppDataHolder(false)) {
    addSubject(dtpKARNLogicEvent::it());
}

dtpFlatPlanHandler::~dtpFlatPlanHandler() = default;

void dtpFlatPlanHandler::update(Subject* subject) {
    dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
    if (subject != events || events->getEvent() != dtpKARNLogicEvent::NotifyItemPickupEvent) return;
    dtpPageItem* item = events->getPageItem();
    if (!item || events->getValue(dtpKARNLogicEvent::PICKUP_ITEM_STATE) != kPickedUp) return;
    const dtpPageItemIDData id = dtpPageFactory::getPageItemIDData(*item);
    if (fPickedUpItems.count(id)) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kTraceClass, "pageIDData %ls already exists\n",
                             id.toString().c_str());
        events->setValue(dtpKARNLogicEvent::PICKUP_ITEM_STATE, kLeaveItem);
        return;
    }
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kTraceClass, "adding pageIDData %ls\n", id.toString().c_str());
    fPickedUpItems.insert(id);
}
