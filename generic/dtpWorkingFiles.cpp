#include "generic/dtpWorkingFiles.h"

#include "files/TrustedFile.h"

#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessReset.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

const dtpProcessReset::Registration kResetHeldFolders([] {
    HeldFolders::reset();
    HeldFolder::linkLooked() = nullptr;
});

bool& tellsUnusableFolders() {
    static bool tells = false;
    return tells;
}

const dtpProcessReset::Registration kResetTelling([] { tellsUnusableFolders() = false; });

// A working folder that cannot be used, told where the user (or a server's operator) looks: the
// log may be what it holds.
void tellUnusable(const std::string& folder, const std::string& why) {
    if (!tellsUnusableFolders()) return;
    dtpReportError::method(__FILE__, __LINE__, "dtpWorkingFiles", "The working folder %s cannot be used: %s\n",
                           folder.c_str(), why.c_str());
}

const bool kToldWhenMoved = (HeldFolders::tellWhenUnusable([](const std::string& folder) {
                                 tellUnusable(folder, "it was moved away or replaced while the host runs; nothing is "
                                                      "written there until it is back");
                             }),
                             true);

// The held folder told when the process cannot make a file in it.
void tellWhenUnwritable(const std::string& spelled, const HeldFolder& folder) {
    if (const int refusal = folder.writeRefusal(); refusal != 0)
        tellUnusable(spelled, std::string("no file can be made in it: ") + std::strerror(refusal));
}

// Whether the folder (a path without links) is the other or lies inside it.
bool within(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    const std::filesystem::path relative = inner.lexically_relative(outer);
    return !relative.empty() && *relative.begin() != "..";
}

// Whether one of the two folders (paths without links) is the other or lies inside it.
bool nested(const std::string& one, const std::string& other) {
    return within(one, other) || within(other, one);
}

