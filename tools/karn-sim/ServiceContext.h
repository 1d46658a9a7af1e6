#pragma once

// The SOAP contexts the generated services run in, made the way the client bindings make
// theirs: the runtime's default modes and the services' one namespace table (which the runtime
// also needs as its global default). Kept apart from the generated server-side declarations,
// whose records share their names with the client's.

#include <stdsoap2.h>

namespace karnsim {

// Null when the runtime cannot make a context.
struct soap* newServiceContext();

// Frees every record of the context, then the context. Does nothing for null.
void releaseServiceContext(struct soap* context);

}  // namespace karnsim
