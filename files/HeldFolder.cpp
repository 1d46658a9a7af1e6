#include "files/HeldFolder.h"

#include "files/FolderWatch.h"
#include "files/TrustedFile.h"

#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <pwd.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace {

#ifdef O_PATH
constexpr int kFolderAccess = O_PATH;
#else
constexpr int kFolderAccess = O_RDONLY;
#endif

// A file the host makes is never writable by group or others, whatever the mode asked or the
// process's mask: the host refuses to trust such a file when it reads it back.
mode_t madeMode(mode_t mode) {
    return mode & ~static_cast<mode_t>(S_IWGRP | S_IWOTH);
}

bool plainWithOneName(const struct stat& status) {
    return S_ISREG(status.st_mode) && status.st_nlink == 1;
}

// Whether the file may be written as the access writes it: a file that was there before is
// written only when the process made it, so that what it writes never lands in a file another
// user owns and reads.
bool writableAs(HeldFolder::Access access, const struct stat& status) {
    const bool reopened = access == HeldFolder::Access::Write || access == HeldFolder::Access::WriteAndRead ||
                          access == HeldFolder::Access::Append;
    // Asked once: the host never changes whom it runs as, and a log line costs no more calls.
    static const uid_t self = ::geteuid();
    return !reopened || status.st_uid == self;
}

// Whether a user other than the process's own and root belongs to the group: named in it, or
// having it as the primary group. Asked once per group: the process's start reads the system's
// lists, which do not change under a running host.
bool groupHasOtherMember(gid_t group, uid_t user) {
    static std::mutex guard;
    static std::map<std::pair<gid_t, uid_t>, bool> known;
    const std::lock_guard<std::mutex> lock(guard);
    const auto found = known.find({group, user});
    if (found != known.end()) return found->second;
    const auto other = [user](uid_t member) { return member != user && member != 0; };
    bool shared = false;
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* result = nullptr;
    while (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &result) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    if (result != nullptr) {
        for (char** name = result->gr_mem; name != nullptr && *name != nullptr && !shared; ++name) {
            std::vector<char> userBuffer(16384);
            struct passwd member {};
            struct passwd* found = nullptr;
            // A name the system cannot tell the user of is taken as another's.
            shared = ::getpwnam_r(*name, &member, userBuffer.data(), userBuffer.size(), &found) != 0 ||
                     found == nullptr || other(found->pw_uid);
        }
    }
    if (!shared) {
        ::setpwent();
        for (const struct passwd* each = ::getpwent(); each != nullptr && !shared; each = ::getpwent())
            shared = each->pw_gid == group && other(each->pw_uid);
        ::endpwent();
    }
    known[{group, user}] = shared;
    return shared;
}

std::string groupName(gid_t group);

// What the user may do about a link another user made on the way to a folder of theirs.
constexpr const char* kOwnLinkInstead = "remove it and make a link of your own";

// Who besides its owner and root the folder's access list lets write in it, in words; empty
// when nobody does or it has none. The list's mask (the folder's group write bit) bounds what
// each user or group it names may do; a named group counts when another user belongs to it.
std::string accessListWriters(int descriptor, uid_t user, const char* writeIn) {
#ifdef __linux__
    // Through the process's view of the descriptor: a folder held with O_PATH has no attributes
    // of its own to read.
    const std::string held = "/proc/self/fd/" + std::to_string(descriptor);
    unsigned char list[4096];
    const ssize_t size = ::getxattr(held.c_str(), "system.posix_acl_access", list, sizeof list);
    // A file system without access lists has none; a list that cannot be read cannot tell.
    if (size < 0) return errno == ENODATA || errno == ENOTSUP ? "" : "its access list cannot be read";
    // A version, then entries of a tag, permissions and an id, least significant byte first.
    const auto field = [&list](std::size_t at, int bytes) {
        std::uint32_t value = 0;
        for (int byte = bytes - 1; byte >= 0; --byte) value = value << 8 | list[at + byte];
        return value;
    };
    constexpr std::uint32_t kUser = 0x02, kGroup = 0x08, kMask = 0x10, kWrite = 2;
    const std::size_t end = static_cast<std::size_t>(size);
    std::uint32_t mask = 7;
    for (std::size_t at = 4; at + 8 <= end; at += 8)
        if (field(at, 2) == kMask) mask = field(at + 2, 2);
    for (std::size_t at = 4; at + 8 <= end; at += 8) {
        const std::uint32_t tag = field(at, 2);
        const std::uint32_t id = field(at + 4, 4);
        if ((field(at + 2, 2) & mask & kWrite) == 0) continue;
        if (tag == kUser && id != user && id != 0)
            return "its access list lets user " + std::to_string(id) + " " + writeIn;
        if (tag == kGroup && groupHasOtherMember(id, user))
            return "its access list lets group " + groupName(id) + " " + writeIn + ", which has other members";
    }
#else
    (void)descriptor;
    (void)user;
    (void)writeIn;
#endif
    return {};
}

