/*
 * Draws the page picture from a raster decoded for exactly the pixel size needed. Draw gets the
 * page's rectangle from the widget's data, and drawPicture calls createPreview only when the kept
 * raster does not match file and size. fFile says whether the raster may be used: it is emptied
 * when the page changes or a decoding fails, and set only after a successful one. Without a page
 * or a readable picture, a placeholder is drawn instead.
 */
#include "indesign/uiCode/inKARNPagePreviewView.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/dtpKARNIconUtils.h"
#include "host/core/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/db/StreamUtil.h"
#include "host/session/IServiceProvider.h"
#include "host/session/IServiceRegistry.h"
#include "host/session/ISession.h"
#include "host/session/WaitCursor.h"
#include "host/ui/IControlView.h"
#include "host/ui/IGraphicsPort.h"
#include "host/ui/IImportPreview.h"
#include "host/ui/IInterfaceColors.h"
#include "host/ui/IWidgetParent.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/uiCode/IinKARNPagePreviewData.h"
#include "indesign/uiCode/inKARNUIPictureImport.h"
#include "indesign/uiCode/inKARNUIViewDrawing.h"

#include <algorithm>
#include <cmath>

namespace {
using inKARNUIViewDrawing::fillFrame;
using inKARNUIViewDrawing::toRGB;
constexpr int32_t kPreviewPageColour = 0;
constexpr int32_t kPreviewBackgroundColour = 3;
constexpr int32_t kPreviewLineColour = 12;
// Limits the raster's memory: 8192 x 8192 x 3 bytes is 192 MiB.
constexpr int32_t kMaxPreviewSide = 8192;

// Only builds the path; the caller fills or strokes it with the colour it has set.
void previewRectPath(IGraphicsPort* port, const PMRect& r) {
    port->newpath();
    port->moveto(r.Left(), r.Top());
    port->lineto(r.Right(), r.Top());
    port->lineto(r.Right(), r.Bottom());
    port->lineto(r.Left(), r.Bottom());
    port->closepath();
}

// Paints the whole widget again and centres the picture at its own size: one 32 wide in a widget
// 200 wide starts at 100 - 16 = 84. If that picture cannot be loaded, strokeMissing draws in its
// place.
void previewNoPicture(IGraphicsPort* port, const RealAGMColor& background, double width, double height) {
    fillFrame(port, background, width, height);
    dtpKARNIconUtils::dtpKARNUIData* noImage = nullptr;
    if (dtpKARNIconUtils::getNoImageGIF(toRGB(background), noImage) && noImage && noImage->normalPixels) {
        port->drawRGBImage(noImage->normalPixels.get(), static_cast<int32_t>(noImage->width),
                           static_cast<int32_t>(noImage->height), static_cast<int32_t>(noImage->width) * 3,
                           width / 2 - noImage->width / 2.0, height / 2 - noImage->height / 2.0);
        return;
    }
    inKARNUIViewDrawing::strokeMissing(port, width, height);
}
}  // namespace

int inKARNPagePreviewView::createPreview(const IDFile& file, int32_t width, int32_t height, uint8_t grey) {
    if (width <= 0 || height <= 0 || width > kMaxPreviewSide || height > kMaxPreviewSide) return 1;
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamRead(file));
    // Up to here, and when no reader is found, the raster has not been touched, so the kept file
    // and size still describe it correctly.
    if (!stream) return 1;
    if (InterfacePtr<IImportPreview> preview = inKARNUIPictureImport::queryPreviewReader(stream.get())) {
        const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
        // The vector is resized only when the byte count differs; 200 x 100 and 100 x 200 share
        // the same storage. Both branches overwrite every byte with the grey, so nothing of the
        // previous picture shows through.
        if (fPixels.size() != size) fPixels.assign(size, grey);
        else std::fill(fPixels.begin(), fPixels.end(), grey);
        // Counted before the reader draws, so failed attempts are included.
        ++fDecodes;
        bool drawn = false;
        {
            WaitCursor waiting;
            drawn = preview->DrawPreview(stream, fPixels.data(), width, height);
        }
        if (!drawn) {
            // The raster has been overwritten by now. If the old name stayed, drawPicture would
            // take the grey or half-drawn pixels for that file's picture.
            fFile = IDFile();
            return 1;
        }
        fWidth = width;
        fHeight = height;
        fFile = file;
        return 0;
    }
    return 1;
}

