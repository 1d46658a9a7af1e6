/*
 * Keeps the rows of the mounted-items list in one static map from cell to mounted items. A row
 * number is not stored: entryAt counts it off from the first cell in key order, and the accessors
 * go through it. setData replaces the map, so it can give a row number another cell and ends the
 * references handed out before.
 */
#include "generic/dtpMountedItemsModel.h"

#include "generic/dtpProcessReset.h"

#include <iterator>

std::map<dtpCell, dtpMountedItemsModel::MountedItems> dtpMountedItemsModel::sData;

namespace {
using Cells = std::map<dtpCell, dtpMountedItemsModel::MountedItems>;

// The row's entry; the end past the last row. The lists are one document's mounted cells, so
// walking from the first is cheap.
Cells::iterator entryAt(Cells& cells, unsigned long row) {
    // With three cells, row 2 is the last entry and row 3 gives the end; the test also keeps
    // std::next from stepping past it.
    if (row >= cells.size()) return cells.end();
    return std::next(cells.begin(), static_cast<long>(row));
}

void forgetCells() { dtpMountedItemsModel::it().setData({}); }
// Registers the emptying of the list with dtpProcessReset during static initialisation.
const dtpProcessReset::Registration kResetCells(&forgetCells);
}  // namespace

dtpMountedItemsModel& dtpMountedItemsModel::it() {
    static dtpMountedItemsModel model;
    return model;
}

void dtpMountedItemsModel::setData(const std::map<dtpCell, MountedItems>& cells) {
    sData.clear();
    sData = cells;
}

unsigned long dtpMountedItemsModel::size() const { return static_cast<unsigned long>(sData.size()); }

const std::wstring& dtpMountedItemsModel::getProduceName(unsigned long row) const {
    // The accessors return references, so the empty answer is a static object that outlives the
    // call.
    static const std::wstring none;
    const auto entry = entryAt(sData, row);
    return entry == sData.end() ? none : entry->second.name;
}

const std::wstring& dtpMountedItemsModel::getMountSource(unsigned long row) const {
    static const std::wstring none;
    const auto entry = entryAt(sData, row);
    return entry == sData.end() ? none : entry->second.mountSource;
}

bool dtpMountedItemsModel::isLocked(unsigned long row) const {
    const auto entry = entryAt(sData, row);
    return entry != sData.end() && entry->second.locked;
}

const std::set<dtpPageItemIDData>& dtpMountedItemsModel::getPageItems(unsigned long row) const {
    static const std::set<dtpPageItemIDData> none;
    const auto entry = entryAt(sData, row);
    return entry == sData.end() ? none : entry->second.items;
}

const dtpCell& dtpMountedItemsModel::getCell(unsigned long row) const {
    static const dtpCell none;
    const auto entry = entryAt(sData, row);
    return entry == sData.end() ? none : entry->first;
}

const dtpMountedItemsModel::MountedItems& dtpMountedItemsModel::getMountedItems(unsigned long row) const {
    static const MountedItems none;
    const auto entry = entryAt(sData, row);
    return entry == sData.end() ? none : entry->second;
}

void dtpMountedItemsModel::setItemSelected(unsigned long row, bool selected) {
    const auto entry = entryAt(sData, row);
    // The mark is kept in the row's own entry and lasts until the next setData; a row past the end
    // is ignored.
    if (entry != sData.end()) entry->second.selected = selected;
}

bool dtpMountedItemsModel::getItemSelected(unsigned long row) const {
    const auto entry = entryAt(sData, row);
    return entry != sData.end() && entry->second.selected;
}