std::string groupName(gid_t group) {
    std::vector<char> buffer(16384);
    struct group entry {};
    struct group* result = nullptr;
    if (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr)
        return std::string(result->gr_name) + " (" + std::to_string(group) + ")";
    return std::to_string(group);
}

std::string pathOf(const std::vector<std::string>& names) {
    std::string path;
    for (const std::string& name : names) path += "/" + name;
    return path.empty() ? "/" : path;
}

// The names of the path, in order.
void appendNames(std::deque<std::string>& names, const std::string& path, bool inFront) {
    std::vector<std::string> split;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) split.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    if (inFront) names.insert(names.begin(), split.begin(), split.end());
    else names.insert(names.end(), split.begin(), split.end());
}

}  // namespace

std::function<void(const std::string&)>& HeldFolder::linkLooked() {
    static std::function<void(const std::string&)> looked;
    return looked;
}

std::string HeldFolder::otherWriters(int descriptor, const struct stat& status, bool above) {
    const uid_t user = ::geteuid();
    if (status.st_uid != user && status.st_uid != 0) return "user " + std::to_string(status.st_uid) + " owns it";
    // The owner alone may delete or rename what others put in root's sticky folder.
    const bool sharedSticky = above && status.st_uid == 0 && (status.st_mode & S_ISVTX) != 0;
    // A folder is written in, a file (one the host trusts) written.
    const char* writeIn = S_ISDIR(status.st_mode) ? "write in it" : "write it";
    if ((status.st_mode & S_IWOTH) != 0 && !sharedSticky) return std::string("any user may ") + writeIn;
    // Asked only of a folder whose group bits let write at all: a start among folders no one
    // else may write in reads no attributes and no user lists.
    if ((status.st_mode & S_IWGRP) == 0 || sharedSticky) return {};
    if (std::string listed = accessListWriters(descriptor, user, writeIn); !listed.empty()) return listed;
    if (groupHasOtherMember(status.st_gid, user))
        return "its group " + groupName(status.st_gid) + " may " + writeIn + " and has other members";
    return {};
}

