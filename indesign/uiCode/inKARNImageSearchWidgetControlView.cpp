/*
 * Draws the grid of thumbnails and labels from the model on the same widget, and records in that
 * model where each item was drawn. Draw takes the size and scroll position from sibling widgets,
 * lets the layout work out columns and rows, and sets the scroll bar's range in return. drawImage
 * and drawLabel then paint one cell each. The order matters: range before scroll position, old
 * locations cleared before new ones are added.
 */
#include "indesign/uiCode/inKARNImageSearchWidgetControlView.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpImageSearchGridLayout.h"
#include "generic/ui/dtpShownText.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/InterfacePtr.h"
#include "host/session/ISession.h"
#include "host/doc/PMRect.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IGraphicsPort.h"
#include "host/ui/IInterfaceColors.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/uiCode/IinKARNImageSearchWidgetData.h"
#include "indesign/uiCode/inKARNImageSearchIDs.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr int32_t kGridBackground = 3;
constexpr int32_t kGridFrame = 9;
constexpr int32_t kGridSelected = 16;
// The selected colour serves twice, as the frame of the chosen thumbnail and as the ground of its
// label, on which this text colour is used.
constexpr int32_t kGridSelectedText = 17;
// What a label's character takes on average in the interface font: the label is cut to
// what fits.
constexpr double kLabelCharWidth = 6.5;

void setColour(IGraphicsPort* port, const RealAGMColor& colour) { port->setrgbcolor(colour.red, colour.green, colour.blue); }

// Only builds the path; the caller sets the colour and then fills or strokes it.
void rectPath(IGraphicsPort* port, const PMRect& rect) {
    port->newpath();
    port->moveto(rect.Left(), rect.Top());
    port->lineto(rect.Right(), rect.Top());
    port->lineto(rect.Right(), rect.Bottom());
    port->lineto(rect.Left(), rect.Bottom());
    port->closepath();
}

PMRect toPM(const dtpImageSearchModel::Rect& rect) { return PMRect(rect.left, rect.top, rect.right, rect.bottom); }

// The text with an ellipsis in place of what does not fit the width.
std::wstring ellipsised(const std::wstring& text, double width) {
    // A width of 65 gives room for 10 characters, so a text of 12 becomes its first 9 and the
    // ellipsis. A negative width counts as 0.
    const auto fits = static_cast<size_t>(std::max(0.0, std::floor(width / kLabelCharWidth)));
    if (text.size() <= fits) return text;
    // Must precede the subtraction below, which would wrap round for an unsigned 0.
    if (fits == 0) return std::wstring();
    return text.substr(0, fits - 1) + L"\u2026";
}
}  // namespace

// Searches from the parent, as the scroll bar and the size field lie beside the grid. The
// operation is the caller's name for the log; the result is null when parent or widget is missing.
IControlView* inKARNImageSearchWidgetControlView::querySibling(WidgetID id, const char* operation) const {
    InterfacePtr<IControlView> self(this, IID_ICONTROLVIEW);
    IControlView* parent = self ? self->GetParentView() : nullptr;
    if (!parent) {
        dtpAssert::method(__FILE__, __LINE__, operation, "widgetParent");
        return nullptr;
    }
    IControlView* sibling = parent->FindWidget(id, 9999);
    if (!sibling) dtpAssert::method(__FILE__, __LINE__, operation, "pcd");
    return sibling;
}

// The position counts rows of the grid, not pixels; without a scroll bar the grid shows its first
// row.
int32_t inKARNImageSearchWidgetControlView::getScrollPos() const {
    InterfacePtr<IControlView> bar(querySibling(kinKARNImageSearchScrollBarWidgetID, "getScrollPos"));
    InterfacePtr<ICounterControlData> counter(bar, IID_ICOUNTERCONTROLDATA);
    return counter ? counter->GetValue() : 0;
}

