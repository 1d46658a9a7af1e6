/*
 * Registers the plain string data with the object model under kStringDataImpl.
 */
#include "host/cmd/StringData.h"

#include "host/core/ObjectModel.h"

void RegisterCommandImplementations(ObjectModel& model) {
    model.RegisterImplementation(kStringDataImpl, "kStringDataImpl", &MakeImplementation<StringData>);
}
