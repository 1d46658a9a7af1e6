#pragma once

// Provides the update-link responder for the signals before and after a link update.

#include "host/session/ServiceProvider.h"

class inKARNLogicServiceProvider : public ServiceProvider {
public:
    using ServiceProvider::ServiceProvider;

    void GetName(PMString* name) override;
    void GetServiceIDs(K2Vector<ServiceID>& serviceIDs) override;
    bool HasMultipleIDs() const override { return true; }
};
