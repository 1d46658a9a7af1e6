/*
 * Writes a transformation as text, ignoring a null stream, and orders two of them, where the name
 * decides only between equal identifiers.
 */
#include "generic/dtpTransformation.h"

#include <cwchar>

void dtpTransformation::dump(FILE* stream) const {
    if (stream == nullptr) return;
    std::fwprintf(stream, L"%ls\n", toString().c_str());
}

std::wstring dtpTransformation::toString() const {
    return L"Transformation " + id.id + L", " + name + L"\n";
}

int dtpTransformation::compare(const dtpTransformation& other) const {
    const int byID = id.compare(other.id);
    if (byID != 0) return byID;
    return name.compare(other.name);
}
