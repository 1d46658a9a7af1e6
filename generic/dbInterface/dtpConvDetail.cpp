/*
 * Writes one conversion entry to a stream as a single line; a null stream is ignored.
 */
#include "generic/dbInterface/dtpConvDetail.h"

#include <cwchar>

void dtpConvDetail::dump(FILE* stream) const {
    if (stream == nullptr) return;
    std::fwprintf(stream, L"dtpConvDetail(%ls, %d, %d, %ls, %ls, %ls, %ls)\n", status.c_str(), pubID,
                  static_cast<int>(convNo), name.c_str(), convStart.c_str(), convStop.c_str(),
                  wrapInTags ? L"true" : L"false");
}
