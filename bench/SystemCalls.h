#pragma once

// The system calls the benchmark's own thread makes while counting is on, counted exactly and by
// number. The kernel's syscall user dispatch (Linux 5.11, x86-64) turns every system call the
// thread makes into a signal while a switch byte says so; the handler counts the call and makes
// it itself from a small stub the kernel lets through, so the road runs as it would, only
// slower. Other threads (karn-sim's) are not counted, nor what the C library answers without
// the kernel (the clock's fast path). Counting slows every call: count in a pass of its own,
// off the clock.
//
// A call that cannot be made from a handler (a new thread or process, a signal handler's
// return) ends the count where it happened: the call goes ahead as the road made it, and the
// count says it is incomplete.

#include <cstdint>

class SystemCalls {
public:
    // Why counting cannot run here, in a few words; null when it can. It cannot under valgrind,
    // which makes the program's system calls itself (turned into signals they would end it),
    // nor where the kernel or the processor lacks the dispatch, nor anywhere a call made while
    // counting does not come back through the counter (tried once, in a child process).
    static const char* unavailable();
    static bool available() { return unavailable() == nullptr; }

    // Starts counting from zero on the calling thread; false when counting cannot start.
    bool start();
    // Stops counting; the thread's calls go to the kernel directly again.
    void stop();

    // Calls counted in all, and of one number (SYS_readlink, SYS_newfstatat, ...).
    std::uint64_t total() const;
    std::uint64_t of(long number) const;
    // False when counting ended early at a call it could not make itself.
    bool complete() const;
};
