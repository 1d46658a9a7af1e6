#pragma once

#include <cstdint>

// The host's error codes; a plug-in's own codes start at its identifier prefix.
using ErrorCode = int32_t;

inline constexpr ErrorCode kSuccess = 0;
inline constexpr ErrorCode kFailure = 1;
inline constexpr ErrorCode kCancel = 2;
