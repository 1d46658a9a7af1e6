/*
 * Keeps the received requests in arrival order behind one mutex. add() numbers a request,
 * setOutcome() later completes that same record by its number and wakes the waiters, and the
 * queries return copies taken under the lock.
 */
#include "tools/karn-sim/RequestLog.h"

namespace karnsim {

std::shared_ptr<const CapturedRequest> RequestLog::add(CapturedRequest request)
{
    std::lock_guard lock(fMutex);
    request.sequence = fNextSequence++;
    fRequests.push_back(std::make_shared<CapturedRequest>(std::move(request)));
    return fRequests.back();
}

void RequestLog::setOutcome(size_t sequence, int status, const std::string& fault, const std::string& user)
{
    std::lock_guard lock(fMutex);
    // Searches from the newest, since a request being answered is usually near the end. A number
    // that clear() has removed is quietly ignored.
    for (auto it = fRequests.rbegin(); it != fRequests.rend(); ++it) {
        if ((*it)->sequence == sequence) {
            (*it)->status = status;
            (*it)->fault = fault;
            (*it)->user = user;
            (*it)->finished = true;
            fFinished.notify_all();
            return;
        }
    }
}

std::vector<CapturedRequest> RequestLog::all() const
{
    std::lock_guard lock(fMutex);
    std::vector<CapturedRequest> found;
    found.reserve(fRequests.size());
    for (const auto& request : fRequests) {
        found.push_back(*request);
    }
    return found;
}

std::vector<CapturedRequest> RequestLog::forOperation(const std::string& operation) const
{
    std::lock_guard lock(fMutex);
    std::vector<CapturedRequest> found;
    for (const auto& request : fRequests) {
        if (request->operation == operation) {
            found.push_back(*request);
        }
    }
    return found;
}

std::vector<CapturedRequest> RequestLog::forPath(const std::string& path) const
{
    std::lock_guard lock(fMutex);
    std::vector<CapturedRequest> found;
    for (const auto& request : fRequests) {
        if (request->path == path) {
            found.push_back(*request);
        }
    }
    return found;
}

size_t RequestLog::size() const
{
    std::lock_guard lock(fMutex);
    return fRequests.size();
}

bool RequestLog::waitUntilFinished(size_t sequence, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(fMutex);
    // The lock is released while waiting and held whenever the condition is tested. A number that
    // is not in the log counts as unfinished, so the call lasts the full time-out before it
    // returns false.
    return fFinished.wait_for(lock, timeout, [&] {
        for (const auto& request : fRequests) {
            if (request->sequence == sequence) {
                return request->finished;
            }
        }
        return false;
    });
}

void RequestLog::clear()
{
    std::lock_guard lock(fMutex);
    // The sequence counter is not reset: a late setOutcome() for a cleared request can then not
    // hit a newer one.
    fRequests.clear();
}

}  // namespace karnsim
