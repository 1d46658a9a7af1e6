#pragma once

#include <optional>
#include <string>
#include <string_view>

// The faces of the host's one font, as the font-style attribute of characters
// (kTextAttrFontStyleBoss) holds them: by number, and by the name tagged text and users give
// them. 0 "Regular", 1 "Italic", 2 "Bold", 3 "Bold Italic".
namespace FontStyles {

// The number of a face by its name (exact spelling); none for a face the font lacks.
std::optional<double> Code(std::u32string_view name);
// The name of a face by its number; none for a number that names no face.
std::optional<std::u32string> Name(double code);

}  // namespace FontStyles

// The positions of characters on their line, as the position attribute of characters
// (kTextAttrPositionBoss) holds them: by number, and by the name tagged text gives them.
// 0 "Normal", 1 "Superscript", 2 "Subscript".
namespace TextPositions {

std::optional<double> Code(std::u32string_view name);
std::optional<std::u32string> Name(double code);

}  // namespace TextPositions
