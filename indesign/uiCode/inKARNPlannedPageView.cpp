/*
 * Draws the planned page and, in the same pass, records the tips for the mouse. Draw first
 * collects colours, font and page data and gives up before painting if one of them cannot be had.
 * It then paints background, page and cells in model order, with rectangles that the page data
 * scales to the current frame. Each cell's texts go both into its box, as far as they fit, and
 * into one tip, so tips match what was last drawn.
 */
#include "indesign/uiCode/inKARNPlannedPageView.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpKARNIconUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISession.h"
#include "host/ui/IControlView.h"
#include "host/ui/DrawStringUtils.h"
#include "host/ui/IGraphicsPort.h"
#include "host/ui/IInterfaceColors.h"
#include "host/ui/IInterfaceFonts.h"
#include "host/ui/IPMFont.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/uiCode/IinKARNPlannedPageData.h"
#include "indesign/uiCode/inKARNUIViewDrawing.h"

#include <string>

namespace {
using inKARNUIViewDrawing::fillFrame;
using inKARNUIViewDrawing::toRGB;
// These three are looked up in IInterfaceColors at each drawing, while the cell colours below are
// fixed.
constexpr int32_t kPlanPageColour = 0;
constexpr int32_t kPlanBackgroundColour = 3;
constexpr int32_t kPlanLineColour = 12;
constexpr double kPlanTolerance = 1e-8;

// Components run from 0 to 1, as setrgbcolor takes them.
struct PlanRGB {
    double red, green, blue;
};
constexpr PlanRGB kPlanTextCell{0.745, 0.824, 0.922};
constexpr PlanRGB kPlanNoteCell{0.95, 0.95, 0.05};
constexpr PlanRGB kPlanAssetCell{0.8, 0.8, 0.8};
constexpr PlanRGB kPlanHighlightedCell{1.0, 1.0, 0.0};
constexpr PlanRGB kPlanOtherCell{0.6, 0.8, 1.0};

void planSetColour(IGraphicsPort* port, const RealAGMColor& colour) {
    port->setrgbcolor(colour.red, colour.green, colour.blue);
}

void planRectPath(IGraphicsPort* port, const PMRect& r) {
    // Starting anew keeps earlier points out of the shape. The closed path stays current for the
    // caller's fill or stroke.
    port->newpath();
    port->moveto(r.Left(), r.Top());
    port->lineto(r.Right(), r.Top());
    port->lineto(r.Right(), r.Bottom());
    port->lineto(r.Left(), r.Bottom());
    port->closepath();
}

void planFillRect(IGraphicsPort* port, const PMRect& r) {
    planRectPath(port, r);
    port->fill();
}

void planStrokeRect(IGraphicsPort* port, const PMRect& r) {
    port->setlinewidth(1.0);
    planRectPath(port, r);
    port->stroke();
}

PMRect planInset(const PMRect& r, double by) {
    // The amount comes off every side, so an inset of 2 makes a rectangle 100 wide 96 wide.
    return PMRect(r.Left() + by, r.Top() + by, r.Right() - by, r.Bottom() - by);
}

void planLine(IGraphicsPort* port, double x1, double y1, double x2, double y2) {
    port->newpath();
    port->moveto(x1, y1);
    port->lineto(x2, y2);
    port->stroke();
}

// A slash through the cell and two bars across it.
void planDiffMarker(IGraphicsPort* port, const PMRect& r, const RealAGMColor& colour) {
    const double w = r.Width();
    const double h = r.Height();
    // Saving the state keeps the marker's colour and thicker line from reaching what the caller
    // draws next.
    port->gsave();
    planSetColour(port, colour);
    port->setlinewidth(1.5);
    // Positions are fifths of the cell: at 100 x 50 from the origin the slash runs from 80, 10 to
    // 20, 40, and the bars lie at heights 20 and 30 from 20 to 80.
    planLine(port, r.Right() - w / 5, r.Top() + h / 5, r.Left() + w / 5, r.Bottom() - h / 5);
    planLine(port, r.Left() + w / 5, r.Top() + 2 * h / 5, r.Right() - w / 5, r.Top() + 2 * h / 5);
    planLine(port, r.Left() + w / 5, r.Bottom() - 2 * h / 5, r.Right() - w / 5, r.Bottom() - 2 * h / 5);
    port->grestore();
}

// The no-image picture centred on the background colour; a red diagonal without it.
void planNoImage(IGraphicsPort* port, const RealAGMColor& background, double width, double height) {
    fillFrame(port, background, width, height);
    dtpKARNIconUtils::dtpKARNUIData* noImage = nullptr;
    // The pixels are tested as well as the result and the pointer, because they are handed to the
    // port below.
    if (dtpKARNIconUtils::getNoImageGIF(toRGB(background), noImage) && noImage && noImage->normalPixels) {
        const double x = width / 2 - noImage->width / 2.0;
        const double y = height / 2 - noImage->height / 2.0;
        // Pixels are three bytes each with no padding between rows, hence a row length of three
        // times the width.
        port->drawRGBImage(noImage->normalPixels.get(), static_cast<int32_t>(noImage->width),
                           static_cast<int32_t>(noImage->height), static_cast<int32_t>(noImage->width) * 3, x, y);
        return;
    }
    inKARNUIViewDrawing::strokeMissing(port, width, height);
}

PlanRGB planCellColour(int type, bool highlighted) {
    // The type decides before the highlight: cells of type 1, 2 or 4 keep their colour when
    // highlighted, and the rest turn yellow.
    switch (type) {
    case 1: return kPlanTextCell;
    case 4: return kPlanNoteCell;
    case 2: return kPlanAssetCell;
    default: return highlighted ? kPlanHighlightedCell : kPlanOtherCell;
    }
}
}  // namespace

