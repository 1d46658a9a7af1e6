#pragma once

// The pixel size of a PNG image, read from its header; assets without an explicit size are
// measured this way at 72 dpi (one pixel, one point).

#include <optional>
#include <utility>
#include <vector>

namespace karnsim {

std::optional<std::pair<unsigned, unsigned>> pngSize(const std::vector<unsigned char>& bytes);

}  // namespace karnsim
