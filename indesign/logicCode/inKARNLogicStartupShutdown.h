#pragma once

// The logic plug-in's start and end: the host calls Startup once after loading the plug-in,
// before any other work of it, and Shutdown once before unloading it.

#include "host/core/HostImpl.h"
#include "host/session/IStartupShutdownService.h"

class inKARNLogicStartupShutdown : public HostImpl<IStartupShutdownService> {
public:
    using HostImpl<IStartupShutdownService>::HostImpl;

    // Initialises the log, starts the document cache and, on a host running as server, tells
    // the server session that requests may come.
    void Startup() override;
    // Stops the log's option checks and shuts the document cache down.
    void Shutdown() override;
};
