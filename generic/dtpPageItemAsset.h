#pragma once

// A graphic frame showing server assets.

#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemAssetHelper.h"

#include <vector>

class dtpAssetDetail;
class dtpAttribID;
class dtpFrameUpdateDataManipulator;
class dtpReference;

class dtpPageItemAsset : public dtpPageItem {
public:
    // Owns both adapters; either may be null.
    dtpPageItemAsset(std::unique_ptr<dtpPageItemHelper> helper, std::unique_ptr<dtpPageItemAssetHelper> assetHelper)
        : dtpPageItem(std::move(helper)), fAssetHelper(std::move(assetHelper)) {}

    dtpPageItemAssetHelper* getPageItemAssetHelper() const { return fAssetHelper.get(); }

    // Placing, updating and reporting (dtpPageItemAssetUpdate.cpp, dtpPageItemAssetReports.cpp).
    void setPageItemIDData(const dtpPageItemIDData& identity) override;
    void getUpdateQuery(dtpQueryHolder& holder, const dtpUpdateOptions& options, bool forTemplateSection) override;
    // The base update, then the frame's assets when the options take them in.
    bool update(const dtpUpdateOptions& options) override;
    // Binds the frame to the request's first asset item from its cursor on, and mounts it.
    bool place(dtpPlaceData& placeData) override;
    // Enters the frame's reads when it shows an attribute; doneChildren leaves them.
    void addDBQueryTo(dtpQueryHolder& holder) override;
    void doneChildren(dtpQueryHolder& holder) override;
    void getSelDataHolder(long start, long end, dtpKARNPageItemDataHolder& holder) const override;
    // The frame's object and the objects of the assets it shows.
    void addPlacedObjects(std::set<dtpKARNObjectRef>& objects) const override;
    void getSpaceUsage(dtpSpaceUsageModel::FrameInfo& info) const override;
    bool canModify() const override;
    std::string getPageItemType() const override { return "ASSET"; }
    // One "ASSET" per linked image whose server object is set.
    void dumpItem(dtpDumpDocumentHandler& handler) const override;
    void setLockState(bool lock) override;
    bool isLocked() const override;

    // Layer versions, templates, table cells and update data (dtpPageItemAssetLayers.cpp,
    // dtpPageItemAssetTemplate.cpp, dtpPageItemAssetCells.cpp, dtpPageItemAssetUpdateData.cpp).
    void getLayerActionQuery(dtpQueryHolder& holder, const LayerVersionDetails& details, bool hasDataSource) override;
    // The base action, then the assets again when the frame's layer is mapped; all of them
    // re-imported when the action changed the frame's context.
    bool layerAction(const dtpLayerMap& layers, bool topLevel, bool tryTableContent, DataUpdateRule rule,
                     bool repeatAreas) override;
    bool changeKARNLinks(const dtpKARNObjectRef& object, const dtpLayerMap& layers, bool tryTableContent,
                         DataUpdateRule rule) override;
    void getMountedLayerVersionData(dtpLayerMap& layers) const override;
    // 1 kept, 2 the frame was deleted (left without content while its D flag is set), or the
    // template section's result. The count receives the number of assets mounted, 0 when the
    // import failed.
    int applyToTemplate(const dtpPlaceData& placeData, bool sectionStart, TemplateCache& cache, std::uint64_t* count,
                        dtpTemplateItem* templateItem) override;
    void applyToTemplateSection(dtpTemplateItem* templateItem, const dtpPlaceData& placeData,
                                TemplateCache& cache) override;
    dtpFrameUpdateData getUpdateData(dtpQueryHolder& holder, bool final) override;
    dtpTable::Row::Cell getCell() const override;
    void updateTableCell(const dtpTable::Row::Cell& cell, const dtpVersionedRef& tag, const dtpTable& table,
                         dtpPageItemTableHelper& tableHelper, const dtpUpdateOptions& options) override;
    // Binds the frame to the object's asset whose name one of its links has, else fills it
    // with the colour. False when the frame's images could not be taken out.
    bool convertToTemplate(const dtpObjectDetail& object, const std::wstring& colour, int& createdLinks,
                           int& framesWithoutContent, int& unreferencedCharacters) override;

    // The references of the table cell the frame was made for.
    virtual std::vector<dtpReference> getTableCellOrigins() const;

    // The frame's content (dtpPageItemAssetImport.cpp).
    // Fetches the frame's assets and mounts them: -1 on failure, 0 when nothing was mounted,
    // else the number of assets mounted. Under kDontUpdateValues only the binding is written.
    int importAssetData(bool clearFirst, bool reimportAll, bool refit, DataUpdateRule rule);
    // Relinks the frame's graphics to fresh server details; with onlyWhenMissing, only when a
    // link is missing.
    void resetAssetPath(bool onlyWhenMissing);
    // Adds the record's asset set to the update data.
    void addUpdateData(dtpQueryHolder& holder, dtpFrameUpdateDataManipulator& manipulator,
                       dtpKARNPageItemDataHolder record);

    // The assets to mount, in list order: all of them with takeAll; otherwise those whose
    // reference type names the attribute (price number aside), and with a price number n
    // only the n-th entry of the list, when it is one of them.
    static std::vector<dtpAssetDetail> buildMountAssetList(const std::vector<dtpAssetDetail>& details,
                                                           const dtpAttribID& attribID, bool takeAll);

protected:
    // For items that get their host frame only later: the old adapter is deleted.
    void replacePageItemAssetHelper(std::unique_ptr<dtpPageItemAssetHelper> assetHelper) {
        fAssetHelper = std::move(assetHelper);
    }

private:
    // The pseudo-attribute of an object's own asset content, for a frame or record bound to an
    // object but to no asset attribute.
    static dtpAttribID ownAssetContent();
    // Deletes the host frame and both adapters; the item stays for its owner to delete.
    void removeFrame();

    std::unique_ptr<dtpPageItemAssetHelper> fAssetHelper;
};
