// Normalising a server table before it is placed, and the rules and insets read from it.
//
// A server row lists only the cells that start in it; cells reach further columns and rows
// through their spans. The occupancy grid places each cell at the first column of its row
// that no span covers and marks what its spans cover.

#include "generic/dtpTable.h"

#include "generic/dtpLineStyleMap.h"
#include "generic/dtpLogFrontEnds.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

DTP_LOG_AS_PART_OF("dtpTable.cpp");

namespace {

using Cell = dtpTable::Row::Cell;
using Row = dtpTable::Row;

class CellOwner {
public:
    bool isCovered() const { return coveringRow != -1 && coveringCell != -1; }
    bool sameCovering(const CellOwner& other) const {
        return coveringRow == other.coveringRow && coveringCell == other.coveringCell;
    }

    // The cell that spans into this position from the left or from above.
    std::int32_t coveringRow = -1;
    std::int32_t coveringCell = -1;
    // The index within this row of the cell that starts here.
    std::int32_t startingCell = -1;
};

class CellGrid {
public:
    CellGrid(std::size_t rowCount, std::size_t columnCount)
        : columnCount(columnCount), lines(rowCount, std::vector<CellOwner>(columnCount)) {}

    // Gives each cell of the row its column and marks its spans. placed(cellIndex, column) is
    // called per placed cell, unplaceable(cellIndex, column) for the cell that falls past the
    // last column, after which the rest of the row is not looked at.
    template <typename Placed, typename Unplaceable>
    void placeRow(std::size_t r, const Row& row, Placed&& placed, Unplaceable&& unplaceable) {
        std::vector<CellOwner>& line = lines[r];
        std::size_t scan = 0;
        for (std::size_t k = 0; k < row.cells.size(); ++k) {
            while (scan < columnCount && line[scan].isCovered()) ++scan;
            const std::size_t x = scan;
            if (x >= columnCount) {
                unplaceable(k, x);
                return;
            }
            line[x].startingCell = static_cast<std::int32_t>(k);
            markSpans(r, k, x, row.cells[k]);
            placed(k, x);
            if (++scan >= columnCount) return;
        }
    }

    void removeLine(std::size_t r) { lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(r)); }

    std::size_t columnCount;
    std::vector<std::vector<CellOwner>> lines;

private:
    void markSpans(std::size_t r, std::size_t k, std::size_t x, const Cell& cell) {
        if (cell.rowSpan <= 0 || cell.columnSpan <= 0) return;
        const std::size_t rowEnd = std::min<std::size_t>(lines.size(), r + static_cast<std::size_t>(cell.rowSpan));
        const std::size_t columnEnd = std::min<std::size_t>(columnCount, x + static_cast<std::size_t>(cell.columnSpan));
        for (std::size_t rr = r; rr < rowEnd; ++rr) {
            for (std::size_t c = rr == r ? x + 1 : x; c < columnEnd; ++c) {
                lines[rr][c].coveringRow = static_cast<std::int32_t>(r);
                lines[rr][c].coveringCell = static_cast<std::int32_t>(k);
            }
        }
    }
};

// Bits of the columns in which no remaining cell starts.
class ColumnMask {
public:
    explicit ColumnMask(std::size_t columnCount) : bits((columnCount + 63) / 64, ~std::uint64_t{0}) {}
    void clear(std::size_t column) { bits[column / 64] &= ~(std::uint64_t{1} << (column % 64)); }
    bool isSet(std::size_t column) const { return (bits[column / 64] >> (column % 64)) & 1U; }

private:
    std::vector<std::uint64_t> bits;
};

void shortenRowSpan(Cell& cell) {
    if (cell.rowSpan >= 2) --cell.rowSpan;
}

void shortenColumnSpan(Cell& cell) {
    if (cell.columnSpan >= 2) --cell.columnSpan;
}

}  // namespace

