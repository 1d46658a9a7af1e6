#pragma once

#include "host/core/InterfacePtr.h"
#include "host/core/TypedID.h"
#include "host/session/IServiceProvider.h"

#include <cstddef>
#include <vector>

class ObjectModel;

// One provider object for each class that carries IServiceProvider, made the first time
// the registry is asked after the class was registered, kept for the session.
class ServiceRegistry {
public:
    explicit ServiceRegistry(const ObjectModel& model) : fModel(model) {}

    // The providers of the service, in class registration order; not referenced for the
    // caller.
    std::vector<IServiceProvider*> GetProviders(ServiceID service);
    // Looks at the classes again at the next question (after classes were extended).
    void Invalidate() { fClassesSeen = static_cast<size_t>(-1); }
    void Clear() { fProviders.clear(); }

private:
    void Refresh();

    const ObjectModel& fModel;
    std::vector<std::pair<ClassID, InterfacePtr<IServiceProvider>>> fProviders;
    size_t fClassesSeen = 0;
};
