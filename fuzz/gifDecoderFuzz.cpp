// The icon decoder on any bytes: it either refuses the file, leaving the icon undecoded, or
// hands out an icon with both pixel arrays of its own width x height; never a read or write
// outside the file, its block buffer, the LZW table or its stack (the sanitizers watch).

#include "FuzzInput.h"
#include "generic/dtpLog.h"
#include "generic/ui/dtpKARNIconUtils.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The decoder's reports go to the log, which keeps them until it is initialised.
    dtpLog::resetInstance();
    dtpKARNIconUtils::dtpKARNUIDataFactory factory;
    dtpUIDBFacade* facade = dtpUIDBFacade::it();
    facade->cacheUIData(L"fuzz.gif", std::vector<std::uint8_t>(data, data + size), factory);

    const RGBColor normal{1, 2, 3};
    const RGBColor selected{4, 5, 6};
    dtpKARNIconUtils::dtpKARNUIData* icon = nullptr;
    const bool decoded = dtpKARNIconUtils::loadGIF(L"fuzz.gif", 0, 0, normal, selected, icon);
    dtpKARNIconUtils::dtpKARNUIData* cached = dtpKARNIconUtils::getIconData(L"fuzz.gif");
    FUZZ_CHECK(cached != nullptr);
    if (!decoded) {
        FUZZ_CHECK(icon == nullptr);
        FUZZ_CHECK(!cached->normalPixels && !cached->selectedPixels);
    } else {
        FUZZ_CHECK(icon == cached);
        FUZZ_CHECK(icon->normalPixels && icon->selectedPixels);
        const std::uint64_t pixels = std::uint64_t{icon->width} * icon->height;
        FUZZ_CHECK(pixels <= dtpKARNIconUtils::kMaxPixels);
        // Touch every byte of both arrays: each must lie inside its block.
        unsigned sum = 0;
        for (std::uint64_t at = 0; at < pixels * 3; ++at) sum += icon->normalPixels[at] ^ icon->selectedPixels[at];
        (void)sum;
        // A second load hands out the same icon, whatever the colours.
        dtpKARNIconUtils::dtpKARNUIData* again = nullptr;
        FUZZ_CHECK(dtpKARNIconUtils::loadGIF(L"fuzz.gif", 0, 0, selected, normal, again));
        FUZZ_CHECK(again == icon);
    }
    facade->clearIconCache();
    return 0;
}
