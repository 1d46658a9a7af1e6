#pragma once

// The server side of the twelve SOAP services: each answers its operations from the server
// state (SERVICES.md says what each operation answers). A server installs all of them when it
// starts; tests may replace any service or operation with a handler of their own.

#include "tools/karn-sim/SoapDispatcher.h"

namespace karnsim {

void installSoapServices(SoapDispatcher& dispatcher);

SoapReply serveAttributeGroupService(const SoapCall& call);
SoapReply serveAuthenticationService(const SoapCall& call);
SoapReply serveContextService(const SoapCall& call);
SoapReply serveConvService(const SoapCall& call);
SoapReply serveObjectRetrievalService(const SoapCall& call);
SoapReply serveObjectTypeService(const SoapCall& call);
SoapReply serveObjectWriteService(const SoapCall& call);
SoapReply serveReferenceTypeService(const SoapCall& call);
SoapReply serveTableTypeService(const SoapCall& call);
SoapReply serveVersionService(const SoapCall& call);
SoapReply serveWfmService(const SoapCall& call);
SoapReply serveWorkspaceService(const SoapCall& call);

}  // namespace karnsim
