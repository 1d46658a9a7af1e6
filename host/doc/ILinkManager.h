#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/db/UIDList.h"
#include "host/doc/DocumentIDs.h"

#include <cstdint>

// The links of a document.
class ILinkManager : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ILINKMANAGER;

    virtual int32_t GetLinkCount() const = 0;
    virtual UID GetNthLinkUID(int32_t index) const = 0;
    // Appends the links of the object to the list; returns how many there are.
    virtual int32_t QueryLinksByObjectUID(UID object, UIDList* links) const = 0;

    virtual void AddLink(UID link) = 0;
    virtual void RemoveLink(UID link) = 0;
};
