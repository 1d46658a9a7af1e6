#pragma once

// The ways karn-sim answers a call badly, as the panels meet them: a fault the server sends,
// a connection it drops, an answer that cannot be read, and one that never comes (held until
// the client's time-out, which the tests set to a second for that kind and its action alone).

#include "generic/dtpKARNAppDataHolder.h"
#include "tests/indesign/AlertWords.h"
#include "generic/dtpKARNUtils.h"
#include "host/session/UserInteraction.h"
#include "tools/karn-sim/FaultInjector.h"
#include "tools/karn-sim/Server.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace uitest {

struct ServerFaultKind {
    const char* name;
    karnsim::Fault fault;
};

inline void PrintTo(const ServerFaultKind& kind, std::ostream* out) { *out << kind.name; }

// A well-formed answer, but to another operation.
inline const char* const kOtherOperationReply =
    "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
    "<c:getContextListResponse xmlns:c=\"urn:ContextWS\"/></e:Body></e:Envelope>";

// Every kind. The first four stand for the rest where kinds behave alike at a call.
inline const std::vector<ServerFaultKind>& serverFaultKinds() {
    using karnsim::Fault;
    static const std::vector<ServerFaultKind> kinds = {
        {"SoapFault", Fault::soapFault(karnsim::SoapVersion::Soap11, "SOAP-ENV:Server", "Database offline")},
        {"DroppedConnection", Fault::dropConnection()},
        {"GarbageReply", Fault::rawBody("\x01\x02 not a reply \xff", 200, "application/octet-stream")},
        {"TimedOut", Fault::hold()},
        {"Soap12Fault", Fault::soapFault(karnsim::SoapVersion::Soap12, "env:Receiver", "Database offline")},
        {"Status500", Fault::httpStatus(500)},
        {"Status503", Fault::httpStatus(503)},
        {"EmptyReply", Fault::rawBody("")},
        {"OtherOperationReply", Fault::rawBody(kOtherOperationReply)},
        {"MalformedReply", Fault::rawBody("<SOAP-ENV:Envelope><unclosed>")},
    };
    return kinds;
}

constexpr std::size_t kRepresentativeFaultKinds = 4;

// The answers lost after the server took the request, as a writing call meets them: the server
// does the work and holds the answer back ("HeldAnswer"), or does the work only after the
// client gave up ("Late": held until the test lets it go, see finishLate). Both end at the
// client's time-out.
inline const std::vector<ServerFaultKind>& lostAnswerKinds() {
    using karnsim::Fault;
    static const std::vector<ServerFaultKind> kinds = {
        {"HeldAnswer", Fault::holdAnswer()},
        {"Late", Fault::hold()},
    };
    return kinds;
}

inline bool isLate(const ServerFaultKind& kind) { return std::string(kind.name) == "Late"; }

// Lets a late call go and waits until the server has carried it out: what it does once the
// client gave up. The bound only ends a server that never finishes.
inline bool finishLate(karnsim::Server& server, std::size_t sequence) {
    server.faults().releaseHeld();
    return server.requests().waitUntilFinished(sequence, std::chrono::seconds(60));
}

// Whether the whole fault table runs (KARN_FAULT_TABLE=full, the ctest entries labelled
// "faults"): every kind at every call.
inline bool fullFaultTable() {
    const char* full = std::getenv("KARN_FAULT_TABLE");
    return full != nullptr && std::string(full) == "full";
}

// The kinds that fail the call of a road: every kind for the full table, else one, the four
// representative kinds taking turns along the calls.
inline std::vector<const ServerFaultKind*> faultKindsAt(int call) {
    const std::vector<ServerFaultKind>& all = serverFaultKinds();
    std::vector<const ServerFaultKind*> kinds;
    if (fullFaultTable()) {
        for (const ServerFaultKind& kind : all) kinds.push_back(&kind);
    } else {
        kinds.push_back(&all[static_cast<std::size_t>(call) % kRepresentativeFaultKinds]);
    }
    return kinds;
}

