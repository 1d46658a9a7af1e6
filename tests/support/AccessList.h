#pragma once

// Who else may write a file or folder the tests hand to the host: an access list naming another
// user or group, and a group with another member, as the system keeps them.

#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace testsupport {

// A group with a member other than the process's user and root: the primary group of another
// user of the system; 0 when there is none.
inline gid_t groupWithAnotherMember() {
    gid_t found = 0;
    ::setpwent();
    for (const struct passwd* user = ::getpwent(); user != nullptr && found == 0; user = ::getpwent())
        if (user->pw_uid != 0 && user->pw_uid != ::geteuid() && user->pw_gid != 0) found = user->pw_gid;
    ::endpwent();
    return found;
}

enum class Named { User, Group };

// The access list of the file or folder names another user or group (by its id), who may write
// when write and only read otherwise; its mask, the group bits of the mode (0775 for a folder,
// 0664 for a file), lets write either way. False where the file system keeps no access lists.
inline bool nameInAccessList(const std::filesystem::path& path, Named named, std::uint32_t id, bool write) {
    const bool folder = std::filesystem::is_directory(path);
    const std::uint16_t search = folder ? 1 : 0;
    const std::uint16_t mask = 6 | search;
    const std::uint16_t given = write ? mask : 4 | search;
    if (::chmod(path.c_str(), folder ? 0775 : 0664) != 0) return false;
    // Version, then tag, permissions and id of each entry, in the kernel's order of tags: the
    // owner, a named user, the owning group, a named group, the mask, the others.
    struct Entry {
        std::uint16_t tag, permissions;
        std::uint32_t id;
    };
    const std::uint32_t any = 0xffffffffu;
    const std::uint16_t reads = 4 | search;
    const Entry owner{0x01, mask, any}, owningGroup{0x04, reads, any}, limit{0x10, mask, any}, others{0x20, reads, any};
    const Entry entries[] = {owner,
                             named == Named::User ? Entry{0x02, given, id} : owningGroup,
                             named == Named::User ? owningGroup : Entry{0x08, given, id},
                             limit,
                             others};
    std::string list(4, '\0');
    list[0] = 2;
    for (const auto& entry : entries) {
        for (int byte = 0; byte < 2; ++byte) list += static_cast<char>((entry.tag >> (8 * byte)) & 0xff);
        for (int byte = 0; byte < 2; ++byte) list += static_cast<char>((entry.permissions >> (8 * byte)) & 0xff);
        for (int byte = 0; byte < 4; ++byte) list += static_cast<char>((entry.id >> (8 * byte)) & 0xff);
    }
    return ::setxattr(path.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) == 0;
}

}  // namespace testsupport
