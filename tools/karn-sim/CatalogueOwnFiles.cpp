#include "tools/karn-sim/CatalogueOwnFiles.h"

#include "tools/karn-sim/FileUtil.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

namespace karnsim {

namespace fs = std::filesystem;

namespace {

const char* const kIdentityFile = "identity";

}  // namespace

fs::path ownFilesOf(const fs::path& folder) { return folder / ".karn-sim"; }

bool ownFileIsPlain(const fs::path& file, std::string& error)
{
    struct stat status {};
    if (lstat(file.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return true;
        }
        error = "cannot read " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISREG(status.st_mode) && status.st_nlink == 1) {
        return true;
    }
    error = file.string() + " is " +
            (S_ISLNK(status.st_mode)   ? std::string("a symbolic link")
             : S_ISREG(status.st_mode) ? "a file of " + std::to_string(status.st_nlink) + " links (a hard link)"
                                       : std::string("not a plain file")) +
            ": karn-sim's own file is never written through a link; move it away";
    return false;
}

bool ownFilesArePlain(const fs::path& folder, std::string& error)
{
    for (const fs::path& file : {ownFilesOf(folder) / "lock", ownFilesOf(folder) / kIdentityFile,
                                 folder / "writes.sqlite", folder / "writes.sqlite-wal", folder / "writes.sqlite-shm"}) {
        if (!ownFileIsPlain(file, error)) {
            return false;
        }
    }
    return true;
}

namespace {

// Whether anyone but the user belongs to the group: its listed members, and the users whose
// own group it is. Unknown counts as someone.
bool groupHasAnotherMember(gid_t group, uid_t user)
{
    std::string userName;
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
        userName = found->pw_name;
    }
    struct group groupEntry {};
    struct group* groupFound = nullptr;
    if (getgrgid_r(group, &groupEntry, buffer.data(), buffer.size(), &groupFound) != 0 || groupFound == nullptr) {
        return true;
    }
    for (char** member = groupFound->gr_mem; member != nullptr && *member != nullptr; ++member) {
        if (*member != userName) {
            return true;
        }
    }
    // Users whose own group it is need not be listed as members.
    bool another = false;
    setpwent();
    while (struct passwd* other = getpwent()) {
        if (other->pw_gid == group && other->pw_uid != user) {
            another = true;
            break;
        }
    }
    endpwent();
    return another;
}

}  // namespace

bool folderIsTheUsers(const fs::path& folder, std::string& error)
{
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0) {
        error = "cannot read " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    const uid_t user = geteuid();
    std::string why;
    if (status.st_uid != user && status.st_uid != 0) {
        why = "it belongs to another user (uid " + std::to_string(status.st_uid) + ")";
    } else if ((status.st_mode & S_IWOTH) != 0) {
        why = "every user may write in it";
    } else if ((status.st_mode & S_IWGRP) != 0 && groupHasAnotherMember(status.st_gid, user)) {
        why = "its group (gid " + std::to_string(status.st_gid) + ") may write in it";
    }
    if (why.empty()) {
        return true;
    }
    error = folder.string() + ": another user could write where karn-sim keeps its writes: " + why +
            "; make it yours alone (chown, chmod go-w) before starting with --persist";
    return false;
}

bool foldersWritesReachAreTheUsers(const fs::path& folder, std::string& error)
{
    if (!folderIsTheUsers(folder, error)) {
        return false;
    }
    std::error_code ec;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::none, ec);
    for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
        const fs::file_status status = walk->symlink_status(ec);
        if (ec) {
            break;
        }
        const bool folderHere = fs::is_directory(status);
        // A link is judged by where it leads, and only when that is a folder.
        if ((folderHere || (fs::is_symlink(status) && fs::is_directory(walk->path(), ec))) &&
            !folderIsTheUsers(walk->path(), error)) {
            return false;
        }
        ec.clear();
    }
    if (ec) {
        error = "cannot read the folders of " + folder.string() + ": " + ec.message();
        return false;
    }
    return true;
}

