/*
 * Carries a drag from source to target by way of the session's data exchange handlers. Items
 * record the flavours promised for them and mark the matching handler filled. Internalizing then
 * needs the source flavour on every item and a non-empty handler for the wanted flavour, which it
 * keeps as the target for QueryTargetHandler.
 */
#include "host/ui/DragDropImpls.h"

#include "host/session/IServiceProvider.h"
#include "host/session/Session.h"
#include "host/session/SessionIDs.h"

#include <algorithm>

IDataExchangeHandler* DragDropController::QueryHandler(PMFlavor flavor) {
    Session* session = Session::Current();
    if (!session) return nullptr;
    // The first provider whose handler has the flavour wins; forget() passes that handler's
    // reference to the caller, who must release it.
    for (IServiceProvider* provider : session->GetServiceProviders(kDataExchangeHandlerService)) {
        InterfacePtr<IDataExchangeHandler> handler(provider, IID_IDATAEXCHANGEHANDLER);
        if (handler && handler->GetFlavor() == flavor) return handler.forget();
    }
    return nullptr;
}

IPMDataObject* DragDropController::AddDragItem(uint32_t) {
    fItems.push_back(std::make_unique<Item>(*this));
    return fItems.back().get();
}

void DragDropController::Item::PromiseFlavor(PMFlavor flavor, uint32_t) {
    // A repeated promise stops here, so an item lists a flavour once and marks its handler once.
    if (HasFlavor(flavor)) return;
    fFlavors.push_back(flavor);
    // What the handler of the flavour holds now travels with the drag.
    InterfacePtr<IDataExchangeHandler> handler(fOwner.QueryHandler(flavor));
    if (handler) handler->SetFilled();
}

bool DragDropController::Item::HasFlavor(PMFlavor flavor) const {
    return std::find(fFlavors.begin(), fFlavors.end(), flavor) != fFlavors.end();
}

DataExchangeResponse DragDropController::Iterator::FlavorExistsWithPriorityInAllObjects(PMFlavor flavor) const {
    const auto& items = fOwner.fItems;
    // all_of is true for an empty range, so a drag without items has to be ruled out separately.
    const bool all = !items.empty() && std::all_of(items.begin(), items.end(),
                                                   [flavor](const auto& item) { return item->HasFlavor(flavor); });
    return DataExchangeResponse{all, all ? flavor : 0};
}

ErrorCode DragDropController::InternalizeDrag(PMFlavor fromFlavor, PMFlavor toFlavor) {
    // Both refusals come before fTarget is assigned, so a failed call leaves the earlier target in
    // place.
    if (!fIterator.FlavorExistsWithPriorityInAllObjects(fromFlavor).CanDo()) return 1;
    InterfacePtr<IDataExchangeHandler> handler(QueryHandler(toFlavor));
    if (!handler || handler->IsEmpty()) return 1;
    fTarget = handler;
    return kSuccess;
}

IDataExchangeHandler* DragDropController::QueryTargetHandler() {
    if (fTarget) fTarget->AddRef();
    return fTarget.get();
}

void DragDropController::SetSourceHandler(IDataExchangeHandler* handler) {
    // The new reference is taken before the old one is let go, so setting the handler already held
    // cannot drop its last reference.
    if (handler) handler->AddRef();
    fSource.reset(handler);
}
