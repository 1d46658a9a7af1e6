/*
 * Replaces the program's malloc, calloc, realloc and free with wrappers that pass each request to
 * glibc's own entry points and keep a running byte total and its peak for the calling thread. The
 * totals are thread-local and change only between start and stop; sanitizer builds get stubs that
 * report zero.
 */
#include "bench/ThreadHeap.h"

#include <malloc.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)

namespace threadheap {
bool available() { return false; }
void start() {}
void stop() {}
std::int64_t live() { return 0; }
std::int64_t peak() { return 0; }
}  // namespace threadheap

#else

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);
}

namespace {

thread_local bool tCounting = false;
thread_local std::int64_t tLive = 0;
thread_local std::int64_t tPeak = 0;

void added(void* block) {
    if (!tCounting || block == nullptr) return;
    tLive += static_cast<std::int64_t>(malloc_usable_size(block));
    // Blocks of 24 and 40 usable bytes give live 64 and peak 64; freeing the first leaves live 40,
    // peak 64.
    if (tLive > tPeak) tPeak = tLive;
}

void removed(void* block) {
    if (tCounting && block != nullptr) tLive -= static_cast<std::int64_t>(malloc_usable_size(block));
}

}  // namespace

extern "C" void* malloc(std::size_t size) {
    void* block = __libc_malloc(size);
    added(block);
    return block;
}

extern "C" void* calloc(std::size_t count, std::size_t size) {
    void* block = __libc_calloc(count, size);
    added(block);
    return block;
}

extern "C" void* realloc(void* block, std::size_t size) {
    // The size must be read before the call, which may release the block.
    removed(block);
    void* moved = __libc_realloc(block, size);
    if (moved != nullptr) {
        added(moved);
    } else if (size != 0) {
        added(block);  // failed: the old block stays
    }
    return moved;
}

extern "C" void free(void* block) {
    removed(block);
    __libc_free(block);
}

namespace threadheap {

bool available() { return true; }

void start() {
    tLive = 0;
    tPeak = 0;
    tCounting = true;
}

void stop() { tCounting = false; }

std::int64_t live() { return tLive; }

std::int64_t peak() { return tPeak; }

}  // namespace threadheap

#endif
