#include "generic/dbInterface/dtpTableTypeDetail.h"

#include <cwchar>

void dtpTableTypeDetail::dump(FILE* stream) const {
    if (stream == nullptr) return;
    std::fwprintf(stream, L"dtpTableTypeDetail(%ls, %ls, %ls)\n", status.c_str(), id.id.c_str(), name.c_str());
}

std::wstring dtpTableTypeDetail::toString() const {
    return L"dtpTableTypeDetail(" + status + L", " + id.id + L", " + name + L")";
}
