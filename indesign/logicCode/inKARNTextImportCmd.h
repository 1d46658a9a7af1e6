#pragma once

// Imports a tagged text (the command's IinKARNTextImportData) through the host's
// tagged-text import provider as a new story in the destination's database, as one
// undoable command; the data's destination then names that story. An error the host still
// holds from before is reported and cleared first.

#include "host/cmd/Command.h"

class inKARNTextImportCmd : public Command {
public:
    using Command::Command;

    bool LowMemIsOK() const override { return false; }
    void SetUpTarget() override;
    void Do() override;
    void DoNotify() override {}
    PMString CreateName() override;

private:
    bool import();
};
