#include "host/text/FontStyles.h"

#include <array>

namespace FontStyles {

namespace {
constexpr std::array<std::u32string_view, 4> kFaces{U"Regular", U"Italic", U"Bold", U"Bold Italic"};
}  // namespace

std::optional<double> Code(std::u32string_view name) {
    for (size_t i = 0; i < kFaces.size(); ++i)
        if (kFaces[i] == name)
            return static_cast<double>(i);
    return std::nullopt;
}

std::optional<std::u32string> Name(double code) {
    for (size_t i = 0; i < kFaces.size(); ++i)
        if (static_cast<double>(i) == code)
            return std::u32string(kFaces[i]);
    return std::nullopt;
}

}  // namespace FontStyles
