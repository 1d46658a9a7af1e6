#pragma once

#include "host/core/ObjectModel.h"

#include <cstddef>

// Lets each source file of a plug-in announce its implementation from a static
// initialiser, as it is loaded:
//     static ImplementationRegistrar gFooReg(kFooImpl, "kFooImpl", &MakeImplementation<Foo>);
// The plug-in's registration function then moves every announced implementation into the
// host's registry with RegisterPending.
class ImplementationRegistrar {
public:
    ImplementationRegistrar(ImplementationID id, const char* name, ImplementationFactory factory);

    // Registers every implementation announced since the last call and forgets them;
    // returns how many the model accepted.
    static size_t RegisterPending(ObjectModel& model);
    static size_t PendingCount();
};
