#include "tools/karn-sim/FolderLock.h"

#include "tools/karn-sim/CatalogueOwnFiles.h"
#include "tools/karn-sim/HeldCatalogue.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace karnsim {

namespace {

std::string holderText(int descriptor)
{
    std::string text;
    char block[256];
    ssize_t read = 0;
    off_t at = 0;
    while (text.size() < 4096 && (read = pread(descriptor, block, sizeof block, at)) > 0) {
        text.append(block, static_cast<size_t>(read));
        at += read;
    }
    // One line: "pid 12, address http://127.0.0.1:8800".
    std::string shown;
    for (char c : text) {
        if (c == '\n') {
            shown += ", ";
        } else {
            shown.push_back(static_cast<unsigned char>(c) < 0x20 ? ' ' : c);
        }
    }
    while (!shown.empty() && (shown.back() == ',' || shown.back() == ' ')) {
        shown.pop_back();
    }
    return shown;
}

void writeHolder(int descriptor, const std::string& text)
{
    if (ftruncate(descriptor, 0) == 0) {
        const ssize_t written = pwrite(descriptor, text.data(), text.size(), 0);
        (void)written;  // the description helps a refused start; the lock is what counts
    }
}

}  // namespace

std::unique_ptr<FolderLock> FolderLock::take(const HeldCatalogue& folder, std::string& error)
{
    std::string ownError;
    const std::shared_ptr<const HeldFolder> own = makeOwnFolder(folder, ownError);
    if (!own) {
        error = "cannot lock the catalogue folder " + folder.path() + ": " + ownError;
        return nullptr;
    }
    // Never through a link: the holder's description is written into the file.
    const std::string file = folder.pathOf(".karn-sim/lock");
    const int descriptor = openat(own->descriptor(), "lock", O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (descriptor < 0) {
        const int reason = errno;
        error = "cannot lock the catalogue folder " + folder.path() + ": " + file + ": " +
                (reason == ELOOP ? std::string("a link, not karn-sim's lock; move it away") : std::strerror(reason));
        return nullptr;
    }
    // O_NOFOLLOW passes a hard link: the file it shares with another name is not karn-sim's.
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1) {
        close(descriptor);
        error = "cannot lock the catalogue folder " + folder.path() + ": " + file +
                ": a link (a file of more than one name), not karn-sim's lock; move it away";
        return nullptr;
    }
    // A lock of the open file, not of the process: a second server of this same process is
    // refused as well.
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        const std::string holder = holderText(descriptor);
        close(descriptor);
        if (reason == EWOULDBLOCK) {
            error = "the catalogue folder " + folder.path() + " is served by another karn-sim (" +
                    (holder.empty() ? std::string("starting") : holder) + "); stop it before starting another on it";
        } else {
            error = "cannot lock the catalogue folder " + folder.path() + ": " + std::strerror(reason);
        }
        return nullptr;
    }
    writeHolder(descriptor, "pid " + std::to_string(getpid()) + "\n");
    return std::unique_ptr<FolderLock>(new FolderLock(descriptor));
}

FolderLock::~FolderLock()
{
    writeHolder(fDescriptor, {});
    close(fDescriptor);
}

void FolderLock::describe(const std::string& address)
{
    writeHolder(fDescriptor, "pid " + std::to_string(getpid()) + "\naddress " + address + "\n");
}

}  // namespace karnsim
