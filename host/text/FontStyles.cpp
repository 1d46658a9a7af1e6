/*
 * Translates between names and numbers for font faces and text positions, with one pair of
 * searches shared by two tables.
 */
#include "host/text/FontStyles.h"

#include <array>

namespace {
// A name's place is its number, so reordering or inserting in either table would change what
// stored values mean.
constexpr std::array<std::u32string_view, 4> kFaces{U"Regular", U"Italic", U"Bold", U"Bold Italic"};
constexpr std::array<std::u32string_view, 3> kPositions{U"Normal", U"Superscript", U"Subscript"};

template <size_t N>
std::optional<double> CodeIn(const std::array<std::u32string_view, N>& names, std::u32string_view name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<double>(i);
    return std::nullopt;
}

template <size_t N>
std::optional<std::u32string> NameIn(const std::array<std::u32string_view, N>& names, double code) {
    for (size_t i = 0; i < names.size(); ++i)
        if (static_cast<double>(i) == code)
            return std::u32string(names[i]);
    return std::nullopt;
}
}  // namespace

namespace FontStyles {

std::optional<double> Code(std::u32string_view name) {
    return CodeIn(kFaces, name);
}

std::optional<std::u32string> Name(double code) {
    return NameIn(kFaces, code);
}

}  // namespace FontStyles

namespace TextPositions {

std::optional<double> Code(std::u32string_view name) {
    return CodeIn(kPositions, name);
}

std::optional<std::u32string> Name(double code) {
    return NameIn(kPositions, code);
}

}  // namespace TextPositions
