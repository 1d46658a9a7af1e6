#pragma once

// The logic plug-in's command facade on the host's utilities object: what does not belong
// to one document. The user-interface plug-in calls it by position, so operations keep
// their order.

#include "generic/dtpWorkspaceID.h"
#include "host/core/IPMUnknown.h"
#include "indesign/logicCode/inKARNLogicIDs.h"

class IinKARNLogicCmd : public IPMUnknown {
public:
    // The main workspace of the server connection.
    virtual dtpWorkspaceID getMainWorkspaceID() const = 0;
};
