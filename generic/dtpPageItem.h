#pragma once

// The host-independent base of every page item (text, table, asset, group, button and
// multi-state frames, and frames still to be made): a short-lived view of one host item that
// the page factory makes and its caller deletes. It reaches the host only through the
// page-item adapter it owns. The kinds override the virtual operations and keep their order.

#include "generic/dtpBaseClass.h"
#include "generic/dtpFrameUpdateData.h"
#include "generic/dtpPageItemHelper.h"

#include <memory>
#include <string>
#include <vector>

class dtpKARNPageItemDataHolder;
class dtpPageItemIDData;
class dtpKARNPlaceDataHolder;
class dtpPageItemTextHelper;

class dtpPageItem : public dtpBaseClass {
public:
    ~dtpPageItem() override = default;
    dtpPageItem(const dtpPageItem&) = delete;
    dtpPageItem& operator=(const dtpPageItem&) = delete;

    // The item's bounds in points, pasteboard coordinates: left, top, right, bottom. With
    // sectionWide, the union over the parts of the template section the item belongs to;
    // with mustExist, false when the host item is no longer in its document. False, the four
    // values untouched, when the item cannot say where it is.
    virtual bool getLocation(double& left, double& top, double& right, double& bottom, bool sectionWide,
                             bool mustExist) const;
    // Points the adapter at another host item; nothing without an adapter.
    virtual void setPageItemIDData(const dtpPageItemIDData& identity);
    // Deletes the host item; nothing without an adapter.
    virtual void destroy();
    // The name of the item's layer; empty without an adapter.
    virtual std::wstring getLayerName() const;
    // The item data with the context and workspace of its master version as the server now
    // maps them; the record is written back through the adapter. The stored record as it is
    // when the version is not known to the server.
    virtual dtpKARNPageItemDataHolder getKARNPageItemDataWithVersionUpdates();
    // The adapter of the item's text, owned by the item; null for items without text.
    virtual dtpPageItemTextHelper* getPageItemTextHelper() const;
    // The record of the placement that made the item; empty without an adapter.
    virtual dtpKARNPlaceDataHolder getPlaceDataHolder() const;
    // The identities of the host items this item stands for: its own.
    virtual std::vector<dtpPageItemIDData> getPageItemDataList() const;
    // The lock flag of the item's server binding.
    virtual bool isLocked() const;
    // Moves the item by the offsets; false without an adapter.
    virtual bool move(double dx, double dy);
    // Whether the point lies in the item's box; false without an adapter.
    virtual bool isInItemBox(double x, double y) const;
    // Whether the placed content of the record still equals the server's; on the way the
    // kinds may fill the record's server value, table-structure flag and attribute changes.
    // The base knows no content and answers false.
    virtual bool compareFrameUpdateDataWithDB(const dtpFrameUpdateData& frame, dtpFrameUpdateData::UpdateData& record,
                                              const dtpFrameUpdateData::ObjectData& key, bool writeback) const;

    // The server binding stored on the item; without an adapter one shared empty record,
    // which must not be changed.
    const dtpKARNPageItemDataHolder& getKARNPageItemData() const;
    // Stores the binding through the adapter; nothing without one.
    void setKARNPageItemData(const dtpKARNPageItemDataHolder& holder);
    // A host group, or an item other than a table whose children are all groups; false
    // without an adapter.
    bool isGroupItem() const;

    // The owned adapter; null when the item was made without one.
    dtpPageItemHelper* getPageItemHelper() const { return fHelper.get(); }

protected:
    dtpPageItem() = default;
    explicit dtpPageItem(std::unique_ptr<dtpPageItemHelper> helper) : fHelper(std::move(helper)) {}
    // For items that get their host item only later: the old adapter is deleted.
    void replacePageItemHelper(std::unique_ptr<dtpPageItemHelper> helper) { fHelper = std::move(helper); }

private:
    std::unique_ptr<dtpPageItemHelper> fHelper;
};