void dtpTable::mergeEmpties() {
    if (columns.empty() || rows.empty()) return;
    const std::size_t nc = columns.size();
    CellGrid grid(rows.size(), nc);
    ColumnMask unused(nc);
    bool rowAlertShown = false;

    std::size_t r = 0;
    while (r < rows.size()) {
        Row& row = rows[r];
        bool placed = false;
        grid.placeRow(
            r, row, [&](std::size_t, std::size_t) { placed = true; },
            [&](std::size_t k, std::size_t x) {
                dtpLogMessage::error(__FILE__, __LINE__, __func__, "Cell column is invalid - is %d of %d, content %ls\n",
                                     static_cast<int>(x), static_cast<int>(nc), row.cells[k].content.c_str());
            });

        if (!placed) {
            if (!row.cells.empty() && !rowAlertShown) {
                dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNTableRowIgnored", dtpLog::Error);
                rowAlertShown = true;
            }
            // Leading removed rows have no row before them to count them.
            if (r > 0) ++rows[r - 1].removedRows;
            const CellOwner* previous = nullptr;
            for (const CellOwner& owner : grid.lines[r]) {
                if (!owner.isCovered()) continue;
                if (previous == nullptr || !owner.sameCovering(*previous)) {
                    shortenRowSpan(rows[static_cast<std::size_t>(owner.coveringRow)]
                                       .cells[static_cast<std::size_t>(owner.coveringCell)]);
                }
                previous = &owner;
            }
            grid.removeLine(r);
            // Only rows after this one move: column cells point into this row or rows above.
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(r));
            continue;
        }

        row.fColumnCells.resize(nc, nullptr);
        for (std::size_t j = 0; j < nc; ++j) {
            const CellOwner& owner = grid.lines[r][j];
            if (owner.isCovered()) {
                row.fColumnCells[j] = &rows[static_cast<std::size_t>(owner.coveringRow)]
                                           .cells[static_cast<std::size_t>(owner.coveringCell)];
            } else if (owner.startingCell >= 0 && static_cast<std::size_t>(owner.startingCell) < row.cells.size()) {
                row.fColumnCells[j] = &row.cells[static_cast<std::size_t>(owner.startingCell)];
                unused.clear(j);
            } else {
                dtpLogMessage::warning(__FILE__, __LINE__, __func__, "Row %d / Column %d has no cell???\n",
                                       static_cast<int>(r), static_cast<int>(j));
                row.fColumnCells[j] = nullptr;
            }
        }
        ++r;
    }

    if (nc <= 1) return;
    int mergedRun = 0;
    for (std::size_t k = nc - 1; k >= 1; --k) {
        if (!unused.isSet(k)) {
            mergedRun = 0;
            continue;
        }
        // A cell spanning several rows into the column is shortened once.
        for (std::size_t i = 0; i < grid.lines.size(); ++i) {
            const CellOwner& owner = grid.lines[i][k];
            if (!owner.isCovered()) continue;
            if (i > 0 && owner.sameCovering(grid.lines[i - 1][k])) continue;
            shortenColumnSpan(
                rows[static_cast<std::size_t>(owner.coveringRow)].cells[static_cast<std::size_t>(owner.coveringCell)]);
        }
        for (Row& row : rows) {
            if (k < row.fColumnCells.size()) row.fColumnCells.erase(row.fColumnCells.begin() + static_cast<std::ptrdiff_t>(k));
        }
        if (columns[k - 1].width.unit == columns[k].width.unit) columns[k - 1].width.size += columns[k].width.size;
        columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(k));
        columns[k - 1].mergedColumns = ++mergedRun;
    }
}

void dtpTable::removeBadHeaderRows() {
    bool changed = false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        Row& row = rows[r];
        for (std::size_t c = 0; c < row.cells.size() && row.rowKind == Row::Header; ++c) {
            const int span = row.cells[c].rowSpan;
            if (span <= 1) continue;
            const std::size_t end = std::min<std::size_t>(rows.size(), r + static_cast<std::size_t>(span));
            for (std::size_t rr = r; rr < end; ++rr) {
                if (rows[rr].rowKind != Row::Header) {
                    row.rowKind = Row::Body;
                    changed = true;
                    break;
                }
            }
        }
    }
    if (changed) dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNTableHeaderReset", dtpLog::Error);
}

void dtpTable::removeBadFooterRows() {
    bool changed = false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        Row& row = rows[r];
        if (row.rowKind == Row::Footer) {
            const bool bodyAfter = std::any_of(rows.begin() + static_cast<std::ptrdiff_t>(r), rows.end(),
                                               [](const Row& later) { return later.rowKind != Row::Footer; });
            if (bodyAfter) {
                row.rowKind = Row::Body;
                changed = true;
            }
            continue;
        }
        for (const Cell& cell : row.cells) {
            if (cell.rowSpan <= 1) continue;
            const std::size_t end = std::min<std::size_t>(rows.size(), r + static_cast<std::size_t>(cell.rowSpan));
            for (std::size_t rr = r; rr < end; ++rr) {
                if (rows[rr].rowKind == Row::Footer) {
                    rows[rr].rowKind = Row::Body;
                    changed = true;
                    break;
                }
            }
        }
    }
    if (changed) dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNTableFooterReset", dtpLog::Error);
}

