#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/doc/DocumentIDs.h"

#include <cstdint>

// On a story: the text index of an item anchored in it. The story's anchors are the one
// truth of where its items stand, so that an edit that only moves anchors writes nothing on
// the items after it.
class IOwnedItemAnchors : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IOWNEDITEMANCHORS;

    // The index of the item's anchor in the story (an inline's own, a table frame's table's);
    // false, leaving index, when the story holds no anchor of it.
    virtual bool FindItemIndex(UID item, int32_t* index) const = 0;
};
