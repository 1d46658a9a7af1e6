/*
 * Keeps an ordered list of rules that pair a target with a fault, and parks the threads of
 * requests that have to wait. The static builders fill in faults and targets, add stores a pair,
 * and take hands a request a copy of the first rule that is due. hold and delay block the calling
 * thread on the one condition variable that releaseHeld and shutdown signal. Nothing here clears
 * the shutdown flag, so later waits return false at once.
 */
#include "tools/karn-sim/FaultInjector.h"

#include <algorithm>

namespace karnsim {

Fault Fault::httpStatus(int status, std::string body)
{
    Fault fault;
    fault.kind = FaultKind::Status;
    fault.status = status;
    fault.body = std::move(body);
    fault.contentType = "text/html; charset=utf-8";
    return fault;
}

Fault Fault::rawBody(std::string body, int status, std::string contentType)
{
    Fault fault;
    fault.kind = FaultKind::RawBody;
    fault.status = status;
    fault.body = std::move(body);
    fault.contentType = std::move(contentType);
    return fault;
}

Fault Fault::soapFault(SoapVersion version, std::string code, std::string text, std::optional<std::string> detail)
{
    Fault fault;
    fault.kind = FaultKind::SoapFault;
    fault.status = 500;
    fault.soapVersion = version;
    fault.code = std::move(code);
    fault.text = std::move(text);
    fault.detail = std::move(detail);
    return fault;
}

Fault Fault::delayBy(std::chrono::milliseconds delay)
{
    Fault fault;
    fault.kind = FaultKind::Delay;
    fault.delay = delay;
    return fault;
}

Fault Fault::hold()
{
    Fault fault;
    fault.kind = FaultKind::Hold;
    return fault;
}

Fault Fault::holdAnswer()
{
    Fault fault;
    fault.kind = FaultKind::HoldAnswer;
    return fault;
}

Fault Fault::dropConnection()
{
    Fault fault;
    fault.kind = FaultKind::Drop;
    return fault;
}

Fault Fault::cutShort(std::string body, std::string contentType)
{
    Fault fault;
    fault.kind = FaultKind::CutShort;
    // The status reports success, so only the body shows that something went wrong.
    fault.status = 200;
    fault.body = std::move(body);
    fault.contentType = std::move(contentType);
    return fault;
}

std::string Fault::name() const
{
    // Has no default, so a compiler can warn when a new kind is missing here; the return below
    // covers values outside the enum.
    switch (kind) {
    case FaultKind::Status: return "status " + std::to_string(status);
    case FaultKind::RawBody: return "raw body";
    case FaultKind::SoapFault: return soapVersion == SoapVersion::Soap12 ? "SOAP 1.2 fault" : "SOAP 1.1 fault";
    case FaultKind::Delay: return "delay";
    case FaultKind::Hold: return "hold";
    case FaultKind::HoldAnswer: return "hold answer";
    case FaultKind::Drop: return "drop";
    case FaultKind::CutShort: return "cut short";
    }
    return "fault";
}

FaultTarget FaultTarget::operationNamed(std::string operation, std::string service)
{
    // The path stays empty, and empty parts of a target match anything, so this applies to the
    // operation on every path.
    FaultTarget target;
    target.operation = std::move(operation);
    target.service = std::move(service);
    return target;
}

FaultTarget FaultTarget::pathNamed(std::string path)
{
    FaultTarget target;
    target.path = std::move(path);
    return target;
}

FaultTarget FaultTarget::nthRequest(int number)
{
    FaultTarget target;
    // Stores how many matches to let pass: 3 skips two and hits the third. 1, 0 and negative
    // numbers all mean the first.
    target.skip = number > 1 ? number - 1 : 0;
    return target;
}

int FaultInjector::add(FaultTarget target, Fault fault, int times)
{
    std::lock_guard lock(fMutex);
    const int id = fNextId++;
    // A count of 0 stores no rule but still uses up an id. A negative count never runs out, since
    // take counts down positive ones only.
    if (times != 0) {
        fRules.push_back(Rule{id, std::move(target), std::move(fault), times});
    }
    return id;
}

void FaultInjector::remove(int id)
{
    std::lock_guard lock(fMutex);
    // An id whose rule has already run out matches nothing, so removing it again does no harm.
    fRules.erase(std::remove_if(fRules.begin(), fRules.end(), [&](const Rule& rule) { return rule.id == id; }),
                 fRules.end());
}

void FaultInjector::clear()
{
    std::lock_guard lock(fMutex);
    fRules.clear();
}

bool FaultInjector::matches(const FaultTarget& target, const std::string& path, const std::string& service,
                            const std::string& operation)
{
    if (!target.service.empty() && target.service != service) {
        return false;
    }
    if (!target.operation.empty() && target.operation != operation) {
        return false;
    }
    if (!target.path.empty()) {
        // A star counts only as the last character: "/rest*" matches "/restapi", and "*" alone
        // leaves an empty prefix that fits every path.
        if (target.path.back() == '*') {
            const std::string prefix = target.path.substr(0, target.path.size() - 1);
            if (path.compare(0, prefix.size(), prefix) != 0) {
                return false;
            }
        } else if (target.path != path) {
            return false;
        }
    }
    return true;
}

std::optional<Fault> FaultInjector::take(const std::string& path, const std::string& service,
                                         const std::string& operation)
{
    std::lock_guard lock(fMutex);
    for (auto it = fRules.begin(); it != fRules.end(); ++it) {
        if (!matches(it->target, path, service, operation)) {
            continue;
        }
        // A rule that is still skipping counts this request and lets the search go on, so a later
        // rule can still answer it. Rules behind the one that fires do not see the request, and
        // their skips stay as they are.
        if (it->target.skip > 0) {
            --it->target.skip;
            continue;
        }
        // Copied first, because erase destroys the rule.
        Fault fault = it->fault;
        // With a count of 2, the first use leaves 1 and the second reaches 0 and removes the rule.
        if (it->remaining > 0 && --it->remaining == 0) {
            fRules.erase(it);
        }
        return fault;
    }
    return std::nullopt;
}

bool FaultInjector::hold()
{
    std::unique_lock lock(fMutex);
    // Remembers the release count on entry, so a release frees the threads waiting at that moment,
    // and a request held later waits for the next one. Wakeups for other reasons find the number
    // unchanged and go back to sleep.
    const std::uint64_t generation = fReleaseGeneration;
    ++fHeld;
    // Wakes waitUntilHeld, which watches the count just raised.
    fChanged.notify_all();
    fChanged.wait(lock, [&] { return fShutdown || fReleaseGeneration != generation; });
    // Runs once the woken thread has the mutex again, so right after releaseHeld the count can
    // still include threads on their way out.
    --fHeld;
    return !fShutdown;
}

bool FaultInjector::delay(std::chrono::milliseconds duration)
{
    std::unique_lock lock(fMutex);
    // True when the full time has passed, false when shutdown cut it short. A release wakes this
    // wait too, but does not end it.
    return !fChanged.wait_for(lock, duration, [&] { return fShutdown; });
}

void FaultInjector::releaseHeld()
{
    std::lock_guard lock(fMutex);
    ++fReleaseGeneration;
    // Wakes all waiters, because held, delayed and counting threads share the condition variable
    // and a single wakeup could reach one whose condition is still unmet.
    fChanged.notify_all();
}

bool FaultInjector::waitUntilHeld(size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(fMutex);
    // Returns at once when enough threads are already held, and false when the time runs out
    // first.
    return fChanged.wait_for(lock, timeout, [&] { return fHeld >= count; });
}

size_t FaultInjector::heldCount() const
{
    std::lock_guard lock(fMutex);
    return fHeld;
}

void FaultInjector::shutdown()
{
    std::lock_guard lock(fMutex);
    fShutdown = true;
    fChanged.notify_all();
}

}  // namespace karnsim
