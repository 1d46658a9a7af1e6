#pragma once

// "inKARNUI Responder Service": the document signals (new, opened, closing) and the opening
// of a layout window, for the plug-in's responder.

#include "host/session/ServiceProvider.h"

class inKARNUIServiceProvider : public ServiceProvider {
public:
    using ServiceProvider::ServiceProvider;
    void GetName(PMString* name) override;
    void GetServiceIDs(K2Vector<ServiceID>& serviceIDs) override;
    bool HasMultipleIDs() const override { return true; }
};
