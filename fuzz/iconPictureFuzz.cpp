// The icon road on any bytes, PNG and JPEG as well as GIF: the header check tells a picture's
// size without decoding it, and a PNG or JPEG it lets through decodes to exactly that size,
// never more than an icon may have; the image search's icon square reads what it lets through
// with the host's image import; the GIF decoder either hands out the icon or remembers it as
// refused, and a refused icon is never decoded again (the sanitizers watch every read and write).

#include "FuzzInput.h"
#include "generic/dtpLog.h"
#include "generic/ui/dtpKARNIconUtils.h"
#include "host/ui/IconImage.h"
#include "host/ui/ImageImport.h"

#include <cairo.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {
struct JpegEscape {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

// The frame size the JPEG reader itself finds in the header; false when it refuses the header.
bool jpegReaderSize(const std::uint8_t* data, std::size_t size, std::uint32_t& width, std::uint32_t& height) {
    jpeg_decompress_struct info{};
    JpegEscape error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = [](j_common_ptr common) { std::longjmp(reinterpret_cast<JpegEscape*>(common->err)->escape, 1); };
    error.manager.emit_message = [](j_common_ptr, int) {};
    if (setjmp(error.escape)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    const bool read = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    width = info.image_width;
    height = info.image_height;
    jpeg_destroy_decompress(&info);
    return read;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dtpLog::resetInstance();
    const std::vector<std::uint8_t> bytes(data, data + size);

    std::uint32_t width = 0, height = 0;
    const bool sized = dtpKARNIconUtils::pictureSize(bytes, width, height);
    const bool withinCap = dtpKARNIconUtils::withinPixelCap(bytes);
    if (withinCap) {
        FUZZ_CHECK(sized && width > 0 && height > 0);
        FUZZ_CHECK(std::uint64_t{width} * height <= dtpKARNIconUtils::kMaxPixels);
    }
    // The host decodes a PNG icon whole: only one the header check let through, and then to the
    // size its header declared; a JPEG's reader finds the size the check found.
    const bool png = size > 8 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G';
    const bool jpeg = size > 2 && data[0] == 0xFF && data[1] == 0xD8;
    std::uint32_t readerWidth = 0, readerHeight = 0;
    if (jpeg && withinCap && jpegReaderSize(data, size, readerWidth, readerHeight)) {
        FUZZ_CHECK(readerWidth == width);
        FUZZ_CHECK(readerHeight == height);
    }
    // The image search draws a PNG or JPEG type icon through the host's image import into its
    // square, untouched when the import refuses it.
    if (withinCap) {
        const std::string_view view(reinterpret_cast<const char*>(data), size);
        constexpr std::int32_t kEdge = 24;
        std::vector<std::uint8_t> square(kEdge * kEdge * 3, 0x5A);
        const bool accepted = ImageImport::CanImport(view);
        FUZZ_CHECK(accepted == ImageImport::ReadInto(view, square.data(), kEdge, kEdge));
        if (!accepted)
            FUZZ_CHECK(std::all_of(square.begin(), square.end(), [](std::uint8_t v) { return v == 0x5A; }));
    }
    if (png && withinCap) {
        if (cairo_surface_t* picture = IconImage::Decode(std::string_view(reinterpret_cast<const char*>(data), size))) {
            FUZZ_CHECK(static_cast<std::uint32_t>(cairo_image_surface_get_width(picture)) == width);
            FUZZ_CHECK(static_cast<std::uint32_t>(cairo_image_surface_get_height(picture)) == height);
            cairo_surface_destroy(picture);
        }
    }

    dtpKARNIconUtils::dtpKARNUIDataFactory factory;
    dtpUIDBFacade* facade = dtpUIDBFacade::it();
    facade->cacheUIData(L"fuzz.icon", bytes, factory);
    const RGBColor normal{1, 2, 3};
    dtpKARNIconUtils::dtpKARNUIData* icon = nullptr;
    const bool decoded = dtpKARNIconUtils::loadGIF(L"fuzz.icon", 0, 0, normal, normal, icon);
    dtpKARNIconUtils::dtpKARNUIData* cached = dtpKARNIconUtils::getIconData(L"fuzz.icon");
    FUZZ_CHECK(cached != nullptr);
    FUZZ_CHECK(!(decoded && cached->refused));
    if (cached->refused) {
        // Remembered: asked again, it is neither decoded nor handed out.
        FUZZ_CHECK(!dtpKARNIconUtils::loadGIF(L"fuzz.icon", 0, 0, normal, normal, icon));
        FUZZ_CHECK(!cached->normalPixels && !cached->selectedPixels);
    }
    facade->clearIconCache();
    return 0;
}
