#pragma once

// The place command: a host command carrying its own copy of a place request (on the logic
// plug-in's place data interface of its object), which it places in the front document when
// the host processes it. Scheduled, it places once the current event has been handled.

#include "host/cmd/Command.h"

class inKARNUIPlaceCmd : public Command {
public:
    using Command::Command;
    // The application's session workspace.
    void SetUpTarget() override;
    PMString CreateName() override { return PMString("0xa7b00kinKARNUIPlaceKey"); }
    bool LowMemIsOK() const override { return false; }
    void Do() override;
    void DoNotify() override {}
};
