/*
 * Holds the list of active handlers and answers from its last entry alone: an older handler's
 * detail view is no fallback. The function registered with dtpProcessReset empties the list but
 * deletes no handler.
 */
#include "generic/placeHandling/dtpTabletModularPlaceHandler.h"

#include "generic/dtpProcessReset.h"

std::vector<dtpTabletModularPlaceHandler*> dtpTabletModularPlaceHandler::sActiveTabletHandlers;

namespace {

void forgetActiveTabletHandlers() { dtpTabletModularPlaceHandler::sActiveTabletHandlers.clear(); }
const dtpProcessReset::Registration kResetActiveTabletHandlers(&forgetActiveTabletHandlers);

}  // namespace

const dtpPageItem* dtpTabletModularPlaceHandler::getDetailView() {
    if (sActiveTabletHandlers.empty()) return nullptr;
    const dtpTabletModularPlaceHandler* latest = sActiveTabletHandlers.back();
    if (!latest->fDetailView) return nullptr;
    return latest->fDetailView->pageItem.get();
}
