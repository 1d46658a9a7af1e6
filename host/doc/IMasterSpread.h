#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/doc/DocumentIDs.h"

// The name of a master spread: a prefix and a name, shown together as prefix-name
// ("A-Master").
class IMasterSpread : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IMASTERSPREAD;

    virtual PMString GetPrefix() const = 0;
    virtual PMString GetBaseName() const = 0;
    virtual PMString GetFullName() const = 0;
    virtual void SetName(const PMString& prefix, const PMString& baseName) = 0;
};
