#pragma once

// The host-independent base of every page item (text, table, asset, group, button and
// multi-state frames, and frames still to be made): a short-lived view of one host item that
// the page factory makes and its caller deletes. It reaches the host only through the
// page-item adapter it owns. The kinds override the virtual operations and append their own
// after the last; the order of the virtual operations is fixed.

#include "generic/dtpBaseClass.h"
#include "generic/dtpFrameUpdateData.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpSpaceUsageModel.h"
#include "generic/dtpTable.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct AttributeTransformation;
struct LayerVersionDetails;
class dtpDumpDocumentHandler;
class dtpKARNObjectRef;
class dtpKARNPageItemDataHolder;
class dtpKARNPlaceDataHolder;
class dtpLayerMap;
class dtpObjectDetail;
class dtpPageItemIDData;
class dtpPageItemTableHelper;
class dtpPageItemTextHelper;
class dtpQueryHolder;
class dtpRef;
class dtpTemplateItem;
class dtpUpdateOptions;
class dtpVersionDetail;
class dtpVersionDetailList;
class dtpVersionedRef;
class dtpXMLElement;

class dtpPageItem : public dtpBaseClass {
public:
    // What a layer action does to the values placed on the page.
    enum DataUpdateRule : int {
        // Updated to the new version.
        kUpdateValues = 0,
        // Updated, except values that already match.
        kKeepMatchingValues = 1,
        // Left alone; only the bindings change.
        kDontUpdateValues = 2,
    };

    // One frame's entry in the cache of one application of a place request to a template.
    struct CachedApplyToTemplateData {
        // The frame still has to be processed in this application.
        bool needsResult = true;
        // 0, 1 or 2 once processed.
        int result = 0;
        // Not owned.
        dtpPageItem* pageItem = nullptr;
    };
    using TemplateCache = std::map<dtpPageItemIDData, CachedApplyToTemplateData>;

    // Applying a place request to a template.
    // Records in the item's binding the template context, the versions of the item's layer
    // and the current object the request fills the frame with; written only when changed.
    void storePlaceInfo(const dtpPlaceData& placeData);

    ~dtpPageItem() override;
    dtpPageItem(const dtpPageItem&) = delete;
    dtpPageItem& operator=(const dtpPageItem&) = delete;

