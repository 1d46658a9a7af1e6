#pragma once

#include "host/core/IPMUnknown.h"
#include "host/session/SessionIDs.h"

class ICommand;

// The command of a link-update signal; its item list holds the links being updated.
class ILinkCmdSignalData : public IPMUnknown {
public:
    // Not referenced for the caller.
    virtual ICommand* GetCommand() const = 0;
    virtual void SetCommand(ICommand* cmd) = 0;
};
