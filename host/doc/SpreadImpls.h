#pragma once

#include "host/core/HostImpl.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IMasterSpread.h"
#include "host/doc/ISpread.h"
#include "host/doc/ITransform.h"

#include <memory>

class SpreadItemIndex;
#include <utility>
#include <vector>

// A spread's pages and items, read from its hierarchy: its first child is the pages layer,
// the others are its spread layers in the order of the document's layers.
class SpreadImpl : public HostImpl<ISpread> {
public:
    using HostImpl<ISpread>::HostImpl;
    bool IsMasterSpread() const override;
    int32_t GetNumPages() const override;
    UID GetNthPageUID(int32_t position) const override;
    int32_t GetPagePosition(UID page) const override;
    UID GetPagesLayerUID() const override;
    UID GetSpreadLayerUID(UID documentLayer) const override;
    void GetItemsOnPage(int32_t position, UIDList* items, bool includePage) const override;
    void GetPasteboardItems(UIDList* items) const override;
    void GetAllItems(UIDList* items) const override;
    void GetItemsAcross(PMReal left, PMReal right, UIDList* items) const override;
    void VisitItems(ItemManipulator* manipulator) const override;

private:
    std::vector<UID> Pages() const;
    // Every top-level item with its bounds and the page it belongs to, kept by the database
    // and brought up to date with what changed.
    std::shared_ptr<const SpreadItemIndex> Items() const;
};

class SpreadGeometryImpl : public HostImpl<IGeometry> {
public:
    using HostImpl<IGeometry>::HostImpl;
    PMRect GetPathBoundingBox() const override;
    bool SetPathBoundingBox(const PMRect&) override { return false; }
};

class SpreadTransformImpl : public HostImpl<ITransform> {
public:
    using HostImpl<ITransform>::HostImpl;
    PMMatrix GetInnerToParentMatrix() const override;
    PMMatrix GetInnerToPasteboardMatrix() const override { return GetInnerToParentMatrix(); }
    bool SetInnerToParentMatrix(const PMMatrix&) override { return false; }
};

// Spread layers share their spread's coordinates.
class IdentityTransformImpl : public HostImpl<ITransform> {
public:
    using HostImpl<ITransform>::HostImpl;
    PMMatrix GetInnerToParentMatrix() const override { return PMMatrix(); }
    PMMatrix GetInnerToPasteboardMatrix() const override;
    bool SetInnerToParentMatrix(const PMMatrix&) override { return false; }
};

class MasterSpreadImpl : public HostPersistImpl<IMasterSpread> {
public:
    using HostPersistImpl<IMasterSpread>::HostPersistImpl;
    PMString GetPrefix() const override { return fPrefix; }
    PMString GetBaseName() const override { return fName; }
    PMString GetFullName() const override;
    void SetName(const PMString& prefix, const PMString& baseName) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    PMString fPrefix;
    PMString fName;
};
