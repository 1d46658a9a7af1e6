/*
 * Holds a separate queue of error codes for each operation, so draws and exports fail
 * independently.
 */
#pragma once

#include "host/core/HostImpl.h"
#include "host/export/ISnapshotFaults.h"

#include <array>
#include <deque>

class SnapshotFaultsImpl : public HostImpl<ISnapshotFaults> {
public:
    using HostImpl<ISnapshotFaults>::HostImpl;
    void Inject(Operation operation, ErrorCode code) override;
    ErrorCode Take(Operation operation) override;

private:
    /* Indexed by Operation: 0 draws, 1 exports. */
    std::array<std::deque<ErrorCode>, 2> fQueues;
};
