#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/doc/DocumentIDs.h"

#include <cstdint>

// Where an inline is anchored: a story and a text index. The inline holds its story; the
// index is the one that story's text lists for it (the one last set when no story lists it).
class IOwnedItem : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IOWNEDITEM;

    virtual UID GetAnchorStoryUID() const = 0;
    virtual int32_t GetTextIndex() const = 0;
    virtual void SetAnchor(UID story, int32_t textIndex) = 0;
};
