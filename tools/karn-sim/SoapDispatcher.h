#pragma once

// Where SOAP requests go once the server has read them and accepted their credentials.
//
// A handler receives the whole request envelope and returns the whole reply. Handlers are
// found by (service, operation) first, then by service alone; a service handler is how the
// generated server side of a whole service (its serve function driven through a
// SoapMemoryExchange) plugs in. A known operation without a handler gets a SOAP fault saying
// it is not implemented.

#include "tools/karn-sim/SoapEnvelope.h"
#include "tools/karn-sim/SoapFault.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace karnsim {

struct ServerState;

struct SoapCall {
    std::string_view service;    // "ObjectRetrievalWS"
    std::string_view operation;  // "getObjectList"
    std::string_view userName;   // whose credentials the server accepted
    SoapVersion version = SoapVersion::Soap11;
    const std::string& envelope;  // the request body, unchanged
    ServerState& state;
};

using SoapHandler = std::function<SoapReply(const SoapCall&)>;

class SoapDispatcher {
public:
    void handleService(const std::string& service, SoapHandler handler);
    void handleOperation(const std::string& service, const std::string& operation, SoapHandler handler);
    void clear();

    SoapReply dispatch(const SoapCall& call) const;

    // The fault a known operation without a handler gets.
    static SoapReply notImplemented(const SoapCall& call);

private:
    mutable std::mutex fMutex;
    std::map<std::pair<std::string, std::string>, SoapHandler, std::less<>> fOperations;
    std::map<std::string, SoapHandler, std::less<>> fServices;
};

}  // namespace karnsim
