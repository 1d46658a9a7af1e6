#pragma once

// One entry of the server's text conversion table: the publication it belongs to, its number
// and name, the texts that start and stop a converted run, and whether the run is wrapped in tags.

#include "generic/dtpServiceResult.h"

#include <cstdio>
#include <string>

class dtpConvDetail : public dtpServiceResult {
public:
    dtpConvDetail(const std::wstring& statusText, int publicationID, long conversionNumber, const std::wstring& entryName,
                  const std::wstring& startText, const std::wstring& stopText, bool wrap)
        : dtpServiceResult(statusText), pubID(publicationID), convNo(conversionNumber), name(entryName),
          convStart(startText), convStop(stopText), wrapInTags(wrap) {}

    // "dtpConvDetail(<status>, <publication>, <number>, <name>, <start>, <stop>, true|false)"
    // and a line end; the number as a 32-bit decimal.
    void dump(FILE* stream) const override;

    int pubID = 0;
    long convNo = 0;
    std::wstring name;
    std::wstring convStart;
    std::wstring convStop;
    bool wrapInTags = false;
};
