#pragma once

// A host group (and the base of buttons and multi-state objects): its members do most of
// its work. A group whose binding has a data source stands for a template section and also
// answers for the section as a whole from its last part.

#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemGroupHelper.h"

class dtpPageItemGroup : public dtpPageItem {
public:
    // Owns both adapters; either may be null.
    dtpPageItemGroup(std::unique_ptr<dtpPageItemHelper> helper, std::unique_ptr<dtpPageItemGroupHelper> groupHelper)
        : dtpPageItem(std::move(helper)), fGroupHelper(std::move(groupHelper)) {}

    dtpPageItemGroupHelper* getPageItemGroupHelper() const { return fGroupHelper.get(); }

    void setPageItemIDData(const dtpPageItemIDData& identity) override;
    // The members' reads; a section group in a template-section update reads once for the
    // whole section, from its last part, under its parent object.
    void getUpdateQuery(dtpQueryHolder& holder, const dtpUpdateOptions& options, bool forTemplateSection) override;
    void getLayerActionQuery(dtpQueryHolder& holder, const LayerVersionDetails& details, bool hasDataSource) override;
    bool layerAction(const dtpLayerMap& layers, bool topLevel, bool tryTableContent, DataUpdateRule rule,
                     bool repeatAreas) override;
    // Always true.
    bool changeKARNLinks(const dtpKARNObjectRef& object, const dtpLayerMap& layers, bool tryTableContent,
                         DataUpdateRule rule) override;
    // 0 without a group adapter.
    int applyToTemplate(const dtpPlaceData& placeData, bool sectionStart, TemplateCache& cache, std::uint64_t* count,
                        dtpTemplateItem* templateItem) override;
    std::unique_ptr<dtpPageItem> resyncPageItem(dtpPageItem* item) override;
    // The section record of a section group's last part; empty otherwise.
    dtpFrameUpdateData getUpdateData(dtpQueryHolder& holder, bool final) override;
    void getUpdateData(std::map<dtpPageItemIDData, dtpFrameUpdateData>& frames, dtpQueryHolder& holder,
                       bool final) override;
    void addPlacedObjects(std::set<dtpKARNObjectRef>& objects) const override;
    void getSpaceUsage(dtpSpaceUsageModel::FrameInfo& info) const override;
    // The group's bits or'ed with its members'; a section group clears its members for the
    // section whatever it is asked.
    int setForTemplateSection(bool forTemplateSection) override;
    std::string getPageItemType() const override;
    // The members, sorted and written as page items.
    void dumpItem(dtpDumpDocumentHandler& handler) const override;
    void setLockState(bool lock) override;
    bool isLocked() const override;
    void applyToTemplateSection(dtpTemplateItem* templateItem, const dtpPlaceData& placeData,
                                TemplateCache& cache) override;
    bool updateChildren(const dtpUpdateOptions& options) override;

private:
    std::unique_ptr<dtpPageItemGroupHelper> fGroupHelper;
};
