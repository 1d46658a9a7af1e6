#pragma once

// Runs one request through a service class derived from a generated karnsrv service: the
// context reads the request envelope and writes the reply in memory (SoapMemoryExchange), the
// service's operation answers from the server state, and every record of the exchange is freed
// with the context. Only the service sources include this header: it brings the generated
// server-side declarations.

#include "tools/karn-sim/ServerState.h"
#include "tools/karn-sim/ServiceContext.h"
#include "tools/karn-sim/SoapDispatcher.h"
#include "tools/karn-sim/SoapMemoryExchange.h"

#include "karnsrvH.h"

#include <string>

namespace karnsim {

// What every service implementation holds for the request it answers.
struct ServiceRequest {
    explicit ServiceRequest(const SoapCall& call) : state(call.state), userName(call.userName) {}

    ServerState& state;
    std::string userName;  // whose credentials the server accepted
};

// How deep a request's elements may nest.
inline constexpr unsigned int kMaxRequestDepth = 200;

// The modes every service context uses.
inline constexpr soap_mode kServiceInputMode = SOAP_C_UTFSTRING | SOAP_XML_TREE;
inline constexpr soap_mode kServiceOutputMode = SOAP_C_UTFSTRING | SOAP_XML_TREE;

// Implementation derives from a generated karnsrv service class and is made from a context and
// the call. The context is made the way the client bindings make theirs, with the services'
// one namespace table, and freed with every record of the exchange.
template <class Implementation>
SoapReply serveGenerated(const SoapCall& call)
{
    struct soap* context = newServiceContext();
    if (context == nullptr) {
        return soapFault(call.version, receiverFaultCode(call.version), "The server is out of memory");
    }
    soap_set_imode(context, kServiceInputMode);
    soap_set_omode(context, kServiceOutputMode);
    // Records nest (selectors, object details); deeper requests are refused, not followed.
    context->maxlevel = kMaxRequestDepth;
    SoapReply reply;
    {
        Implementation service(context, call);
        reply = serveInMemory(context, call.envelope, [&] { return service.serve(); });
        service.destroy();
    }
    releaseServiceContext(context);
    return reply;
}

// The status a change answers: its own, unless the change could not be kept in the catalogue
// folder (it was then taken back: nothing changed).
inline std::string persistedStatus(const std::string& status, const std::string& persistError)
{
    return persistError.empty() ? status : "Not saved: " + persistError;
}

}  // namespace karnsim
