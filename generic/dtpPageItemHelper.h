#pragma once

// The host adapter that a page item owns: everything a page item asks of its host item
// goes through it. The operations keep their order; operations are added at their places.

#include "generic/dtpBaseClass.h"

#include <string>

class UIDRef;
class dtpKARNPageItemDataHolder;
class dtpKARNPlaceDataHolder;
class dtpPageItemIDData;

class dtpPageItemHelper : public dtpBaseClass {
public:
    // True when the other adapter names the same host item; false for null.
    virtual bool equals(const dtpPageItemHelper* other) const = 0;
    // Rebinds the adapter to the item the identity names.
    virtual void setPageItemIDData(const dtpPageItemIDData& identity) = 0;
    // The name of the document layer the item lies on; empty when none.
    virtual std::wstring getLayerName() const = 0;
    // The item's bounds in pasteboard coordinates; always true.
    virtual bool getLocation(double& left, double& top, double& right, double& bottom) const = 0;
    // The server binding stored on the item; an empty holder when it carries none.
    virtual const dtpKARNPageItemDataHolder& getKARNPageItemData() const = 0;
    // Stores the holder on the item by command, only when it differs.
    virtual void setKARNPageItemData(const dtpKARNPageItemDataHolder& holder) = 0;
    // Deletes the item from its document; the adapter then names nothing.
    virtual void destroy() = 0;
    // A new adapter over the same item, owned by the caller.
    virtual dtpPageItemHelper* clone() const = 0;
    // A host group; with bit 0 of the flags clear also an item other than a table whose
    // children are all groups in this sense.
    virtual bool isGroupItem(int flags) const = 0;
    virtual bool isMultiStateObject() const = 0;
    virtual bool isButton() const = 0;
    // The place record the document's XML structure keeps for the item; empty when none.
    virtual dtpKARNPlaceDataHolder getPlaceDataHolder() const = 0;
    // The host reference the adapter holds.
    virtual UIDRef getFrameUIDRef() = 0;
};
