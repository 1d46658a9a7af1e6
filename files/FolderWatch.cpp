#include "files/FolderWatch.h"

#include "files/HeldFolder.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The folder itself moved or deleted, and a folder moved away from, moved onto or deleted at a
// name in it. A file's notices (a line appended, a copy's time set) are not asked for: they
// would only make the next look take two calls.
constexpr std::uint32_t kNotices =
    IN_MOVE_SELF | IN_DELETE_SELF | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;
constexpr std::uint32_t kOwnNotices = IN_MOVE_SELF | IN_DELETE_SELF | IN_IGNORED | IN_UNMOUNT;

struct Watched {
    int watch;
    int parentWatch;  // -1 for a folder held by its path
    const HeldFolder* folder;
};

struct Watches {
    std::mutex mutex;
    int descriptor = -2;  // -2 until first asked for, -1 when notices cannot be had
    std::vector<Watched> folders;
};

// Never destroyed: a folder may be let go while the process ends.
Watches& watches() {
    static Watches* all = new Watches;
    return *all;
}

}  // namespace

bool FolderWatch::watch(const HeldFolder& folder) {
    Watches& all = watches();
    const std::lock_guard<std::mutex> lock(all.mutex);
    if (all.descriptor == -2) all.descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (all.descriptor < 0) return false;
    int parentWatch = -1;
    if (const HeldFolder* parent = folder.parent()) {
        const auto held = std::find_if(all.folders.begin(), all.folders.end(),
                                       [parent](const Watched& watched) { return watched.folder == parent; });
        if (held == all.folders.end()) return false;
        parentWatch = held->watch;
    }
    // The folder held, whatever now stands at its path: its descriptor's own name in the process.
    const std::string own = "/proc/self/fd/" + std::to_string(folder.descriptor());
    const int watch = ::inotify_add_watch(all.descriptor, own.c_str(), kNotices);
    if (watch < 0) return false;
    all.folders.push_back({watch, parentWatch, &folder});
    return true;
}

void FolderWatch::forget(const HeldFolder& folder) {
    Watches& all = watches();
    const std::lock_guard<std::mutex> lock(all.mutex);
    const auto held = std::find_if(all.folders.begin(), all.folders.end(),
                                   [&folder](const Watched& watched) { return watched.folder == &folder; });
    if (held == all.folders.end()) return;
    const int watch = held->watch;
    all.folders.erase(held);
    // The kernel keeps one watch for every holder of the same folder.
    if (std::none_of(all.folders.begin(), all.folders.end(),
                     [watch](const Watched& watched) { return watched.watch == watch; }))
        ::inotify_rm_watch(all.descriptor, watch);
}

void FolderWatch::read() {
    Watches& all = watches();
    const std::lock_guard<std::mutex> lock(all.mutex);
    if (all.descriptor < 0) return;
    alignas(inotify_event) char block[8192];
    for (;;) {
        const ssize_t count = ::read(all.descriptor, block, sizeof block);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        for (const char* next = block; next < block + count;) {
            inotify_event event;
            std::memcpy(&event, next, sizeof event);
            const char* name = next + sizeof event;
            next += sizeof event + event.len;
            for (const Watched& watched : all.folders) {
                const bool concerned =
                    (event.mask & IN_Q_OVERFLOW) != 0 ||
                    (watched.watch == event.wd && (event.mask & kOwnNotices) != 0) ||
                    (watched.parentWatch == event.wd && (event.mask & IN_ISDIR) != 0 && event.len > 0 &&
                     watched.folder->name() == name);
                if (concerned) watched.folder->placeUnsure();
            }
        }
    }
}
