#pragma once

// What is mounted in the plan cells of the front document, as the mounted-items list shows it:
// one row per cell, in cell order, each with the mounted product's name, where the mount came
// from, whether the cell's items are locked, the cell's page items and the list's selection
// mark. Rows are read by position; every accessor answers an empty value past the end.
// Main thread only.

#include "generic/dtpCell.h"
#include "generic/dtpPageItemIDData.h"

#include <map>
#include <set>
#include <string>

class dtpMountedItemsModel {
public:
    struct MountedItems {
        // The placed object's identifier.
        std::wstring name;
        // Where the mount came from, as the user reads it.
        std::wstring mountSource;
        bool locked = false;
        bool selected = false;
        std::set<dtpPageItemIDData> items;
    };

    static dtpMountedItemsModel& it();

    // Replaces every row (and so every selection mark).
    void setData(const std::map<dtpCell, MountedItems>& cells);
    unsigned long size() const;
    bool isValid(unsigned long row) const { return row < size(); }
    const std::wstring& getProduceName(unsigned long row) const;
    const std::wstring& getMountSource(unsigned long row) const;
    bool isLocked(unsigned long row) const;
    const std::set<dtpPageItemIDData>& getPageItems(unsigned long row) const;
    const dtpCell& getCell(unsigned long row) const;
    const MountedItems& getMountedItems(unsigned long row) const;
    void setItemSelected(unsigned long row, bool selected);
    bool getItemSelected(unsigned long row) const;

private:
    dtpMountedItemsModel() = default;

    static std::map<dtpCell, MountedItems> sData;
};
