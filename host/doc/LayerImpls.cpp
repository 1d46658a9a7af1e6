/*
 * Stores the state of document layers and spread layers and answers questions about the document's
 * layer list. The setters call PreDirty while the member still holds its old value, and that order
 * must be kept. The lookups walk the list and query each layer, so their cost grows with the
 * number of layers. RemoveLayer also reaches into the spreads, where each document layer can have
 * a spread layer.
 */
#include "host/doc/LayerImpls.h"

#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISpread.h"
#include "host/doc/ObjectTree.h"

void DocumentLayerImpl::SetName(const PMString& name) {
    // Setting the present name returns before PreDirty and does not mark the object as changed.
    if (name == fName)
        return;
    PreDirty();
    fName = name;
}

void DocumentLayerImpl::SetVisible(bool visible) {
    if (visible == fVisible)
        return;
    PreDirty();
    fVisible = visible;
}

void DocumentLayerImpl::SetLocked(bool locked) {
    if (locked == fLocked)
        return;
    PreDirty();
    fLocked = locked;
}

void DocumentLayerImpl::SetUserLayer(bool userLayer) {
    if (userLayer == fUser)
        return;
    PreDirty();
    fUser = userLayer;
}

// One function both reads and writes, so the order of these calls is the stored format.
void DocumentLayerImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferString(stream, fName);
    stream->XferBool(fVisible);
    stream->XferBool(fLocked);
    stream->XferBool(fUser);
}

void SpreadLayerImpl::SetDocLayerUID(UID layer) {
    PreDirty();
    fLayer = layer;
}

// The pages layer is the first one in the list that is not a user layer.
UID LayerListImpl::GetPagesLayerUID() const {
    const Database* db = GetDataBase(this);
    for (UID uid : All())
        if (InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(db, uid); layer && !layer->IsUserLayer())
            return uid;
    return kInvalidUID;
}

UID LayerListImpl::FindLayer(const PMString& name) const {
    const Database* db = GetDataBase(this);
    for (UID uid : All())
        if (InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(db, uid);
            layer && layer->IsUserLayer() && layer->GetName() == name)
            return uid;
    return kInvalidUID;
}

int32_t LayerListImpl::GetUserLayerCount() const {
    const Database* db = GetDataBase(this);
    int32_t count = 0;
    for (UID uid : All())
        if (InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(db, uid); layer && layer->IsUserLayer())
            ++count;
    return count;
}

bool LayerListImpl::RemoveLayer(UID layer) {
    Database* db = GetDataBase(this);
    // The pages layer cannot be removed.
    if (!db || IndexOf(layer) < 0 || layer == GetPagesLayerUID())
        return false;
    DeleteContext context(db);
    std::vector<UID> spreads = DocAccess::GetSpreads(db);
    const std::vector<UID> masters = DocAccess::GetMasterSpreads(db);
    spreads.insert(spreads.end(), masters.begin(), masters.end());
    // The spread layers go first, while the document layer they are looked up by still exists.
    for (UID spread : spreads) {
        InterfacePtr<ISpread> s = Query<ISpread>(db, spread);
        if (s)
            context.DeleteObject(s->GetSpreadLayerUID(layer));
    }
    // Taken out of the list before the object is deleted, so the list does not name a deleted
    // layer.
    Remove(layer);
    context.DeleteObject(layer);
    return true;
}
