#pragma once

// The planned-page view widget's data: owns the planned-page model, the page's size in plan
// units and the tips of the last drawing, and maps plan units into the widget.

#include "host/core/HostImpl.h"
#include "indesign/uiCode/IinKARNPlannedPageData.h"

#include <utility>
#include <vector>

class inKARNPlannedPageData : public HostImpl<IinKARNPlannedPageData> {
public:
    static constexpr double kMargin = 5.0;
    static constexpr double kDefaultWidth = 210.0;
    static constexpr double kDefaultHeight = 297.0;

    explicit inKARNPlannedPageData(HostObject& owner) : HostImpl<IinKARNPlannedPageData>(owner) {}

    void setPlan(const dtpObjectDetail& planDetail) override;
    PMRect getPageRect(const PMPoint& widgetSize) const override;
    PMRect getCellRect(int index, const PMPoint& widgetSize) const override;
    void clearTooltips() override { fTooltips.clear(); }
    void addTooltip(const PMRect& rect, const std::wstring& text) override;
    std::wstring getTooltip(const PMPoint& point) const override;
    const dtpKARNPlannedPageData* getPlannedPageData() const override { return &fModel; }
    dtpKARNPlannedPageData* getPlannedPageData() override { return &fModel; }
    PMRect scaleToWidget(const PMRect& rect, const PMPoint& widgetSize) const override;

    // The same centring scale for any page size; shared with the page preview.
    static PMRect scaleToWidget(const PMRect& rect, const PMPoint& widgetSize, double pageWidth, double pageHeight);
    // Edges included, within 1e-8.
    static bool holds(const PMRect& rect, const PMPoint& point);

private:
    dtpKARNPlannedPageData fModel;
    double fPageWidth = kDefaultWidth;
    double fPageHeight = kDefaultHeight;
    std::vector<std::pair<PMRect, std::wstring>> fTooltips;
};
