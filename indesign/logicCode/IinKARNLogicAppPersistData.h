#pragma once

// The application data on the host's session workspace (and on the set-application-data
// command that changes it).

#include "host/core/IPMUnknown.h"
#include "indesign/logicCode/inKARNLogicIDs.h"

class dtpKARNAppDataHolder;

class IinKARNLogicAppPersistData : public IPMUnknown {
public:
    virtual const dtpKARNAppDataHolder& getData() const = 0;
    // A holder equal to the held one changes nothing; otherwise the change is recorded
    // for undo first. Changes are made inside commands.
    virtual void setData(const dtpKARNAppDataHolder& holder) = 0;
};
