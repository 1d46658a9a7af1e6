#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UIDRef.h"
#include "host/text/TextChars.h"
#include "host/text/TextIDs.h"

#include <cstdint>

// Tables in stories, on the session's utilities object.
class ITableUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITABLEUTILS;

    enum CellContentType : int32_t { kTextContentType = 1 };

    // Processes the command that inserts a table at the index of the story (replacing the
    // length given): header, body and footer rows of the least height, columns of the
    // width (12 points when not above 0), single empty cells. The table, or the null
    // reference when the command failed (its error code reset). The table style and the
    // direction are accepted and not used.
    virtual UIDRef InsertTable(const UIDRef& story, TextIndex at, int32_t replaceLength, int32_t bodyRows,
                               int32_t columns, int32_t headerRows, int32_t footerRows, double rowHeight,
                               double columnWidth, int32_t cellType = kTextContentType, int32_t reserved = 0,
                               UID tableStyle = kInvalidUID, bool rightToLeft = false) const = 0;
    // The table whose characters hold the index; the null reference when none does.
    virtual UIDRef GetTableModelRef(const UIDRef& story, TextIndex index) const = 0;
};
