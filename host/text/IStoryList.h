#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/text/TextIDs.h"

#include <cstdint>
#include <vector>

// The stories of a document in the order they were made.
class IStoryList : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISTORYLIST;

    virtual int32_t GetStoryCount() const = 0;
    virtual UID GetNthStoryUID(int32_t index) const = 0;
    virtual const std::vector<UID>& GetStories() const = 0;
    virtual void AddStory(UID story) = 0;
    virtual void RemoveStory(UID story) = 0;
};
