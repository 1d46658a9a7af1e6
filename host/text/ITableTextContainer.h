#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UIDRef.h"
#include "host/text/TableTypes.h"
#include "host/text/TextChars.h"
#include "host/text/TextIDs.h"

#include <optional>

class ITextModel;

// Where a table lies in its story.
class ITableTextContainer : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITABLETEXTCONTAINER;

    virtual UIDRef GetTextModelRef() const = 0;
    // With a reference for the caller; null when the table has no story.
    virtual ITextModel* QueryTextModel() const = 0;
    // The index of the table's start character; -1 when it has none.
    virtual TextIndex GetTextIndex() const = 0;
    // From its start character to its end character, both included.
    virtual int32_t GetTextSpan() const = 0;
};

// The attributes in force for a table's cells and rows: the values set, else the
// defaults (insets 0, vertical justification 0, rotation 0, no fill, writing direction 0,
// a row's least height, growing, not kept with the next).
class ICellAttrAccessor : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ICELLATTRACCESSOR;

    // Of the cell covering the address; none outside the table or for another class.
    virtual std::optional<double> GetCellAttribute(GridAddress address, ClassID attribute) const = 0;
    virtual std::optional<double> GetRowAttribute(int32_t row, ClassID attribute) const = 0;
};
