// The host's image import for previews on any bytes: it either refuses them, leaving the
// preview's pixels as they were, or fits a picture into them; never a read or write outside
// the bytes or the preview (the sanitizers watch).

#include "FuzzInput.h"
#include "host/ui/ImageImport.h"

#include <cstdint>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    constexpr int32_t kWidth = 17, kHeight = 9;
    std::vector<std::uint8_t> preview(kWidth * kHeight * 3, 0x5A);
    const bool accepted = ImageImport::CanImport(bytes);
    const bool read = ImageImport::ReadInto(bytes, preview.data(), kWidth, kHeight);
    FUZZ_CHECK(accepted == read);
    if (!read)
        for (std::uint8_t value : preview) FUZZ_CHECK(value == 0x5A);
    return 0;
}
