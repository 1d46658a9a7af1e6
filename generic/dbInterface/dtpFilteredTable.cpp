/*
 * Keeps a cut-down view of a table, in the inherited rows and columns, beside a full copy. The
 * filter flags are indexed by position in the full copy, and buildFilteredTable turns them into
 * removals and view positions. The XML sent out describes the full copy with its flags; the
 * answer's flags are read back in the same order, the view is rebuilt and the response gets it.
 * setMountInfo has to come first for the sizes and the response to be known.
 */
#include "generic/dbInterface/dtpFilteredTable.h"

#include "generic/dtpXMLElement.h"

#include <cstddef>

dtpFilteredTable::dtpFilteredTable(const dtpTable& table)
    : dtpTable(table), unfilteredTable(table), rowStates(table.rows.size()), columnStates(table.columns.size()) {
    buildFilteredTable(false);
}

void dtpFilteredTable::buildFilteredTable(bool reset) {
    // Removed rows and columns can only come back from the full copy, so a build after flags were
    // cleared needs the reset.
    if (reset) setTable(unfilteredTable, false);

    // A filtered row or column is removed at the view position it would have had. The view
    // may already lack it (built before without reset), so every removal is checked.
    unsigned long position = 0;
    // With rows A, B, C, D and B filtered, A gets 0, B is erased at position 1 and the position
    // stays 1, so C gets 1 and D gets 2.
    for (State& rowState : rowStates) {
        if (!rowState.filtered) {
            rowState.index = position++;
            continue;
        }
        rowState.index = State::NOT_IN_VIEW;
        if (position < rows.size()) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(position));
    }

    position = 0;
    for (State& columnState : columnStates) {
        if (!columnState.filtered) {
            columnState.index = position++;
            continue;
        }
        columnState.index = State::NOT_IN_VIEW;
        if (position < columns.size()) columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(position));
        // The filtered rows are gone by now, so only rows of the view lose their cell; a row with
        // fewer cells is left as it is.
        for (Row& row : rows) {
            if (position < row.fColumnCells.size()) {
                row.fColumnCells.erase(row.fColumnCells.begin() + static_cast<std::ptrdiff_t>(position));
            }
        }
    }
}

std::wstring dtpFilteredTable::getPluginXMLString() const {
    dtpXMLElement root;
    root.setElement(L"FilteredTable", true);
    root.setAttrValue(L"tableType", unfilteredTable.tableType.id);
    root.setAttrValue(L"mountPlugin", unfilteredTable.mountPlugin);
    root.setAttrValue(L"useScriptMountPlugin", unfilteredTable.scriptMountPlugin != 0, false);

    for (std::size_t i = 0; i < unfilteredTable.columns.size(); ++i) {
        // A column without a state counts as unfiltered at index 0; the reference keeps the
        // temporary alive for this turn of the loop.
        const State& columnState = i < columnStates.size() ? columnStates[i] : State();
        dtpXMLElement column;
        column.setElement(L"FilteredColumn", true);
        column.setAttrValue(L"isFiltered", columnState.filtered, false);
        column.setAttrValue(L"columnTypeID", unfilteredTable.columns[i].columnTypeID);
        // The index counts view columns, as colWidths does, so the number is written only when the
        // request gave a width for it.
        if (!columnState.filtered && columnState.index < colWidths.size()) {
            column.setAttrValue(L"partColumnNumber", columnState.index);
        }
        root.addChild(column);
    }

    for (std::size_t i = 0; i < unfilteredTable.rows.size(); ++i) {
        const State& rowState = i < rowStates.size() ? rowStates[i] : State();
        const Row& sourceRow = unfilteredTable.rows[i];
        dtpXMLElement row;
        row.setElement(L"FilteredRow", true);
        row.setAttrValue(L"isFiltered", rowState.filtered, false);
        row.setAttrValue(L"rowTypeID", sourceRow.rowTypeID);
        if (!rowState.filtered && rowState.index < rowHeights.size()) {
            row.setAttrValue(L"partRowNumber", rowState.index);
        }
        // Cells come from the full copy, so a filtered row is still written with its content.
        for (const Row::Cell& sourceCell : sourceRow.cells) {
            dtpXMLElement cell;
            cell.setElement(L"Cell", true);
            cell.setAttrValue(L"content", sourceCell.content);
            cell.setAttrValue(L"ruleAbove", sourceCell.ruleAbove);
            cell.setAttrValue(L"ruleBelow", sourceCell.ruleBelow);
            cell.setAttrValue(L"ruleLeft", sourceCell.ruleLeft);
            cell.setAttrValue(L"ruleRight", sourceCell.ruleRight);
            row.addChild(cell);
        }
        root.addChild(row);
    }
    return root.toString(dtpXMLElement::Hierarchy);
}

void dtpFilteredTable::updateTablePluginXML(const std::wstring& answer) {
    dtpXMLElement root;
    root.parseHierarchy(answer);
    // Any other answer changes nothing: the flags, the view and the response's action stay as they
    // were.
    if (root.getAttrValue(L"useScriptMountPlugin") != L"1") return;

    unfilteredTable.scriptMountPlugin = 1;
    if (response != nullptr && root.hasAttrKey(L"action")) {
        int action = 0;
        root.getAttrValue(L"action", action);
        if (action >= dtpTableMount::Response::Restart && action <= dtpTableMount::Response::Error) {
            response->action = action;
        }
    }

    std::size_t column = 0;
    std::size_t row = 0;
    // Children are matched by order, not by an identifier: the third FilteredRow sets the third
    // row of the full table. Rows and columns count apart, so they may be mixed, but one left out
    // shifts those of its kind after it. Surplus children are counted and ignored.
    for (const dtpXMLElement& child : root.children) {
        if (child.name == L"FilteredColumn") {
            if (column < columnStates.size()) child.getAttrValue(L"isFiltered", columnStates[column].filtered);
            ++column;
        } else if (child.name == L"FilteredRow") {
            if (row < rowStates.size()) child.getAttrValue(L"isFiltered", rowStates[row].filtered);
            ++row;
        }
    }

    buildFilteredTable(true);
    if (response != nullptr) response->table.setTable(*this, false);
}

void dtpFilteredTable::setMountInfo(const dtpTableMount::Request& request, dtpTableMount::Response* mountResponse) {
    colWidths = request.colWidths;
    rowHeights = request.rowHeights;
    frameWidth = request.frameWidth;
    frameHeight = request.frameHeight;
    pageColumnHeight = request.pageColumnHeight;
    state = request.state;
    mountedOnLeftPage = request.mountedOnLeftPage;
    nextMountIsLeftPage = request.nextMountIsLeftPage;
    response = mountResponse;
    // An answer that is ignored, or whose action is out of range, leaves this Error standing.
    if (response != nullptr) response->action = dtpTableMount::Response::Error;
}
