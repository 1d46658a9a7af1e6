#pragma once

// Runs gSOAP-generated server code on one request held in memory: the context reads the
// request envelope through `frecv` and its reply is collected through `fsend`, as plain XML in
// both directions (no HTTP head; the HTTP layer is the server's own). This is how the generated
// services plug into the SoapDispatcher (serveGenerated in GeneratedService.h):
//
//     SoapReply reply = serveInMemory(service.soap, call.envelope, [&] { return service.serve(); });
//
// The context must be one built against the same stdsoap2.h configuration as the runtime
// library (the gsoapssl++ package's flags, which karn_webservice carries). While the exchange
// lives, the context's `user` pointer holds the exchange; handlers keep their own state elsewhere.

#include "tools/karn-sim/SoapFault.h"

#include <stdsoap2.h>

#include <string>
#include <string_view>

namespace karnsim {

class SoapMemoryExchange {
public:
    SoapMemoryExchange(struct soap* soap, std::string_view request);
    ~SoapMemoryExchange();
    SoapMemoryExchange(const SoapMemoryExchange&) = delete;
    SoapMemoryExchange& operator=(const SoapMemoryExchange&) = delete;

    // What the context wrote.
    const std::string& output() const { return fOutput; }

    // The reply for the serve function's result: 200 for SOAP_OK, 500 otherwise (the context
    // wrote its fault). When the context wrote nothing, a receiver fault naming its error.
    SoapReply reply(int serveResult) const;

private:
    SoapVersion writtenVersion() const;
    static size_t receive(struct soap* soap, char* buffer, size_t length);
    static int send(struct soap* soap, const char* bytes, size_t length);

    struct soap* fSoap;
    std::string_view fRequest;
    size_t fRead = 0;
    std::string fOutput;

    size_t (*fSavedRecv)(struct soap*, char*, size_t);
    int (*fSavedSend)(struct soap*, const char*, size_t);
    void* fSavedUser;
    soap_mode fSavedInputMode;
    soap_mode fSavedOutputMode;
};

template <class Serve>
SoapReply serveInMemory(struct soap* soap, std::string_view request, Serve&& serve)
{
    SoapMemoryExchange exchange(soap, request);
    const int result = serve();
    return exchange.reply(result);
}

}  // namespace karnsim
