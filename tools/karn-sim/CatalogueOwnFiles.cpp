/*
 * Keeps karn-sim's own files inside a held catalogue folder: it makes the private folder and the
 * temporary one in it, refuses own files that are links or open to other users, clears leftovers,
 * and reads or makes the folder's identity. Entries are reached through the held folder by
 * relative names, and links are refused or removed instead of followed. makeTemporaryFolder builds
 * on makeOwnFolder, and clearTemporaryFiles on both. ensureFolderIdentity reads first and writes
 * only when nothing usable was read.
 */
#include "tools/karn-sim/CatalogueOwnFiles.h"

#include "tools/karn-sim/FileUtil.h"
#include "tools/karn-sim/HeldCatalogue.h"

#include "files/TrustedFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/rand.h>

#include <cerrno>
#include <cstring>

namespace karnsim {

namespace fs = std::filesystem;

namespace {

const char* const kOwnFolder = ".karn-sim";
const char* const kTemporaryFolder = ".karn-sim/tmp";
const char* const kIdentityFile = ".karn-sim/identity";

// karn-sim's own folders are the process's alone, whatever its umask: another user who may
// write in them could put a link where karn-sim writes, or change the identity a start trusts.
// A folder already there is no error.
bool makePrivateFolder(const HeldFolder& parent, const char* name)
{
    // A umask can only take bits from 0700, so group and others never gain any. EEXIST says only
    // that the name is taken, perhaps by a link or a file, so callers open the folder afterwards
    // to find out.
    return mkdirat(parent.descriptor(), name, 0700) == 0 || errno == EEXIST;
}

// Everything below the held folder's entry of that name removed, never through a link.
void removeTree(int parent, const std::string& name)
{
    // Without a flag unlinkat takes files and links themselves but no folder: Linux answers EISDIR
    // for one, POSIX names EPERM. After any other outcome there is nothing to descend into.
    if (unlinkat(parent, name.c_str(), 0) == 0 || (errno != EISDIR && errno != EPERM)) {
        return;
    }
    const int descriptor = openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* names = descriptor < 0 ? nullptr : fdopendir(descriptor);
    // Once fdopendir succeeds the stream owns the descriptor and closedir closes it; only without
    // a stream must it be closed here.
    if (names == nullptr) {
        if (descriptor >= 0) {
            close(descriptor);
        }
        return;
    }
    while (const dirent* entry = readdir(names)) {
        const std::string below = entry->d_name;
        if (below != "." && below != "..") {
            removeTree(dirfd(names), below);
        }
    }
    closedir(names);
    unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

}  // namespace

fs::path ownFilesOf(const fs::path& folder) { return folder / kOwnFolder; }

fs::path temporaryFilesOf(const fs::path& folder) { return folder / kTemporaryFolder; }

bool ownFileIsPlain(const HeldCatalogue& folder, const std::string& relative, std::string& error)
{
    struct stat status {};
    if (!folder.status(relative, status)) {
        if (errno == ENOENT) {
            return true;
        }
        error = "cannot read " + folder.pathOf(relative) + ": " + std::strerror(errno);
        return false;
    }
    // A second hard link is another name for the same content, so a write here would show there as
    // well. The count must be exactly 1.
    if (S_ISREG(status.st_mode) && status.st_nlink == 1) {
        // Made by another user (before karn-sim's first write, in a folder once opened to
        // others), it would be theirs to read every write in and to add records to.
        const auto [parent, name] = HeldCatalogue::split(relative);
        const std::shared_ptr<const HeldFolder> held = folder.folder(parent, false);
        // O_PATH gives a descriptor to examine the file by without opening it for reading or
        // writing, and with O_NOFOLLOW a link swapped in since the status call is not followed.
        const int descriptor = held ? openat(held->descriptor(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1;
        const std::string refusal = TrustedFile::refusal(descriptor);
        if (descriptor >= 0) {
            close(descriptor);
        }
        if (refusal.empty()) {
            return true;
        }
        error = folder.pathOf(relative) + " " + refusal +
                ": karn-sim's own file is never read nor written where another user may; move it away";
        return false;
    }
    error = folder.pathOf(relative) + " is " +
            (S_ISLNK(status.st_mode)   ? std::string("a symbolic link")
             : S_ISREG(status.st_mode) ? "a file of " + std::to_string(status.st_nlink) + " links (a hard link)"
                                       : std::string("not a plain file")) +
            ": karn-sim's own file is never written through a link; move it away";
    return false;
}

bool ownFilesArePlain(const HeldCatalogue& folder, std::string& error)
{
    // SQLite opens the -wal and -shm files itself, by names derived from the database's, so they
    // are checked along with it. The first refusal ends the loop, and error then names that file.
    for (const char* file : {".karn-sim/lock", kIdentityFile, "writes.sqlite", "writes.sqlite-wal",
                             "writes.sqlite-shm"}) {
        if (!ownFileIsPlain(folder, file, error)) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<const HeldFolder> makeOwnFolder(const HeldCatalogue& folder, std::string& error)
{
    const std::shared_ptr<const HeldFolder> top = folder.folder("", false);
    struct stat status {};
    const bool standing = fstatat(top->descriptor(), kOwnFolder, &status, AT_SYMLINK_NOFOLLOW) == 0;
    if (standing && !S_ISDIR(status.st_mode)) {
        error = folder.pathOf(kOwnFolder) + " is " + (S_ISLNK(status.st_mode) ? "a link" : "not a folder") +
                ": karn-sim keeps the folder's lock and identity there, inside the catalogue folder; move it away";
        return nullptr;
    }
    // errno still comes from fstatat: with standing false, the test above makes no call that could
    // change it.
    if (!standing && errno != ENOENT) {
        error = "cannot read " + folder.pathOf(kOwnFolder) + ": " + std::strerror(errno);
        return nullptr;
    }
    // Another write may make it meanwhile: one made is no error.
    if (!standing && !makePrivateFolder(*top, kOwnFolder)) {
        error = "cannot create " + folder.pathOf(kOwnFolder) + ": " + std::strerror(errno);
        return nullptr;
    }
    std::shared_ptr<const HeldFolder> own = folder.folder(kOwnFolder, false);
    if (!own) {
        error = "cannot open " + folder.pathOf(kOwnFolder) + ": " + std::strerror(errno);
    }
    return own;
}

std::shared_ptr<const HeldFolder> makeTemporaryFolder(const HeldCatalogue& folder, std::string& error)
{
    const std::shared_ptr<const HeldFolder> own = makeOwnFolder(folder, error);
    if (!own) {
        return nullptr;
    }
    if (std::shared_ptr<const HeldFolder> temporary = folder.folder(kTemporaryFolder, false)) {
        return temporary;
    }
    struct stat status {};
    // Reached when the folder could not be opened. Only something other than a folder is removed;
    // a real folder that will not open stays, mkdirat then meets EEXIST, and the second opening
    // decides.
    if (fstatat(own->descriptor(), "tmp", &status, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(status.st_mode)) {
        unlinkat(own->descriptor(), "tmp", 0);  // a link goes, not what it points at
    }
    std::shared_ptr<const HeldFolder> temporary =
        makePrivateFolder(*own, "tmp") ? folder.folder(kTemporaryFolder, false) : nullptr;
    if (!temporary) {
        error = "cannot create " + folder.pathOf(kTemporaryFolder) + ": " + std::strerror(errno);
    }
    return temporary;
}

void clearTemporaryFiles(const HeldCatalogue& folder)
{
    std::string ignored;
    const std::shared_ptr<const HeldFolder> temporary = makeTemporaryFolder(folder, ignored);
    if (!temporary) {
        return;
    }
    // Takes every entry listed, whatever its age, so this must not run while a replacement is
    // under way: its temporary file would vanish before the rename.
    for (const auto& [name, type] : folder.entries(kTemporaryFolder)) {
        removeTree(temporary->descriptor(), name);
    }
}

std::optional<std::string> folderIdentityOf(const HeldCatalogue& folder)
{
    // Read through no link: a link would lend the folder another folder's identity.
    struct stat status {};
    if (!folder.status(kIdentityFile, status) || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    const int descriptor = folder.openToRead(kIdentityFile);
    if (descriptor < 0) {
        return std::nullopt;
    }
    // Asked again of the open descriptor, because the name may have come to stand for another file
    // since the first look. The link count is checked only here.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1) {
        close(descriptor);
        return std::nullopt;
    }
    std::string text;
    char block[256];
    ssize_t read = 0;
    // The size is tested before each read, so text stays bounded: 16 full blocks of 256 reach 4096
    // and stop, and after short reads the most is 4095 + 256 = 4351 bytes.
    while (text.size() < 4096 && (read = ::read(descriptor, block, sizeof block)) > 0) {
        text.append(block, static_cast<size_t>(read));
    }
    close(descriptor);
    // Drops the newline that setFolderIdentity adds, so the identity reads back as it was given; a
    // file of blanks and line ends alone counts as none.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

bool setFolderIdentity(const HeldCatalogue& folder, const std::string& identity, std::string& error)
{
    return writeFileIfChanged(folder, kIdentityFile, identity + "\n", error);
}

std::string ensureFolderIdentity(const HeldCatalogue& folder, std::string& error)
{
    if (std::optional<std::string> known = folderIdentityOf(folder)) {
        return *known;
    }
    unsigned char random[16];
    if (RAND_bytes(random, sizeof random) != 1) {
        error = "cannot make an identity for " + folder.path();
        return {};
    }
    static const char kHex[] = "0123456789abcdef";
    std::string identity;
    // High half first: 0xA7 gives "a7", so 16 bytes make 32 digits.
    for (unsigned char byte : random) {
        identity.push_back(kHex[byte >> 4]);
        identity.push_back(kHex[byte & 0xF]);
    }
    return setFolderIdentity(folder, identity, error) ? identity : std::string();
}

}  // namespace karnsim
