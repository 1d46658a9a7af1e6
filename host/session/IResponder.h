#pragma once

#include "host/core/IPMUnknown.h"
#include "host/session/SessionIDs.h"

class ISignalMgr;

// Answers the signals its service provider announces; it lives on the same object.
class IResponder : public IPMUnknown {
public:
    virtual void Respond(ISignalMgr* signal) = 0;
};
