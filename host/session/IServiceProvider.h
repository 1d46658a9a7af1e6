#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/K2Vector.h"
#include "host/core/PMString.h"
#include "host/session/SessionIDs.h"

#include <cstdint>

// Announces which host services an object provides (start-up and shutdown, error strings,
// the signals its responder answers). The host makes one object of each class that
// carries this interface.
class IServiceProvider : public IPMUnknown {
public:
    virtual void GetName(PMString* name) = 0;
    virtual void GetServiceIDs(K2Vector<ServiceID>& serviceIDs) = 0;
    virtual ServiceID GetServiceID() = 0;
    virtual bool IsDefaultServiceProvider() = 0;
    virtual int32_t GetInstantiationPolicy() = 0;
    // True: the provider serves the services of GetServiceIDs; false: the one of GetServiceID.
    virtual bool HasMultipleIDs() const = 0;
};
