#pragma once

// The host adapter that a page item owns: everything a page item asks of its host item
// goes through it. The operations keep their order; operations are added at their places.

#include "generic/dtpBaseClass.h"

class UIDRef;
class dtpPageItemIDData;

class dtpPageItemHelper : public dtpBaseClass {
public:
    // True when the other adapter names the same host item; false for null.
    virtual bool equals(const dtpPageItemHelper* other) const = 0;
    // Rebinds the adapter to the item the identity names.
    virtual void setPageItemIDData(const dtpPageItemIDData& identity) = 0;
    // A new adapter over the same item, owned by the caller.
    virtual dtpPageItemHelper* clone() const = 0;
    // A host group; with bit 0 of the flags clear also an item other than a table whose
    // children are all groups in this sense.
    virtual bool isGroupItem(int flags) const = 0;
    virtual bool isMultiStateObject() const = 0;
    virtual bool isButton() const = 0;
    // The host reference the adapter holds.
    virtual UIDRef getFrameUIDRef() = 0;
};
