#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/IPMUnknown.h"
#include "host/db/UIDList.h"
#include "host/db/UIDRef.h"
#include "host/doc/DocumentIDs.h"

// The text-wrap utilities (on the utilities object). Each change is one command, so it is
// undone with its sequence; an item without wrap settings fails the command and changes
// nothing.
class ITextWrapUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITEXTWRAPUTILS;

    // Sets the ignore-wrap option of each text frame (its multi-column item) of the list.
    virtual ErrorCode SetIgnoreWrap(const UIDList& frames, bool ignore) const = 0;
    // Gives each item of the list the wrap (mode and offsets) of the source item.
    virtual ErrorCode CopyWrap(const UIDRef& source, const UIDList& targets) const = 0;
};
