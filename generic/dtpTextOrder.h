#pragma once

// The order of identifier texts (server ids, object references, attribute identifiers,
// line-style names): 32-bit code points position by position, the shorter text first when one
// is a prefix of the other. No locale, no case folding, no numeric order: "10" comes before
// "9" and "B" before "a".

#include <string_view>

namespace dtpTextOrder {

// -1, 0 or 1.
int compare(std::wstring_view a, std::wstring_view b) noexcept;

}  // namespace dtpTextOrder
