#pragma once

// The host's page-item adapter: nothing but the item's host reference. Every call asks the
// host afresh, so the adapter stays valid across undo and redo while the UID lives. Its
// kind tests also serve the other host adapters, which call them on any reference.

#include "generic/dtpPageItemHelper.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "host/db/UIDRef.h"
#include "host/doc/PMRect.h"

#include <set>
#include <string>

class IIDXMLElement;
class UIDList;
class ISpreadLayer;
class IXMLReferenceData;

class inKARNPageItemHelper : public dtpPageItemHelper {
public:
    explicit inKARNPageItemHelper(const UIDRef& reference) : fReference(reference) {}

    // Identity and kind (inKARNPageItemHelper.cpp).
    bool equals(const dtpPageItemHelper* other) const override;
    void setPageItemIDData(const dtpPageItemIDData& identity) override;
    dtpPageItemHelper* clone() const override;
    bool isGroupItem(int flags) const override;
    bool isMultiStateObject() const override;
    bool isButton() const override;
    bool isRectangularBox() const override;
    UIDRef getFrameUIDRef() override { return fReference; }

    // Geometry, layers, locks, page and spread (inKARNPageItemHelperGeometry.cpp).
    bool isInItemBox(double x, double y) const override;
    std::wstring getLayerName() const override;
    bool getLocation(double& left, double& top, double& right, double& bottom) const override;
    PMRect getLocation() const override;
    bool move(double dx, double dy) override;
    double setBottom(double bottom) override;
    double setTop(double top) override;
    void setWidth(double width) override;
    bool canModify() const override;
    bool canMove() const override;
    int getPageIndex() const override;
    int getSpreadNumber() const override;
    // Sets the whole rectangle in pasteboard coordinates.
    bool setLocation(const PMRect& bounds);

    // Data, copies, deletion and fill (inKARNPageItemHelperData.cpp).
    const dtpKARNPageItemDataHolder& getKARNPageItemData() const override;
    void setKARNPageItemData(const dtpKARNPageItemDataHolder& holder) override;
    dtpVersionedRef getVersionedRef() const override;
    void destroy() override;
    bool existsInDatabase() override;
    void adjust() override;
    std::unique_ptr<dtpPageItem> duplicate() const override;
    dtpKARNPlaceDataHolder getPlaceDataHolder() const override;
    bool setPlaceDataHolder(const dtpKARNPlaceDataHolder& holder) override;
    void setFillColour(const std::wstring& swatch, double tint) override;

    // A text frame whose text item is its first child (or a later one with more than one
    // column).
    bool isTextItem() const;
    // A frame that can hold graphics.
    bool isAssetItem() const;
    // A table, by its model or one of its frames.
    bool isTableItem() const;

    // Geometry and layers of any item.
    // Bounds in pasteboard coordinates; all zero for the null reference.
    static PMRect getLocation(const UIDRef& item);
    static std::wstring getLayerName(const UIDRef& item);
    // The spread layer the item lies on, with a reference for the caller; null when none.
    static ISpreadLayer* querySpreadLayer(const UIDRef& item, bool unused);
    // Moves one item by the offsets, in pasteboard space or, with inParent, in its parent's.
    static bool move(const UIDRef& item, double dx, double dy, bool inParent);
    // The same for several items in one command.
    static bool moveItems(const UIDList& items, double dx, double dy, bool inParent);

    // The place records of any item.
    static dtpKARNPlaceDataHolder getPlaceDataHolder(const UIDRef& item);
    // The item's place element, with a reference for the caller; null when none.
    static IIDXMLElement* findXMLElement(const UIDRef& item);
    // Depth first from the item, skipping what was visited; with a reference for the caller.
    static IXMLReferenceData* queryXMLReferenceData(const UIDRef& item, std::set<UID>& visited);

protected:
    const UIDRef& getItemReference() const { return fReference; }

private:
    UIDRef fReference;
};
