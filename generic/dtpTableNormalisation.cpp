// Normalising a server table before it is placed, and the rules and insets read from it.
//
// A server row lists only the cells that start in it; cells reach further columns and rows
// through their spans. Placing the rows in order puts each cell at the first column of its row
// that no span covers and marks what its spans cover.

#include "generic/dtpTable.h"

#include "generic/dtpLineStyleMap.h"
#include "generic/dtpLogFrontEnds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

DTP_LOG_AS_PART_OF("dtpTable.cpp");

namespace {

using Cell = dtpTable::Row::Cell;
using Row = dtpTable::Row;

// The cell that covers a position through its span: its row and its index in that row.
struct CellOwner {
    bool isCovered() const { return row != -1 && cell != -1; }
    bool operator==(const CellOwner&) const = default;

    std::int32_t row = -1;
    std::int32_t cell = -1;
};

// Places the cells of a table's rows, one row after the other: each cell goes to the first
// column of its row that no span covers, and its spans cover what lies right of it and below.
// A span is kept as one mark per column it covers, with the rows it covers; a later span that
// overlaps an earlier one hides it where they meet. Marks whose rows have passed are dropped,
// so only the spans that reach the current row are held: no rows-by-columns grid is needed,
// however many rows or columns the table has.
class SpanPlacement {
public:
    SpanPlacement(std::size_t rowCount, std::size_t columnCount) : rowCount(rowCount), columns(columnCount) {}

    // The owner of the span covering the position, if any. Rows count as numbered when placed.
    CellOwner coveringAt(std::size_t row, std::size_t column) const {
        const std::vector<Mark>& marks = columns[column];
        for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark) {
            if (mark->firstRow <= row && row < mark->endRow) return mark->owner;
        }
        return CellOwner{};
    }

    // Places row r, whose cells are known as owners by ownerRow. placed(cellIndex, column) is
    // called per placed cell, unplaceable(cellIndex, column) for the cell that falls past the
    // last column, after which the rest of the row is not looked at. Rows are placed in order.
    template <typename Placed, typename Unplaceable>
    void placeRow(std::size_t r, std::size_t ownerRow, const Row& row, Placed&& placed, Unplaceable&& unplaceable) {
        dropMarksBefore(r);
        const std::size_t columnCount = columns.size();
        std::size_t scan = 0;
        for (std::size_t k = 0; k < row.cells.size(); ++k) {
            while (scan < columnCount && coveringAt(r, scan).isCovered()) ++scan;
            const std::size_t x = scan;
            if (x >= columnCount) {
                unplaceable(k, x);
                return;
            }
            markSpans(r, CellOwner{static_cast<std::int32_t>(ownerRow), static_cast<std::int32_t>(k)}, x, row.cells[k]);
            placed(k, x);
            if (++scan >= columnCount) return;
        }
    }

private:
    struct Mark {
        CellOwner owner;
        std::size_t firstRow;
        std::size_t endRow;
    };

    void markSpans(std::size_t r, CellOwner owner, std::size_t x, const Cell& cell) {
        if (cell.rowSpan <= 0 || cell.columnSpan <= 0) return;
        const std::size_t rowEnd = std::min<std::size_t>(rowCount, r + static_cast<std::size_t>(cell.rowSpan));
        const std::size_t columnEnd = std::min<std::size_t>(columns.size(), x + static_cast<std::size_t>(cell.columnSpan));
        mark(x, r + 1, rowEnd, owner);
        for (std::size_t c = x + 1; c < columnEnd; ++c) mark(c, r, rowEnd, owner);
    }

    void mark(std::size_t column, std::size_t firstRow, std::size_t endRow, CellOwner owner) {
        if (firstRow < endRow) columns[column].push_back(Mark{owner, firstRow, endRow});
    }

    void dropMarksBefore(std::size_t row) {
        for (std::vector<Mark>& marks : columns) {
            if (!marks.empty()) std::erase_if(marks, [row](const Mark& mark) { return mark.endRow <= row; });
        }
    }

    std::size_t rowCount;
    std::vector<std::vector<Mark>> columns;
};

// Where a cell's span begins a new stretch down a column: the column merge shortens the cell
// once per such stretch in a merged column. Neighbouring columns of one row make one range.
struct SpanStretches {
    struct Range {
        CellOwner owner;
        std::size_t firstColumn;
        std::size_t endColumn;
        std::size_t row;
    };

    void add(CellOwner owner, std::size_t column, std::size_t row) {
        if (!ranges.empty()) {
            Range& last = ranges.back();
            if (last.owner == owner && last.row == row && last.endColumn == column) {
                ++last.endColumn;
                return;
            }
        }
        ranges.push_back(Range{owner, column, column + 1, row});
    }

    std::vector<Range> ranges;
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

namespace {

// Wider than any page in any unit a server gives widths in.
constexpr double kMaxColumnWidth = 100000;

}  // namespace

void dtpTable::mergeEmpties() {
    // A width no page can show is none: the column is sized like one the server gave no width.
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const double width = columns[k].width.size;
        if (std::isfinite(width) && width >= 0 && width <= kMaxColumnWidth) continue;
        dtpLogMessage::error(__FILE__, __LINE__, __func__,
                             "Table column %d has the width %g: it is sized like a column without a width\n",
                             static_cast<int>(k), width);
        columns[k].width.size = 0;
    }
    if (columns.empty() || rows.empty()) return;
    const std::size_t nc = columns.size();
    const std::size_t rowCount = rows.size();
    SpanPlacement placement(rowCount, nc);
    SpanStretches stretches;
    // Per column, the owner that covered it in the row last kept.
    std::vector<CellOwner> coveringAbove(nc);
    // Per column, the index of the cell that starts there in the current row (-1: none).
    std::vector<std::int32_t> starting(nc, -1);
    ColumnMask unused(nc);
    bool rowAlertShown = false;

