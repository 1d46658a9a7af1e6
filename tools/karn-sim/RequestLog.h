#pragma once

// Every request a server receives, as it arrived, so tests can assert the wire form: method,
// path, headers, body, the SOAP operation and service, form fields, and what was answered.

#include "tools/karn-sim/HttpExchange.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace karnsim {

struct CapturedRequest : HttpRequest {
    size_t sequence = 0;    // 1 for the first request the server received
    std::string service;    // SOAP requests: the service of the path
    std::string operation;  // SOAP requests: the Body's first element, without prefix
    int status = 0;         // the status answered; 0 while unanswered or when dropped
    std::string fault;      // the injected fault that shaped the answer, if any
};

class RequestLog {
public:
    // Records a request; the caller reads it through the record returned, without a copy of
    // its body, also after a clear().
    std::shared_ptr<const CapturedRequest> add(CapturedRequest request);
    // Notes what was answered, the injected fault that shaped it and the accepted user.
    void setOutcome(size_t sequence, int status, const std::string& fault, const std::string& user);

    std::vector<CapturedRequest> all() const;
    // The requests for one SOAP operation, in arrival order.
    std::vector<CapturedRequest> forOperation(const std::string& operation) const;
    // The requests for one path, in arrival order.
    std::vector<CapturedRequest> forPath(const std::string& path) const;
    size_t size() const;
    void clear();

private:
    mutable std::mutex fMutex;
    std::vector<std::shared_ptr<CapturedRequest>> fRequests;
    size_t fNextSequence = 1;
};

}  // namespace karnsim
