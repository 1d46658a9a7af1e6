#pragma once

// Stores new application data on the session workspace (its item list), undoably. When
// that moves the process folder, the process-folder observers (the log among them) are
// told once the data is stored.

#include "host/cmd/Command.h"

class inKARNSetAppDataCmd : public Command {
public:
    using Command::Command;

    bool LowMemIsOK() const override { return false; }
    void Do() override;
    void DoNotify() override;
    PMString CreateName() override;

private:
    bool fProcessFolderChanged = false;
};
