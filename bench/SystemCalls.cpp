#include "bench/SystemCalls.h"

#if defined(__linux__) && defined(__x86_64__)

#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#define KARN_BENCH_UNDER_VALGRIND() (RUNNING_ON_VALGRIND != 0)
#else
#define KARN_BENCH_UNDER_VALGRIND() false
#endif

#ifndef PR_SET_SYSCALL_USER_DISPATCH
#define PR_SET_SYSCALL_USER_DISPATCH 59
#define PR_SYS_DISPATCH_OFF 0
#define PR_SYS_DISPATCH_ON 1
#endif
#ifndef SYSCALL_DISPATCH_FILTER_ALLOW
#define SYSCALL_DISPATCH_FILTER_ALLOW 0
#define SYSCALL_DISPATCH_FILTER_BLOCK 1
#endif

// The only code whose system calls the kernel lets through while counting: the handler's way of
// making the counted call, and the return from the handler. The kernel judges a call by the
// address after its instruction, so the region ends one instruction past the last call.
extern "C" {
long benchCountedSystemCall(long number, long a, long b, long c, long d, long e, long f);
void benchCountedSignalReturn();
extern const char benchCountedRegionStart[];
extern const char benchCountedRegionEnd[];
}

asm(R"(
    .pushsection .text
    .globl benchCountedRegionStart
    .globl benchCountedRegionEnd
    .globl benchCountedSystemCall
    .globl benchCountedSignalReturn
benchCountedRegionStart:
benchCountedSystemCall:
    mov %rdi, %rax
    mov %rsi, %rdi
    mov %rdx, %rsi
    mov %rcx, %rdx
    mov %r8, %r10
    mov %r9, %r8
    mov 8(%rsp), %r9
    syscall
    ret
benchCountedSignalReturn:
    mov $15, %eax
    syscall
    ud2
benchCountedRegionEnd:
    .popsection
)");

namespace {

constexpr std::size_t kNumbers = 512;
constexpr long kSyscallInstructionSize = 2;

std::array<std::atomic<std::uint64_t>, kNumbers> gCounts;
std::atomic<std::uint64_t> gOthers{0};
std::atomic<bool> gComplete{true};
volatile char gSelector = SYSCALL_DISPATCH_FILTER_ALLOW;

// The kernel's own form of a signal action, so that the handler returns through the stub.
struct KernelSignalAction {
    void (*handler)(int, siginfo_t*, void*);
    unsigned long flags;
    void (*restorer)();
    unsigned long mask;
};
constexpr unsigned long kRestorer = 0x04000000;  // SA_RESTORER
KernelSignalAction gPrevious{};

// Calls that start a thread or a process, or return from a signal handler, run on the stack
// and registers of the code that made them: made from the handler they would run on its.
bool makesItself(long number) {
    return number == SYS_clone || number == SYS_clone3 || number == SYS_fork || number == SYS_vfork ||
           number == SYS_rt_sigreturn || number == SYS_execve || number == SYS_execveat;
}

void onSystemCall(int, siginfo_t* info, void* context) {
    greg_t* registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    const long number = info->si_syscall;
    if (number >= 0 && static_cast<std::size_t>(number) < kNumbers) {
        gCounts[static_cast<std::size_t>(number)].fetch_add(1, std::memory_order_relaxed);
    } else {
        gOthers.fetch_add(1, std::memory_order_relaxed);
    }
    if (makesItself(number)) {
        // Counting ends here; the call is made again by its own code once the handler returns.
        gSelector = SYSCALL_DISPATCH_FILTER_ALLOW;
        gComplete.store(false, std::memory_order_relaxed);
        registers[REG_RAX] = number;
        registers[REG_RIP] -= kSyscallInstructionSize;
        return;
    }
    registers[REG_RAX] = benchCountedSystemCall(number, registers[REG_RDI], registers[REG_RSI], registers[REG_RDX],
                                                registers[REG_R10], registers[REG_R8], registers[REG_R9]);
}

bool setHandler(const KernelSignalAction& action, KernelSignalAction* previous) {
    return ::syscall(SYS_rt_sigaction, SIGSYS, &action, previous, sizeof(unsigned long)) == 0;
}

bool dispatch(bool on) {
    if (!on) return ::prctl(PR_SET_SYSCALL_USER_DISPATCH, PR_SYS_DISPATCH_OFF, 0, 0, 0) == 0;
    return ::prctl(PR_SET_SYSCALL_USER_DISPATCH, PR_SYS_DISPATCH_ON,
                   reinterpret_cast<unsigned long>(benchCountedRegionStart),
                   static_cast<unsigned long>(benchCountedRegionEnd - benchCountedRegionStart), &gSelector) == 0;
}

// Counts one call in a child process, which ends with 0 when it was counted: wherever the
// dispatch is taken but a call does not come back through the handler, the child dies of it,
// not the program.
bool countsInChild() {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        SystemCalls calls;
        bool counted = false;
        if (calls.start()) {
            ::syscall(SYS_getppid);
            calls.stop();
            counted = calls.complete() && calls.of(SYS_getppid) == 1;
        }
        ::_exit(counted ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const char* whyUnavailable() {
    if (KARN_BENCH_UNDER_VALGRIND()) return "under valgrind";
    gSelector = SYSCALL_DISPATCH_FILTER_ALLOW;
    if (!(dispatch(true) && dispatch(false))) return "the kernel has no syscall user dispatch";
    if (!countsInChild()) return "a call made while counting does not come back here";
    return nullptr;
}

}  // namespace

const char* SystemCalls::unavailable() {
    static const char* const reason = whyUnavailable();
    return reason;
}

bool SystemCalls::start() {
    for (auto& count : gCounts) count.store(0, std::memory_order_relaxed);
    gOthers = 0;
    gComplete = true;
    gSelector = SYSCALL_DISPATCH_FILTER_ALLOW;
    KernelSignalAction action{};
    action.handler = onSystemCall;
    action.flags = SA_SIGINFO | kRestorer;
    action.restorer = benchCountedSignalReturn;
    if (!setHandler(action, &gPrevious)) return false;
    if (!dispatch(true)) {
        setHandler(gPrevious, nullptr);
        return false;
    }
    gSelector = SYSCALL_DISPATCH_FILTER_BLOCK;
    return true;
}

void SystemCalls::stop() {
    gSelector = SYSCALL_DISPATCH_FILTER_ALLOW;
    dispatch(false);
    setHandler(gPrevious, nullptr);
}

std::uint64_t SystemCalls::total() const {
    std::uint64_t sum = gOthers.load(std::memory_order_relaxed);
    for (const auto& count : gCounts) sum += count.load(std::memory_order_relaxed);
    return sum;
}

std::uint64_t SystemCalls::of(long number) const {
    if (number < 0 || static_cast<std::size_t>(number) >= kNumbers) return 0;
    return gCounts[static_cast<std::size_t>(number)].load(std::memory_order_relaxed);
}

bool SystemCalls::complete() const {
    return gComplete.load(std::memory_order_relaxed);
}

#else

const char* SystemCalls::unavailable() { return "only on Linux on x86-64"; }
bool SystemCalls::start() { return false; }
void SystemCalls::stop() {}
std::uint64_t SystemCalls::total() const { return 0; }
std::uint64_t SystemCalls::of(long) const { return 0; }
bool SystemCalls::complete() const { return false; }

#endif
