#pragma once

// The heap bytes one thread holds, and their peak, while that thread counts: the client runs on
// the benchmark's main thread and karn-sim on threads of its own, so the client's own memory
// shows although both share the process. Counts every malloc, calloc, realloc and free (and so
// every operator new and delete) made by the counting thread, by the allocator's usable size.
// Not available under the sanitizers, which bring their own allocator.

#include <cstdint>

namespace threadheap {

bool available();
// Counts the calling thread from now on, from zero.
void start();
void stop();
// Bytes allocated and not yet freed by the thread since start (frees of older blocks lower it).
std::int64_t live();
// The highest value live has had since start.
std::int64_t peak();

}  // namespace threadheap
