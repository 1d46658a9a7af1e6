/*
 * Copies tables, cuts parts out of them, adds up row and column sizes, and tells cells with assets
 * from cells with plain content. The rows hold their cells, while fColumnCells holds bare pointers
 * to such cells. Each copy therefore runs in two steps: copyContent takes over the members, then
 * rebuildColumnCells points the entries at the cells in the same places of the new table.
 */
#include "generic/dtpTable.h"

#include "generic/dtpLogFrontEnds.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace {

// The low bits of an address, as the column-cell traces show it.
unsigned int traceAddress(const void* address) {
    return static_cast<unsigned int>(reinterpret_cast<std::uintptr_t>(address));
}

}  // namespace

// After copyContent alone, column-cell entries could still point at cells of the other table and
// would dangle once it is gone, so the rebuild has to follow.
dtpTable::dtpTable(const dtpTable& other) {
    copyContent(other);
    rebuildColumnCells(other);
}

dtpTable& dtpTable::operator=(const dtpTable& other) {
    if (this == &other) return *this;
    copyContent(other);
    rebuildColumnCells(other);
    return *this;
}

// The flag chooses the table whose column-cell entries are read. An entry survives only if it
// points at a cell of that table; otherwise the rebuild sets it to null.
void dtpTable::setTable(const dtpTable& other, bool fromOther) {
    if (this != &other) copyContent(other);
    rebuildColumnCells(fromOther ? other : *this);
}

// Takes over member by member, and both the copy constructor and the assignment rely on it: a
// member added to the class but not here would be lost in copies. The column cells are not yet
// right when this returns.
void dtpTable::copyContent(const dtpTable& other) {
    tableType = other.tableType;
    height = other.height;
    width = other.width;
    columns = other.columns;
    rows = other.rows;
    mountPlugin = other.mountPlugin;
    mountPluginData = other.mountPluginData;
    scriptMountPlugin = other.scriptMountPlugin;
    strokeDrawingOrder = other.strokeDrawingOrder;
    includeRulesInWidth = other.includeRulesInWidth;
    outerRuleAllowance = other.outerRuleAllowance;
}

// Translates each entry from address to place to address. If the source's entry points at its row
// 0, cell 1, the map yields {0, 1} and the entry here becomes the address of rows[0].cells[1] of
// this table. An entry that is null, unknown to the map, or whose place does not exist here
// becomes null. Neither the rows nor their entry lists are resized, so cell addresses stay put
// meanwhile.
void dtpTable::rebuildColumnCells(const dtpTable& source) {
    // Where each of the source's cells stands; the source's entries are only looked up, never
    // followed, so stale ones do no harm.
    std::unordered_map<const Row::Cell*, std::pair<std::size_t, std::size_t>> places;
    for (std::size_t r = 0; r < source.rows.size(); ++r) {
        for (std::size_t c = 0; c < source.rows[r].cells.size(); ++c) {
            const Row::Cell* cell = &source.rows[r].cells[c];
            places[cell] = {r, c};
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, "dtpTable", "srcCellToRC size %d, added %x",
                                 static_cast<int>(places.size()), traceAddress(cell));
        }
    }
    // Without columns the loop below would write nothing; the entries here stay as they are.
    if (source.columns.empty()) return;
    // With this table as its own source the entries read are the ones written: each is read first.
    for (std::size_t r = 0; r < source.rows.size() && r < rows.size(); ++r) {
        std::vector<Row::Cell*>& own = rows[r].fColumnCells;
        const std::vector<Row::Cell*>& theirs = source.rows[r].fColumnCells;
        for (std::size_t i = 0; i < source.columns.size() && i < own.size(); ++i) {
            const Row::Cell* sourceCell = i < theirs.size() ? theirs[i] : nullptr;
            const auto found = sourceCell != nullptr ? places.find(sourceCell) : places.end();
            Row::Cell* target = nullptr;
            if (found != places.end()) {
                const auto [row, cell] = found->second;
                if (row < rows.size() && cell < rows[row].cells.size()) target = &rows[row].cells[cell];
            }
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, "dtpTable", "Checking %d/%d %x, result %d",
                                 static_cast<int>(r), static_cast<int>(i), traceAddress(sourceCell),
                                 found != places.end() ? 1 : 0);
            own[i] = target;
        }
    }
}

// Pairs cells by row and cell index and leaves what setValue takes over to each cell. Nothing is
// added or removed: cells without a counterpart keep their content.
void dtpTable::loadColumnCellContent(const dtpTable& source) {
    for (std::size_t r = 0; r < rows.size() && r < source.rows.size(); ++r) {
        // A copy: the source may be this table.
        const Row sourceRow = source.rows[r];
        std::vector<Row::Cell>& cells = rows[r].cells;
        for (std::size_t c = 0; c < cells.size() && c < sourceRow.cells.size(); ++c) cells[c].setValue(sourceRow.cells[c]);
    }
}

// Grows the table on demand: index 4 on a table of two rows makes it five rows long. A negative
// index is logged and treated as 0. Growing can move the rows, so a reference obtained earlier may
// no longer be valid.
dtpTable::Row& dtpTable::getRow(int index) {
    if (index < 0) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Negative table row index %d", index);
        index = 0;
    }
    if (static_cast<std::size_t>(index) >= rows.size()) rows.resize(static_cast<std::size_t>(index) + 1);
    return rows[static_cast<std::size_t>(index)];
}

