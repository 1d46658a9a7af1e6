#pragma once

#include "host/core/IDFile.h"
#include "host/core/IPMUnknown.h"
#include "host/db/UIDRef.h"
#include "host/doc/DocumentIDs.h"

class ILinkUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ILINKUTILS;

    virtual IDFile GetLinkFile(const UIDRef& link) const = 0;
    virtual bool LinkFileExists(const UIDRef& link) const = 0;
    // The link of a placed graphic; the invalid UID when it has none.
    virtual UID GetLinkOfItem(const UIDRef& item) const = 0;
};
