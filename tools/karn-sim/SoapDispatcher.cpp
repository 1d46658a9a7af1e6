/*
 * Picks the handler of a call from two maps under one mutex, an operation's own before its
 * service's. Registering a key again replaces its handler, even while calls are being dispatched.
 */
#include "tools/karn-sim/SoapDispatcher.h"

namespace karnsim {

void SoapDispatcher::handleService(const std::string& service, SoapHandler handler)
{
    std::lock_guard lock(fMutex);
    fServices[service] = std::move(handler);
}

void SoapDispatcher::handleOperation(const std::string& service, const std::string& operation, SoapHandler handler)
{
    std::lock_guard lock(fMutex);
    fOperations[{service, operation}] = std::move(handler);
}

void SoapDispatcher::clear()
{
    std::lock_guard lock(fMutex);
    fOperations.clear();
    fServices.clear();
}

SoapReply SoapDispatcher::dispatch(const SoapCall& call) const
{
    // Holds a copy, so the handler runs after the mutex is released and may itself register
    // handlers without deadlock.
    SoapHandler handler;
    {
        std::lock_guard lock(fMutex);
        auto op = fOperations.find(std::make_pair(std::string(call.service), std::string(call.operation)));
        if (op != fOperations.end()) {
            handler = op->second;
        } else if (auto service = fServices.find(call.service); service != fServices.end()) {
            handler = service->second;
        }
    }
    // An empty handler stored for an operation also ends in the fault; the service's handler is
    // not tried then.
    return handler ? handler(call) : notImplemented(call);
}

SoapReply SoapDispatcher::notImplemented(const SoapCall& call)
{
    return soapFault(call.version, receiverFaultCode(call.version),
                     "Operation " + std::string(call.operation) + " of " + std::string(call.service) +
                         " is not implemented");
}

}  // namespace karnsim
