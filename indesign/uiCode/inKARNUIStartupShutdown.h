#pragma once

// The user-interface plug-in's start and end: the log, the start-up command that opens the
// connect dialog once the host is up, and the command interceptor on the session's command
// processor while the plug-in runs.

#include "host/core/HostImpl.h"
#include "host/session/IStartupShutdownService.h"

class inKARNUIStartupShutdown : public HostImpl<IStartupShutdownService> {
public:
    using HostImpl<IStartupShutdownService>::HostImpl;
    void Startup() override;
    void Shutdown() override;
};
