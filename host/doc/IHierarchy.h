#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/db/UIDList.h"
#include "host/doc/DocumentIDs.h"

#include <cstdint>
#include <vector>

// The place of an object in the layout: a spread holds spread layers, a spread layer holds
// pages or top-level items, an item may hold further items. Children run from back to
// front. A multi-state object holds only its active state; the others stay in its
// appearance list.
class IHierarchy : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IHIERARCHY;

    virtual UID GetParentUID() const = 0;
    virtual int32_t GetChildCount() const = 0;
    virtual UID GetChildUID(int32_t index) const = 0;
    virtual int32_t GetChildIndex(UID child) const = 0;
    virtual std::vector<UID> GetChildren() const = 0;
    // The topmost ancestor (the object itself when it has no parent).
    virtual UID GetRootUID() const = 0;
    // The spread, spread layer or page item ancestors; the invalid UID when there is none.
    virtual UID GetSpreadUID() const = 0;
    virtual UID GetSpreadLayerUID() const = 0;
    // The object itself and every descendant, depth first, that carries the interface
    // (IID_IUNKNOWN: all), appended to the list.
    virtual void GetDescendants(UIDList* list, PMIID iid) const = 0;

    // Makes the object a child at the index (-1: in front); it leaves its former parent.
    // Nothing happens for the object itself or one of its ancestors.
    virtual void AddChild(UID child, int32_t index = -1) = 0;
    // The child leaves; it then has no parent.
    virtual void RemoveChild(UID child) = 0;
    // Sets the parent alone (the parent's children are the caller's to keep).
    virtual void SetParentUID(UID parent) = 0;
};
