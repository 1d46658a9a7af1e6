/*
 * Gives a reply's status as text or as a plain yes or no; a null stream prints nothing.
 */
#include "generic/dtpServiceResult.h"

#include <cwchar>

void dtpServiceResult::dump(FILE* stream) const {
    if (stream == nullptr) return;
    std::fwprintf(stream, L"dtpServiceResult(%ls)\n", status.c_str());
}

std::wstring dtpServiceResult::toString() const {
    return L"dtpServiceResult(" + status + L")";
}

bool dtpServiceResult::isOK() const {
    return status == L"OK";
}
