#pragma once

#include "host/core/IPMUnknown.h"
#include "host/session/SessionIDs.h"

class ISubject;

class IObserver : public IPMUnknown {
public:
    // A change on the subject for the protocol; changedBy is what made it (a command).
    virtual void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) = 0;
};