const dtpTable::RowColumnRules& dtpTable::getRowColumnRules() const {
    if (!rules.rowRules.empty()) return rules;
    const std::size_t nr = rows.size();
    const std::size_t nc = columns.size();
    rules.init(static_cast<unsigned int>(nr + 1), static_cast<unsigned int>(nc + 1));
    if (nc == 0) return rules;
    CellGrid grid(nr, nc);
    for (std::size_t r = 0; r < nr; ++r) {
        const Row& row = rows[r];
        grid.placeRow(
            r, row,
            [&](std::size_t k, std::size_t x) {
                const Cell& cell = row.cells[k];
                if (!cell.ruleAbove.empty()) rules.rowRules[r] = cell.ruleAbove;
                const std::int64_t below = static_cast<std::int64_t>(r) + cell.rowSpan;
                if (!cell.ruleBelow.empty() && below >= 0 && below < static_cast<std::int64_t>(nr + 1)) {
                    rules.rowRules[static_cast<std::size_t>(below)] = cell.ruleBelow;
                }
                if (!cell.ruleLeft.empty()) rules.columnRules[x] = cell.ruleLeft;
                const std::int64_t right = static_cast<std::int64_t>(x) + cell.columnSpan;
                if (!cell.ruleRight.empty() && right >= 0 && right < static_cast<std::int64_t>(nc + 1)) {
                    rules.columnRules[static_cast<std::size_t>(right)] = cell.ruleRight;
                }
            },
            [](std::size_t, std::size_t) {});
    }
    return rules;
}

void dtpTable::RowColumnRules::init(unsigned int rowRuleCount, unsigned int columnRuleCount) {
    rowRules.assign(rowRuleCount, std::wstring());
    columnRules.assign(columnRuleCount, std::wstring());
}

namespace {

double ruleWeight(const std::vector<std::wstring>& columnRules, const dtpLineStyleMap& styles, std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(columnRules.size())) return 0;
    const std::wstring& name = columnRules[static_cast<std::size_t>(index)];
    if (name.empty()) return 0;
    const auto style = styles.find(name);
    return style != styles.styles.end() ? style->get(dtpLineStyleMap::StyleWeight) : 0;
}

}  // namespace

double dtpTable::RowColumnRules::getTableLeftRuleWidth(const dtpLineStyleMap& styles, int column) const {
    return ruleWeight(columnRules, styles, column);
}

double dtpTable::RowColumnRules::getTableRightRuleWidth(const dtpLineStyleMap& styles, int column) const {
    return ruleWeight(columnRules, styles, static_cast<std::int64_t>(column) + 1);
}

void dtpTable::getInsets(unsigned int row, unsigned int column, const dtpLineStyleMap& styles, double& left,
                         double& top, double& right, double& bottom) const {
    left = styles.leftInset;
    top = styles.aboveInset;
    right = styles.rightInset;
    bottom = styles.belowInset;
    const std::uint64_t nr = rows.size();
    const std::uint64_t nc = columns.size();
    const std::uint64_t rowEnd = std::min<std::uint64_t>(nr, std::uint64_t{row} + 2);
    const std::uint64_t columnEnd = std::min<std::uint64_t>(nc, std::uint64_t{column} + 2);
    // Row by row, left to right: for left and top the cell's own rules come last and win, for
    // right and bottom its right and lower neighbours' do.
    for (std::uint64_t r = row == 0 ? 0 : row - 1; r < rowEnd; ++r) {
        const std::vector<Cell*>& occupied = rows[r].fColumnCells;
        for (std::uint64_t i = column == 0 ? 0 : column - 1; i < columnEnd; ++i) {
            if (i >= occupied.size()) {
                dtpLogMessage::error(__FILE__, __LINE__, __func__,
                                     "Row %d fColumnCells.size() = %d, is too small.  Table has %d columns?\n",
                                     static_cast<int>(r), static_cast<int>(occupied.size()), static_cast<int>(nc));
                continue;
            }
            const Cell* x = occupied[i];
            if (x == nullptr) continue;
            if (r == row) {
                if (i < column) {
                    styles.assign(x->ruleRight, dtpLineStyleMap::StyleRightInset, left);
                } else if (i == column) {
                    styles.assign(x->ruleLeft, dtpLineStyleMap::StyleRightInset, left);
                    styles.assign(x->ruleAbove, dtpLineStyleMap::StyleBelowInset, top);
                    styles.assign(x->ruleRight, dtpLineStyleMap::StyleLeftInset, right);
                    styles.assign(x->ruleBelow, dtpLineStyleMap::StyleAboveInset, bottom);
                } else {
                    styles.assign(x->ruleLeft, dtpLineStyleMap::StyleLeftInset, right);
                }
            } else if (i == column) {
                if (r < row) {
                    styles.assign(x->ruleBelow, dtpLineStyleMap::StyleBelowInset, top);
                } else {
                    styles.assign(x->ruleAbove, dtpLineStyleMap::StyleAboveInset, bottom);
                }
            }
        }
    }
}
