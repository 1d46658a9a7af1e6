#pragma once

#include "host/core/IPMUnknown.h"
#include "host/session/SessionIDs.h"

// A signal as a responder receives it: the service that names it, and its data as further
// interfaces of the same object (IDocumentSignalData, ILinkCmdSignalData).
class ISignalMgr : public IPMUnknown {
public:
    virtual ServiceID GetServiceID() const = 0;
};
