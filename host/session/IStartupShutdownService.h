#pragma once

#include "host/core/IPMUnknown.h"
#include "host/session/SessionIDs.h"

// Called once when the host has loaded the plug-ins and once before it unloads them.
class IStartupShutdownService : public IPMUnknown {
public:
    virtual void Startup() = 0;
    virtual void Shutdown() = 0;
};
