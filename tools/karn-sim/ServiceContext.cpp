/*
 * Forwards both calls to karnWSContext and keeps its header out of ServiceContext.h and its
 * includers.
 */
#include "tools/karn-sim/ServiceContext.h"

#include "generic/dbInterface/WebServiceImpl/karnWSContext.h"

namespace karnsim {

struct soap* newServiceContext() { return karnWSContext::create(); }

void releaseServiceContext(struct soap* context) { karnWSContext::release(context); }

}  // namespace karnsim
