#include "tools/karn-sim/FileUtil.h"

#include "tools/karn-sim/CatalogueOwnFiles.h"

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

std::mutex gWatchMutex;
std::map<fs::path, std::function<bool(std::string_view)>> gWatches;
// Most processes never watch: the steps of their writes take no lock.
std::atomic<int> gWatchCount{0};

std::string relativeName(const fs::path& path, const fs::path& folder)
{
    const fs::path relative = path.lexically_relative(folder);
    return relative.empty() || relative == "." ? std::string(".") : relative.generic_string();
}

// Syncs what a folder lists (a new or renamed entry) to the disk.
bool syncFolder(const fs::path& folder, const fs::path& catalogueFolder, std::string& error)
{
    if (!durableStep(catalogueFolder, "sync folder " + relativeName(folder, catalogueFolder))) {
        error = "cannot sync " + folder.string() + ": " + std::strerror(EIO);
        return false;
    }
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0 || fsync(descriptor) != 0) {
        error = "cannot sync " + folder.string() + ": " + std::strerror(errno);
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
int makeTemporaryFile(const fs::path& temporaryFolder, fs::path& made)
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
        std::string name = "write-";
        for (int i = 0; i < 12; ++i) {
            name.push_back(kHex[(number >> (4 * i)) & 0xF]);
        }
        made = temporaryFolder / name;
        const int descriptor = open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST) {
            return descriptor;
        }
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int descriptor, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

DurableStepWatch::DurableStepWatch(fs::path folder, std::function<bool(std::string_view)> watch)
    : fFolder(std::move(folder))
{
    std::lock_guard lock(gWatchMutex);
    gWatches[fFolder] = std::move(watch);
    gWatchCount = static_cast<int>(gWatches.size());
}

DurableStepWatch::~DurableStepWatch()
{
    std::lock_guard lock(gWatchMutex);
    gWatches.erase(fFolder);
    gWatchCount = static_cast<int>(gWatches.size());
}

bool durableStep(const fs::path& catalogueFolder, std::string_view step)
{
    if (gWatchCount.load() == 0) {
        return true;
    }
    std::function<bool(std::string_view)> watch;
    {
        std::lock_guard lock(gWatchMutex);
        auto it = gWatches.find(catalogueFolder);
        if (it == gWatches.end()) {
            return true;
        }
        watch = it->second;
    }
    return watch(step);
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

bool syncKeptFile(const fs::path& path, const fs::path& catalogueFolder, std::string& error)
{
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return true;
    }
    const std::string name = relativeName(path, catalogueFolder);
    if (!durableStep(catalogueFolder, "sync " + name)) {
        error = "cannot sync " + path.string() + ": " + std::strerror(EIO);
        return false;
    }
    const int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0 || fsync(descriptor) != 0) {
        error = "cannot sync " + path.string() + ": " + std::strerror(errno);
        if (descriptor >= 0) {
            close(descriptor);
        }
        return false;
    }
    close(descriptor);
    return syncFolder(path.parent_path().empty() ? fs::path(".") : path.parent_path(), catalogueFolder, error);
}

bool writeFileIfChanged(const std::filesystem::path& path, const std::string& bytes,
                        const std::filesystem::path& catalogueFolder, std::string& error)
{
    std::string existing;
    std::string ignored;
    std::error_code ec;
    struct stat replaced {};
    const bool replacing = lstat(path.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode);
    if (replacing && readFileBytes(path, existing, ignored) && existing == bytes) {
        return syncKeptFile(path, catalogueFolder, error);
    }
    const fs::path temporaryFolder = temporaryFilesOf(catalogueFolder);
    // The folders made for the file are synced into their parents too: a new file in a folder
    // a power cut forgot would be lost with it.
    std::vector<fs::path> made;
    if (!path.parent_path().empty()) {
        for (fs::path missing = path.parent_path(); !missing.empty() && !fs::exists(missing, ec) &&
                                                    missing != missing.parent_path();
             missing = missing.parent_path()) {
            made.push_back(missing);
        }
        // Made writable by no one else whatever the umask: the next --persist start refuses a
        // folder another user may write in, and a link put there would turn later writes.
        for (auto missing = made.rbegin(); missing != made.rend(); ++missing) {
            if (mkdir(missing->c_str(), 0755) != 0 && errno != EEXIST) {
                error = "cannot create " + missing->string() + ": " + std::strerror(errno);
                return false;
            }
        }
    }
    if (!makeTemporaryFolder(catalogueFolder, error)) {
        return false;
    }
    fs::path temporary;
    const int descriptor = makeTemporaryFile(temporaryFolder, temporary);
    if (descriptor < 0) {
        error = "cannot write in " + temporaryFolder.string() + ": " + std::strerror(errno);
        return false;
    }
    if (replacing) {
        // The keeper's file keeps who may read it: a private file stays private. The owner is
        // kept where the process may give it (as root); the mode after it, which a change of
        // owner may clear.
        if (replaced.st_uid != geteuid() || replaced.st_gid != getegid()) {
            const int kept = fchown(descriptor, replaced.st_uid, replaced.st_gid);
            (void)kept;  // not ours to give: the file keeps the writer as its owner
        }
        fchmod(descriptor, replaced.st_mode & 07777);
    }
    const std::string name = relativeName(path, catalogueFolder);
    bool written = writeAll(descriptor, bytes);
    int reason = errno;
    if (written && !durableStep(catalogueFolder, "sync " + name)) {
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
        error = "cannot write " + path.string() + ": " + std::strerror(reason);
        std::filesystem::remove(temporary, ec);
        return false;
    }
    if (!durableStep(catalogueFolder, "rename " + name)) {
        ec = std::make_error_code(std::errc::io_error);
    } else {
        std::filesystem::rename(temporary, path, ec);
    }
    if (ec) {
        error = "cannot replace " + path.string() + ": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    if (!syncFolder(path.parent_path().empty() ? fs::path(".") : path.parent_path(), catalogueFolder, error)) {
        return false;
    }
    for (const fs::path& folder : made) {
        if (!syncFolder(folder.parent_path(), catalogueFolder, error)) {
            return false;
        }
    }
    return true;
}

}  // namespace karnsim
