/*
 * Renders part of a spread into a cairo pixel buffer and writes that buffer out as a JPEG. Both
 * constructors reduce their input to a pasteboard rectangle and hand it to MakeImage, which either
 * allocates a white surface or records an error; a null fSurface with the reason in fImageError is
 * how later calls learn that there is no image. Draw maps pasteboard points onto the surface's
 * pixels, and ExportImageToJPEG repacks those pixels, encodes them and streams the bytes, so an
 * export without a draw gives a white picture. Both take one queued fault, if there is any, before
 * doing anything else.
 */
#include "host/export/SnapshotUtilsEx.h"

#include "host/core/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IGeometry.h"
#include "host/doc/SpreadLayout.h"
#include "host/export/ExportErrors.h"
#include "host/export/ISnapshotFaults.h"
#include "host/export/JPEGEncoder.h"
#include "host/export/SnapshotRenderer.h"
#include "host/session/Session.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// Both limits are needed: a square at the side limit would still hold over a billion pixels.
constexpr double kMaxPixels = 100e6;
constexpr double kMaxSide = 32767;
constexpr size_t kWriteChunk = 4096;

InterfacePtr<ISnapshotFaults> Faults() {
    Session* session = Session::Current();
    InterfacePtr<IPMUnknown> utilities(session ? session->QueryUtils(IID_ISNAPSHOTFAULTS) : nullptr);
    return QueryOn<ISnapshotFaults>(utilities);
}

// kSuccess means that no fault is due, which is also the answer when no fault utility can be
// reached. Inject refuses kSuccess for that reason.
ErrorCode TakeFault(ISnapshotFaults::Operation operation) {
    InterfacePtr<ISnapshotFaults> faults = Faults();
    return faults ? faults->Take(operation) : kSuccess;
}

bool Inject(ISnapshotFaults::Operation operation, ErrorCode code) {
    InterfacePtr<ISnapshotFaults> faults = Faults();
    if (!faults || code == kSuccess)
        return false;
    faults->Inject(operation, code);
    return true;
}

// The pasteboard bounds of a page, a spread or another page item.
PMRect PasteboardBounds(const Database* db, UID uid) {
    // Pages and spreads take their extent from SpreadLayout, so they are sorted out before the
    // geometry query that serves other items.
    if (DocAccess::IsPage(db, uid))
        return SpreadLayout::GetInnerToPasteboard(db, uid).TransformBounds(SpreadLayout::GetPageSize(db, uid));
    if (DocAccess::IsSpread(db, uid))
        return SpreadLayout::GetSpreadToPasteboard(db, uid).TransformBounds(SpreadLayout::GetSpreadBounds(db, uid));
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(db, uid);
    return geometry ? SpreadLayout::GetInnerToPasteboard(db, uid).TransformBounds(geometry->GetPathBoundingBox())
                    : PMRect();
}

int32_t JPEGQuality(int32_t quality) {
    constexpr std::array<int32_t, 4> kQualities = {25, 50, 75, 100};
    // The range test comes before the cast, which would turn a negative quality into a huge index.
    return quality >= 0 && quality < 4 ? kQualities[static_cast<size_t>(quality)] : 75;
}
}  // namespace

SnapshotUtilsEx::SnapshotUtilsEx(const PMRect& area, const PMMatrix& areaMatrix, const UIDRef& spread, PMReal xScale,
                                 PMReal yScale, PMReal resolution, PMReal, PMReal, int32_t, bool, bool)
    : fDb(spread.GetDataBase()), fSpread(spread.GetUID()) {
    if (!fDb || !DocAccess::IsSpread(fDb, fSpread)) {
        fImageError = kSnapshotAreaError;
        return;
    }
    // The innermost call runs first: the caller's matrix acts in spread coordinates, and only its
    // result is moved to the pasteboard.
    fArea = SpreadLayout::GetSpreadToPasteboard(fDb, fSpread).TransformBounds(areaMatrix.TransformBounds(area));
    MakeImage(xScale, yScale, resolution);
}

SnapshotUtilsEx::SnapshotUtilsEx(const UIDRef& item, PMReal xScale, PMReal yScale, PMReal resolution, PMReal,
                                 PMReal, int32_t, bool, bool)
    : fDb(item.GetDataBase()) {
    fSpread = fDb ? DocAccess::GetSpreadOf(fDb, item.GetUID()) : kInvalidUID;
    if (!fSpread.IsValid()) {
        fImageError = kSnapshotAreaError;
        return;
    }
    fArea = PasteboardBounds(fDb, item.GetUID());
    MakeImage(xScale, yScale, resolution);
}

SnapshotUtilsEx::~SnapshotUtilsEx() {
    if (fSurface)
        cairo_surface_destroy(fSurface);
}

