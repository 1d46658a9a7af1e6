#pragma once

// What a companion plug-in learns of the server tables placed into a document, on the table
// model it adds this interface to. Every call is a notice: nothing is read back, and the
// table is handled alike with or without a companion.

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/text/TableTypes.h"
#include "indesign/logicCode/inKARNLogicIDs.h"

#include <cstdint>

class IinKARNTableCompanion : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IINKARNTABLECOMPANION;

    // The table was just inserted into the text; its content is not written yet.
    virtual void tableInserted() = 0;
    // A server cell is about to be written into the cell at the address: its text, spans
    // and settings (text style, background, rules above, below, left and right, vertical
    // justification, processing flags, rotation and story direction).
    virtual void cellDataChanging(const GridAddress& cell, const PMString& text, int32_t rowSpan,
                                  int32_t columnSpan, const PMString& textStyle, const PMString& background,
                                  const PMString& ruleAbove, const PMString& ruleBelow, const PMString& ruleLeft,
                                  const PMString& ruleRight, int32_t verticalJustification, bool hasAssets,
                                  const PMString& processingFlags, int32_t rotation, int32_t storyDirection) = 0;
    // Every row of the table is in place.
    virtual void tableDone() = 0;
};
