#pragma once

// The catalogue folder at a path held to keep writes in, as a --persist start holds it; and the
// other users the folder rule guards against, made as root makes them.

#include "tools/karn-sim/HeldCatalogue.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace karnsim::test {

inline std::shared_ptr<const HeldCatalogue> keptFolder(const std::filesystem::path& folder)
{
    std::string error;
    std::shared_ptr<const HeldCatalogue> held = HeldCatalogue::openOwn(folder, error);
    EXPECT_TRUE(held) << error;
    return held;
}

// A group with a member other than the process's user and root: the primary group of another
// user of the system; 0 when there is none.
inline gid_t groupWithAnotherMember()
{
    gid_t found = 0;
    setpwent();
    for (const struct passwd* user = getpwent(); user != nullptr && found == 0; user = getpwent()) {
        if (user->pw_uid != 0 && user->pw_uid != geteuid() && user->pw_gid != 0) {
            found = user->pw_gid;
        }
    }
    endpwent();
    return found;
}

// The folder's access list lets another user write in it (its mask, the group bits, lets
// write); its mode bits then read 0775. False where the file system keeps no access lists.
inline bool letWriteThroughAccessList(const std::filesystem::path& folder, uid_t other)
{
    if (chmod(folder.c_str(), 0775) != 0) {
        return false;
    }
    // Version, then tag, permissions and id of each entry, in the kernel's order of tags: owner,
    // the named user, group, mask, others.
    const std::uint32_t any = 0xffffffffu;
    const struct {
        std::uint16_t tag, permissions;
        std::uint32_t id;
    } entries[] = {{0x01, 7, any}, {0x02, 7, other}, {0x04, 5, any}, {0x10, 7, any}, {0x20, 5, any}};
    std::string list(4, '\0');
    list[0] = 2;
    for (const auto& entry : entries) {
        for (int byte = 0; byte < 2; ++byte) {
            list += static_cast<char>((entry.tag >> (8 * byte)) & 0xff);
        }
        for (int byte = 0; byte < 2; ++byte) {
            list += static_cast<char>((entry.permissions >> (8 * byte)) & 0xff);
        }
        for (int byte = 0; byte < 4; ++byte) {
            list += static_cast<char>((entry.id >> (8 * byte)) & 0xff);
        }
    }
    return setxattr(folder.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) == 0;
}

}  // namespace karnsim::test
