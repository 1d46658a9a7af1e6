#pragma once

// A table in a story, seen as a page item of its own.

#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemTableHelper.h"

class dtpTable;
class dtpXMLElement;

class dtpPageItemTable : public dtpPageItem {
public:
    // Owns both adapters; either may be null.
    dtpPageItemTable(std::unique_ptr<dtpPageItemHelper> helper, std::unique_ptr<dtpPageItemTableHelper> tableHelper)
        : dtpPageItem(std::move(helper)), fTableHelper(std::move(tableHelper)) {}

    dtpPageItemTableHelper* getPageItemTableHelper() const { return fTableHelper.get(); }

    // Filling a host table from a server table. Rows count in the server table; ranges
    // [first, end) are half-open.
    // Writes the column widths in runs of equal width; columns without width are left alone.
    void setColumnSizes(const dtpTable& table);
    // Fills the cells of the rows, marks header, footer and keep-with-next rows and sizes the
    // rows; the height of the rows written.
    double setRowData(const dtpTable& table, const dtpXMLElement& tag, unsigned long first, unsigned long end);
    // A freshly inserted table: column sizes, then the rows [0, rowCount).
    double setEmptyTable(const dtpTable& table, const dtpXMLElement& tag, unsigned long rowCount);
    // Appends and fills the rows; with finish the table's content is complete. The height added.
    double addToTableFragment(const dtpTable& table, const dtpXMLElement& tag, unsigned long first, unsigned long end,
                              bool finish);
    // The free height below the table; 0 without adapter.
    double getDistanceToFrameEnd(bool includeLaterFrames) const;
    // The table fills its story's last frame; true without adapter.
    bool isFilledToEndOfLastFrame() const;

private:
    std::unique_ptr<dtpPageItemTableHelper> fTableHelper;
};