// Whether the folder a link leads to is the host's to empty: marked as its own, or empty now and
// marked from now on. A folder of the user's own files is not: emptying it would delete them.
bool takenAsOwn(const std::string& spelled, const HeldFolder& folder) {
    struct stat marker {};
    if (::fstatat(folder.descriptor(), dtpWorkingFiles::kOwnFolderMarker, &marker, AT_SYMLINK_NOFOLLOW) == 0)
        return S_ISREG(marker.st_mode);
    const int listing = ::openat(folder.descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listing < 0 ? nullptr : ::fdopendir(listing);
    if (entries == nullptr) {
        if (listing >= 0) ::close(listing);
        return false;
    }
    bool empty = true;
    for (const struct dirent* entry = ::readdir(entries); entry != nullptr && empty; entry = ::readdir(entries))
        empty = std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0;
    ::closedir(entries);
    if (!empty) return false;
    const int made = folder.openFile(dtpWorkingFiles::kOwnFolderMarker, HeldFolder::Access::Create, nullptr, 0600);
    if (made < 0 || ::close(made) != 0) return false;
    // From now on the host empties it at each start: the user who linked it learns it there.
    dtpLogMessage::warning(__FILE__, __LINE__, __func__,
                           "The working folder %s is a link to %s, which was empty: it is marked as the host's own "
                           "(%s) and emptied at each start\n",
                           spelled.c_str(), folder.path().c_str(), dtpWorkingFiles::kOwnFolderMarker);
    return true;
}

// The folder at that path (ending in "/") with its links followed as far as it exists, the rest
// as spelled; empty when that cannot be told.
std::string resolvedFolder(const std::string& spelled) {
    std::error_code failed;
    const std::filesystem::path resolved =
        std::filesystem::weakly_canonical(std::filesystem::path(spelled).parent_path(), failed);
    return failed ? std::string() : resolved.string();
}

// A folder the host holds, by its path without links, and how a refusal names it.
struct HeldPlace {
    std::string path;
    std::string named;
};

// The folders the host took at its start, the process folder's tmp folder first and then each
// folder a working folder's link leads to: a documents folder held later must keep clear of them.
std::vector<HeldPlace>& takenAtStart() {
    static std::vector<HeldPlace> taken;
    return taken;
}

const dtpProcessReset::Registration kResetTakenAtStart([] { takenAtStart().clear(); });

// The working folder at that path (ending in "/") as it stands at the start; see holdAtStart.
// taken: the folders the host works in so far, the process folder first, the documents folder
// among them.
void takeAsAtStart(const std::string& spelled, bool emptied, std::vector<HeldPlace>& taken) {
    const std::string named = spelled.substr(0, spelled.size() - 1);
    struct stat status {};
    if (::lstat(named.c_str(), &status) != 0) return;
    if (S_ISDIR(status.st_mode)) {
        // Another user's folder, or one others may write in, is theirs to plant in. Judged on
        // the folder opened, whose access list is read through it.
#ifdef O_PATH
        const int folder = ::open(named.c_str(), O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
#else
        const int folder = ::open(named.c_str(), O_RDONLY | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC);
#endif
        const std::string who =
            folder >= 0 && ::fstat(folder, &status) == 0 ? HeldFolder::otherWriters(folder, status, false) : "";
        if (folder >= 0) ::close(folder);
        if (!who.empty()) {
            HeldFolders::hold(spelled, nullptr);
            tellUnusable(spelled, named + " can be written by another user: " + who + "; " + TrustedFile::kMakeItYours);
            return;
        }
        dtpWorkingFiles::holdFolder(dtpKARNStringUtils::fromUTF8(spelled));
        if (const std::shared_ptr<const HeldFolder> held = HeldFolders::find(spelled)) tellWhenUnwritable(spelled, *held);
        return;
    }
    std::shared_ptr<const HeldFolder> followed;
    std::string why = "it is not a folder";
    if (S_ISLNK(status.st_mode)) {
        // Made by whoever may write in the process folder: only the user the host runs as (or
        // root) chooses where its files go, and every link on the way is theirs as well. Opened
        // as it was looked at, one name at a time: a link put in its place meanwhile is not taken.
        std::string refusal;
        followed = HeldFolder::openOwn(spelled, false, refusal);
        const int reason = errno;
        why = !refusal.empty()    ? refusal
              : reason == ELOOP ? "it is a link that leads round in a loop or on through more than 40 links"
                                : "it is a link that leads to no folder";
        // Working folders are emptied (tmp at each start) and written as the host's own: one that
        // shares its files with another would empty or overwrite the preferences, the other
        // working folders, or everything in a folder that holds them.
        const auto shared = !followed ? taken.end()
                                      : std::find_if(taken.begin(), taken.end(), [&followed](const HeldPlace& folder) {
                                            return nested(followed->path(), folder.path);
                                        });
        if (shared != taken.end()) {
            followed = nullptr;
            why = "it is a link that leads to the process folder, into it or another working folder, or to a folder "
                  "that holds one: " + shared->named;
        }
        if (followed && emptied && !takenAsOwn(spelled, *followed)) {
            followed = nullptr;
            why = "it is a link to a folder holding files the host did not make, which it would empty; nothing in it "
                  "is deleted; link it to an empty folder instead";
        }
        if (followed) taken.push_back({followed->path(), "the working folder " + spelled});
    }
    HeldFolders::hold(spelled, followed);
    if (followed) tellWhenUnwritable(spelled, *followed);
    else tellUnusable(spelled, why);
}

std::string workingPath(const std::wstring& path) {
    return dtpKARNStringUtils::toUTF8(path);
}

// The documents folder is held the first time a file is looked for: a session may start after
// the plug-in does.
void holdDocumentsFolder() {
    const std::wstring documents = dtpKARNUtils::getDocumentsFolder();
    const std::string spelled = workingPath(documents);
    if (HeldFolders::find(spelled)) return;
    // The user's own (not a server's, which is tmp) is not in the tmp folder, nor to, into or above
    // where a working folder's link leads: the documents would be emptied with it or written over
    // as the host's own files.
    if (documents == dtpKARNUtils::getUsersDocumentsFolder()) {
        const std::string resolved = resolvedFolder(spelled);
        const std::vector<HeldPlace>& taken = takenAtStart();
        const auto clashes = [&](const HeldPlace& held) {
            return &held == &taken.front() ? within(resolved, held.path) : nested(resolved, held.path);
        };
        const auto shared = resolved.empty() ? taken.end() : std::find_if(taken.begin(), taken.end(), clashes);
        if (shared != taken.end()) {
            HeldFolders::hold(spelled, nullptr);
            tellUnusable(spelled, "it leads to " + shared->named + ", into it or to a folder that holds it, whose files "
                                  "the host empties or writes as its own");
            return;
        }
    }
    dtpWorkingFiles::holdFolder(documents);
}

}  // namespace

void dtpWorkingFiles::holdAtStart(const std::wstring& processFolder, const std::vector<std::wstring>& workingFolders,
                                  const std::vector<std::wstring>& emptiedFolders) {
    const std::string spelled = workingPath(processFolder);
    takenAtStart().clear();
    // The folder every file of the host lies in, preferences and password included: reached only
    // through the user's own links and folders no other user may write in, and made there when
    // missing.
    std::string refusal;
    const std::shared_ptr<const HeldFolder> process = HeldFolder::openOwn(spelled, true, refusal);
    if (!process) {
        HeldFolders::hold(spelled, nullptr);
        tellUnusable(spelled, !refusal.empty() ? refusal : std::string("it cannot be made or opened: ") + std::strerror(errno));
        return;
    }
    HeldFolders::hold(spelled, process);
    tellWhenUnwritable(spelled, *process);
    std::vector<HeldPlace> taken{{process->path(), "the process folder " + spelled}};
    // The user's documents, held at their first use: a link that leads to, into or above them
    // would have them emptied with tmp or written over. Judged by the path it will have where it
    // is not there yet.
    if (const std::wstring documents = dtpKARNUtils::getUsersDocumentsFolder(); !documents.empty()) {
        const std::string named = workingPath(documents);
        if (const std::string resolved = resolvedFolder(named); !resolved.empty())
            taken.push_back({resolved, "the documents folder " + named});
    }
    const std::size_t linked = taken.size();
    for (const std::wstring& folder : workingFolders)
        takeAsAtStart(workingPath(folder),
                      std::find(emptiedFolders.begin(), emptiedFolders.end(), folder) != emptiedFolders.end(), taken);
    takenAtStart().assign(1, {process->path() + "/tmp", "the working folder " + spelled + "tmp/"});
    takenAtStart().insert(takenAtStart().end(), taken.begin() + static_cast<std::ptrdiff_t>(linked), taken.end());
}

void dtpWorkingFiles::tellUnusableFolders() {
    tellsUnusableFolders() = true;
}

void dtpWorkingFiles::holdFolder(const std::wstring& path) {
    const std::string spelled = workingPath(path);
    if (HeldFolders::find(spelled)) return;
    // Below a held folder (the process folder's working folders) by its names from there, so
    // that a link put in its place before it is first used is not taken for it.
    const HeldFolders::Place place = HeldFolders::folderAt(spelled, true);
    if (place.inside) {
        if (place.folder) HeldFolders::hold(spelled, place.folder);
        return;
    }
    // Elsewhere (the documents folder) as the process folder is: made where missing, and refused
    // for the session, told once, where another user chose or may write.
    std::string refusal;
    const std::shared_ptr<const HeldFolder> folder = HeldFolder::openOwn(spelled, true, refusal);
    if (folder || !refusal.empty()) HeldFolders::hold(spelled, folder);
    if (!refusal.empty()) tellUnusable(spelled, refusal);
}

std::string dtpWorkingFiles::whyUnusable(const std::wstring& folder, bool toWrite) {
    dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::ProcessFolder);
    const HeldFolders::Place place = HeldFolders::folderAt(workingPath(folder), false);
    if (!place.inside) return "it lies outside the folders the host works in";
    if (!place.folder) return "it was refused at the start, or moved away or replaced while the host runs";
    const int refusal = toWrite ? place.folder->writeRefusal() : 0;
    return refusal == 0 ? std::string() : std::string("no file can be made in it: ") + std::strerror(refusal);
}