// Returns false before anything is drawn, so the caller can put the placeholder on an untouched
// background.
bool inKARNPagePreviewView::drawPicture(IGraphicsPort* port, const PMRect& rect, const IDFile& file,
                                        const RealAGMColor& pageColour) {
    if (file.IsEmpty()) return false;
    // Fractions are cut off: a page 150.7 wide gets a raster of 150 pixels. A side below one
    // becomes 0, which createPreview rejects.
    const auto width = static_cast<int32_t>(rect.Width());
    const auto height = static_cast<int32_t>(rect.Height());
    // The size is compared as whole pixels, so a change of less than a pixel often needs no new
    // decoding.
    if (fFile.IsEmpty() || fFile.GetPath() != file.GetPath() || fWidth != width || fHeight != height) {
        // The mean of the three components, scaled to a byte and rounded: 1, 1, 1 gives
        // floor(255.5) = 255, and 0.5 for each gives floor(128) = 128.
        const auto grey = static_cast<uint8_t>(
            std::floor((pageColour.red + pageColour.green + pageColour.blue) * 255 / 3 + 0.5));
        if (createPreview(file, width, height, grey) != 0) return false;
    }
    // The full rectangle is filled first, because the raster can fall short of it by a fraction of
    // a pixel at the right and bottom.
    port->setrgbcolor(pageColour.red, pageColour.green, pageColour.blue);
    previewRectPath(port, rect);
    port->fill();
    port->drawRGBImage(fPixels.data(), fWidth, fHeight, fWidth * 3, rect.Left(), rect.Top());
    return true;
}

void inKARNPagePreviewView::Draw(IGraphicsPort* port) {
    if (!port) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "grPort");
        return;
    }
    InterfacePtr<IInterfaceColors> colors(inKARNCompatUtils::getCurrentISession(), IID_IINTERFACECOLORS);
    if (!colors) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "colors");
        return;
    }
    InterfacePtr<IWidgetParent> parent(this, IID_IWIDGETPARENT);
    if (!parent) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "parent");
        return;
    }
    InterfacePtr<IinKARNPagePreviewData> pageData(this, IID_IINKARNPAGEPREVIEWDATA);
    if (!pageData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageData");
        return;
    }
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    // Without a view both sides are 0; the raster is then not created and the placeholder is
    // drawn.
    const double width = view ? view->GetFrame().Width() : 0;
    const double height = view ? view->GetFrame().Height() : 0;
    const PMRect page = pageData->getPageRect(PMPoint(width, height));
    // Comes after the last early return, so each gsave meets its grestore.
    port->gsave();
    // Dropping the kept file forces a new decoding even if the new page has the same path and
    // size, as its content may differ. The call also clears the data's flag, so it belongs here
    // once for each drawing.
    if (pageData->hasPageChanged()) fFile = IDFile();
    const RealAGMColor background = colors->GetRealAGMColor(kPreviewBackgroundColour);
    fillFrame(port, background, width, height);
    // The outline follows the picture, so the raster cannot cover the inner half of its line.
    if (pageData->havePage() && drawPicture(port, page, pageData->getFile(), colors->GetRealAGMColor(kPreviewPageColour))) {
        const RealAGMColor line = colors->GetRealAGMColor(kPreviewLineColour);
        port->setrgbcolor(line.red, line.green, line.blue);
        port->setlinewidth(1.0);
        previewRectPath(port, page);
        port->stroke();
    } else {
        previewNoPicture(port, background, width, height);
    }
    port->grestore();
}
