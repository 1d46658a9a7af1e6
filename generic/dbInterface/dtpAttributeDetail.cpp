/*
 * Writes an attribute's id text and name as text for logs, leaving out the status it inherits.
 */
#include "generic/dbInterface/dtpAttributeDetail.h"

#include <cwchar>

void dtpAttributeDetail::dump(FILE* stream) const {
    if (stream == nullptr) return;
    std::fwprintf(stream, L"dtpAttributeDetail(%ls, %ls)\n", attribID.id.c_str(), name.c_str());
}

std::wstring dtpAttributeDetail::toString() const {
    return L"dtpAttributeDetail(" + attribID.id + L", " + name + L")";
}
