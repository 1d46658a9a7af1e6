/*
 * Stores one object's place in the tree as UIDs, its parent's and its children's, so each link is
 * recorded twice, once in either object, and the two records have to change together.
 */
#pragma once

#include "host/core/HostImpl.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ObjectLifecycle.h"

// The persistent hierarchy of spreads, spread layers, pages and page items. Deleting an
// object deletes its children; copying one copies them.
class HierarchyImpl : public HostPersistImpl<IHierarchy>, public ObjectLifecycle {
public:
    using HostPersistImpl<IHierarchy>::HostPersistImpl;
    UID GetParentUID() const override { return fParent; }
    int32_t GetChildCount() const override { return static_cast<int32_t>(fChildren.size()); }
    UID GetChildUID(int32_t index) const override;
    int32_t GetChildIndex(UID child) const override;
    // Returns a copy, so a caller can add or remove children while looping over the result.
    std::vector<UID> GetChildren() const override { return fChildren; }
    UID GetRootUID() const override;
    UID GetSpreadUID() const override;
    UID GetSpreadLayerUID() const override;
    void GetDescendants(UIDList* list, PMIID iid) const override;
    void AddChild(UID child, int32_t index) override;
    void RemoveChild(UID child) override;
    void SetParentUID(UID parent) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

    void WillDelete(DeleteContext& context) override;
    void DidCopy(CopyContext& context) override;

private:
    void CollectDescendants(UIDList* list, PMIID iid, size_t depth) const;

    UID fParent;
    // Position in the vector is the child index, so inserting or removing a child shifts those
    // after it.
    std::vector<UID> fChildren;
};
