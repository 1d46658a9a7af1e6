#pragma once

#include <cstdint>

// A cell's place in a table: row and column, counted from 0.
struct GridAddress {
    int32_t row = 0;
    int32_t col = 0;

    constexpr GridAddress() = default;
    constexpr GridAddress(int32_t r, int32_t c) : row(r), col(c) {}
    friend constexpr bool operator==(GridAddress, GridAddress) = default;
    // Row by row, then column by column.
    friend constexpr bool operator<(GridAddress a, GridAddress b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    }
};
// Neither row nor column.
inline constexpr int32_t kBadCoord = -1;
inline constexpr GridAddress kBadGridAddress{kBadCoord, kBadCoord};

// How many rows and columns a cell covers.
struct GridSpan {
    int32_t rowSpan = 1;
    int32_t colSpan = 1;
    friend constexpr bool operator==(GridSpan, GridSpan) = default;
};

// Rows [topRow, bottomRow) and columns [leftCol, rightCol).
struct GridArea {
    int32_t topRow = 0;
    int32_t leftCol = 0;
    int32_t bottomRow = 0;
    int32_t rightCol = 0;

    constexpr GridArea() = default;
    constexpr GridArea(int32_t t, int32_t l, int32_t b, int32_t r) : topRow(t), leftCol(l), bottomRow(b), rightCol(r) {}
    constexpr bool IsEmpty() const { return bottomRow <= topRow || rightCol <= leftCol; }
    constexpr bool Contains(GridAddress a) const {
        return a.row >= topRow && a.row < bottomRow && a.col >= leftCol && a.col < rightCol;
    }
    friend constexpr bool operator==(GridArea, GridArea) = default;
};

// Rows [start, start + count); columns likewise.
struct RowRange {
    int32_t start = 0;
    int32_t count = 0;
    constexpr RowRange() = default;
    constexpr RowRange(int32_t s, int32_t c) : start(s), count(c) {}
    friend constexpr bool operator==(RowRange, RowRange) = default;
};
struct ColRange {
    int32_t start = 0;
    int32_t count = 0;
    constexpr ColRange() = default;
    constexpr ColRange(int32_t s, int32_t c) : start(s), count(c) {}
    friend constexpr bool operator==(ColRange, ColRange) = default;
};