// Only ever shortens: asking for 10 rows of a table of 3 gives 3. The column limit cuts the column
// list alone; the cells within the rows remain.
dtpTable dtpTable::getSubTable(unsigned int rowCount, unsigned int columnCount) const {
    dtpTable part(*this);
    // Column cells point into their own row or rows above, so cutting rows at the end keeps
    // the remaining ones valid.
    if (part.rows.size() > rowCount) part.rows.resize(rowCount);
    if (part.columns.size() > columnCount) part.columns.resize(columnCount);
    return part;
}

// Sums the rows from first up to but not including end, clipped to the rows there are. One row of
// height 0 makes the whole result 0, so heights 10, 0, 5 give 0 and not 15.
double dtpTable::getTotalRowHeight(int first, int end, bool* anyCalculated) const {
    if (anyCalculated != nullptr) *anyCalculated = false;
    if (first < 0 || first >= end) return 0;
    double total = 0;
    for (std::size_t i = static_cast<std::size_t>(first); i < static_cast<std::size_t>(end) && i < rows.size(); ++i) {
        // Noted before the zero test, so a row that ends the sum still counts; rows after it are
        // not looked at.
        if (anyCalculated != nullptr && rows[i].heightCalculated) *anyCalculated = true;
        if (rows[i].height.size == 0) return 0;
        total += rows[i].height.size;
    }
    return total;
}

// Works like getTotalRowHeight, but a column whose unit is 0 also makes the result 0. The sizes
// are added without converting units, so the sum means something only for columns that share one.
double dtpTable::getTotalColWidth(int first, int end, bool* anyCalculated) const {
    if (anyCalculated != nullptr) *anyCalculated = false;
    if (first < 0 || first >= end) return 0;
    double total = 0;
    for (std::size_t i = static_cast<std::size_t>(first); i < static_cast<std::size_t>(end) && i < columns.size();
         ++i) {
        if (anyCalculated != nullptr && columns[i].widthCalculated) *anyCalculated = true;
        if (columns[i].width.size == 0 || columns[i].width.unit == 0) return 0;
        total += columns[i].width.size;
    }
    return total;
}

bool dtpTable::isColWidthCalculated(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < columns.size() &&
           columns[static_cast<std::size_t>(index)].widthCalculated;
}

bool dtpTable::isRowHeightCalculated(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < rows.size() &&
           rows[static_cast<std::size_t>(index)].heightCalculated;
}

bool dtpTable::usesMountPlugin() const {
    return !mountPlugin.empty() || scriptMountPlugin != 0;
}

// A plain text search: the attribute counts only in exactly this spelling, and whether a plugin is
// set plays no part.
bool dtpTable::mountPluginChangesColumns() const {
    return mountPluginData.find(L"widthRepeatEnabled=\"true\"") != std::wstring::npos;
}

// With kindInformation the reference type decides alone, so types 2 and 3 count even with an empty
// asset list. Without it a non-empty list decides.
bool dtpTable::Row::Cell::isAssetReference(const dtpReference& reference, bool kindInformation) {
    if (!kindInformation) return !reference.assetReferences.empty();
    return reference.refType == 2 || reference.refType == 3;
}

// Wider than isAssetReference only with kindInformation: types 1 and 5 count too once they list
// assets. A cell holding just a type 1 reference with one asset thus passes containsAssets but not
// isAssetCell.
bool dtpTable::Row::Cell::carriesAssets(const dtpReference& reference, bool kindInformation) {
    if (!kindInformation) return !reference.assetReferences.empty();
    if (reference.refType == 2 || reference.refType == 3) return true;
    return (reference.refType == 1 || reference.refType == 5) && !reference.assetReferences.empty();
}

bool dtpTable::Row::Cell::isAssetCell() const {
    for (const dtpReference& reference : references) {
        if (isAssetReference(reference, kindInformation)) return true;
    }
    return false;
}

bool dtpTable::Row::Cell::containsAssets() const {
    for (const dtpReference& reference : references) {
        if (carriesAssets(reference, kindInformation)) return true;
    }
    return false;
}

// Order matters: setValue looks at the first reference only.
void dtpTable::Row::Cell::addReference(const dtpReference& reference) {
    references.push_back(reference);
}

// This cell's own first reference, not the other's, decides what is taken over: content, or the
// reference's fields. In the second case content and any further references stay untouched.
void dtpTable::Row::Cell::setValue(const Cell& other) {
    if (references.empty() || !carriesAssets(references.front(), kindInformation)) {
        content = other.content;
        return;
    }
    // An asset cell takes the other's first reference; without one there is nothing to take.
    if (other.references.empty()) return;
    dtpReference& own = references.front();
    const dtpReference& theirs = other.references.front();
    // The type taken over here can change how carriesAssets judges this cell, and so which branch
    // the next setValue takes.
    own.refType = theirs.refType;
    own.startPos = theirs.startPos;
    own.endPos = theirs.endPos;
    own.attribID = theirs.attribID;
    own.objectRef = theirs.objectRef;
    own.assetReferences = theirs.assetReferences;
}
