#pragma once

// Deletes a local file, named by the full path in its string data. Scheduled by whoever
// closes a document whose local copy is to go, so that the file goes once the close has
// completed. It changes no model data and leaves nothing to undo.

#include "host/cmd/Command.h"

class inKARNLogicDeleteFileCmd : public Command {
public:
    using Command::Command;

    bool LowMemIsOK() const override { return false; }
    // A file that cannot be deleted is left as it is.
    void Do() override;
    PMString CreateName() override;
};
