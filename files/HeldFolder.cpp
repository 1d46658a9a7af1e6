#include "files/HeldFolder.h"

#include "files/FolderWatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace {

#ifdef O_PATH
constexpr int kFolderAccess = O_PATH;
#else
constexpr int kFolderAccess = O_RDONLY;
#endif

bool plainWithOneName(const struct stat& status) {
    return S_ISREG(status.st_mode) && status.st_nlink == 1;
}

// Whether the file may be written as the access writes it: a file that was there before is
// written only when the process made it, so that what it writes never lands in a file another
// user owns and reads.
bool writableAs(HeldFolder::Access access, const struct stat& status) {
    const bool reopened = access == HeldFolder::Access::Write || access == HeldFolder::Access::Append;
    // Asked once: the host never changes whom it runs as, and a log line costs no more calls.
    static const uid_t self = ::geteuid();
    return !reopened || status.st_uid == self;
}

}  // namespace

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
    if (::fstat(descriptor, &status) != 0 || !S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    std::string path = fPath;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    std::shared_ptr<HeldFolder> folder(new HeldFolder(std::move(path), descriptor, status));
    folder->fParent = shared_from_this();
    folder->fName = name;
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
    case Access::Append: flags |= O_WRONLY | O_APPEND | O_CREAT; break;
    case Access::Update: flags |= O_RDWR; break;
    case Access::Create: flags |= O_WRONLY | O_CREAT | O_EXCL; break;
    }
    // Not blocking: a named pipe put in the file's place must not stop the host until someone
    // opens its other end. Only a plain file passes, and a plain file's reads and writes ignore
    // the flag, so it stays: taking it off would cost every log line one more system call.
    const int descriptor = ::openat(fDescriptor, name.c_str(), flags, mode);
    if (descriptor < 0) return -1;
    struct stat status {};
    const bool plain = ::fstat(descriptor, &status) == 0 && plainWithOneName(status) && writableAs(access, status);
    if (!plain || (access == Access::Write && status.st_size > 0 && ::ftruncate(descriptor, 0) != 0)) {
        const int reason = plain ? errno : EPERM;
        ::close(descriptor);
        errno = reason;
        return -1;
    }
    if (size != nullptr) *size = access == Access::Write ? 0 : static_cast<std::uint64_t>(status.st_size);
    return descriptor;
}

bool HeldFolder::mayReplace(const std::string& name) const {
    struct stat status {};
    if (::fstatat(fDescriptor, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    return plainWithOneName(status);
}

bool HeldFolder::replaceFile(const std::string& name, const void* bytes, std::size_t count, mode_t mode) const {
    if (!isOneName(name) || !mayReplace(name)) return false;
    // A name of its own in the same folder, made new: nothing put at that name beforehand (a
    // link, another file) is written through or taken over.
    static std::atomic<unsigned> counter{0};
    std::string temporary;
    int descriptor = -1;
    for (int attempt = 0; attempt < 8 && descriptor < 0; ++attempt) {
        temporary = "." + name.substr(0, 200) + "." + std::to_string(::getpid()) + "." +
                    std::to_string(counter.fetch_add(1)) + ".saving";
        descriptor = ::openat(fDescriptor, temporary.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode);
        if (descriptor < 0 && errno != EEXIST) return false;
    }
    if (descriptor < 0) return false;
    const bool written = HeldFolder::writeAll(descriptor, bytes, count);
    const bool closed = ::close(descriptor) == 0;
    // Checked again at the last moment: a link or hard link put at the name meanwhile is kept,
    // and a folder (or one above it) moved out while the bytes were written gets no file.
    if (!written || !closed || !mayReplace(name) || !inPlace() ||
        ::renameat(fDescriptor, temporary.c_str(), fDescriptor, name.c_str()) != 0) {
        ::unlinkat(fDescriptor, temporary.c_str(), 0);
        return false;
    }
    return true;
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
