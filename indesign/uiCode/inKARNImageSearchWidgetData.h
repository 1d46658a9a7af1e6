#pragma once

// The image search grid's model on the grid widget: the host-independent model, the previews
// built from it on first draw (the downloaded file read at 100 x 100 pixels, or the item's
// icon), and the model's changes told on the widget's subject under the model's interface.

#include "generic/ui/dtpImageSearchModel.h"
#include "host/core/HostImpl.h"
#include "indesign/uiCode/IinKARNImageSearchWidgetData.h"
#include "indesign/uiCode/inKARNUIPictureImport.h"

#include <cstdint>
#include <memory>
#include <vector>

class inKARNImageSearchWidgetData : public HostImpl<IinKARNImageSearchWidgetData>,
                                    private dtpImageSearchModel::Listener {
public:
    explicit inKARNImageSearchWidgetData(HostObject& owner);

    void showClassification(const dtpObjectDetail& classification) override;
    void search(const std::wstring& text, bool caseSensitive, bool freeText) override;
    int32_t getSearchLimit() const override { return fModel.getSearchLimit(); }
    dtpObjectDetail getHierarchyLocation() const override { return fModel.getHierarchyLocation(); }
    int32_t count() const override { return fModel.count(); }
    int32_t itemAt(const PMPoint& point) const override { return fModel.itemAt(point.X(), point.Y()); }
    dtpObjectDetail getObject(int32_t index) const override { return fModel.getObject(index); }
    bool hasImageData(int32_t index) override { return fModel.hasImageData(index); }
    const inKARNImageRecord* getPreview(int32_t index) override;
    void clearItemLocations() override { fModel.clearItemLocations(); }
    void addItemLocation(const PMRect& rect, int32_t index) override;
    void selectItem(int32_t index) override { fModel.selectItem(index); }
    int32_t getSelection() const override { return fModel.getSelection(); }
    std::wstring getHierarchyPath() const override { return fModel.getHierarchyPath(); }

    const dtpImageSearchModel& model() const { return fModel; }

    static constexpr int32_t kThumbnailEdge = 100;

private:
    struct Preview {
        inKARNImageRecord record;
        std::unique_ptr<uint8_t[]> pixels;
    };

    void selectionChanged() override;
    void dataChanged() override;
    void invalidate(const dtpImageSearchModel::Rect& rect) override;
    void tell(ClassID change);
    std::unique_ptr<Preview> getImagePreview(const std::wstring& file);
    std::unique_ptr<Preview> getIconPreview(const std::wstring& name) const;

    dtpImageSearchModel fModel;
    // One a item, made on the item's first draw; dropped with the items.
    std::vector<std::unique_ptr<Preview>> fPreviews;
    inKARNUIPictureImport::RefusedFiles fRefused;
};
