#pragma once

#include <cstdint>

// The spaces in which commands and utilities take coordinates.
enum CoordinateSpace : int32_t {
    kPasteboardSpace = 0,
    kParentSpace = 1,
    kInnerSpace = 2,
};
