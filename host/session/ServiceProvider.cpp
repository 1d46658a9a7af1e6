/*
 * Builds the default ID list from the virtual GetServiceID, leaving out an invalid ID.
 */
#include "host/session/ServiceProvider.h"

void ServiceProvider::GetName(PMString* name) {
    if (name)
        name->Clear();
}

void ServiceProvider::GetServiceIDs(K2Vector<ServiceID>& serviceIDs) {
    const ServiceID service = GetServiceID();
    if (service.IsValid())
        serviceIDs.push_back(service);
}