void SnapshotUtilsEx::MakeImage(PMReal xScale, PMReal yScale, PMReal resolution) {
    // A point is 1/72 inch: at scale 1 and 144 dots per inch this gives 2 pixels per point, so a
    // 612 by 792 area becomes 1224 by 1584 pixels.
    fXPixelsPerPoint = xScale * resolution / 72.0;
    fYPixelsPerPoint = yScale * resolution / 72.0;
    // The sizes stay doubles until both checks below have passed, because converting an oversized
    // or NaN value to int32_t is undefined.
    const double width = std::round(fArea.Width() * fXPixelsPerPoint);
    const double height = std::round(fArea.Height() * fYPixelsPerPoint);
    // Comparisons written so that a NaN fails them.
    if (!(width >= 1 && height >= 1)) {
        fImageError = kSnapshotAreaError;
        return;
    }
    if (!(width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels)) {
        fImageError = kSnapshotSizeError;
        return;
    }
    fWidth = static_cast<int32_t>(width);
    fHeight = static_cast<int32_t>(height);
    // JPEG stores its density in 16 bits, hence the upper bound; a resolution of 0.3 rounds to 0
    // and is raised to 1. The pixel size above uses the unrounded value.
    fResolution = static_cast<int32_t>(std::clamp(std::round(resolution), 1.0, 65535.0));
    fSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, fWidth, fHeight);
    // On failure cairo returns an error surface rather than null, so the status has to be asked.
    // Clearing the pointer and the sizes restores the state that means no image.
    if (cairo_surface_status(fSurface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(fSurface);
        fSurface = nullptr;
        fWidth = fHeight = 0;
        fImageError = kSnapshotSizeError;
        return;
    }
    cairo_t* cr = cairo_create(fSurface);
    // New RGB24 pixels are zero, which is black, so white has to be painted.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
}

ErrorCode SnapshotUtilsEx::Draw(UID, int32_t drawFlags, bool highResolution, PMReal greekBelow, int32_t drawOption,
                                int32_t transparencies, IIdleTimer* idleTimer, const void* drawMap, int32_t drawMode) {
    return Draw(drawFlags, highResolution, greekBelow, drawOption, transparencies, idleTimer, drawMap, drawMode);
}

ErrorCode SnapshotUtilsEx::Draw(int32_t, bool, PMReal, int32_t, int32_t, IIdleTimer*, const void*, int32_t) {
    // The fault is taken ahead of the surface check, so it is used up even when there is no image,
    // and the pixels stay as they were.
    if (const ErrorCode injected = TakeFault(ISnapshotFaults::kDraw); injected != kSuccess)
        return injected;
    if (!fSurface)
        return fImageError;
    cairo_t* cr = cairo_create(fSurface);
    // Hard edges, so that every pixel of a box has the box's grey.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Cairo applies the transform added last to a point first: the area's corner moves to the
    // origin, then points become pixels. With a left edge of 100 and 2 pixels per point, x = 150
    // lands on pixel column 100.
    cairo_scale(cr, fXPixelsPerPoint, fYPixelsPerPoint);
    cairo_translate(cr, -fArea.Left(), -fArea.Top());
    SnapshotRenderer::DrawSpread(cr, fDb, fSpread);
    cairo_destroy(cr);
    cairo_surface_flush(fSurface);
    return kSuccess;
}

ErrorCode SnapshotUtilsEx::ExportImageToJPEG(IPMStream* stream, int32_t encoding, int32_t quality, bool) {
    const ErrorCode injected = TakeFault(ISnapshotFaults::kExport);
    if (!fSurface)
        return injected != kSuccess ? injected : fImageError;
    if (!stream || !stream->IsWriting())
        return kStreamWriteError;
    // Pending drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(fSurface);
    const unsigned char* data = cairo_image_surface_get_data(fSurface);
    const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(fSurface));
    std::vector<uint8_t> rgb(static_cast<size_t>(fWidth) * static_cast<size_t>(fHeight) * 3);
    for (int32_t y = 0; y < fHeight; ++y) {
        // Cairo fixes the row distance in bytes, so rows are found by stride. Each RGB24 pixel is
        // a native-endian 32-bit word with an unused top byte, so shifts work on either byte
        // order: 0x00FF8040 gives FF, 80, 40.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        uint8_t* out = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(fWidth) * 3;
        for (int32_t x = 0; x < fWidth; ++x) {
            const uint32_t pixel = row[x];
            *out++ = static_cast<uint8_t>(pixel >> 16);
            *out++ = static_cast<uint8_t>(pixel >> 8);
            *out++ = static_cast<uint8_t>(pixel);
        }
    }
    std::vector<uint8_t> jpeg = JPEGEncoder::EncodeRGB(rgb, fWidth, fHeight, JPEGQuality(quality), encoding == 1,
                                                       fResolution);
    if (jpeg.empty())
        return kSnapshotSizeError;
    // An injected fault cuts the output short but still goes through the normal write loop: of
    // 10001 bytes, 5000 are written.
    const size_t total = injected == kSuccess ? jpeg.size() : jpeg.size() / 2;
    for (size_t at = 0; at < total;) {
        // 10000 bytes go out as 4096, 4096 and 1808.
        const size_t count = std::min(kWriteChunk, total - at);
        if (stream->XferBytes(jpeg.data() + at, count) != count)
            return kStreamWriteError;
        at += count;
    }
    stream->Flush();
    return injected;
}

bool SnapshotUtilsEx::FailNextDraw(ErrorCode code) {
    return Inject(ISnapshotFaults::kDraw, code);
}

bool SnapshotUtilsEx::FailNextExport(ErrorCode code) {
    return Inject(ISnapshotFaults::kExport, code);
}
