#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/text/TextChars.h"
#include "host/text/TextIDs.h"

#include <vector>

// A story's owned-item strand (of class kOwnedItemStrandBoss, carried by the story): the
// objects anchored in its text, tables and inline items, by their anchor characters.
class IItemStrand : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IITEMSTRAND;

    struct OwnedItemData {
        UID item;
        TextIndex at = 0;
        ClassID itemClass;
    };

    // The objects anchored in [start, start + length), in text order, appended to the list.
    virtual void CollectOwnedItems(TextIndex start, int32_t length, std::vector<OwnedItemData>* items) const = 0;
};
