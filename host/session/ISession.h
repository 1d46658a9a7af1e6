#pragma once

#include "host/core/IPMUnknown.h"
#include "host/session/SessionIDs.h"

class Application;
class CommandProcessor;
class Database;
class IWorkspace;

// The running host as plug-ins see it. A host running as a server without user interface
// also carries IServerSession on the same object.
class ISession : public IPMUnknown {
public:
    virtual Application* GetApplication() const = 0;
    // The session workspace with a reference for the caller.
    virtual IWorkspace* QueryWorkspace() const = 0;
    virtual Database* GetWorkspaceDatabase() const = 0;
    virtual CommandProcessor* GetCommandProcessor() const = 0;
};
