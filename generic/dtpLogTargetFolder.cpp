#include "generic/dtpLogTargetFolder.h"

#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpLogText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

namespace {

#ifdef O_PATH
constexpr int kFolderAccess = O_PATH;
#else
constexpr int kFolderAccess = O_RDONLY;
#endif

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the opened folder (of that status) is the one the path leads to now and that lies
// inside the logs folder: the path is resolved and checked, and the resolved folder must be the
// very one held, so that a link swapped in between the opening and the check cannot pass.
bool insideLogsFolder(const struct stat& held, const std::string& folder) {
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (resolved == nullptr) return false;
    const std::string path(resolved);
    std::free(resolved);
    struct stat found {};
    if (::stat(path.c_str(), &found) != 0 || !sameFile(held, found)) return false;
    return dtpKARNAssetUtils::leadsInto(dtpKARNAssetUtils::LogFolder, dtpLogText::widen(path));
}

}  // namespace

std::shared_ptr<const dtpLogTargetFolder> dtpLogTargetFolder::open(const std::string& folder) {
    if (folder.empty()) return nullptr;
    const int descriptor = ::open(folder.c_str(), kFolderAccess | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    if (insideLogsFolder(status, folder))
        return std::shared_ptr<const dtpLogTargetFolder>(new dtpLogTargetFolder(folder, descriptor, status));
    ::close(descriptor);
    return std::shared_ptr<const dtpLogTargetFolder>(new dtpLogTargetFolder(folder, -1, status));
}

dtpLogTargetFolder::dtpLogTargetFolder(std::string path, int descriptor, const struct stat& status)
    : fPath(std::move(path)), fDescriptor(descriptor), fDevice(status.st_dev), fInode(status.st_ino) {}

dtpLogTargetFolder::~dtpLogTargetFolder() {
    if (fDescriptor >= 0) ::close(fDescriptor);
}

bool dtpLogTargetFolder::isFolderOf(const struct stat& status) const {
    return status.st_dev == fDevice && status.st_ino == fInode;
}

int dtpLogTargetFolder::openFile(const std::string& name, std::uint64_t& size) const {
    if (fDescriptor < 0) return -1;
    // Not blocking: a pipe put in the file's place must not stop the host until someone reads it.
    const int descriptor =
        ::openat(fDescriptor, name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                 0666);
    if (descriptor < 0) return -1;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink > 1) {
        ::close(descriptor);
        return -1;
    }
    size = static_cast<std::uint64_t>(status.st_size);
    return descriptor;
}

void dtpLogTargetFolder::remove(const std::string& name) const {
    if (fDescriptor >= 0) ::unlinkat(fDescriptor, name.c_str(), 0);
}

void dtpLogTargetFolder::rename(const std::string& name, const dtpLogTargetFolder& target,
                                const std::string& newName) const {
    if (fDescriptor >= 0 && target.fDescriptor >= 0) ::renameat(fDescriptor, name.c_str(), target.fDescriptor, newName.c_str());
}
