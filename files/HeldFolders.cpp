#include "files/HeldFolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace {

std::string withSeparator(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// The folder reached from the held one along the relative folder path ("a/b/"); null when a
// step is refused or missing.
std::shared_ptr<const HeldFolder> walk(std::shared_ptr<const HeldFolder> folder, const std::string& relative,
                                       bool make) {
    std::size_t start = 0;
    while (folder && start < relative.size()) {
        const std::size_t end = relative.find('/', start);
        const std::string step = relative.substr(start, end - start);
        start = end == std::string::npos ? relative.size() : end + 1;
        if (step.empty() || step == ".") continue;
        folder = folder->subfolder(step, make);
    }
    return folder;
}

}  // namespace

std::vector<HeldFolders::Entry>& HeldFolders::entries() {
    static std::vector<Entry> list;
    return list;
}

void HeldFolders::hold(const std::string& path, std::shared_ptr<const HeldFolder> folder) {
    const std::string spelled = withSeparator(path);
    for (Entry& entry : entries()) {
        if (entry.path == spelled) {
            entry.folder = std::move(folder);
            entry.found = false;
            return;
        }
    }
    entries().push_back({spelled, std::move(folder)});
}

std::shared_ptr<const HeldFolder> HeldFolders::find(const std::string& path) {
    const std::string spelled = withSeparator(path);
    for (const Entry& entry : entries())
        if (entry.path == spelled) return entry.folder;
    return nullptr;
}

HeldFolders::Place HeldFolders::folderOfFile(const std::string& path) {
    Place place = placeOf(path, false);
    if (place.inside) return place;
    const std::size_t slash = path.rfind('/');
    place.name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (HeldFolder::isOneName(place.name))
        place.folder = HeldFolder::open(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash));
    return place;
}

int HeldFolders::openFile(const std::string& path, HeldFolder::Access access, mode_t mode) {
    const Place place = folderOfFile(path);
    return place.folder ? place.folder->openFile(place.name, access, nullptr, mode) : -1;
}

int HeldFolders::openForReading(const std::string& path) {
    const Place place = placeOf(path, false);
    if (place.inside) return place.folder ? place.folder->openFile(place.name, HeldFolder::Access::Read) : -1;
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

bool HeldFolders::readFile(const std::string& path, std::string& content) {
    return HeldFolder::readAll(openFile(path, HeldFolder::Access::Read), content);
}

bool HeldFolder::readAll(int descriptor, std::string& content, std::size_t most) {
    if (descriptor < 0) return false;
    char block[16384];
    std::string read;
    ssize_t count = 0;
    while ((count = ::read(descriptor, block, sizeof block)) != 0) {
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) break;
        read.append(block, static_cast<std::size_t>(count));
        // A file that grows while it is read costs no more than its limit.
        if (read.size() > most) {
            count = -1;
            errno = EFBIG;
            break;
        }
    }
    ::close(descriptor);
    if (count < 0) return false;
    content += read;
    return true;
}

bool HeldFolder::writeAll(int descriptor, const void* bytes, std::size_t count) {
    const char* next = static_cast<const char*>(bytes);
    while (count > 0) {
        const ssize_t written = ::write(descriptor, next, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        next += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

bool HeldFolders::replaceFile(const std::string& path, const void* bytes, std::size_t count, mode_t mode) {
    const Place place = folderOfFile(path);
    return place.folder && place.folder->replaceFile(place.name, bytes, count, mode);
}

std::function<void(const std::string&)>& HeldFolders::teller() {
    static std::function<void(const std::string&)> told;
    return told;
}

void HeldFolders::tellWhenUnusable(std::function<void(const std::string& path)> told) {
    teller() = std::move(told);
}

void HeldFolders::reset() {
    entries().clear();
}

HeldFolders::Place HeldFolders::placeOf(const std::string& path, bool make) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    Place place = folderAt(path.substr(0, slash + 1), make);
    place.name = path.substr(slash + 1);
    if (!HeldFolder::isOneName(place.name)) place.folder = nullptr;
    return place;
}

HeldFolders::Place HeldFolders::folderAt(const std::string& folderPath, bool make) {
    Place place;
    // A path that climbs is taken only as its folder resolves, below.
    const bool climbs = folderPath.find("/../") != std::string::npos || folderPath.ends_with("/..");

    // The held folder that holds the path most closely: by its own spelling first, then by its
    // path with every link followed, against the path's folder with its links followed.
    const std::string folderPathWithSeparator = withSeparator(folderPath);
    Entry* best = nullptr;
    std::string relative;
    for (Entry& entry : entries()) {
        if (climbs) break;
        if (folderPathWithSeparator.compare(0, entry.path.size(), entry.path) != 0) continue;
        if (best == nullptr || entry.path.size() > best->path.size()) {
            best = &entry;
            relative = folderPathWithSeparator.substr(entry.path.size());
        }
    }
    const bool spelledAsHeld = best != nullptr;
    if (best == nullptr) {
        char* resolved = ::realpath(folderPath.c_str(), nullptr);
        if (resolved == nullptr) return place;
        const std::string real = withSeparator(resolved);
        std::free(resolved);
        std::size_t bestSize = 0;
        for (Entry& entry : entries()) {
            if (!entry.folder) continue;
            const std::string held = withSeparator(entry.folder->path());
            if (real.compare(0, held.size(), held) == 0 && (best == nullptr || held.size() > bestSize)) {
                best = &entry;
                bestSize = held.size();
                relative = real.substr(held.size());
            }
        }
        if (best == nullptr) return place;
    }
    place.inside = true;
    if (!best->folder) return place;
    if (!best->folder->inPlace()) {
        // A folder found below a held one is looked for again from the closest one still in
        // place, by its names: whatever stands there now lies inside it.
        if (best->found) {
            entries().erase(entries().begin() + (best - entries().data()));
            return folderAt(folderPath, make);
        }
        // A held folder deleted is made again through its held parent, and held anew.
        std::shared_ptr<const HeldFolder> again = best->folder->madeAnew();
        if (!again) {
            // Marked first: telling may write (a log line) into the same folder.
            if (!best->told && teller()) {
                best->told = true;
                const std::string path = best->path;
                teller()(path);
            }
            return place;
        }
        best->folder = std::move(again);
    }
    best->told = false;
    place.folder = walk(best->folder, relative, make);
    // Held from now on under the path as spelled: the next file of the folder (the many copies
    // of one browse, a preview read back) is one look at the folder's place away, not a walk.
    if (place.folder && spelledAsHeld && !relative.empty() && relative != "/") {
        const std::string key = folderPathWithSeparator;
        entries().push_back({key, place.folder, true});
    }
    return place;
}
