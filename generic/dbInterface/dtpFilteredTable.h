#pragma once

// The view of a server table that a table-mount script works on: the table without the rows
// and columns the script filtered out, beside the unfiltered table, the filter state of every
// row and column and the mount request's data. Its XML form ("FilteredTable" with
// "FilteredColumn", "FilteredRow" and "Cell" children) goes to the script; the script's answer
// sets the filters (and the action), and the rebuilt view becomes the response's table.

#include "generic/dtpTable.h"
#include "generic/dbInterface/dtpTableMount.h"

#include <string>
#include <vector>

class dtpFilteredTable : public dtpTable {
public:
    class State {
    public:
        // The index of a row or column that is not in the view: the largest 32-bit value.
        static constexpr unsigned long NOT_IN_VIEW = 4294967295UL;

        bool filtered = false;
        // Its position in the view.
        unsigned long index = 0;
    };

    // Nothing filtered: the view is the table, every row and column numbered by its position.
    explicit dtpFilteredTable(const dtpTable& table);
    ~dtpFilteredTable() = default;

    // Renumbers the rows and columns and removes the filtered ones from the view; with reset,
    // the view starts again from the unfiltered table.
    void buildFilteredTable(bool reset);
    // The tree text of the "FilteredTable" element.
    std::wstring getPluginXMLString() const;
    // Applies a script's answer: only when it says "useScriptMountPlugin" is "1", the action
    // (0 to 6) and the filter states; then rebuilds the view and hands it to the response.
    void updateTablePluginXML(const std::wstring& answer);
    // Takes the request's data and the response to fill (not owned; the caller keeps it alive
    // while the view is in use), whose action becomes 6 until an answer sets another.
    void setMountInfo(const dtpTableMount::Request& request, dtpTableMount::Response* mountResponse);

    dtpTable unfilteredTable;
    std::vector<State> rowStates;
    std::vector<State> columnStates;
    std::vector<double> colWidths;
    std::vector<double> rowHeights;
    double frameWidth = 0;
    double frameHeight = 0;
    double pageColumnHeight = 0;
    std::wstring state;
    bool mountedOnLeftPage = false;
    bool nextMountIsLeftPage = false;
    dtpTableMount::Response* response = nullptr;
};
