#pragma once

#include "host/core/TypedID.h"
#include "host/db/UID.h"
#include "host/text/TableTypes.h"
#include "host/text/TextAttributes.h"
#include "host/text/TextIDs.h"

#include <array>
#include <vector>

class IPMStream;

// One side of a cell's border.
struct CellStroke {
    double weight = 1;
    UID color;  // the invalid UID: the document's black
    double tint = 100;
    bool overprint = false;
    UID gapColor;
    double gapTint = 100;
    bool gapOverprint = false;
    ClassID lineType = kSolidPathStrokerBoss;

    friend bool operator==(const CellStroke&, const CellStroke&) = default;
};

// A cell that begins at its anchor and covers its span.
struct TableCell {
    enum Side : int32_t { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };
    GridAddress anchor;
    GridSpan span;
    // Cell attributes by class: insets, fill swatch (its UID), rotation, vertical
    // justification, writing direction.
    TextAttributes attributes;
    std::array<CellStroke, 4> strokes{};
    UID element;

    friend bool operator==(const TableCell&, const TableCell&) = default;
};

struct TableRow {
    double height = 0;  // the least height; more when the content needs it and the row grows
    bool autoGrow = true;
    bool keepWithNext = false;

    friend bool operator==(const TableRow&, const TableRow&) = default;
};

// A table's structure: header, body and footer rows, column widths, and its cells, kept in
// the order of their anchors (row by row), which is the order of their texts in the story.
struct TableData {
    UID story;
    int32_t headerRows = 0;
    int32_t footerRows = 0;
    std::vector<TableRow> rows;
    std::vector<double> columnWidths;
    std::vector<TableCell> cells;
    int32_t strokeOrder = 1;
    // The table's frames: one for each part a table can be cut into (one per body row, at
    // least one). Composition uses the first ones.
    std::vector<UID> frames;

    int32_t RowCount() const { return static_cast<int32_t>(rows.size()); }
    int32_t ColumnCount() const { return static_cast<int32_t>(columnWidths.size()); }
    int32_t BodyRowCount() const { return RowCount() - headerRows - footerRows; }
    bool IsInside(GridAddress a) const {
        return a.row >= 0 && a.row < RowCount() && a.col >= 0 && a.col < ColumnCount();
    }
    // The index of the cell covering the address; -1 when none does.
    int32_t FindCell(GridAddress a) const;
    // The index of the cell anchored at the address; -1 when none is.
    int32_t FindAnchor(GridAddress a) const;
    // Every address covered by exactly one cell, cells in anchor order, counts in range.
    bool IsSound() const;
    // Cells for the addresses no cell covers; cells sorted by anchor.
    void FillGaps();

    void ReadWrite(IPMStream* stream);
    friend bool operator==(const TableData&, const TableData&) = default;
};
