/*
 * Draws either a preview of the view's image file or a built-in no-image picture, centred on a
 * background fill. Draw compares the file's path with the one last previewed and calls
 * createPreview only when they differ, so an ordinary redraw reuses the pixels already held. Both
 * kinds of picture share one record of size and pixels, and fPreviewFile tells whether a file's
 * preview was made.
 */
#include "indesign/uiCode/inKARNAssetPreviewCustomView.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/ui/RGBColor.h"
#include "generic/ui/dtpKARNIconUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/export/ISysFileData.h"
#include "host/session/ISession.h"
#include "host/ui/IControlView.h"
#include "host/ui/IGraphicsPort.h"
#include "host/ui/IInterfaceColors.h"
#include "indesign/uiCode/inKARNUIViewDrawing.h"
#include "host/session/WaitCursor.h"
#include "indesign/uiCode/inKARNUIPictureImport.h"
#include "indesign/common/inKARNCompatUtils.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {
using inKARNUIViewDrawing::fillFrame;
using inKARNUIViewDrawing::strokeMissing;
using inKARNUIViewDrawing::toRGB;
constexpr int32_t kPreviewBackground = 0;
constexpr int32_t kPictureBackground = 3;



// Previews are made of files up to this size; a larger one is not opened.
constexpr std::uint64_t kMaxPreviewFile = 256 * 1024 * 1024;
}  // namespace

void inKARNAssetPreviewCustomView::dropRecord() {
    // The flag falls together with the pixels, so nothing is drawn from a null buffer.
    // fPreviewFile is left as it is.
    fHasRecord = false;
    fPixels.reset();
    fRecordWidth = fRecordHeight = 0;
}

int inKARNAssetPreviewCustomView::createPreview(const IDFile& file, uint32_t width, uint32_t height, uint8_t grey) {
    // The upper bound keeps the buffer at no more than 8192 * 8192 * 3 = 201,326,592 bytes. A view
    // without an area ends here too.
    if (width == 0 || height == 0 || width > 8192 || height > 8192) return 1;
    InterfacePtr<IPMStream> stream(inKARNUIPictureImport::openAtMost(file, kMaxPreviewFile));
    InterfacePtr<IImportPreview> reader(inKARNUIPictureImport::queryPreviewReader(stream.get()));
    // Nothing held has been touched yet, so a file without a reader leaves the record as it was.
    if (!reader) return 1;
    // The buffer is used again only if it was made for a file; the built-in picture's buffer is
    // replaced even when its size matches.
    const bool sameSize = fHasRecord && static_cast<uint32_t>(fRecordWidth) == width &&
                          static_cast<uint32_t>(fRecordHeight) == height && !fPreviewFile.IsEmpty();
    if (!sameSize) {
        // Dropping first keeps the record consistent if the allocation throws: the flag is already
        // false.
        dropRecord();
        fPixels.reset(new uint8_t[static_cast<size_t>(width) * height * 3]);
        fRecordWidth = static_cast<int32_t>(width);
        fRecordHeight = static_cast<int32_t>(height);
        fHasRecord = true;
        fPreviewWidth = width;
        fPreviewHeight = height;
    }
    // Pixels that the reader leaves alone show this grey instead of the previous picture or
    // uninitialised memory.
    std::memset(fPixels.get(), grey, static_cast<size_t>(width) * height * 3);
    bool drawn = false;
    {
        WaitCursor waiting;
        drawn = reader->DrawPreview(stream.get(), fPixels.get(), fRecordWidth, fRecordHeight);
    }
    if (!drawn) return 1;
    // Set only after a successful drawing, because Draw takes an equal path to mean that the
    // preview need not be made again.
    fPreviewFile = file;
    return 0;
}

void inKARNAssetPreviewCustomView::Draw(IGraphicsPort* gPort) {
    if (!gPort) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "gPort");
        return;
    }
    // Each way out below has to call grestore, or the translation and colours would leak into
    // later drawing.
    gPort->gsave();
    InterfacePtr<IInterfaceColors> iInterfaceColors(inKARNCompatUtils::getCurrentISession(), IID_IINTERFACECOLORS);
    if (!iInterfaceColors) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "iInterfaceColors");
        gPort->grestore();
        return;
    }
    const RealAGMColor previewBackground = iInterfaceColors->GetRealAGMColor(kPreviewBackground);
    const RealAGMColor pictureBackground = iInterfaceColors->GetRealAGMColor(kPictureBackground);
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    const double width = view ? view->GetFrame().Width() : 0;
    const double height = view ? view->GetFrame().Height() : 0;
    InterfacePtr<ISysFileData> iImageSysFile(this, IID_ISYSFILEDATA);
    if (!iImageSysFile) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "iImageSysFile");
        gPort->grestore();
        return;
    }
    const IDFile file = iImageSysFile->GetSysFile();
    bool preview = false;
    if (!file.IsEmpty()) {
        if (file.GetPath() != fPreviewFile.GetPath()) {
            // The mean of the three channels, scaled to a byte and rounded: 0.5 in each gives 1.5
            // * 255 / 3 + 0.5 = 128.
            const auto grey = static_cast<uint8_t>(
                std::floor((previewBackground.red + previewBackground.green + previewBackground.blue) * 255 / 3 + 0.5));
            // A file the importers refused is not tried again until it changes.
            const bool refused = fRefused.isRefused(file);
            preview = !refused &&
                      createPreview(file, static_cast<uint32_t>(width), static_cast<uint32_t>(height), grey) == 0;
            if (!preview && !refused) fRefused.refuse(file);
        } else {
            preview = fHasRecord;
        }
    }
    if (!preview) {
        if (!fPreviewFile.IsEmpty() || !fHasRecord) {
            dropRecord();
            dtpKARNIconUtils::dtpKARNUIData* noImage = nullptr;
            if (dtpKARNIconUtils::getNoImageGIF(toRGB(pictureBackground), noImage) && noImage && noImage->normalPixels) {
                const size_t size = static_cast<size_t>(noImage->width) * noImage->height * 3;
                // The bytes are copied because fPixels frees its own buffer, while these stay
                // owned by noImage.
                fPixels.reset(new uint8_t[size]);
                std::memcpy(fPixels.get(), noImage->normalPixels.get(), size);
                fRecordWidth = static_cast<int32_t>(noImage->width);
                fRecordHeight = static_cast<int32_t>(noImage->height);
                fHasRecord = true;
            }
            fPreviewFile = IDFile();
        }
        fillFrame(gPort, pictureBackground, width, height);
    } else {
        fillFrame(gPort, previewBackground, width, height);
    }
    if (fHasRecord) {
        // Centres the picture: a view 200 wide and a picture 50 wide give an offset of 75. A
        // picture larger than the view gets a negative offset and overlaps both edges equally.
        gPort->translate(width / 2 - fRecordWidth / 2.0, height / 2 - fRecordHeight / 2.0);
        gPort->drawRGBImage(fPixels.get(), fRecordWidth, fRecordHeight, fRecordWidth * 3, 0, 0);
    } else {
        strokeMissing(gPort, width, height);
    }
    gPort->grestore();
}