std::shared_ptr<const HeldFolder> HeldFolder::openOwn(const std::string& path, bool make, std::string& why) {
    why.clear();
    if (path.empty() || path.front() != '/') {
        errno = ENOENT;
        return nullptr;
    }
    const uid_t user = ::geteuid();
    // The path as named, to tell a link at its own name from one on the way.
    std::string named = path;
    while (named.size() > 1 && named.back() == '/') named.pop_back();
    std::deque<std::string> rest;
    appendNames(rest, path, false);
    std::vector<std::string> names;  // where current lies, links followed
    int current = ::open("/", kFolderAccess | O_DIRECTORY | O_CLOEXEC);
    if (current < 0) return nullptr;
    const auto fail = [&current](int reason) {
        ::close(current);
        errno = reason;
        return std::shared_ptr<const HeldFolder>();
    };
    const auto refuseFolder = [&](const std::string& folder, const std::string& who) {
        why = folder + " can be written by another user: " + who + "; " + TrustedFile::kMakeItYours;
        return fail(EPERM);
    };
    struct stat status {};
    if (::fstat(current, &status) != 0) return fail(errno);
    if (const std::string who = otherWriters(current, status, true); !who.empty()) return refuseFolder("/", who);
    // The names taken so far as spelled, to name a link by the path the user wrote.
    std::string spelledSoFar;
    int links = 0;
    while (!rest.empty()) {
        const std::string name = rest.front();
        rest.pop_front();
        if (name == ".") continue;
        if (links == 0) spelledSoFar += "/" + name;
        if (name == "..") {
            if (names.empty()) continue;
            const int parent = ::openat(current, "..", kFolderAccess | O_DIRECTORY | O_CLOEXEC);
            if (parent < 0) return fail(errno);
            ::close(current);
            current = parent;
            names.pop_back();
            continue;
        }
        int next = ::openat(current, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && make) {
            if (::mkdirat(current, name.c_str(), 0755) != 0 && errno != EEXIST) return fail(errno);
            next = ::openat(current, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        }
        if (next < 0) return fail(errno);
        if (::fstat(next, &status) != 0) {
            const int reason = errno;
            ::close(next);
            return fail(reason);
        }
        if (S_ISLNK(status.st_mode)) {
            const std::string link = pathOf(names) == "/" ? "/" + name : pathOf(names) + "/" + name;
            if (status.st_uid != user && status.st_uid != 0) {
                ::close(next);
                why = (links == 0 && spelledSoFar == named
                           ? std::string("it is a link another user made")
                           : "its way passes through " + link + ", a link another user made") +
                      "; " + kOwnLinkInstead;
                return fail(EPERM);
            }
            if (++links > 40) {
                ::close(next);
                return fail(ELOOP);
            }
            if (linkLooked()) linkLooked()(link);
            // Read through what was looked at: a link put at its name meanwhile is not read.
            char target[PATH_MAX];
            const ssize_t length = ::readlinkat(next, "", target, sizeof target);
            ::close(next);
            if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return fail(length < 0 ? errno : ENOENT);
            const std::string leads(target, static_cast<std::size_t>(length));
            if (leads.front() == '/') {
                const int root = ::open("/", kFolderAccess | O_DIRECTORY | O_CLOEXEC);
                if (root < 0) return fail(errno);
                ::close(current);
                current = root;
                names.clear();
            }
            appendNames(rest, leads, true);
            continue;
        }
        if (!S_ISDIR(status.st_mode)) {
            ::close(next);
            return fail(ENOTDIR);
        }
        ::close(current);
        current = next;
        names.push_back(name);
        if (const std::string who = otherWriters(current, status, !rest.empty()); !who.empty())
            return refuseFolder(pathOf(names), who);
    }
    // The folder kept is one no other user may write in, not even root's shared one.
    if (::fstat(current, &status) != 0) return fail(errno);
    if (const std::string who = otherWriters(current, status, false); !who.empty())
        return refuseFolder(pathOf(names), who);
    std::shared_ptr<HeldFolder> folder(new HeldFolder(pathOf(names), current, status));
    folder->fOwn = true;
    return watched(std::move(folder));
}

std::shared_ptr<const HeldFolder> HeldFolder::open(const std::string& path) {
    if (path.empty()) return nullptr;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return nullptr;
    std::string folder(resolved);
    std::free(resolved);
    // The resolved path has no link left in it: opened without following one, it is the folder
    // that was resolved, or nothing.
    const int descriptor = ::open(folder.c_str(), kFolderAccess | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    return watched(std::shared_ptr<HeldFolder>(new HeldFolder(std::move(folder), descriptor, status)));
}

std::shared_ptr<const HeldFolder> HeldFolder::watched(std::shared_ptr<HeldFolder> folder) {
    // Unsure of its place until it is first looked at: it may have moved before the watch began.
    folder->fWatched = FolderWatch::watch(*folder);
    return folder;
}

HeldFolder::HeldFolder(std::string path, int descriptor, const struct stat& status)
    : fPath(std::move(path)), fDescriptor(descriptor), fDevice(status.st_dev), fInode(status.st_ino) {}

HeldFolder::~HeldFolder() {
    if (fWatched) FolderWatch::forget(*this);
    ::close(fDescriptor);
}

bool HeldFolder::isOneName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

bool HeldFolder::isFolderOf(const struct stat& status) const {
    return S_ISDIR(status.st_mode) && status.st_dev == fDevice && status.st_ino == fInode;
}

bool HeldFolder::inPlace() const {
    FolderWatch::read();
    return placeHolds();
}

bool HeldFolder::placeHolds() const {
    // Every folder above first: a folder moved out with its subfolders, and a link put in its
    // place, still leads by its path to each of them.
    if (fParent && !fParent->placeHolds()) return false;
    const std::uint64_t notices = fNotices.load();
    if (fWatched && fConfirmed.load() == notices) return true;
    struct stat status {};
    const bool here = fParent ? ::fstatat(fParent->fDescriptor, fName.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                                    isFolderOf(status)
                              : ::lstat(fPath.c_str(), &status) == 0 && isFolderOf(status);
    // Sure from now on until the next notice: one taken while looking keeps it unsure.
    if (here) fConfirmed.store(notices);
    return here;
}

std::shared_ptr<const HeldFolder> HeldFolder::subfolder(const std::string& name, bool make) const {
    if (!isOneName(name)) return nullptr;
    int descriptor = ::openat(fDescriptor, name.c_str(), kFolderAccess | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0 && errno == ENOENT && make) {
        if (::mkdirat(fDescriptor, name.c_str(), 0755) != 0 && errno != EEXIST) return nullptr;
        descriptor = ::openat(fDescriptor, name.c_str(), kFolderAccess | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (descriptor < 0) return nullptr;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISDIR(status.st_mode) ||
        (fOwn && !otherWriters(descriptor, status, false).empty())) {
        ::close(descriptor);
        errno = EPERM;
        return nullptr;
    }
    std::string path = fPath;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    std::shared_ptr<HeldFolder> folder(new HeldFolder(std::move(path), descriptor, status));
    folder->fParent = shared_from_this();
    folder->fName = name;
    folder->fOwn = fOwn;
    return watched(std::move(folder));
}

int HeldFolder::writeRefusal() const {
    const int descriptor = ::openat(fDescriptor, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor >= 0) {
        ::close(descriptor);
        return 0;
    }
    // A file system that makes no file without a name: the system's word on the folder instead.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
    return ::faccessat(fDescriptor, ".", W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

std::shared_ptr<const HeldFolder> HeldFolder::madeAnew() const {
    if (!fParent) return nullptr;
    // Only a folder that is gone is taken anew at its name. One moved away still has a name
    // elsewhere, and a folder standing at its old name, made or moved there, was put in its place.
    struct stat own {};
    if (::fstat(fDescriptor, &own) != 0 || own.st_nlink != 0) return nullptr;
    const std::shared_ptr<const HeldFolder> parent = fParent->inPlace() ? fParent : fParent->madeAnew();
    if (!parent) return nullptr;
    struct stat status {};
    if (::fstatat(parent->fDescriptor, fName.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return S_ISDIR(status.st_mode) ? parent->subfolder(fName, false) : nullptr;
    return errno == ENOENT ? parent->subfolder(fName, true) : nullptr;
}

int HeldFolder::openFile(const std::string& name, Access access, std::uint64_t* size, mode_t mode) const {
    if (!isOneName(name)) return -1;
    int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    switch (access) {
    case Access::Read: flags |= O_RDONLY; break;
    case Access::Write: flags |= O_WRONLY | O_CREAT; break;
    case Access::WriteAndRead: flags |= O_RDWR | O_CREAT; break;
    case Access::Append: flags |= O_WRONLY | O_APPEND | O_CREAT; break;
    case Access::Update: flags |= O_RDWR; break;
    case Access::Create: flags |= O_WRONLY | O_CREAT | O_EXCL; break;
    }
    // Not blocking: a named pipe put in the file's place must not stop the host until someone
    // opens its other end. Only a plain file passes, and a plain file's reads and writes ignore
    // the flag, so it stays: taking it off would cost every log line one more system call.
    const int descriptor = ::openat(fDescriptor, name.c_str(), flags, madeMode(mode));
    if (descriptor < 0) return -1;
    struct stat status {};
    const bool plain = ::fstat(descriptor, &status) == 0 && plainWithOneName(status) && writableAs(access, status);
    const bool emptied = access == Access::Write || access == Access::WriteAndRead;
    // A file asked to be private (a mode without group or other bits) that stands already is
    // made so before a byte is written into it: one kept from before stays no longer readable by
    // others. Only the process's own file is written, so only its own is changed.
    const bool opened = access != Access::Read && access != Access::Create;
    const bool widened = (mode & 077) == 0 && (status.st_mode & 077) != 0;
    if (!plain || (emptied && status.st_size > 0 && ::ftruncate(descriptor, 0) != 0) ||
        (plain && opened && widened && status.st_uid == ::geteuid() &&
         ::fchmod(descriptor, status.st_mode & S_IRWXU) != 0)) {
        const int reason = plain ? errno : EPERM;
        ::close(descriptor);
        errno = reason;
        return -1;
    }
    if (size != nullptr) *size = emptied ? 0 : static_cast<std::uint64_t>(status.st_size);
    return descriptor;
}

bool HeldFolder::mayReplace(const std::string& name) const {
    struct stat status {};
    if (::fstatat(fDescriptor, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    return plainWithOneName(status);
}

std::string HeldFolder::writtenBeside(const std::string& name, const void* bytes, std::size_t count,
                                      mode_t mode) const {
    // A name of its own in the same folder, made new: nothing put at that name beforehand (a
    // link, another file) is written through or taken over.
    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int descriptor = -1;
    for (int attempt = 0; attempt < 8 && descriptor < 0; ++attempt) {
        temporary = "." + name.substr(0, 200) + "." + std::to_string(::getpid()) + "." +
                    std::to_string(counter.fetch_add(1)) + ".saving";
        descriptor = ::openat(fDescriptor, temporary.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, madeMode(mode));
        if (descriptor < 0 && errno != EEXIST) return "";
    }
    if (descriptor < 0) return "";
    const bool written = HeldFolder::writeAll(descriptor, bytes, count);
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed) {
        ::unlinkat(fDescriptor, temporary.c_str(), 0);
        return "";
    }
    return temporary;
}

bool HeldFolder::replaceFile(const std::string& name, const void* bytes, std::size_t count, mode_t mode) const {
    if (!isOneName(name) || !mayReplace(name)) return false;
    const std::string temporary = writtenBeside(name, bytes, count, mode);
    if (temporary.empty()) return false;
    // Checked again at the last moment: a link or hard link put at the name meanwhile is kept,
    // and a folder (or one above it) moved out while the bytes were written gets no file.
    if (!mayReplace(name) || !inPlace() ||
        ::renameat(fDescriptor, temporary.c_str(), fDescriptor, name.c_str()) != 0) {
        ::unlinkat(fDescriptor, temporary.c_str(), 0);
        return false;
    }
    return true;
}

std::function<void(const std::string& name)>& HeldFolder::placing() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

bool HeldFolder::placeFile(const std::string& name, const void* bytes, std::size_t count, mode_t mode) const {
    if (!isOneName(name)) return false;
    struct stat status {};
    if (::fstatat(fDescriptor, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    if (errno != ENOENT) return false;
    const std::string temporary = writtenBeside(name, bytes, count, mode);
    if (temporary.empty()) return false;
    if (placing()) placing()(name);
    // Put at the name only while nothing stands there, in one step: whatever was put there since
    // the look above (a file the user copied in) is theirs and stays. A file system that cannot
    // rename so gets a second name instead, made only where none stands, and the first let go.
    // A folder (or one above it) moved out while the bytes were written gets no file.
    bool renamed = false;
    bool linked = false;
    errno = ENOENT;
    if (inPlace()) {
        renamed = ::renameat2(fDescriptor, temporary.c_str(), fDescriptor, name.c_str(), RENAME_NOREPLACE) == 0;
        if (!renamed && (errno == EINVAL || errno == ENOSYS))
            linked = ::linkat(fDescriptor, temporary.c_str(), fDescriptor, name.c_str(), 0) == 0;
    }
    const int reason = errno;
    if (!renamed) ::unlinkat(fDescriptor, temporary.c_str(), 0);
    errno = reason;
    return renamed || linked;
}

bool HeldFolder::removeFile(const std::string& name) const {
    struct stat status {};
    // A link goes by itself, which changes nothing where it leads; a hard link would take a
    // link from a file elsewhere.
    if (!isOneName(name) || ::fstatat(fDescriptor, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !(plainWithOneName(status) || S_ISLNK(status.st_mode)))
        return false;
    return ::unlinkat(fDescriptor, name.c_str(), 0) == 0;
}

bool HeldFolder::renameFile(const std::string& name, const HeldFolder& target, const std::string& newName) const {
    struct stat status {};
    if (!isOneName(name) || !isOneName(newName) ||
        ::fstatat(fDescriptor, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !plainWithOneName(status) ||
        !target.mayReplace(newName))
        return false;
    return ::renameat(fDescriptor, name.c_str(), target.fDescriptor, newName.c_str()) == 0;
}
