#pragma once

// The largest single heap block asked for while a watch is alive, for tests whose fault was
// memory: a decoder that must not allocate what a damaged file declares. The sanitizer
// runtime reports every allocation; without it (a build without sanitizers) nothing is
// measured and available() is false.

#include <atomic>
#include <cstddef>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*))
    __attribute__((weak));

namespace testsupport {

class AllocationWatch {
public:
    AllocationWatch() {
        largest().store(0);
        watching().store(available());
    }
    ~AllocationWatch() { watching().store(false); }
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    // Whether allocations are seen at all in this build.
    static bool available() {
        // The runtime keeps a few hook slots and none can be given back: one for the process.
        static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                      __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree) != 0;
        return installed;
    }
    std::size_t largestBlock() const { return largest().load(); }

private:
    static std::atomic<std::size_t>& largest() {
        static std::atomic<std::size_t> value{0};
        return value;
    }
    static std::atomic<bool>& watching() {
        static std::atomic<bool> value{false};
        return value;
    }
    static void onMalloc(const volatile void*, std::size_t size) {
        if (!watching().load(std::memory_order_relaxed)) return;
        std::size_t seen = largest().load(std::memory_order_relaxed);
        while (size > seen && !largest().compare_exchange_weak(seen, size)) {
        }
    }
    static void onFree(const volatile void*) {}
};

}  // namespace testsupport
