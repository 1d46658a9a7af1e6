// The text item's part in filling a host table from a server table.

#include "generic/dtpPageItemText.h"

void dtpPageItemText::setTableCellData(const dtpTable::Row::Cell& cell, const dtpXMLElement& element,
                                       const dtpTable& table, dtpPageItemTableHelper& tableHelper) {
    dtpPageItemTextHelper* helper = getPageItemTextHelper();
    if (helper != nullptr) helper->setTableCellData(cell, element, table, &tableHelper);
}
