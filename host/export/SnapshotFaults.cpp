/*
 * Queues injected error codes by operation and hands them out oldest first, each one once.
 */
#include "host/export/SnapshotFaults.h"

void SnapshotFaultsImpl::Inject(Operation operation, ErrorCode code) {
    // at() throws for an operation without a queue.
    fQueues.at(static_cast<size_t>(operation)).push_back(code);
}

ErrorCode SnapshotFaultsImpl::Take(Operation operation) {
    std::deque<ErrorCode>& queue = fQueues.at(static_cast<size_t>(operation));
    if (queue.empty())
        return kSuccess;
    const ErrorCode code = queue.front();
    queue.pop_front();
    return code;
}
