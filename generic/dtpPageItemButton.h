#pragma once

// A host button: a group that can show a server attribute's value as its URL or show and
// hide a detail view. Its members are neither read nor updated for it.

#include "generic/dtpPageItemButtonHelper.h"
#include "generic/dtpPageItemGroup.h"

class dtpPageItemButton : public dtpPageItemGroup {
public:
    // Owns the three adapters; any may be null.
    dtpPageItemButton(std::unique_ptr<dtpPageItemHelper> helper, std::unique_ptr<dtpPageItemGroupHelper> groupHelper,
                      std::unique_ptr<dtpPageItemButtonHelper> buttonHelper)
        : dtpPageItemGroup(std::move(helper), std::move(groupHelper)), fButtonHelper(std::move(buttonHelper)) {}

    dtpPageItemButtonHelper* getPageItemButtonHelper() const { return fButtonHelper.get(); }

    void getUpdateQuery(dtpQueryHolder& holder, const dtpUpdateOptions& options, bool forTemplateSection) override;
    // Always true.
    bool update(const dtpUpdateOptions& options) override;
    // 0 without a button adapter, else 1.
    int applyToTemplate(const dtpPlaceData& placeData, bool sectionStart, TemplateCache& cache, std::uint64_t* count,
                        dtpTemplateItem* templateItem) override;
    using dtpPageItemGroup::addDBQueryTo;
    // A URL button without an attribute is first bound to the attribute its URL text names.
    void addDBQueryTo(dtpQueryHolder& holder) override;
    using dtpPageItemGroup::getUpdateData;
    dtpFrameUpdateData getUpdateData(dtpQueryHolder& holder, bool final) override;
    bool compareFrameUpdateDataWithDB(const dtpFrameUpdateData& frame, dtpFrameUpdateData::UpdateData& record,
                                      const dtpFrameUpdateData::ObjectData& key, bool writeback) const override;

    // A URL button takes its attribute's value as its URL; a show-detail or hide-detail
    // button switches the detail view of the tablet placement in progress, when there is
    // one. The caller makes sure the button adapter exists.
    void addActions();

private:
    std::unique_ptr<dtpPageItemButtonHelper> fButtonHelper;
};
