#pragma once

// What the planned-page view's widget carries: the planned-page model, the page size in plan
// units, the geometry of page and cells in the widget and the tips of the last drawing.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/ui/dtpKARNPlannedPageData.h"
#include "host/core/IPMUnknown.h"
#include "host/doc/PMRect.h"

#include <string>

inline constexpr PMIID IID_IINKARNPLANNEDPAGEDATA{0xa7b07};

class IinKARNPlannedPageData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IINKARNPLANNEDPAGEDATA;

    // A plan without a size is drawn as 210 by 297.
    virtual void setPlan(const dtpObjectDetail& planDetail) = 0;
    virtual PMRect getPageRect(const PMPoint& widgetSize) const = 0;
    // A zero rectangle past the last cell.
    virtual PMRect getCellRect(int index, const PMPoint& widgetSize) const = 0;
    virtual void clearTooltips() = 0;
    // An empty text adds nothing.
    virtual void addTooltip(const PMRect& rect, const std::wstring& text) = 0;
    // The text of the last tip holding the point, edges included; empty when none does.
    virtual std::wstring getTooltip(const PMPoint& point) const = 0;
    virtual const dtpKARNPlannedPageData* getPlannedPageData() const = 0;
    virtual dtpKARNPlannedPageData* getPlannedPageData() = 0;
    // Plan units into the widget: the page scaled to fit inside a margin of 5 and centred.
    virtual PMRect scaleToWidget(const PMRect& rect, const PMPoint& widgetSize) const = 0;
};
