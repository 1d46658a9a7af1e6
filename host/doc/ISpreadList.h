#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/doc/DocumentIDs.h"

#include <cstdint>
#include <vector>

// The document's spreads in order. The changes are the commands' to make.
class ISpreadList : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISPREADLIST;

    virtual int32_t GetSpreadCount() const = 0;
    // The invalid UID outside the list.
    virtual UID GetNthSpreadUID(int32_t index) const = 0;
    // -1 for a UID that is not in the list.
    virtual int32_t GetSpreadIndex(UID spread) const = 0;
    virtual std::vector<UID> GetSpreads() const = 0;

    // -1 or an index beyond the end appends.
    virtual void InsertSpread(UID spread, int32_t index) = 0;
    virtual void RemoveSpread(UID spread) = 0;
};