// The kinds that fail one chosen call of a road: the four representative kinds, or every kind for
// the full table.
inline std::vector<const ServerFaultKind*> faultKindsForOneCall() {
    const std::vector<ServerFaultKind>& all = serverFaultKinds();
    const std::size_t count = fullFaultTable() ? all.size() : kRepresentativeFaultKinds;
    std::vector<const ServerFaultKind*> kinds;
    for (std::size_t kind = 0; kind < count; ++kind) kinds.push_back(&all[kind]);
    return kinds;
}

// A row of an action's table of server operations under faults: the operation refused the
// `occurrence`-th time the action asks it (from 1), or every time it asks it (occurrence 0), in
// one way, with the clients' caches emptied by hand before the action or as the action found
// them (warm).
struct OperationFault {
    std::string operation;
    int occurrence = 0;
    const ServerFaultKind* kind = nullptr;
    bool coldCaches = true;

    bool everyTime() const { return occurrence == 0; }
    std::string name() const {
        return std::string(kind->name) + " " + operation +
               (everyTime() ? " every time" : " once, its call " + std::to_string(occurrence)) +
               (coldCaches ? ", caches cold" : ", caches warm");
    }
    karnsim::FaultTarget target() const {
        // A plain HTTP transfer goes by its path.
        karnsim::FaultTarget target = operation.starts_with("/") ? karnsim::FaultTarget::pathNamed(operation)
                                                                 : karnsim::FaultTarget::operationNamed(operation);
        target.skip = everyTime() ? 0 : occurrence - 1;
        return target;
    }
    int times() const { return everyTime() ? -1 : 1; }
};

// The two ways an operation is refused in these tables: the server's error status, and a
// connection dropped after the request went out.
inline const std::vector<ServerFaultKind>& refusalKinds() {
    using karnsim::Fault;
    static const std::vector<ServerFaultKind> kinds = {
        {"Status500", Fault::httpStatus(500)},
        {"DroppedConnection", Fault::dropConnection()},
    };
    return kinds;
}

// The operations that fill the client's caches of the server's lists, each cache's own.
inline const std::vector<std::string>& cacheOperations() {
    static const std::vector<std::string> operations = {
        "getConvDetail",         "getWorkspaceList",
        "getContextList",        "getAllTransformations",
        "getTransformations",    "getAssetReferenceTypeDetailList",
        "getProductReferenceTypeDetailList", "getClassificationReferenceTypeDetailList",
        "getEntityReferenceTypeDetailList",  "getMapping",
        "getObjectUserTypeIcon", "getAttributeDetails",
        "getAttributeGroup",     "getConfigSetting",
        "getUserTypeDetail",
    };
    return operations;
}

// When a cache's read is refused in its table: once on the road, on both of the login's asks (the
// road then runs without fault), or for good on the road.
enum class CacheRefusal { OnceOnTheRoad, BothLoginAsks, ForGood };
inline constexpr CacheRefusal kCacheRefusals[] = {CacheRefusal::OnceOnTheRoad, CacheRefusal::BothLoginAsks,
                                                  CacheRefusal::ForGood};
inline std::string nameOf(CacheRefusal refusal) {
    switch (refusal) {
    case CacheRefusal::OnceOnTheRoad: return "refused once on the road";
    case CacheRefusal::BothLoginAsks: return "refused on both of the login's asks";
    case CacheRefusal::ForGood: return "refused for good on the road";
    }
    return "";
}

// The three ways a cache's read is refused in its table, taking turns along the rows: the error
// status, a dropped connection and a SOAP fault.
inline const ServerFaultKind& cacheRefusalKind(std::size_t row) {
    static const ServerFaultKind kinds[] = {refusalKinds()[0], refusalKinds()[1], serverFaultKinds()[0]};
    return kinds[row % std::size(kinds)];
}

