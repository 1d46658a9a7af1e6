#include "generic/dtpLogTargetFolder.h"

#include "files/HeldFolders.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpLogText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

std::shared_ptr<const dtpLogTargetFolder> dtpLogTargetFolder::open(const std::string& folder) {
    if (folder.empty()) return nullptr;
    std::shared_ptr<const HeldFolder> held = HeldFolder::open(folder);
    if (!held) return nullptr;
    // The folder held must be the one its resolved path leads to now, so that a link swapped in
    // between the resolving and the opening cannot pass; and it must lie in the logs folder held
    // since the start, still in its place: a logs folder replaced by a link leads nowhere else.
    const std::shared_ptr<const HeldFolder> logs =
        HeldFolders::folderAt(dtpLogText::narrow(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::LogFolder)), false)
            .folder;
    if (!logs || !held->inPlace() || !logs->inPlace()) return std::make_shared<const dtpLogTargetFolder>(folder, held, false);
    // Held from then on as the logs folder's own, or a folder reached from it by its names: a
    // line checks the whole way up to the process folder, so that a folder above it moved out
    // and a link put in its place takes no line along.
    std::shared_ptr<const HeldFolder> inside;
    if (held->path() == logs->path()) inside = logs;
    else if (held->path().starts_with(logs->path() + "/"))
        inside = HeldFolders::folderAt(held->path(), false).folder;
    struct stat status {};
    if (!inside || ::fstat(held->descriptor(), &status) != 0 || !inside->isFolderOf(status))
        return std::make_shared<const dtpLogTargetFolder>(folder, std::move(held), false);
    return std::make_shared<const dtpLogTargetFolder>(folder, std::move(inside), true);
}

dtpLogTargetFolder::dtpLogTargetFolder(std::string path, std::shared_ptr<const HeldFolder> held, bool inside)
    : fPath(std::move(path)), fHeld(std::move(held)), fInside(inside) {}

bool dtpLogTargetFolder::inPlace() const {
    // A folder found outside is kept only while its path still leads to it, the same way, so that
    // a path that leads into the logs folder again (a folder moved back) is looked for again.
    if (!fInside) {
        char* resolved = ::realpath(fPath.c_str(), nullptr);
        const bool same = resolved != nullptr && fHeld->path() == resolved;
        std::free(resolved);
        return same;
    }
    return fHeld->inPlace();
}

int dtpLogTargetFolder::openFile(const std::string& name, std::uint64_t& size) const {
    if (!fInside) return -1;
    // Private, as the recordings are: the lines may tell what the user did and where.
    return fHeld->openFile(name, HeldFolder::Access::Append, &size, 0600);
}

void dtpLogTargetFolder::remove(const std::string& name) const {
    if (fInside) fHeld->removeFile(name);
}

void dtpLogTargetFolder::rename(const std::string& name, const dtpLogTargetFolder& target,
                                const std::string& newName) const {
    if (!fInside || !target.fInside || !HeldFolder::isOneName(name) || !HeldFolder::isOneName(newName)) return;
    // A hard link at the new name would lose a name of a file elsewhere.
    struct stat status {};
    if (::fstatat(target.fHeld->descriptor(), newName.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode) && status.st_nlink > 1)
        return;
    // A log kept from before, readable by others, is made private as it goes into the history,
    // as one written again is: opened to be written, as a private file, and let go.
    if (const int kept = fHeld->openFile(name, HeldFolder::Access::Update, nullptr, 0600); kept >= 0) ::close(kept);
    ::renameat(fHeld->descriptor(), name.c_str(), target.fHeld->descriptor(), newName.c_str());
}
