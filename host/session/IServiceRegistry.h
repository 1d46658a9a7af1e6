#pragma once

#include "host/core/IPMUnknown.h"
#include "host/session/SessionIDs.h"

#include <cstdint>

class IServiceProvider;

// The session's registry of service providers, in the order the host found them.
class IServiceRegistry : public IPMUnknown {
public:
    virtual int32_t GetServiceProviderCount(ServiceID service) const = 0;
    // The provider with a reference for the caller; null outside the range.
    virtual IServiceProvider* QueryNthServiceProvider(ServiceID service, int32_t index) const = 0;
};