HeldFolders::Place dtpWorkingFiles::placeOf(const std::wstring& path, bool make) {
    dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::ProcessFolder);
    holdDocumentsFolder();
    return HeldFolders::placeOf(workingPath(path), make);
}

int dtpWorkingFiles::open(const std::wstring& path, HeldFolder::Access access, std::uint64_t* size, mode_t mode) {
    const HeldFolders::Place place = placeOf(path, access != HeldFolder::Access::Read);
    return place.folder ? place.folder->openFile(place.name, access, size, mode) : -1;
}

bool dtpWorkingFiles::write(const std::wstring& path, const void* bytes, std::size_t count, mode_t mode) {
    const HeldFolders::Place place = placeOf(path, true);
    return place.folder && place.folder->replaceFile(place.name, bytes, count, mode);
}

bool dtpWorkingFiles::place(const std::wstring& path, const void* bytes, std::size_t count, mode_t mode) {
    const HeldFolders::Place place = placeOf(path, true);
    return place.folder && place.folder->placeFile(place.name, bytes, count, mode);
}

bool dtpWorkingFiles::read(const std::wstring& path, std::string& content) {
    return HeldFolder::readAll(open(path, HeldFolder::Access::Read), content);
}

int dtpWorkingFiles::openNamed(const std::wstring& path) {
    const HeldFolders::Place place = placeOf(path, false);
    if (place.inside) return place.folder ? place.folder->openFile(place.name, HeldFolder::Access::Read) : -1;
    return ::open(workingPath(path).c_str(), O_RDONLY | O_CLOEXEC);
}

bool dtpWorkingFiles::readNamed(const std::wstring& path, std::string& content) {
    return HeldFolder::readAll(openNamed(path), content);
}

bool dtpWorkingFiles::remove(const std::wstring& path) {
    const HeldFolders::Place place = placeOf(path, false);
    return place.folder && place.folder->removeFile(place.name);
}
