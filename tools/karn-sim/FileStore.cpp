/*
 * Keeps uploaded files as a map from normalised server path to bytes, guarded by one mutex.
 * Lookups are answered from that map alone; the disk is read only by load and written only by put,
 * and only when persistence is on and there is a folder. Keys are built by normalise, so they
 * start with "/" and sort by path, which the search by process id relies on. A load replaces the
 * whole map, so it belongs before the first put: entries stored only in memory would be lost.
 */
#include "tools/karn-sim/FileStore.h"

#include "tools/karn-sim/FileUtil.h"
#include "tools/karn-sim/HeldCatalogue.h"
#include "tools/karn-sim/SafePath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <charconv>
#include <system_error>

namespace karnsim {

FileStore::FileStore(std::shared_ptr<const HeldCatalogue> folder, bool persist)
    : fFolder(std::move(folder)), fPersist(persist)
{
}

std::optional<std::string> FileStore::normalise(std::string_view path)
{
    std::optional<std::string> relative = safeRelativePath(path, true);
    if (!relative) {
        return std::nullopt;
    }
    return "/" + *relative;
}

bool FileStore::load(std::string& error)
{
    if (!fFolder) {
        return true;
    }
    // Every folder below "files" as it lists its names; a name whose type it does not tell is
    // looked at (a link too, in a folder read alone), and only plain files are read.
    std::map<std::string, std::string> files;
    std::vector<std::string> folders{"files"};
    while (!folders.empty()) {
        // Taken out by value, since the push_back below may reallocate the vector while this name
        // is still in use.
        const std::string folder = std::move(folders.back());
        folders.pop_back();
        for (const auto& [name, listedType] : fFolder->entries(folder)) {
            const std::string relative = folder + "/" + name;
            unsigned char type = listedType;
            struct stat status {};
            // In a folder that keeps writes, a link stays DT_LNK and is passed over below; in one
            // read alone, a link to a plain file becomes DT_REG and is read.
            if ((type == DT_UNKNOWN || (type == DT_LNK && !fFolder->keepsWrites())) &&
                fFolder->status(relative, status, true)) {
                type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISREG(status.st_mode) ? DT_REG : DT_UNKNOWN;
            }
            // A link to a folder is not walked through: links could lead round in a circle.
            if (type == DT_DIR && listedType != DT_LNK) {
                folders.push_back(relative);
                continue;
            }
            std::optional<std::string> path = normalise(relative.substr(std::string("files/").size()));
            if (type != DT_REG || !path) {
                continue;
            }
            std::string bytes;
            if (!readFileBytes(*fFolder, relative, bytes, error)) {
                return false;
            }
            files.emplace(*path, std::move(bytes));
        }
    }
    // Swapped in only once every file was read: a failed load leaves the map as it was, and the
    // lock is not held during the disk reads.
    std::lock_guard lock(fMutex);
    fFiles = std::move(files);
    return true;
}

bool FileStore::put(std::string_view path, std::string bytes, std::string& error)
{
    std::optional<std::string> normalised = normalise(path);
    if (!normalised) {
        error = "not a valid server path: " + std::string(path);
        return false;
    }
    std::lock_guard lock(fMutex);
    // Written before the map changes, so a failure leaves the old bytes in memory. The lock spans
    // both steps, so two puts to one path reach disk and map in the same order.
    if (fPersist && fFolder && !writeFileIfChanged(*fFolder, "files" + *normalised, bytes, error)) {
        return false;
    }
    fFiles[*normalised] = std::move(bytes);
    return true;
}

std::optional<std::string> FileStore::get(std::string_view path) const
{
    std::optional<std::string> normalised = normalise(path);
    if (!normalised) {
        return std::nullopt;
    }
    std::lock_guard lock(fMutex);
    auto it = fFiles.find(*normalised);
    return it == fFiles.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::optional<std::string> FileStore::firstOfProcess(std::string_view processId) const
{
    std::optional<std::string> folder = normalise(processId);
    if (!folder || folder->find('/', 1) != std::string::npos) {
        return std::nullopt;
    }
    const std::string prefix = *folder + "/";
    std::lock_guard lock(fMutex);
    // The first key not below the prefix may belong to another process, hence the comparison. The
    // closing slash keeps "/12/" from matching "/123/a".
    auto it = fFiles.lower_bound(prefix);
    if (it == fFiles.end() || it->first.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    return it->second;
}

std::vector<std::string> FileStore::paths() const
{
    std::lock_guard lock(fMutex);
    std::vector<std::string> paths;
    for (const auto& entry : fFiles) {
        paths.push_back(entry.first);
    }
    return paths;
}

long long FileStore::largestProcessNumber() const
{
    std::lock_guard lock(fMutex);
    long long largest = 0;
    for (const auto& entry : fFiles) {
        const std::string& path = entry.first;
        const size_t end = path.find('/', 1);
        if (end == std::string::npos) {
            continue;
        }
        long long number = 0;
        auto [ptr, ec] = std::from_chars(path.data() + 1, path.data() + end, number);
        // The whole segment must be a number: "/12a/x" stops at the "a" and is passed over, as is
        // a number too large for long long.
        if (ec == std::errc() && ptr == path.data() + end && number > largest) {
            largest = number;
        }
    }
    return largest;
}

}  // namespace karnsim
