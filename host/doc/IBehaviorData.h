#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/db/UID.h"
#include "host/doc/DocumentIDs.h"

#include <cstdint>

// The settings of a behaviour: the address of a go-to-URL behaviour, or the target object
// and state of a show-state one. Go-to-URL behaviours carry it; the behaviour commands
// carry it as their data.
class IBehaviorData : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IBEHAVIORDATA;

    virtual PMString GetURL() const = 0;
    virtual void SetURL(const PMString& url) = 0;
    virtual UID GetTargetObject() const = 0;
    virtual void SetTargetObject(UID object) = 0;
    virtual int32_t GetTargetState() const = 0;
    virtual void SetTargetState(int32_t key) = 0;
};