    // The item's bounds in points, pasteboard coordinates: left, top, right, bottom. With
    // sectionWide, the union over the parts of the template section the item belongs to;
    // with mustExist, false when the host item is no longer in its document. False, the four
    // values untouched, when the item cannot say where it is.
    virtual bool getLocation(double& left, double& top, double& right, double& bottom, bool sectionWide,
                             bool mustExist) const;
    // The can-split setting of the item's binding (key CS); 0 forbids splitting.
    virtual int getCanSplitOption() const;
    // Whether the item may be split, the position moved so that it cuts no mounted item.
    virtual bool canSplit(double* splitPosition, bool upwards);
    // Points the adapter at another host item; nothing without an adapter.
    virtual void setPageItemIDData(const dtpPageItemIDData& identity);
    // Adds the server reads an update of the item needs to the holder.
    virtual void getUpdateQuery(dtpQueryHolder& holder, const dtpUpdateOptions& options, bool forTemplateSection);
    // Rewrites the item from the prefetched server data; false when that failed.
    virtual bool update(const dtpUpdateOptions& options);
    virtual bool place(dtpPlaceData& placeData);
    virtual bool isFullyPlaced();
    // Adds the server reads a layer action of the item needs to the holder.
    virtual void getLayerActionQuery(dtpQueryHolder& holder, const LayerVersionDetails& details, bool hasDataSource);
    // Moves the item's binding to the version its layer has in the map; an item whose layer is
    // not in the map is left alone. Always true.
    virtual bool layerAction(const dtpLayerMap& layers, bool topLevel, bool tryTableContent, DataUpdateRule rule,
                             bool repeatAreas);
    // Rebinds the item to the object and to the version of its layer; always true.
    virtual bool changeKARNLinks(const dtpKARNObjectRef& object, const dtpLayerMap& layers, bool tryTableContent,
                                 DataUpdateRule rule);
    // 0 failure, 1 applied, 2 the frame was removed.
    virtual int applyToTemplate(const dtpPlaceData& placeData, bool sectionStart, TemplateCache& cache,
                                std::uint64_t* count, dtpTemplateItem* templateItem);
    virtual bool reflow();
    virtual void copyInto(dtpPageItem& target, double dx, double dy);
    // True when the bottom moved; the new bottom is stored when asked for.
    virtual bool adjust(double limit, double* newBottom);
    // Moves the item by the offsets; false without an adapter.
    virtual bool move(double dx, double dy);
    // Deletes the host item; nothing without an adapter.
    virtual void destroy();
    virtual int getOversetState() const;
    virtual bool appendAppliedContentFrom(dtpPageItem& source, const dtpPlaceData& placeData, long start, long end);
    virtual bool pickupGalleyRange(dtpPageItem& source, const dtpUpdateOptions& options, long start, long end);
    // The part below the position, owned by the caller; null when the item cannot split.
    virtual std::unique_ptr<dtpPageItem> split(double position);
    // A view of the item brought up to date after an edit, owned by the caller; null when this
    // one still holds.
    virtual std::unique_ptr<dtpPageItem> resyncPageItem(dtpPageItem* item);
    virtual bool createTag(long start, long end, dtpPlaceData::TagType tagType, dtpPlaceData& placeData);
    // Enters the item's binding into the holder when it has a data source; doneChildren
    // leaves it again.
    virtual void addDBQueryTo(dtpQueryHolder& holder);
    virtual void addDBQueryTo(dtpQueryHolder& holder, const dtpVersionDetailList& versions,
                              const dtpKARNObjectRef& object, long start, long end);
    // The placed-versus-server data of the item: the base knows no placed content and gives
    // an empty record for the item's context and master version.
    virtual dtpFrameUpdateData getUpdateData(dtpQueryHolder& holder, bool final);
    // Adds the item's update data to the map under its identity when it holds any object.
    virtual void getUpdateData(std::map<dtpPageItemIDData, dtpFrameUpdateData>& frames, dtpQueryHolder& holder,
                               bool final);
    // Whether the placed content of the record still equals the server's; on the way the
    // kinds may fill the record's server value, table-structure flag and attribute changes.
    // The base knows no content and answers false.
    virtual bool compareFrameUpdateDataWithDB(const dtpFrameUpdateData& frame, dtpFrameUpdateData::UpdateData& record,
                                              const dtpFrameUpdateData::ObjectData& key, bool writeback) const;
    virtual void doneChildren(dtpQueryHolder& holder);
    virtual void getSelDataHolder(long start, long end, dtpKARNPageItemDataHolder& holder) const;
    // Narrows the item to the text range; false when it cannot.
    virtual bool mutateToTextRange(long start, long end);
    virtual bool mutateToTextRangeInline(long start, long end, std::unique_ptr<dtpPageItemHelper>& helper,
                                         std::unique_ptr<dtpPageItemTextHelper>& textHelper);
    virtual void setTableCellData(const dtpTable::Row::Cell& cell, const dtpXMLElement& element, const dtpTable& table,
                                  dtpPageItemTableHelper& tableHelper);
    virtual void addPlacedObjects(std::set<dtpKARNObjectRef>& objects) const;
    // Points; the least height the item may shrink to.
    virtual double getMinHeight() const;
    // Adds the versions placed on the item's layer to the map.
    virtual void getMountedLayerVersionData(dtpLayerMap& layers) const;
    // The name of the item's layer; empty without an adapter.
    virtual std::wstring getLayerName() const;
    // The item data with the context and workspace of its master version as the server now
    // maps them; the record is written back through the adapter. The stored record as it is
    // when the version is not known to the server.
    virtual dtpKARNPageItemDataHolder getKARNPageItemDataWithVersionUpdates();
    virtual void getSpaceUsage(dtpSpaceUsageModel::FrameInfo& info) const;
    // A new adapter of the item's text, owned by the caller; null for items without text.
    virtual std::unique_ptr<dtpPageItemTextHelper> createTextHelper() const;
    // The adapter of the item's text, owned by the item; null for items without text.
    virtual dtpPageItemTextHelper* getPageItemTextHelper() const;
    // The record of the placement that made the item; empty without an adapter.
    virtual dtpKARNPlaceDataHolder getPlaceDataHolder() const;
    // Keeps the item's placement record, once read, while it lives: for a walk where each of
    // the item's tags asks for the record and reading it means finding the item's element
    // again. A record written through the item is read again.
    class PlaceDataHeld {
    public:
        explicit PlaceDataHeld(const dtpPageItem& item);
        ~PlaceDataHeld();
        PlaceDataHeld(const PlaceDataHeld&) = delete;
        PlaceDataHeld& operator=(const PlaceDataHeld&) = delete;

