#pragma once

// Watches the host's commands for the one that changes the host's user-interface
// preferences, and then empties the icon cache so that icons are drawn again for them.
// It never handles a command itself.

#include "host/cmd/ICommandInterceptor.h"
#include "host/core/HostImpl.h"

class inKARNUICommandInterceptor : public HostImpl<ICommandInterceptor> {
public:
    using HostImpl<ICommandInterceptor>::HostImpl;
    InterceptResult InterceptProcessCommand(ICommand* cmd) override;
    InterceptResult InterceptScheduleCommand(ICommand*) override { return kCmdNotHandled; }
    InterceptResult InterceptExecuteDynamic(ICommand*) override { return kCmdNotHandled; }
    InterceptResult InterceptExecuteImmediate(ICommand*) override { return kCmdNotHandled; }
    // The start-up and shutdown service installs and removes it.
    void InstallSelf() override {}
    void DeinstallSelf() override {}
};