    // One pass: row r is placed under its original number and, when kept, moved down to the
    // next free place w, the number its cells are known by. Moving a row keeps its cells
    // where they are, so the cell pointers taken so far stay valid.
    std::size_t w = 0;
    for (std::size_t r = 0; r < rowCount; ++r) {
        Row& row = rows[r];
        const auto cellOf = [&](CellOwner owner) -> Cell& {
            Row& holder = static_cast<std::size_t>(owner.row) == w ? row : rows[static_cast<std::size_t>(owner.row)];
            return holder.cells[static_cast<std::size_t>(owner.cell)];
        };
        std::fill(starting.begin(), starting.end(), -1);
        bool placed = false;
        placement.placeRow(
            r, w, row,
            [&](std::size_t k, std::size_t x) {
                starting[x] = static_cast<std::int32_t>(k);
                placed = true;
            },
            [&](std::size_t k, std::size_t x) {
                dtpLogMessage::error(__FILE__, __LINE__, __func__, "Cell column is invalid - is %d of %d, content %ls\n",
                                     static_cast<int>(x), static_cast<int>(nc), row.cells[k].content.c_str());
            });

        if (!placed) {
            if (row.cells.empty()) {
                dtpLogMessage::error(__FILE__, __LINE__, __func__, "Table row %d holds no cell: it is left out\n",
                                     static_cast<int>(r));
            }
            if (!row.cells.empty() && !rowAlertShown) {
                dtpShowAlert::method(__FILE__, __LINE__, __func__, "0xa7a00kKARNTableRowIgnored", dtpLog::Error);
                rowAlertShown = true;
            }
            // Leading removed rows have no row before them to count them.
            if (w > 0) ++rows[w - 1].removedRows;
            CellOwner previous;
            for (std::size_t j = 0; j < nc; ++j) {
                const CellOwner owner = placement.coveringAt(r, j);
                if (!owner.isCovered()) continue;
                if (!previous.isCovered() || !(owner == previous)) shortenRowSpan(cellOf(owner));
                previous = owner;
            }
            continue;
        }

        row.fColumnCells.resize(nc, nullptr);
        for (std::size_t j = 0; j < nc; ++j) {
            const CellOwner owner = placement.coveringAt(r, j);
            if (owner.isCovered()) {
                row.fColumnCells[j] = &cellOf(owner);
                if (!(owner == coveringAbove[j])) stretches.add(owner, j, w);
            } else if (starting[j] >= 0 && static_cast<std::size_t>(starting[j]) < row.cells.size()) {
                row.fColumnCells[j] = &row.cells[static_cast<std::size_t>(starting[j])];
                unused.clear(j);
            } else {
                dtpLogMessage::warning(__FILE__, __LINE__, __func__, "Row %d / Column %d has no cell???\n",
                                       static_cast<int>(w), static_cast<int>(j));
                row.fColumnCells[j] = nullptr;
            }
            coveringAbove[j] = owner;
        }
        if (w != r) rows[w] = std::move(row);
        ++w;
    }
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(w), rows.end());

    if (nc <= 1) return;
    // A cell is shortened once for each stretch of it down a merged column.
    std::vector<std::size_t> mergedBefore(nc + 1, 0);
    for (std::size_t k = 0; k < nc; ++k) mergedBefore[k + 1] = mergedBefore[k] + (k >= 1 && unused.isSet(k) ? 1 : 0);
    for (const SpanStretches::Range& range : stretches.ranges) {
        Cell& cell = rows[static_cast<std::size_t>(range.owner.row)].cells[static_cast<std::size_t>(range.owner.cell)];
        for (std::size_t n = mergedBefore[range.endColumn] - mergedBefore[range.firstColumn]; n > 0; --n) {
            if (cell.columnSpan < 2) break;
            shortenColumnSpan(cell);
        }
    }
    // Each merged column joins the column on its left, right to left, so a run of merged
    // columns ends up in the column before the run.
    std::vector<bool> merged(nc, false);
    int mergedRun = 0;
    for (std::size_t k = nc - 1; k >= 1; --k) {
        if (!unused.isSet(k)) {
            mergedRun = 0;
            continue;
        }
        if (columns[k - 1].width.unit == columns[k].width.unit) columns[k - 1].width.size += columns[k].width.size;
        merged[k] = true;
        columns[k - 1].mergedColumns = ++mergedRun;
    }
    std::size_t keptColumns = 0;
    for (std::size_t k = 0; k < nc; ++k) {
        if (!merged[k]) columns[keptColumns++] = std::move(columns[k]);
    }
    columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(keptColumns), columns.end());
    for (Row& row : rows) {
        std::size_t keptCells = 0;
        for (std::size_t k = 0; k < row.fColumnCells.size(); ++k) {
            if (k >= nc || !merged[k]) row.fColumnCells[keptCells++] = row.fColumnCells[k];
        }
        row.fColumnCells.resize(keptCells);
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
    SpanPlacement placement(nr, nc);
    for (std::size_t r = 0; r < nr; ++r) {
        const Row& row = rows[r];
        placement.placeRow(
            r, r, row,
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
