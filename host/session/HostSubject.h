#pragma once

#include "host/core/HostImpl.h"
#include "host/core/InterfacePtr.h"
#include "host/session/IObserver.h"
#include "host/session/ISubject.h"

#include <vector>

// The host's subject (kSubjectImpl), named apart from the plug-ins' observer-pattern Subject. Every change it sends is recorded by the session.
class HostSubject : public HostImpl<ISubject> {
public:
    explicit HostSubject(HostObject& owner) : HostImpl<ISubject>(owner) {}

    void AttachObserver(IObserver* observer, PMIID protocol, PMIID observerIID) override;
    void DetachObserver(IObserver* observer, PMIID protocol, PMIID observerIID) override;
    bool IsAttached(IObserver* observer, PMIID protocol) const override;
    void ModelChange(ClassID change, PMIID protocol, void* changedBy, void* changeData) override;

private:
    struct Attachment {
        InterfacePtr<IObserver> observer;
        PMIID protocol;
    };
    std::vector<Attachment> fAttachments;
};
