#pragma once

// Every request a server receives, as it arrived, so tests can assert the wire form: method,
// path, headers, body, the SOAP operation and service, form fields, and what was answered.

#include "tools/karn-sim/HttpExchange.h"

#include <chrono>
#include <condition_variable>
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
    bool finished = false;  // the server did what it does with it (for a held answer: the work)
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
    // Waits until the server is done with the request of that sequence number (a request held
    // and then let go is carried out first); false when the time-out passed first or the record
    // was cleared.
    bool waitUntilFinished(size_t sequence, std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex fMutex;
    mutable std::condition_variable fFinished;
    std::vector<std::shared_ptr<CapturedRequest>> fRequests;
    size_t fNextSequence = 1;
};

}  // namespace karnsim
