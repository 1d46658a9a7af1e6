/*
 * Renders a context's status, id and name as text, for a stream or as a string; a null stream is
 * ignored.
 */
#include "generic/dbInterface/dtpContextDetail.h"

#include <cwchar>

void dtpContextDetail::dump(FILE* stream) const {
    if (stream == nullptr) return;
    std::fwprintf(stream, L"dtpContextDetail(%ls, %ls, %ls)\n", status.c_str(), contextID.id.c_str(), name.c_str());
}

std::wstring dtpContextDetail::toString() const {
    return L"dtpContextDetail(" + status + L", " + contextID.id + L", " + name + L")";
}