void inKARNPlannedPageView::Draw(IGraphicsPort* port) {
    if (!port) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "grPort");
        return;
    }
    ISession* session = inKARNCompatUtils::getCurrentISession();
    InterfacePtr<IInterfaceColors> colors(session, IID_IINTERFACECOLORS);
    if (!colors) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "colors");
        return;
    }
    InterfacePtr<IInterfaceFonts> fonts(session, IID_IINTERFACEFONTS);
    InterfacePtr<IPMFont> font(fonts ? fonts->QueryFont(kPanelTextFontID) : nullptr);
    const double fontSize = fonts ? fonts->GetFontSize(kPanelTextFontID) : 0;
    if (!font || fontSize <= 0) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "fonts");
        return;
    }
    InterfacePtr<IinKARNPlannedPageData> pageData(this, IID_IINKARNPLANNEDPAGEDATA);
    if (!pageData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageData");
        return;
    }
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    const double width = view ? view->GetFrame().Width() : 0;
    const double height = view ? view->GetFrame().Height() : 0;
    const PMPoint size(width, height);
    const dtpKARNPlannedPageData* model = pageData->getPlannedPageData();
    // Done before the test for a page, so that a view which has lost its page does not keep the
    // old tips.
    pageData->clearTooltips();

    port->gsave();
    const RealAGMColor background = colors->GetRealAGMColor(kPlanBackgroundColour);
    const RealAGMColor lineColour = colors->GetRealAGMColor(kPlanLineColour);
    if (!model->havePage()) {
        planNoImage(port, background, width, height);
        // The early return has to balance the gsave above by itself.
        port->grestore();
        return;
    }
    fillFrame(port, background, width, height);
    const PMRect page = pageData->getPageRect(size);
    planSetColour(port, colors->GetRealAGMColor(kPlanPageColour));
    planFillRect(port, page);
    planSetColour(port, lineColour);
    planStrokeRect(port, page);

    // The distance from one text line to the next, used both for the fit test and for placing the
    // lines.
    const double lineHeight = font->GetAscent(fontSize) + font->GetDescent(fontSize) + font->GetLeading(fontSize);
    for (int index = 0; index < model->getCellCount(); ++index) {
        const PMRect r = pageData->getCellRect(index, size);
        // Saved for each cell, so that its clip ends with it and does not cut the next one.
        port->gsave();
        planSetColour(port, lineColour);
        PMRect box = planInset(r, 2);
        // A selected cell gets a frame on its full rectangle and a box inset by 1 instead of 2, so
        // the fill comes closer to the frame.
        if (model->getCellSelected(index)) {
            planStrokeRect(port, r);
            box = planInset(r, 1);
        }
        const PlanRGB fill = planCellColour(model->getCellType(index), model->getCellHighlighted(index));
        port->setrgbcolor(fill.red, fill.green, fill.blue);
        planFillRect(port, box);
        // The clip stays 2 inside the cell whether or not it is selected, keeping texts and marker
        // off the neighbours. It follows the fill because a selected cell's box is larger than the
        // clip.
        port->rectclip(r.Left() + 2, r.Top() + 2, r.Width() - 4, r.Height() - 4);
        if (model->getCellIsDiff(index)) planDiffMarker(port, box, lineColour);

        const int count = model->getCellTextCount(index);
        // All texts must fit with a border above and below. For an unselected cell 60 high at top
        // 0 the box ends at 58: with lines of 12, four texts need 10 + 48 = 58 and fit, five need
        // 70 and do not.
        const bool allFit = box.Bottom() + kPlanTolerance >= r.Top() + 2 * kBorder + count * lineHeight;
        std::wstring tip;
        planSetColour(port, lineColour);
        for (int i = 0; i < count; ++i) {
            const std::wstring text = model->getCellText(index, i);
            // The tip takes every text, so this must come before the checks that skip drawing;
            // texts without room can still be read there.
            tip += (i ? L"\n" : L"") + text;
            // When the texts do not all fit, a single line stands for them and the rest just go
            // into the tip.
            if (!allFit && i > 0) continue;
            const PMRect lineRect(r.Left() + kBorder, r.Top() + kBorder + i * lineHeight, r.Right() - kBorder,
                                  r.Top() + kBorder + (i + 1) * lineHeight);
            // Even that single line is left out when the cell is too low for it.
            if (lineRect.Bottom() > box.Bottom() + kPlanTolerance) continue;
            std::wstring shown = text;
            if (!allFit) {
                const PMString products("0xa7b00kinKARNPublicationViewProductsKey");
                // The first text gives way to a count: five texts show as 5, a space and the
                // string for this key.
                shown = std::to_wstring(count) + L" " + inKARNStringUtils::toStdWstring(products, true);
            }
            DrawStringUtils::DrawStringInRect(port, font, fontSize, lineRect, inKARNStringUtils::toPMString(shown),
                                              kEllipsisAtEnd, kAlignLeftTop);
        }
        port->grestore();
        // Cells add their tips in drawing order, so where boxes overlap the tip belongs to the one
        // on top.
        pageData->addTooltip(box, tip);
    }
    port->grestore();
}
