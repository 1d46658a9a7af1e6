#pragma once

// The calling thread without the privilege to pass over permission bits while it lives, as any
// user but the superuser is: a folder of mode 0555 is then truly one it cannot write in. Tests
// run as root, which ignores the bits; only the calling thread loses the privilege (a server's
// thread keeps it), and gets it back afterwards. Nothing changes for a process without it.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

class WithoutPrivilege {
public:
    WithoutPrivilege() {
        if (::syscall(SYS_capget, &fHeader, fSaved) != 0) return;
        __user_cap_data_struct reduced[2] = {fSaved[0], fSaved[1]};
        reduced[0].effective &=
            ~(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH) | CAP_TO_MASK(CAP_FOWNER));
        fReduced = ::syscall(SYS_capset, &fHeader, reduced) == 0;
    }
    ~WithoutPrivilege() {
        if (fReduced) ::syscall(SYS_capset, &fHeader, fSaved);
    }
    WithoutPrivilege(const WithoutPrivilege&) = delete;
    WithoutPrivilege& operator=(const WithoutPrivilege&) = delete;

private:
    __user_cap_header_struct fHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct fSaved[2]{};
    bool fReduced = false;
};

}  // namespace testsupport