void inKARNImageSearchWidgetControlView::setScrollRange(int32_t minimum, int32_t maximum) {
    InterfacePtr<IControlView> bar(querySibling(kinKARNImageSearchScrollBarWidgetID, "setScrollRange"));
    InterfacePtr<ICounterControlData> counter(bar, IID_ICOUNTERCONTROLDATA);
    if (!counter) return;
    counter->SetMinimum(minimum, false);
    counter->SetMaximum(maximum, false);
    // A position left over from a longer result goes back to the start: at 8 with a new maximum of
    // 3 it becomes the minimum, not 3.
    if (counter->GetValue() < minimum || counter->GetValue() > maximum) counter->SetValue(minimum, false);
}

// Drops the fraction, so 37.9 gives 37, and gives 0 when there is no size field.
int32_t inKARNImageSearchWidgetControlView::getScale() const {
    InterfacePtr<IControlView> field(querySibling(kinKARNImageSearchSizeWidgetID, "getScale"));
    InterfacePtr<ITextValue> value(field, IID_ITEXTVALUE);
    if (!value) return 0;
    const double scale = std::trunc(value->GetTextAsValue());
    // Limited before the cast, since converting a double beyond the range of int32_t is undefined.
    return static_cast<int32_t>(std::clamp(scale, -1e6, 1e6));
}

void inKARNImageSearchWidgetControlView::Draw(IGraphicsPort* port) {
    InterfacePtr<IInterfaceColors> colours(inKARNCompatUtils::getCurrentISession(), IID_IINTERFACECOLORS);
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    InterfacePtr<IinKARNImageSearchWidgetData> data(this, IID_IINKARNIMAGESEARCHWIDGETDATA);
    if (!port || !colours || !view || !view->GetParentView() || !data) {
        dtpAssert::method(__FILE__, __LINE__, __func__,
                          !port ? "grPort" : !colours ? "colors" : !view || !view->GetParentView() ? "parent" : "data");
        return;
    }
    const double width = view->GetFrame().Width();
    const double height = view->GetFrame().Height();
    // Each way out from here on needs its grestore, the early return included.
    port->gsave();
    setColour(port, colours->GetRealAGMColor(kGridBackground));
    rectPath(port, PMRect(0, 0, width, height));
    port->fill();

    const int32_t count = data->count();
    const dtpImageSearchGridLayout layout(width, height, getScale(), count);
    if (!layout.fits()) {
        // Nothing fits: no item is where a click could find it.
        data->clearItemLocations();
        port->grestore();
        return;
    }
    // Comes before getScrollPos, which would otherwise return a position outside the new range.
    setScrollRange(0, layout.maxScroll());
    const int32_t scroll = getScrollPos();
    // Locations are rebuilt at each drawing, so they match the cells now on screen after a scroll,
    // a new size or a new result.
    data->clearItemLocations();
    const bool showID = dtpKARNUtils::getKARNAppDataHolder(false).showIdAfterName;
    const int32_t selection = data->getSelection();
    const int32_t rows = layout.shownRows(scroll);
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < layout.columns; ++column) {
            // With 4 columns, scrolled by 2 rows, the second cell of the first row shown is (2 +
            // 0) * 4 + 1 = item 9. The last row may be part full, hence the test that follows.
            const int32_t i = (scroll + row) * layout.columns + column;
            if (i >= count) break;
            const PMRect thumbnail = toPM(layout.thumbnail(column, row));
            const PMRect label = toPM(layout.label(column, row));
            // Thumbnail and label both lead to the item.
            data->addItemLocation(thumbnail, i);
            data->addItemLocation(label, i);
            const bool isImage = data->hasImageData(i);
            if (!drawImage(port, colours, thumbnail, data->getPreview(i), isImage)) {
                // With no picture to draw, a red diagonal marks the cell.
                port->setrgbcolor(1, 0, 0);
                port->setlinewidth(2.0);
                port->newpath();
                port->moveto(thumbnail.Left() + 2, thumbnail.Bottom() - 2);
                port->lineto(thumbnail.Right() - 2, thumbnail.Top() + 2);
                port->stroke();
            }
            // Drawn after the picture, which would otherwise cover the frame.
            setColour(port, colours->GetRealAGMColor(i == selection ? kGridSelected : kGridFrame));
            // Set for each cell, as the red diagonal leaves a wider line behind.
            port->setlinewidth(0.5);
            rectPath(port, thumbnail);
            port->stroke();
            const dtpObjectDetail item = data->getObject(i);
            std::wstring text = item.name;
            if (showID) text += L" [" + item.object.objectID + L"]";
            drawLabel(port, colours, label, dtpShownText::row(text), i == selection);
        }
    }
    port->grestore();
    // Told once after the last cell, and not when the drawing ended early.
    dtpUIDBFacade::it()->rowsDrawn();
}

