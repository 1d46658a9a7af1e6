/*
 * Writes an icon record as text: its type id and icon name, without the icon's bytes; a null
 * stream is ignored.
 */
#include "generic/dtpObjectTypeDetail.h"

#include <cwchar>

void dtpObjectTypeDetail::dump(FILE* stream) const {
    if (stream == nullptr) return;
    std::fwprintf(stream, L"dtpObjectTypeDetail(%ls, %ls)\n", objectUserTypeID.c_str(), iconName.c_str());
}

std::wstring dtpObjectTypeDetail::toString() const {
    return L"dtpObjectTypeDetail(" + objectUserTypeID + L", " + iconName + L")";
}
