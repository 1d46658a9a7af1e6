#pragma once

// A position in document coordinates, in points, y growing downwards.

#include <string>

struct dtpLocation {
    // "X: <x> Y: <y>", six significant digits.
    std::wstring toString() const;

    double x = 0;
    double y = 0;
};
