#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/db/UIDRef.h"
#include "host/doc/PMMatrix.h"
#include "host/doc/PMRect.h"

#include <cstdint>

class IIdleTimer;
class IPMStream;
struct _cairo_surface;

// A snapshot: an image of an area of a spread, drawn and then exported as JPEG.
//
// The image covers the area at the scales and the resolution: it is
// round(area width x xScale x resolution / 72) by round(area height x yScale x resolution
// / 72) pixels, one pixel per point at scale 1 and 72 dots per inch. It starts white;
// Draw paints the spread as SnapshotRenderer describes. The minimum resolution, the fifth
// value, the colour-space family (always RGB here) and the flags are accepted as host
// callers pass them and change nothing.
//
// An area that is empty, or an object that is not on a spread, gives no image: drawing
// and export answer kSnapshotAreaError. An image of more than 100 million pixels or
// wider or higher than 32767 is refused with kSnapshotSizeError.
class SnapshotUtilsEx {
public:
    // An area of a spread in the spread's inner coordinates, mapped by the matrix first.
    SnapshotUtilsEx(const PMRect& area, const PMMatrix& areaMatrix, const UIDRef& spread, PMReal xScale, PMReal yScale,
                    PMReal resolution, PMReal minimumResolution, PMReal extra, int32_t colorSpaceFamily = 1,
                    bool addAlpha = false, bool overprintPreview = false);
    // A page item's bounds on the pasteboard, on its spread (a page: the page).
    SnapshotUtilsEx(const UIDRef& item, PMReal xScale, PMReal yScale, PMReal resolution, PMReal minimumResolution,
                    PMReal extra, int32_t colorSpaceFamily = 1, bool addAlpha = false, bool overprintPreview = false);
    ~SnapshotUtilsEx();
    SnapshotUtilsEx(const SnapshotUtilsEx&) = delete;
    SnapshotUtilsEx& operator=(const SnapshotUtilsEx&) = delete;

    // Paints the image anew. The page, the flags, the resolution choice (images are boxes
    // either way), the greeking size and the rest are accepted as host callers pass them.
    ErrorCode Draw(UID page, int32_t drawFlags, bool highResolution, PMReal greekBelow, int32_t drawOption,
                   int32_t transparencies, IIdleTimer* idleTimer = nullptr, const void* drawMap = nullptr,
                   int32_t drawMode = 0);
    ErrorCode Draw(int32_t drawFlags, bool highResolution, PMReal greekBelow, int32_t drawOption,
                   int32_t transparencies, IIdleTimer* idleTimer = nullptr, const void* drawMap = nullptr,
                   int32_t drawMode = 0);

    // Writes the image as JPEG into the stream, front to back. Encoding 1 is progressive,
    // any other baseline; quality 0 to 3 is 25, 50, 75 or 100 (others 75). The JPEG states
    // the resolution. kStreamWriteError when the stream takes fewer bytes.
    ErrorCode ExportImageToJPEG(IPMStream* stream, int32_t encoding, int32_t quality, bool exportOption = false);

    // The image's size in pixels; 0 when there is none.
    int32_t GetWidth() const { return fWidth; }
    int32_t GetHeight() const { return fHeight; }
    // The area on the pasteboard.
    PMRect GetPasteboardArea() const { return fArea; }

    // Fault injection, for the current session (its export module registered): the next
    // draw paints nothing and answers the code; the next export writes the first half of
    // the JPEG's bytes (rounded down) and answers the code. Calls queue up. False without
    // a session, without the module, or for kSuccess.
    static bool FailNextDraw(ErrorCode code);
    static bool FailNextExport(ErrorCode code);

private:
    void MakeImage(PMReal xScale, PMReal yScale, PMReal resolution);

    Database* fDb = nullptr;
    UID fSpread;
    PMRect fArea;
    PMReal fXPixelsPerPoint = 0;
    PMReal fYPixelsPerPoint = 0;
    int32_t fResolution = 72;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    ErrorCode fImageError = kSuccess;
    _cairo_surface* fSurface = nullptr;
};