// Returns false before painting anything when the record has no usable pixels; the caller then
// marks the cell.
bool inKARNImageSearchWidgetControlView::drawImage(IGraphicsPort* port, const IInterfaceColors* colours,
                                                   const PMRect& rect, const inKARNImageRecord* record, bool isImage) {
    if (!record || !record->pixels || record->width <= 0 || record->height <= 0) return false;
    setColour(port, colours->GetRealAGMColor(kGridBackground));
    rectPath(port, rect);
    port->fill();
    if (!isImage) {
        // An icon keeps its size, centred.
        const double x = rect.Left() + rect.Width() * 0.5 - record->width * 0.5;
        // In a square 100 high with its top at 10, an icon 32 high starts at 10 + 50 - 16 = 44.
        const double y = rect.Top() + rect.Height() * 0.5 - record->height * 0.5;
        port->drawRGBImage(record->pixels, record->width, record->height, record->rowBytes, x, y);
        return true;
    }
    // A thumbnail fills the square whatever its own size: sampled to the square's pixels.
    const auto edgeX = static_cast<int32_t>(std::max(1.0, std::round(rect.Width())));
    const auto edgeY = static_cast<int32_t>(std::max(1.0, std::round(rect.Height())));
    // Three bytes a pixel with no padding between rows.
    std::vector<uint8_t> scaled(static_cast<size_t>(edgeX) * edgeY * 3);
    for (int32_t y = 0; y < edgeY; ++y) {
        // Takes the nearest source row, multiplying first to keep the precision: for 200 source
        // rows on 100 pixels, y = 10 reads row 20. Columns work the same way.
        const int32_t from = std::min(record->height - 1, y * record->height / edgeY);
        for (int32_t x = 0; x < edgeX; ++x) {
            const int32_t at = std::min(record->width - 1, x * record->width / edgeX);
            // Source rows are stepped by rowBytes, which may exceed width * 3.
            const uint8_t* pixel = record->pixels + static_cast<size_t>(from) * record->rowBytes + at * 3;
            std::copy(pixel, pixel + 3, scaled.begin() + (static_cast<size_t>(y) * edgeX + x) * 3);
        }
    }
    port->drawRGBImage(scaled.data(), edgeX, edgeY, edgeX * 3, rect.Left(), rect.Top());
    return true;
}

void inKARNImageSearchWidgetControlView::drawLabel(IGraphicsPort* port, const IInterfaceColors* colours,
                                                   const PMRect& rect, const std::wstring& text, bool selected) {
    if (!port || !colours) {
        dtpAssert::method(__FILE__, __LINE__, __func__, !port ? "grPort" : "fonts");
        return;
    }
    // The ground is filled first so that the text lies on top of it.
    if (selected) {
        setColour(port, colours->GetRealAGMColor(kGridSelected));
        rectPath(port, rect);
        port->fill();
    }
    setColour(port, colours->GetRealAGMColor(selected ? kGridSelectedText : inKARNCompatUtils::getTextColorID()));
    // Cut to the label's width, as show is given only a starting point and no limit.
    const std::wstring shown = ellipsised(text, rect.Width());
    port->show(rect.Left() + 1, rect.Bottom() - 2, PMString(dtpKARNStringUtils::toUTF8(shown), false));
}
