#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/doc/DocumentIDs.h"

#include <cstdint>
#include <vector>

// The behaviours of a button, each bound to the event that starts it (0: not yet bound).
class IBehaviorList : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IBEHAVIORLIST;

    struct Entry {
        int32_t event = 0;
        UID behavior;
    };

    virtual int32_t GetBehaviorCount() const = 0;
    virtual Entry GetNthBehavior(int32_t index) const = 0;
    virtual std::vector<Entry> GetBehaviors() const = 0;

    virtual void AddBehavior(const Entry& entry) = 0;
    virtual void SetEvent(int32_t index, int32_t event) = 0;
};
