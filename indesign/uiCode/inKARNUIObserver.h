#pragma once

// On every document the plug-in observes: refreshes the adornments of the page items a
// page-item command of kind 2 or 3 has just touched.

#include "host/core/HostImpl.h"
#include "host/session/IObserver.h"

class inKARNUIObserver : public HostImpl<IObserver> {
public:
    using HostImpl<IObserver>::HostImpl;
    void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override;
};