    private:
        friend class dtpPageItem;
        const dtpPageItem& fItem;
        PlaceDataHeld* const fBefore;
        std::unique_ptr<dtpKARNPlaceDataHolder> fRecord;
    };
    // Nothing without an adapter.
    virtual void setPlaceDataHolder(const dtpKARNPlaceDataHolder& holder);
    // The placement of the tag under the range; the tag's start goes to tagStart when given.
    // The item may narrow itself to the range on the way.
    virtual dtpPlaceData getPlaceDataForSelection(long start, long end, long* tagStart);
    virtual void replaceSelection(long start, long end, const dtpPlaceData& placeData);
    // The identities of the host items this item stands for: its own.
    virtual std::vector<dtpPageItemIDData> getPageItemDataList() const;
    // Moves the item's binding from old versions to the new versions they map to.
    virtual void relinkDocument(const std::map<std::wstring, std::wstring>& sections,
                                const std::map<std::wstring, dtpVersionDetail>& versions,
                                const dtpUpdateOptions& options);
    virtual dtpTable::Row::Cell getCell() const;
    virtual void updateTableCell(const dtpTable::Row::Cell& cell, const dtpVersionedRef& tag, const dtpTable& table,
                                 dtpPageItemTableHelper& tableHelper, const dtpUpdateOptions& options);
    // The item's layer exists and is not locked; false without an adapter.
    virtual bool canModify() const;
    // Neither the item nor an ancestor has a locked position; false without an adapter.
    virtual bool canMove() const;
    // Bits: 1 the D flag was cleared, 2 the data source was removed; 0 nothing changed.
    virtual int setForTemplateSection(bool forTemplateSection);
    // -1 without an adapter.
    virtual int getSpreadIndex() const;
    // "TEXT", "TABLE", "ASSET", "GROUP"; empty for the base.
    virtual std::string getPageItemType() const;
    virtual void findInvalidTransformations(std::set<AttributeTransformation>& transformations) const;
    // False when the item could not remove them.
    virtual bool removeAttributeTransformations(const std::set<AttributeTransformation>& transformations);
    // Writes the binding back with its lock flag (key IL) set to the value.
    virtual void setLockState(bool lock);
    // The lock flag of the item's server binding.
    virtual bool isLocked() const;
    // Empties the master version object and the version set of the item's binding.
    virtual void eraseVersionInformation();
    virtual void dumpItem(dtpDumpDocumentHandler& handler) const;
    // False when a change it made to the item failed.
    virtual bool convertToTemplate(const dtpObjectDetail& object, const std::wstring& name, int& first, int& second,
                                   int& third);
    // 1, or 2 when the frame was deleted.
    virtual int processTemplateSection(const dtpPlaceData& placeData, TemplateCache& cache, std::uint64_t* count,
                                       dtpTemplateItem* templateItem);
    virtual void handleTemplateSection(TemplateCache& cache, dtpTemplateItem* templateItem);
    // Ends the mounting of a section item.
    virtual void finishedMounting();
    virtual bool processTemplateSectionLayerAction(const dtpLayerMap& layers, bool tryTableContent,
                                                   DataUpdateRule rule);
    virtual void applyToTemplateSection(dtpTemplateItem* templateItem, const dtpPlaceData& placeData,
                                        TemplateCache& cache);
    // Updates the items inside this one; true when there are none.
    virtual bool updateChildren(const dtpUpdateOptions& options);

    // The server binding stored on the item; without an adapter one shared empty record,
    // which must not be changed.
    const dtpKARNPageItemDataHolder& getKARNPageItemData() const;
    // Stores the binding through the adapter; nothing without one.
    void setKARNPageItemData(const dtpKARNPageItemDataHolder& holder);
    // Adds the versions of the place data's version list that the record's version set lacks;
    // true when any was added.
    static bool setAppliedVersionList(dtpKARNPageItemDataHolder& holder, const dtpPlaceData& placeData);
    // Whether the point lies in the item's box; false without an adapter.
    bool isInItemBox(double x, double y) const;
    // A host group, or an item other than a table whose children are all groups; false
    // without an adapter.
    bool isGroupItem() const;
    // Both items have adapters naming the same host item.
    bool equals(const dtpPageItem* other) const;
    bool operator==(const dtpPageItem& other) const;
    bool operator!=(const dtpPageItem& other) const;
    // Inserts every mounted item into the set.
    void addPageItem(std::set<dtpPageItem*>& items) const;
    // Removes the first occurrence of the item from the mounted items; false when absent.
    bool removeMountedItem(dtpPageItem* item);

