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
class ISpreadLayer;
class IXMLReferenceData;

class inKARNPageItemHelper : public dtpPageItemHelper {
public:
    explicit inKARNPageItemHelper(const UIDRef& reference) : fReference(reference) {}

    bool equals(const dtpPageItemHelper* other) const override;
    void setPageItemIDData(const dtpPageItemIDData& identity) override;
    std::wstring getLayerName() const override;
    bool getLocation(double& left, double& top, double& right, double& bottom) const override;

    const dtpKARNPageItemDataHolder& getKARNPageItemData() const override;
    void setKARNPageItemData(const dtpKARNPageItemDataHolder& holder) override;
    void destroy() override;
    dtpPageItemHelper* clone() const override;
    bool isGroupItem(int flags) const override;
    bool isMultiStateObject() const override;
    bool isButton() const override;
    dtpKARNPlaceDataHolder getPlaceDataHolder() const override;
    UIDRef getFrameUIDRef() override { return fReference; }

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

    // The place records of any item.
    static dtpKARNPlaceDataHolder getPlaceDataHolder(const UIDRef& item);
    // The item's place element, with a reference for the caller; null when none.
    static IIDXMLElement* findXMLElement(const UIDRef& item);
    // Depth first from the item, skipping what was visited; with a reference for the caller.
    static IXMLReferenceData* queryXMLReferenceData(const UIDRef& item, std::set<UID>& visited);

private:
    UIDRef fReference;
};
