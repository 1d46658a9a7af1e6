#pragma once

// The host adapter that a page item owns: everything a page item asks of its host item
// goes through it. The operations keep their order; operations are added at their places.
// Positions and bounds are in points, pasteboard coordinates.

#include "generic/dtpBaseClass.h"

#include <memory>
#include <string>

class UIDRef;
class dtpKARNPageItemDataHolder;
class dtpKARNPlaceDataHolder;
class dtpPageItem;
class dtpPageItemIDData;
class dtpVersionedRef;
class PMRect;

class dtpPageItemHelper : public dtpBaseClass {
public:
    // True when the other adapter names the same host item; false for null.
    virtual bool equals(const dtpPageItemHelper* other) const = 0;
    // Whether the point lies in the item's bounds, within 1e-8; a text frame does not
    // contain the points of its tables and inline items.
    virtual bool isInItemBox(double x, double y) const = 0;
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
    // The version dimension of the item's server binding.
    virtual dtpVersionedRef getVersionedRef() const = 0;
    // Moves the item by the offsets.
    virtual bool move(double dx, double dy) = 0;
    // Deletes the item from its document; the adapter then names nothing.
    virtual void destroy() = 0;
    // Whether the reference still names a live object of its database.
    virtual bool existsInDatabase() = 0;
    // Moves the bottom edge, keeping the top; the previous bottom, 0 on failure.
    virtual double setBottom(double bottom) = 0;
    // Moves the top edge, keeping the bottom; the previous top.
    virtual double setTop(double top) = 0;
    virtual void setWidth(double width) = 0;
    // A new adapter over the same item, owned by the caller.
    virtual dtpPageItemHelper* clone() const = 0;
    // A host group; with bit 0 of the flags clear also an item other than a table whose
    // children are all groups in this sense.
    virtual bool isGroupItem(int flags) const = 0;
    virtual bool isMultiStateObject() const = 0;
    virtual bool isButton() const = 0;
    // Tells the companion plug-in, when there is one, the item's split and fit settings.
    virtual void adjust() = 0;
    // The item's layer exists and is not locked.
    virtual bool canModify() const = 0;
    // Neither the item nor any of its ancestors has a locked position.
    virtual bool canMove() const = 0;
    // The index of the item's page in the document; -1 when none.
    virtual int getPageIndex() const = 0;
    // The index of the item's spread in the document; -1 when none.
    virtual int getSpreadNumber() const = 0;
    // A copy lying exactly over the item, owned by the caller; null on failure.
    virtual std::unique_ptr<dtpPageItem> duplicate() const = 0;
    virtual bool isRectangularBox() const = 0;
    // The place record the document's XML structure keeps for the item; empty when none.
    virtual dtpKARNPlaceDataHolder getPlaceDataHolder() const = 0;
    // Writes the place record onto the item's place element; false when it has none.
    virtual bool setPlaceDataHolder(const dtpKARNPlaceDataHolder& holder) = 0;
    virtual int getZOrder() const { return 0; }
    // Applies the named swatch and the tint as the item's fill.
    virtual void setFillColour(const std::wstring& swatch, double tint) = 0;
    // The item's bounds in pasteboard coordinates; all zero for the null reference.
    virtual PMRect getLocation() const = 0;
    // The host reference the adapter holds.
    virtual UIDRef getFrameUIDRef() = 0;
};
