/*
 * Holds one planned page and converts its plan units into widget coordinates. setPlan fills the
 * model and the page size; the page and cell rectangles then go through the same scaling, so cells
 * keep their place on the page at any widget size. Tips are stored in widget coordinates and do
 * not follow a resize, so each drawing has to clear them and add them again.
 */
#include "indesign/uiCode/inKARNPlannedPageData.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpKARNStringUtils.h"

namespace {
constexpr double kPlanDataTolerance = 1e-8;
}  // namespace

void inKARNPlannedPageData::setPlan(const dtpObjectDetail& planDetail) {
    fModel.setPlan(planDetail);
    // Each side falls back by itself: a plan of width 0 and height 400 gives a page of 210 x 400.
    fPageWidth = planDetail.pagePlan.width != 0 ? planDetail.pagePlan.width : kDefaultWidth;
    fPageHeight = planDetail.pagePlan.height != 0 ? planDetail.pagePlan.height : kDefaultHeight;
}

PMRect inKARNPlannedPageData::getPageRect(const PMPoint& widgetSize) const {
    return scaleToWidget(PMRect(0, 0, fPageWidth, fPageHeight), widgetSize);
}

PMRect inKARNPlannedPageData::getCellRect(int index, const PMPoint& widgetSize) const {
    // An index outside the model gives a default rectangle and never reaches getCellInfo.
    if (index < 0 || index >= fModel.getCellCount()) return PMRect();
    const dtpCell cell = fModel.getCellInfo(index);
    return scaleToWidget(PMRect(cell.left, cell.top, cell.right, cell.bottom), widgetSize);
}

void inKARNPlannedPageData::addTooltip(const PMRect& rect, const std::wstring& text) {
    // A stored empty text would hide the tip of an earlier cell at the same place, because the
    // last match wins in getTooltip.
    if (!text.empty()) fTooltips.emplace_back(rect, text);
}

bool inKARNPlannedPageData::holds(const PMRect& rect, const PMPoint& point) {
    return point.x + kPlanDataTolerance >= rect.Left() && point.x - kPlanDataTolerance <= rect.Right() &&
           point.y + kPlanDataTolerance >= rect.Top() && point.y - kPlanDataTolerance <= rect.Bottom();
}

std::wstring inKARNPlannedPageData::getTooltip(const PMPoint& point) const {
    std::wstring found;
    for (const auto& [rect, text] : fTooltips) {
        DTP_TRACE_FLOW("PlannedPageTip", "Tip %s, rect %d, %d, %d, %d", dtpKARNStringUtils::toUTF8(text).c_str(),
                       static_cast<int>(rect.Left()), static_cast<int>(rect.Top()), static_cast<int>(rect.Right()),
                       static_cast<int>(rect.Bottom()));
        // No early exit: a later rectangle overrides an earlier one that also holds the point.
        if (holds(rect, point)) found = text;
    }
    return found;
}

PMRect inKARNPlannedPageData::scaleToWidget(const PMRect& rect, const PMPoint& widgetSize) const {
    return scaleToWidget(rect, widgetSize, fPageWidth, fPageHeight);
}

PMRect inKARNPlannedPageData::scaleToWidget(const PMRect& rect, const PMPoint& widgetSize, double pageWidth,
                                            double pageHeight) {
    // A page without a size would scale to nothing or to infinity.
    if (!(pageWidth > 0) || !(pageHeight > 0)) {
        // Both sides are replaced even when one is usable, which keeps the default proportions.
        // The negated tests above also catch NaN.
        pageWidth = kDefaultWidth;
        pageHeight = kDefaultHeight;
    }
    const double sx = (widgetSize.x - 2 * kMargin) / pageWidth;
    const double sy = (widgetSize.y - 2 * kMargin) / pageHeight;
    // The smaller scale is taken so that the whole page fits inside the margins. A 210 x 297 page
    // in a 220 x 604 widget has sx 1 and sy 2, so s is 1, and the offsets 5 and 153.5 centre it.
    const double s = sy - kPlanDataTolerance > sx ? sx : sy;
    const double ox = (widgetSize.x - pageWidth * s) / 2;
    const double oy = (widgetSize.y - pageHeight * s) / 2;
    return PMRect(rect.Left() * s + ox, rect.Top() * s + oy, rect.Right() * s + ox, rect.Bottom() * s + oy);
}