// The rows over the operations an action asks, in the order it asks them (a name again for each
// further time): each call refused once, and each operation refused every time. The full table
// (KARN_FAULT_TABLE=full) has each in both ways with the caches cold and warm; a plain run
// refuses every operation every time with the error status and the caches cold, and each call
// once, the two ways taking turns and the caches cold and warm taking turns along the calls.
inline std::vector<OperationFault> operationFaultRows(const std::vector<std::string>& asked) {
    const std::vector<ServerFaultKind>& kinds = refusalKinds();
    const bool full = fullFaultTable();
    std::vector<OperationFault> rows;
    std::vector<std::string> operations;
    for (std::size_t call = 0; call < asked.size(); ++call) {
        const std::string& operation = asked[call];
        const int occurrence = static_cast<int>(std::count(asked.begin(), asked.begin() + call + 1, operation));
        if (occurrence == 1) operations.push_back(operation);
        for (std::size_t kind = 0; kind < kinds.size(); ++kind)
            for (const bool cold : {true, false})
                if (full || (kind == call % kinds.size() && cold == (call / kinds.size() % 2 == 0)))
                    rows.push_back({operation, occurrence, &kinds[kind], cold});
    }
    for (const std::string& operation : operations)
        for (std::size_t kind = 0; kind < kinds.size(); ++kind)
            for (const bool cold : {true, false})
                if (full || (kind == 0 && cold)) rows.push_back({operation, 0, &kinds[kind], cold});
    return rows;
}

// The client's time-outs for every call. The preferences hold one for all calls, so a test
// cannot give one call a time-out of its own.
inline void useServerTimeOuts(int seconds) {
    dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
    data.soapTimeout = seconds;
    data.curlTimeout = seconds;
    dtpKARNUtils::setKARNAppDataHolder(data);
}

// Long enough for any answer of a loaded machine: a slow answer is never taken for a failure.
constexpr int kLongServerTimeOut = 60;
inline void useLongServerTimeOuts() { useServerTimeOuts(kLongServerTimeOut); }

// The client's time-outs for the action whose call is failed in this way: a held answer ends
// only at the client's time-out, so that kind waits a second; every other kind keeps the long
// one. Set just before the action and back to the long one right after it (the login, the
// preparation and the next try keep the long one), so that only the action's own calls meet
// the short one: the server answers those at once, and an answer held back is neither given
// nor carried out before the test has read what the client left.
inline void useServerTimeOutsFor(const ServerFaultKind& kind) {
    const std::string name = kind.name;
    useServerTimeOuts(name == "TimedOut" || name == "HeldAnswer" || name == "Late" ? 1 : kLongServerTimeOut);
}

// What a run told the user, judged as the user reads it: a failure is told once, a server's
// reason in one line and never its page of markup, and a run that went through in full shows no
// error alert (what it recovered from is the log's; a warning may say what it could not do). The faults found, one a line; empty when
// the alerts from `from` on are as they should be. No alert holds the transport's or the
// program's words (transportOrDeveloperText). `expected` are the alerts a run without fault
// shows as well (a style made anew, say): they are no report of a failure.
template <class ExpectedAlerts>
std::string alertFaults(const std::vector<AlertRecord>& alerts, std::size_t from, bool completedInFull,
                        const ExpectedAlerts& expected) {
    std::string faults;
    std::size_t failures = 0;
    std::size_t errors = 0;
    for (std::size_t a = from; a < alerts.size(); ++a) {
        const std::string& message = alerts[a].message;
        if (std::find(expected.begin(), expected.end(), message) != expected.end()) continue;
        ++failures;
        if (alerts[a].kind == AlertKind::Error) ++errors;
        std::string lower = message;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const char* markup : {"<html", "<head", "<body", "<title", "<!doctype", "</"})
            if (lower.find(markup) != std::string::npos) faults += "markup in the alert: " + message + "\n";
        // The step that failed, and below it the reasons, one a line.
        std::size_t lines = 1;
        for (std::size_t at = 0, end = 0; at <= message.size(); at = end + 1) {
            end = std::min(message.find('\n', at), message.size());
            if (end - at > 400) faults += "a line longer than a reason: " + message + "\n";
            if (end < message.size()) ++lines;
        }
        if (lines > 4) faults += "more lines than a step and its reasons: " + message + "\n";
        const std::string code = transportOrDeveloperText(message);
        if (!code.empty()) faults += "the transport's or the program's words (" + code + ") in the alert: " + message + "\n";
    }
    if (failures > 1) faults += "told " + std::to_string(failures) + " times\n";
    if (completedInFull && errors > 0) faults += "an error told for a run that went through in full\n";
    return faults;
}

inline std::string alertFaults(const std::vector<AlertRecord>& alerts, std::size_t from, bool completedInFull) {
    return alertFaults(alerts, from, completedInFull, std::vector<std::string>());
}

}  // namespace uitest
