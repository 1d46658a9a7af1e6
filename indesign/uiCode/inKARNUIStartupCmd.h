#pragma once

// The command the start-up schedules: it opens the connect dialog without waiting for it.

#include "host/cmd/Command.h"

class inKARNUIStartupCmd : public Command {
public:
    using Command::Command;
    // The application's session workspace.
    void SetUpTarget() override;
    PMString CreateName() override { return PMString("0xa7b00kinKARNUIStartupKey"); }
    bool LowMemIsOK() const override { return false; }
    void Do() override;
    void DoNotify() override {}
};
