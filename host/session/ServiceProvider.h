#pragma once

#include "host/core/HostImpl.h"
#include "host/session/IServiceProvider.h"

// The base of a service provider: no name, no services, one instance, a single service.
// A provider of several services overrides GetServiceIDs and HasMultipleIDs.
class ServiceProvider : public HostImpl<IServiceProvider> {
public:
    explicit ServiceProvider(HostObject& owner) : HostImpl<IServiceProvider>(owner) {}

    void GetName(PMString* name) override;
    void GetServiceIDs(K2Vector<ServiceID>& serviceIDs) override;
    ServiceID GetServiceID() override { return kInvalidService; }
    bool IsDefaultServiceProvider() override { return false; }
    int32_t GetInstantiationPolicy() override { return 0; }
    bool HasMultipleIDs() const override { return false; }
};

// The host's provider of the start-up and shutdown service (kStartupShutdownProviderImpl):
// a plug-in's start-up class pairs it with its IStartupShutdownService.
class StartupShutdownProvider : public ServiceProvider {
public:
    using ServiceProvider::ServiceProvider;
    ServiceID GetServiceID() override { return kStartupShutdownService; }
};

// The host's provider of the error-string service (kErrorStringProviderImpl), paired with
// a plug-in's IErrorStringService.
class ErrorStringProvider : public ServiceProvider {
public:
    using ServiceProvider::ServiceProvider;
    ServiceID GetServiceID() override { return kErrorStringService; }
};

// The host's provider of the signal that a document is being opened, paired with a
// plug-in's IResponder.
inline constexpr ImplementationID kDuringOpenDocProviderImpl{0x1C5C};
class DuringOpenDocProvider : public ServiceProvider {
public:
    using ServiceProvider::ServiceProvider;
    ServiceID GetServiceID() override { return kDuringOpenDocSignalResponderService; }
};
