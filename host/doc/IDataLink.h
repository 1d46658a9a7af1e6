#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/doc/DocumentIDs.h"

// The link of a placed graphic.
class IDataLink : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IDATALINK;

    virtual UID GetLinkUID() const = 0;
    virtual void SetLinkUID(UID link) = 0;
};
