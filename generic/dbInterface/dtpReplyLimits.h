#pragma once

// What the client accepts from one server reply. A server, proxy or network that sends more
// must make the call fail with an error, never exhaust the host's stack or memory.

#include <cstddef>
#include <cstdint>

namespace dtpReplyLimits {

// XML element levels the SOAP runtime reads in one reply (envelope and body included). Real
// replies stay far below: an object detail adds a handful of levels per nested object.
inline constexpr unsigned int kMaxXmlNesting = 256;

// Object details nested in object details (children and referenced objects) that the
// conversion follows. Keeps the conversion's recursion on a small part of the stack.
inline constexpr int kMaxObjectDepth = 128;

// Bytes one reply may expand to once decompressed; well above the largest real prefetch reply.
inline constexpr std::uint64_t kMaxReplyBytes = std::uint64_t(512) << 20;

// The most a download reserves in advance from the size the server announces; the bytes that
// really come are taken whatever their number.
inline constexpr std::size_t kMaxReservedBytes = std::size_t(64) << 20;

}  // namespace dtpReplyLimits