fs::path temporaryFilesOf(const fs::path& folder) { return ownFilesOf(folder) / "tmp"; }

namespace {

// karn-sim's own folders are the process's alone, whatever its umask: another user who may
// write in them could put a link where karn-sim writes, or change the identity a start trusts.
// A folder already there is no error.
void makePrivateFolder(const fs::path& folder, std::error_code& ec)
{
    ec.clear();
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        ec = std::error_code(errno, std::generic_category());
    }
}

}  // namespace

bool makeOwnFolder(const fs::path& folder, std::string& error)
{
    const fs::path own = ownFilesOf(folder);
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(own, ec).type();
    if (type == fs::file_type::directory) {
        return true;
    }
    if (type == fs::file_type::not_found) {
        makePrivateFolder(own, ec);  // another write may have made it meanwhile
        if (ec || fs::symlink_status(own, ec).type() != fs::file_type::directory) {
            error = "cannot create " + own.string() + (ec ? ": " + ec.message() : std::string());
            return false;
        }
        return true;
    }
    if (type == fs::file_type::none) {
        error = "cannot read " + own.string() + ": " + ec.message();
        return false;
    }
    error = own.string() + " is " + (type == fs::file_type::symlink ? "a link" : "not a folder") +
            ": karn-sim keeps the folder's lock and identity there, inside the catalogue folder; move it away";
    return false;
}

bool makeTemporaryFolder(const fs::path& folder, std::string& error)
{
    if (!makeOwnFolder(folder, error)) {
        return false;
    }
    const fs::path temporary = temporaryFilesOf(folder);
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(temporary, ec).type();
    if (type == fs::file_type::directory) {
        return true;
    }
    ec.clear();
    if (type != fs::file_type::not_found) {
        fs::remove(temporary, ec);  // a link goes, not what it points at
    }
    if (!ec) {
        makePrivateFolder(temporary, ec);  // another write may have made it meanwhile
    }
    if (ec || fs::symlink_status(temporary, ec).type() != fs::file_type::directory) {
        error = "cannot create " + temporary.string() + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    return true;
}

void clearTemporaryFiles(const fs::path& folder)
{
    std::error_code ec;
    std::string ignored;
    if (!makeTemporaryFolder(folder, ignored)) {
        return;
    }
    const fs::path temporary = temporaryFilesOf(folder);
    for (auto it = fs::directory_iterator(temporary, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
}

std::optional<std::string> folderIdentityOf(const fs::path& folder)
{
    std::string text;
    const fs::path file = ownFilesOf(folder) / kIdentityFile;
    // Read through no link: a link would lend the folder another folder's identity.
    const int descriptor = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1) {
        close(descriptor);
        return std::nullopt;
    }
    char block[256];
    ssize_t read = 0;
    while (text.size() < 4096 && (read = ::read(descriptor, block, sizeof block)) > 0) {
        text.append(block, static_cast<size_t>(read));
    }
    close(descriptor);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

bool setFolderIdentity(const fs::path& folder, const std::string& identity, std::string& error)
{
    return writeFileIfChanged(ownFilesOf(folder) / kIdentityFile, identity + "\n", folder, error);
}

std::string ensureFolderIdentity(const fs::path& folder, std::string& error)
{
    if (std::optional<std::string> known = folderIdentityOf(folder)) {
        return *known;
    }
    unsigned char random[16];
    if (RAND_bytes(random, sizeof random) != 1) {
        error = "cannot make an identity for " + folder.string();
        return {};
    }
    static const char kHex[] = "0123456789abcdef";
    std::string identity;
    for (unsigned char byte : random) {
        identity.push_back(kHex[byte >> 4]);
        identity.push_back(kHex[byte & 0xF]);
    }
    return setFolderIdentity(folder, identity, error) ? identity : std::string();
}

}  // namespace karnsim
