#include "tools/karn-sim/FileUtil.h"

#include "tools/karn-sim/CatalogueOwnFiles.h"
#include "tools/karn-sim/HeldCatalogue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <system_error>
#include <vector>

namespace karnsim {

namespace fs = std::filesystem;

namespace {

using FolderKey = std::pair<dev_t, ino_t>;
std::mutex gWatchMutex;
std::map<FolderKey, std::function<bool(std::string_view)>> gWatches;
// Most processes never watch: the steps of their writes take no lock.
std::atomic<int> gWatchCount{0};

std::string folderName(const std::string& relativeFolder)
{
    return relativeFolder.empty() ? std::string(".") : relativeFolder;
}

// Syncs what a held folder lists (a new or renamed entry) to the disk.
bool syncFolder(const HeldCatalogue& catalogue, const HeldFolder& folder, const std::string& relativeFolder,
                std::string& error)
{
    if (!durableStep(catalogue, "sync folder " + folderName(relativeFolder))) {
        error = "cannot sync " + catalogue.pathOf(relativeFolder) + ": " + std::strerror(EIO);
        return false;
    }
    // The held descriptor only names the folder; a sync needs one opened to read.
    const int descriptor = openat(folder.descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0 || fsync(descriptor) != 0) {
        error = "cannot sync " + catalogue.pathOf(relativeFolder) + ": " + std::strerror(errno);
        if (descriptor >= 0) {
            close(descriptor);
        }
        return false;
    }
    close(descriptor);
    return true;
}

// A new file in the temporary folder, made with the mode a new file of this process gets
// (0666 less the umask); -1 with errno when none can be made.
int makeTemporaryFile(const HeldFolder& temporaryFolder, std::string& made)
{
    static std::mutex seedMutex;
    static std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint64_t number = 0;
        {
            std::lock_guard lock(seedMutex);
            number = random();
        }
        static const char kHex[] = "0123456789abcdef";
        made = "write-";
        for (int i = 0; i < 12; ++i) {
            made.push_back(kHex[(number >> (4 * i)) & 0xF]);
        }
        // Writable by no one else whatever the umask: the next --persist start refuses a file
        // another user may write.
        const int descriptor = openat(temporaryFolder.descriptor(), made.c_str(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (descriptor >= 0 || errno != EEXIST) {
            return descriptor;
        }
    }
    errno = EEXIST;
    return -1;
}

std::string linkRefusal(const HeldCatalogue& catalogue, const std::string& relative)
{
    return "cannot write " + catalogue.pathOf(relative) +
           ": a symbolic link stands at its name, put there after the start; karn-sim writes neither through "
           "it nor over it: move it away and put the file itself there";
}

}  // namespace

DurableStepWatch::DurableStepWatch(const fs::path& folder, std::function<bool(std::string_view)> watch)
{
    struct stat status {};
    if (stat(folder.c_str(), &status) == 0) {
        fDevice = status.st_dev;
        fInode = status.st_ino;
    }
    std::lock_guard lock(gWatchMutex);
    gWatches[{fDevice, fInode}] = std::move(watch);
    gWatchCount = static_cast<int>(gWatches.size());
}

DurableStepWatch::~DurableStepWatch()
{
    std::lock_guard lock(gWatchMutex);
    gWatches.erase({fDevice, fInode});
    gWatchCount = static_cast<int>(gWatches.size());
}

bool durableStep(dev_t device, ino_t inode, std::string_view step)
{
    if (gWatchCount.load() == 0) {
        return true;
    }
    std::function<bool(std::string_view)> watch;
    {
        std::lock_guard lock(gWatchMutex);
        auto it = gWatches.find({device, inode});
        if (it == gWatches.end()) {
            return true;
        }
        watch = it->second;
    }
    return watch(step);
}

bool durableStep(const HeldCatalogue& folder, std::string_view step)
{
    return durableStep(folder.device(), folder.inode(), step);
}

bool readFileBytes(const std::filesystem::path& path, std::string& bytes, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    // Read a block at a time: the catalogue's pictures are read whenever a server starts, and
    // a character at a time is many times slower.
    bytes.clear();
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
    if (!sizeError && size < bytes.max_size()) bytes.reserve(static_cast<std::size_t>(size));
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0) bytes.append(block, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        error = "cannot read " + path.string();
        return false;
    }
    return true;
}

bool readFileBytes(const HeldCatalogue& folder, const std::string& relative, std::string& bytes, std::string& error)
{
    std::string why;
    const int descriptor = folder.openToRead(relative, &why);
    if (descriptor < 0) {
        const int reason = errno;
        error = why.empty() ? "cannot open " + folder.pathOf(relative) + ": " + std::strerror(reason)
                            : folder.pathOf(relative) + " " + why;
        errno = reason;
        return false;
    }
    bytes.clear();
    if (!HeldFolder::readAll(descriptor, bytes)) {
        error = "cannot read " + folder.pathOf(relative);
        errno = EIO;
        return false;
    }
    return true;
}

bool syncKeptFile(const HeldCatalogue& folder, const std::string& relative, std::string& error)
{
    struct stat status {};
    if (!folder.status(relative, status) || !S_ISREG(status.st_mode)) {
        return true;
    }
    if (!durableStep(folder, "sync " + relative)) {
        error = "cannot sync " + folder.pathOf(relative) + ": " + std::strerror(EIO);
        return false;
    }
    const int descriptor = folder.openToRead(relative);
    if (descriptor < 0 || fsync(descriptor) != 0) {
        error = "cannot sync " + folder.pathOf(relative) + ": " + std::strerror(errno);
        if (descriptor >= 0) {
            close(descriptor);
        }
        return false;
    }
    close(descriptor);
    const std::string parent = HeldCatalogue::split(relative).first;
    const std::shared_ptr<const HeldFolder> held = folder.folder(parent, false);
    if (!held) {
        error = "cannot sync " + folder.pathOf(parent) + ": no longer at its place in the catalogue folder";
        return false;
    }
    return syncFolder(folder, *held, parent, error);
}

bool writeFileIfChanged(const HeldCatalogue& folder, const std::string& relative, const std::string& bytes,
                        std::string& error)
{
    const auto [parent, name] = HeldCatalogue::split(relative);
    struct stat replaced {};
    const bool standing = folder.status(relative, replaced);
    if (standing && S_ISLNK(replaced.st_mode)) {
        error = linkRefusal(folder, relative);
        return false;
    }
    const bool replacing = standing && S_ISREG(replaced.st_mode);
    std::string existing;
    std::string unread;
    const bool read = replacing && readFileBytes(folder, relative, existing, unread);
    if (replacing && !read && errno == EPERM) {
        // Not the keeper's: never written over, nor given the keeper's values.
        error = "cannot replace " + unread;
        return false;
    }
    if (read && existing == bytes) {
        return syncKeptFile(folder, relative, error);
    }
    // The folders made for the file are synced into their parents too: a new file in a folder
    // a power cut forgot would be lost with it. Made writable by no one else whatever the
    // umask: the next --persist start refuses a folder another user may write in.
    std::vector<std::string> made;
    const std::shared_ptr<const HeldFolder> target = folder.folder(parent, true, &made);
    if (!target && (errno == EMFILE || errno == ENFILE)) {
        error = "cannot write " + folder.pathOf(relative) + ": " + kTooManyOpenFiles;
        return false;
    }
    if (!target) {
        error = "cannot write " + folder.pathOf(relative) + ": the folder " + folderName(parent) +
                " is no longer the one the start checked (moved away, or a link or another folder put in its "
                "place) or cannot be made: nothing is written outside the catalogue folder";
        return false;
    }
    const std::shared_ptr<const HeldFolder> temporaryFolder = makeTemporaryFolder(folder, error);
    if (!temporaryFolder) {
        return false;
    }
    std::string temporary;
    const int descriptor = makeTemporaryFile(*temporaryFolder, temporary);
    if (descriptor < 0) {
        error = "cannot write in " + temporaryFolder->path() + ": " + std::strerror(errno);
        return false;
    }
    if (replacing) {
        // The keeper's file keeps who may read it: a private file stays private. Its owner is
        // the writer: a file is never given to another user, who could then change or take
        // away what was answered as kept.
        fchmod(descriptor, replaced.st_mode & 07777);
    }
    bool written = HeldFolder::writeAll(descriptor, bytes.data(), bytes.size());
    int reason = errno;
    if (written && !durableStep(folder, "sync " + relative)) {
        written = false;
        reason = EIO;
    }
    if (written && fsync(descriptor) != 0) {
        written = false;
        reason = errno;
    }
    if (close(descriptor) != 0 && written) {
        written = false;
        reason = errno;
    }
    if (!written) {
        error = "cannot write " + folder.pathOf(relative) + ": " + std::strerror(reason);
        unlinkat(temporaryFolder->descriptor(), temporary.c_str(), 0);
        return false;
    }
    struct stat now {};
    const bool linkPut = fstatat(target->descriptor(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISLNK(now.st_mode);
    // Checked at the last moment too: a folder (or one above it) moved away or swapped for a
    // link while the bytes were written gets no file, nor does a link put at the name.
    if (linkPut) {
        error = linkRefusal(folder, relative);
    } else if (!target->inPlace() || !temporaryFolder->inPlace()) {
        error = "cannot replace " + folder.pathOf(relative) + ": the folder " + folderName(parent) +
                " is no longer the one the start checked (moved away, or a link or another folder put in its "
                "place): nothing is written outside the catalogue folder";
    } else if (!durableStep(folder, "rename " + relative)) {
        error = "cannot replace " + folder.pathOf(relative) + ": " + std::strerror(EIO);
    } else if (renameat(temporaryFolder->descriptor(), temporary.c_str(), target->descriptor(), name.c_str()) != 0) {
        error = "cannot replace " + folder.pathOf(relative) + ": " + std::strerror(errno);
    } else {
        error.clear();
    }
    if (!error.empty()) {
        unlinkat(temporaryFolder->descriptor(), temporary.c_str(), 0);
        return false;
    }
    if (!syncFolder(folder, *target, parent, error)) {
        return false;
    }
    // Deepest first, each into its parent.
    for (auto folderMade = made.rbegin(); folderMade != made.rend(); ++folderMade) {
        const std::string above = HeldCatalogue::split(*folderMade).first;
        const std::shared_ptr<const HeldFolder> held = folder.folder(above, false);
        if (!held || !syncFolder(folder, *held, above, error)) {
            if (error.empty()) {
                error = "cannot sync " + folder.pathOf(above);
            }
            return false;
        }
    }
    return true;
}

}  // namespace karnsim
