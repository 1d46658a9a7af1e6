#pragma once

#include <cstdint>
#include <string>

namespace docfixture {

// Small real image files (a colour gradient) of the given size in pixels; false when the
// file cannot be written.
bool WritePNG(const std::string& path, uint32_t width, uint32_t height);
bool WriteJPEG(const std::string& path, uint32_t width, uint32_t height);

}  // namespace docfixture
