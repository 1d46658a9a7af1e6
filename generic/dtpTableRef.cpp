#include "generic/dtpTableRef.h"

const std::wstring dtpTableRef::ELEMENTNAME = L"KARNTABLE";
const std::wstring dtpTableRef::EMPTY_ROW = L"ER";

dtpTableRef::dtpTableRef(const dtpXMLElement& element, dtpRef* parent) : dtpVersionedRef(element, parent) {}

bool dtpTableRef::hasEmptyLastRow() const {
    bool emptyLastRow = false;
    getAttrValue(EMPTY_ROW, emptyLastRow);
    return emptyLastRow;
}

void dtpTableRef::setHasEmptyLastRow(bool emptyLastRow) {
    setAttrValue(EMPTY_ROW, emptyLastRow, false);
}
