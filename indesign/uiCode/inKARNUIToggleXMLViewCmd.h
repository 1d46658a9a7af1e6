#pragma once

// The command a layer-version update schedules: once the update is done, the host's XML
// structure pane, when it is shown, is hidden and shown again, so that it shows the changed
// structure.

#include "host/cmd/Command.h"

class inKARNUIToggleXMLViewCmd : public Command {
public:
    using Command::Command;
    // The database of the current session.
    void SetUpTarget() override;
    PMString CreateName() override { return PMString("0xa7b00kinKARNUIStartupKey"); }
    bool LowMemIsOK() const override { return false; }
    void Do() override;
    void DoNotify() override {}
};
