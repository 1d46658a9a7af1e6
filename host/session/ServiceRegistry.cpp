/*
 * Finds the providers of a service by asking one kept object per provider class. GetProviders
 * first lets Refresh bring the list up to date with the object model, then puts the service ID to
 * every provider in it.
 */
#include "host/session/ServiceRegistry.h"

#include "host/core/ObjectModel.h"

#include <algorithm>

void ServiceRegistry::Refresh() {
    const std::vector<ClassID>& classes = fModel.GetClasses();
    // The class count stands for the whole table, so interfaces added to a known class go unseen
    // until Invalidate.
    if (classes.size() == fClassesSeen)
        return;
    std::vector<std::pair<ClassID, InterfacePtr<IServiceProvider>>> providers;
    for (ClassID cls : classes) {
        if (!fModel.FindImplementation(cls, IID_ISERVICEPROVIDER).IsValid())
            continue;
        auto existing = std::find_if(fProviders.begin(), fProviders.end(), [cls](const auto& p) { return p.first == cls; });
        if (existing != fProviders.end()) {
            // Reusing the object keeps its state and the pointers handed out earlier.
            providers.push_back(std::move(*existing));
            continue;
        }
        IPMUnknown* made = fModel.CreateObject(cls, IID_ISERVICEPROVIDER);
        InterfacePtr<IServiceProvider> provider(dynamic_cast<IServiceProvider*>(made));
        // A failed cast leaves the reference with nobody, so it is released here.
        if (made && !provider)
            made->Release();
        if (provider)
            providers.emplace_back(cls, std::move(provider));
    }
    fProviders = std::move(providers);
    fClassesSeen = classes.size();
}

std::vector<IServiceProvider*> ServiceRegistry::GetProviders(ServiceID service) {
    Refresh();
    std::vector<IServiceProvider*> matching;
    for (const auto& [cls, provider] : fProviders) {
        bool serves = false;
        if (provider->HasMultipleIDs()) {
            K2Vector<ServiceID> ids;
            provider->GetServiceIDs(ids);
            serves = std::find(ids.begin(), ids.end(), service) != ids.end();
        } else {
            serves = provider->GetServiceID() == service;
        }
        if (serves)
            matching.push_back(provider.get());
    }
    return matching;
}
