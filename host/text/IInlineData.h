#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/text/TextChars.h"
#include "host/text/TextIDs.h"

// Where an inline item sits in text: its story and the index of its anchor character.
class IInlineData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IINLINEDATA;

    virtual UID GetStoryUID() const = 0;
    virtual TextIndex GetTextIndex() const = 0;
};
