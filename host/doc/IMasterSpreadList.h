#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/db/UID.h"
#include "host/doc/DocumentIDs.h"

#include <cstdint>
#include <vector>

// The document's master spreads in order.
class IMasterSpreadList : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IMASTERSPREADLIST;

    virtual int32_t GetMasterSpreadCount() const = 0;
    virtual UID GetNthMasterSpreadUID(int32_t index) const = 0;
    virtual int32_t GetMasterSpreadIndex(UID master) const = 0;
    virtual std::vector<UID> GetMasterSpreads() const = 0;
    // The master whose full name (prefix, "-", name) is the given one, compared exactly;
    // the invalid UID when none.
    virtual UID FindMasterSpread(const PMString& fullName) const = 0;

    virtual void InsertMasterSpread(UID master, int32_t index) = 0;
    virtual void RemoveMasterSpread(UID master) = 0;
};
