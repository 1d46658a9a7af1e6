#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/db/UID.h"
#include "host/export/ExportIDs.h"

#include <cstdint>

class Database;

// The pages an export writes, all of one document's database, in the order given, and the
// name of what they come from.
class IOutputPages : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IOUTPUTPAGES;

    // No pages, no database, no name.
    virtual void Clear() = 0;
    virtual void InitializeFrom(Database* db) = 0;
    virtual Database* GetDataBase() const = 0;
    virtual void AppendOutputPage(UID page) = 0;
    virtual int32_t GetOutputPageCount() const = 0;
    virtual UID GetNthOutputPage(int32_t index) const = 0;
    virtual void SetName(const PMString& name) = 0;
    virtual PMString GetName() const = 0;
};
