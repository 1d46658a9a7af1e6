#pragma once

#include "host/core/IPMUnknown.h"
#include "host/session/SessionIDs.h"

// Present on the session only when the host runs as a server. A plug-in tells it at
// start-up that the server may take requests.
class IServerSession : public IPMUnknown {
public:
    virtual void SetReadyForRequests(bool ready) = 0;
    virtual bool IsReadyForRequests() const = 0;
};
