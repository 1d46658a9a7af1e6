/*
 * Declares the stored objects behind layers: the document layer with its name and flags, the
 * spread layer that points to it, and the document's list of layers. The list holds UIDs, and its
 * lookups query the document layers for their flags and names.
 */
#pragma once

#include "host/doc/IDocumentLayer.h"
#include "host/doc/ILayerList.h"
#include "host/doc/ISpreadLayer.h"
#include "host/doc/UIDVectorImpl.h"

class DocumentLayerImpl : public HostPersistImpl<IDocumentLayer> {
public:
    using HostPersistImpl<IDocumentLayer>::HostPersistImpl;
    PMString GetName() const override { return fName; }
    bool IsVisible() const override { return fVisible; }
    bool IsLocked() const override { return fLocked; }
    bool IsUserLayer() const override { return fUser; }
    void SetName(const PMString& name) override;
    void SetVisible(bool visible) override;
    void SetLocked(bool locked) override;
    void SetUserLayer(bool userLayer) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    PMString fName;
    bool fVisible = true;
    bool fLocked = false;
    /* False marks the pages layer: GetPagesLayerUID looks for this, and FindLayer and
       GetUserLayerCount skip such a layer. */
    bool fUser = true;
};

class SpreadLayerImpl : public HostPersistImpl<ISpreadLayer> {
public:
    using HostPersistImpl<ISpreadLayer>::HostPersistImpl;
    UID GetDocLayerUID() const override { return fLayer; }
    void SetDocLayerUID(UID layer) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override { DocStream::XferUID(stream, fLayer); }

private:
    /* The document layer this spread layer belongs to, held as a UID and stored as the object's
       sole data. */
    UID fLayer;
};

class LayerListImpl : public UIDVectorImpl<ILayerList> {
public:
    using UIDVectorImpl<ILayerList>::UIDVectorImpl;
    int32_t GetCount() const override { return Count(); }
    UID GetNthLayerUID(int32_t index) const override { return Nth(index); }
    int32_t GetLayerIndex(UID layer) const override { return IndexOf(layer); }
    std::vector<UID> GetLayers() const override { return All(); }
    UID GetPagesLayerUID() const override;
    UID FindLayer(const PMString& name) const override;
    int32_t GetUserLayerCount() const override;
    /* Adds a UID to the list and no more, whereas RemoveLayer also deletes the layer and its
       spread layers. */
    void InsertLayer(UID layer, int32_t index) override { Insert(layer, index); }
    bool RemoveLayer(UID layer) override;
};
