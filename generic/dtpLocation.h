#pragma once

// A position in document coordinates, in points, y growing downwards.
struct dtpLocation {
    double x = 0;
    double y = 0;
};
