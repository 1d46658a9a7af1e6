#pragma once

// Stores document data on the documents of the item list, undoably. Targets that carry no
// document data are passed over.

#include "host/cmd/Command.h"

class inKARNSetDocDataCmd : public Command {
public:
    using Command::Command;

    bool LowMemIsOK() const override { return false; }
    void Do() override;
    void DoNotify() override;
    PMString CreateName() override;
};
