#pragma once

#include "host/cmd/CommandIDs.h"
#include "host/core/IPMUnknown.h"

class ICommand;

// Sees every command before the processor runs or schedules it. A handled command is not
// run (or not scheduled) and counts as done.
class ICommandInterceptor : public IPMUnknown {
public:
    enum InterceptResult { kCmdNotHandled = 0, kCmdHandled = 1 };

    virtual InterceptResult InterceptProcessCommand(ICommand* cmd) = 0;
    virtual InterceptResult InterceptScheduleCommand(ICommand* cmd) = 0;
    // This host runs no dynamic or immediate commands; these are never called.
    virtual InterceptResult InterceptExecuteDynamic(ICommand* cmd) = 0;
    virtual InterceptResult InterceptExecuteImmediate(ICommand* cmd) = 0;
    virtual void InstallSelf() = 0;
    virtual void DeinstallSelf() = 0;
};