    // Geometry of template sections: their parts and the tiling of their mounted items.
    // Tiles the mounted items, none moved below the limit (a y in points).
    bool reflow(double limit);
    // Tiles the items page by page, each page's bottom the limit; true when their bottom moved.
    bool reflowItems(const std::vector<dtpPageItem*>& items);
    // Tiles the items in list order as the binding's MAA, RTL, MAX and GAP say, none moved below
    // the limit; true when their bottom moved.
    bool reflowItems(const std::vector<dtpPageItem*>& items, double limit);
    // Rows filled from the right, wrapping downwards.
    bool reflowItemsRTL(const std::vector<dtpPageItem*>& items, double limit, const dtpKARNPageItemDataHolder& record);
    // The item is the last of its section's parts in document order, or the section has none.
    bool lastPartInSection() const;
    // The section's parts in document order, owned by the caller; unless all, only those bound
    // to an object other than this item's.
    std::vector<std::unique_ptr<dtpPageItem>> findAllSectionParts(bool all) const;

    // What a layer action of the item to the details reads, as one prefetch gathers it: a
    // template section reads once for all its parts, from its last part, the objects its
    // parent references in the new version.
    void getLayerActionQuery(dtpQueryHolder& holder, const LayerVersionDetails& details);
    // The binding as a layer action to the details would leave it.
    dtpKARNPageItemDataHolder getAppliedLayerActionPageItemDataHolder(const LayerVersionDetails& details) const;
    // Merges the version of one placed tag on the layer into the map; a field on which the
    // tags of a layer disagree becomes empty.
    static void setLayerMap(const dtpRef& tag, dtpLayerMap& layers, const std::wstring& layer);

    // Template sections being mounted and moved between versions.
    // Binds the copy in the node to the object and fills it through the node as a request for
    // that object alone would; the copy is mounted for this item and stays the node's.
    void handleCopiedSection(std::unique_ptr<dtpTemplateItem>& templateItem, const dtpKARNObjectRef& object,
                             TemplateCache& cache);

    // The server objects a template section repeats over, while it is being mounted.
    std::vector<dtpObjectDetail>& getSectionObjects() { return fSectionObjects; }
    // Points of the section's height that earlier parts already use.
    double getSectionOffset() const { return fSectionOffset; }
    void setSectionOffset(double offset) { fSectionOffset = offset; }
    // The items mounted for this section item; not owned.
    std::vector<dtpPageItem*>& getMountedItems() { return fMountedItems; }
    const std::vector<dtpPageItem*>& getMountedItems() const { return fMountedItems; }

    // Table placement: a is greater than b by more than rounding noise (0.00001).
    static bool significantlyGreater(double a, double b) { return a > b + 0.00001; }

    // The owned adapter; null when the item was made without one.
    dtpPageItemHelper* getPageItemHelper() const { return fHelper.get(); }

    // Content of template sections. Appends one copy of this item (the section's last part)
    // per object, each bound to and filled with its object, tiled on from the position (x, y)
    // where the extent of the row or column reached so far is known; the rows or columns start
    // at the position itself when fromPosition, else at this item's section-wide bounds.
    void updateAddItems(double x, double y, double extent, const std::vector<dtpObjectDetail>& objects,
                        bool fromPosition);
    // Binds the frame to the object and fills it again from its template; an empty object
    // leaves the frame as an empty placeholder.
    void replaceContents(const dtpObjectDetail& object);

protected:
    dtpPageItem();
    explicit dtpPageItem(std::unique_ptr<dtpPageItemHelper> helper);
    // For items that get their host item only later: the old adapter is deleted.
    void replacePageItemHelper(std::unique_ptr<dtpPageItemHelper> helper) { fHelper = std::move(helper); }
    // For kinds that let another item exchange their adapter (a table handing over its cell's).
    std::unique_ptr<dtpPageItemHelper>& ownedPageItemHelper() { return fHelper; }

private:
    // The update of a whole template section, run by its last part.
    bool updateSection(const dtpUpdateOptions& options);
    // Updates in place each part whose object the server still lists, consuming every entry
    // of that object; the parts and entries left are those without a match.
    static void updatePageItems(std::vector<std::unique_ptr<dtpPageItem>>& parts,
                                std::vector<dtpObjectDetail>& objects, const dtpUpdateOptions& options);
    // Hands the objects left to the parts left, pair by pair in list order.
    static void updateReplaceItems(std::vector<std::unique_ptr<dtpPageItem>>& parts,
                                   std::vector<dtpObjectDetail>& objects);

    std::unique_ptr<dtpPageItemHelper> fHelper;
    // The innermost PlaceDataHeld of the item; null when none lives.
    mutable PlaceDataHeld* fPlaceDataHeld = nullptr;
    std::vector<dtpObjectDetail> fSectionObjects;
    double fSectionOffset = 0;
    std::vector<dtpPageItem*> fMountedItems;
};
