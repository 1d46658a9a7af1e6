#pragma once

#include "host/cmd/ErrorCode.h"

// Error codes of snapshots and their export.
inline constexpr ErrorCode kSnapshotAreaError = 0x1F801;   // no object to draw, or an empty area
inline constexpr ErrorCode kSnapshotSizeError = 0x1F802;   // more pixels than an image may have
inline constexpr ErrorCode kStreamWriteError = 0x1F803;    // the stream took fewer bytes than written
