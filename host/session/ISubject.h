#pragma once

#include "host/core/IPMUnknown.h"
#include "host/session/SessionIDs.h"

class IObserver;

// Tells the observers attached for a protocol of each change made to its object. An
// attached observer is held until it is detached or the subject goes.
class ISubject : public IPMUnknown {
public:
    virtual void AttachObserver(IObserver* observer, PMIID protocol, PMIID observerIID = IID_IOBSERVER) = 0;
    // Detaching an observer that is not attached does nothing.
    virtual void DetachObserver(IObserver* observer, PMIID protocol, PMIID observerIID = IID_IOBSERVER) = 0;
    virtual bool IsAttached(IObserver* observer, PMIID protocol) const = 0;
    // Sends the change to every observer of the protocol, in order of attachment.
    virtual void ModelChange(ClassID change, PMIID protocol, void* changedBy = nullptr, void* changeData = nullptr) = 0;
};
