#pragma once

// Faults a test arranges for chosen requests: matched by SOAP operation (and optionally
// service) or by path, applied to the next N matching requests or to all of them. A fault
// replaces the answer (an HTTP status, a raw body, a SOAP 1.1 or 1.2 fault), drops the
// connection without an answer, postpones the normal answer (a fixed delay, or a hold until
// the test releases it), carries the request out but holds back its answer until released,
// or sends a body cut short and then keeps the connection open (until released) as a
// kept-alive connection that will say nothing more.

#include "tools/karn-sim/SoapEnvelope.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace karnsim {

enum class FaultKind { Status, RawBody, SoapFault, Delay, Hold, HoldAnswer, Drop, CutShort };

struct Fault {
    FaultKind kind = FaultKind::Status;
    int status = 500;
    std::string body;
    std::string contentType = "text/xml; charset=utf-8";
    SoapVersion soapVersion = SoapVersion::Soap11;
    std::string code;  // empty: the version's receiver code
    std::string text;
    std::optional<std::string> detail;  // literal XML
    std::chrono::milliseconds delay{0};
    // Extra headers of a raw body. With a Content-Encoding the body is sent exactly as given
    // (already compressed), never compressed again.
    std::vector<std::pair<std::string, std::string>> headers;

    static Fault httpStatus(int status, std::string body = {});
    static Fault rawBody(std::string body, int status = 200, std::string contentType = "text/xml; charset=utf-8");
    static Fault soapFault(SoapVersion version, std::string code, std::string text,
                           std::optional<std::string> detail = std::nullopt);
    static Fault delayBy(std::chrono::milliseconds delay);
    static Fault hold();
    // The request is carried out at once, its answer held until released: a server that did
    // the work whose answer never reached the client.
    static Fault holdAnswer();
    static Fault dropConnection();
    // Status 200 with the body (Content-Length its size, so the reply looks whole to HTTP),
    // then the connection stays open, silent, until released or the server stops.
    static Fault cutShort(std::string body, std::string contentType = "text/xml; charset=utf-8");

    // A short name for captures: "status 503", "raw body", "SOAP 1.2 fault", "delay", "hold",
    // "hold answer", "drop", "cut short".
    std::string name() const;
};

struct FaultTarget {
    std::string service;    // empty: any
    std::string operation;  // empty: any
    std::string path;       // empty: any; a trailing "*" matches every path with that prefix
    // Matching requests that pass untouched before the fault applies.
    int skip = 0;

    static FaultTarget operationNamed(std::string operation, std::string service = {});
    static FaultTarget pathNamed(std::string path);
    // The request with that number (from 1) among all requests from now on, whatever it asks.
    static FaultTarget nthRequest(int number);
};

class FaultInjector {
public:
    // The fault applies to the next `times` matching requests, or to every one when times < 0.
    int add(FaultTarget target, Fault fault, int times = -1);
    void remove(int id);
    void clear();

    // The fault for this request, counting it against its rule; the first matching rule wins.
    std::optional<Fault> take(const std::string& path, const std::string& service, const std::string& operation);

    // Waits until released (true) or shut down (false).
    bool hold();
    // Waits for the delay; false when shut down first.
    bool delay(std::chrono::milliseconds duration);
    // Releases every request held now.
    void releaseHeld();
    // Waits until at least `count` requests are held; false when the time-out passed first.
    bool waitUntilHeld(size_t count, std::chrono::milliseconds timeout);
    size_t heldCount() const;

    // Releases every wait, now and later.
    void shutdown();

private:
    struct Rule {
        int id;
        FaultTarget target;
        Fault fault;
        int remaining;
    };
    static bool matches(const FaultTarget& target, const std::string& path, const std::string& service,
                        const std::string& operation);

    mutable std::mutex fMutex;
    std::condition_variable fChanged;
    std::vector<Rule> fRules;
    int fNextId = 1;
    std::uint64_t fReleaseGeneration = 0;
    size_t fHeld = 0;
    bool fShutdown = false;
};

}  // namespace karnsim
