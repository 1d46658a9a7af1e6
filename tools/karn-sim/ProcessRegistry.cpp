/*
 * Hands out process numbers and tracks exports that advance by being polled, not by time passing.
 * One mutex guards the counter and the map, and lookups return copies, so callers read them
 * without the lock.
 */
#include "tools/karn-sim/ProcessRegistry.h"

#include <algorithm>

namespace karnsim {

int ExportProcess::progress() const
{
    if (finished()) {
        return 100;
    }
    // With pollsBeforeFinished at 3, polls 1 to 3 give 25, 50 and 75. The + 1 also keeps the
    // divisor from being zero.
    return polls * 100 / (pollsBeforeFinished + 1);
}

void ProcessRegistry::startNumbersAfter(long long number)
{
    std::lock_guard lock(fMutex);
    // Taking the larger value means the sequence cannot step back and repeat a number.
    fLastNumber = std::max(fLastNumber, number);
}

long long ProcessRegistry::nextNumber()
{
    std::lock_guard lock(fMutex);
    return ++fLastNumber;
}

long long ProcessRegistry::startExport(std::string objectID, std::string contextID, std::string workspaceID,
                                       int pollsBeforeFinished, std::string output)
{
    std::lock_guard lock(fMutex);
    ExportProcess process;
    process.id = ++fLastNumber;
    process.objectID = std::move(objectID);
    process.contextID = std::move(contextID);
    process.workspaceID = std::move(workspaceID);
    // A negative count becomes 0, which makes the first poll report the export finished.
    process.pollsBeforeFinished = std::max(0, pollsBeforeFinished);
    process.output = std::move(output);
    fExports.emplace(process.id, process);
    return process.id;
}

std::optional<ExportProcess> ProcessRegistry::poll(long long id)
{
    std::lock_guard lock(fMutex);
    auto it = fExports.find(id);
    if (it == fExports.end()) {
        return std::nullopt;
    }
    // Counted before the copy is made, so the answer includes this poll.
    ++it->second.polls;
    return it->second;
}

std::optional<ExportProcess> ProcessRegistry::find(long long id) const
{
    std::lock_guard lock(fMutex);
    auto it = fExports.find(id);
    return it == fExports.end() ? std::nullopt : std::optional<ExportProcess>(it->second);
}

}  // namespace karnsim
