#pragma once

// Lengths and positions of the host: points (1/72 inch), y growing downwards.
using PMReal = double;

struct PMPoint {
    PMReal x = 0;
    PMReal y = 0;

    constexpr PMPoint() = default;
    constexpr PMPoint(PMReal px, PMReal py) : x(px), y(py) {}

    constexpr PMReal X() const { return x; }
    constexpr PMReal Y() const { return y; }

    friend constexpr PMPoint operator+(PMPoint a, PMPoint b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr PMPoint operator-(PMPoint a, PMPoint b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr bool operator==(PMPoint, PMPoint) = default;
};
