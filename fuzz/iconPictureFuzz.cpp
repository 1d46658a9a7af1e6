// The icon road on any bytes, PNG and JPEG as well as GIF: the header check tells a picture's
// size without decoding it, and a PNG it lets through decodes to exactly that size, never more
// than an icon may have; the GIF decoder either hands out the icon or remembers it as refused,
// and a refused icon is never decoded again (the sanitizers watch every read and write).

#include "FuzzInput.h"
#include "generic/dtpLog.h"
#include "generic/ui/dtpKARNIconUtils.h"
#include "host/ui/IconImage.h"

#include <cairo.h>

#include <cstdint>
#include <string_view>
#include <vector>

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
    // size its header declared.
    const bool png = size > 8 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G';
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
