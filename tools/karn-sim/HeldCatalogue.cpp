#include "tools/karn-sim/HeldCatalogue.h"

#include "files/TrustedFile.h"
#include "tools/karn-sim/FileUtil.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace karnsim {

namespace {

// karn-sim's own files and folder, judged by their own checks (CatalogueOwnFiles.h), which name
// a link there as karn-sim's own file.
bool isOwnFile(const std::string& relative)
{
    return relative == ".karn-sim" || relative.rfind(".karn-sim/", 0) == 0 || relative.rfind("writes.sqlite", 0) == 0;
}

// Why another user could write in the folder of that status, in karn-sim's words, from the
// host's rule's answer (who): the owner and mode bits as a keeper reads them, an access list or
// a group with others as the rule names them.
std::string othersWords(const struct stat& status, const std::string& who)
{
    if (status.st_uid != geteuid() && status.st_uid != 0) {
        return "it belongs to another user (uid " + std::to_string(status.st_uid) + ")";
    }
    if ((status.st_mode & S_IWOTH) != 0) {
        return "every user may write in it";
    }
    if (who.rfind("its group", 0) == 0) {
        return "its group (gid " + std::to_string(status.st_gid) + ") may write in it, and has other members";
    }
    return who;
}

// Who besides the user could write in the folder the descriptor holds, in karn-sim's words;
// empty when nobody could.
std::string othersWordsOf(int descriptor)
{
    struct stat status {};
    if (descriptor < 0 || fstat(descriptor, &status) != 0) {
        return {};
    }
    const std::string who = HeldFolder::otherWriters(descriptor, status, false);
    return who.empty() ? who : othersWords(status, who);
}

// Why a --persist start may not take the plain file of that name in the held folder (shown as
// shown): another user may write it, so karn-sim would read their words as the keeper's and
// write the keeper's answered values into a file they may take away; or it has another name,
// which the first write would break without a word. Empty when it may be taken.
std::string fileRefusal(int folder, const std::string& name, const std::string& shown)
{
    const int descriptor = openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat status {};
    if (descriptor < 0 || fstat(descriptor, &status) != 0) {
        const int reason = errno;
        if (descriptor >= 0) {
            close(descriptor);
        }
        // Gone since it was listed: nothing is left to take.
        return reason == ENOENT ? std::string()
                                : "cannot look at " + shown + ": " +
                                      (reason == EMFILE || reason == ENFILE ? kTooManyOpenFiles : std::strerror(reason));
    }
    std::string refusal;
    if (S_ISREG(status.st_mode)) {
        refusal = TrustedFile::refusal(descriptor);
        if (!refusal.empty()) {
            refusal = shown + " " + refusal + ", before starting with --persist: karn-sim would take what another "
                                              "user writes there as the keeper's and write over it";
        } else if (status.st_nlink > 1) {
            refusal = shown + " has " + std::to_string(status.st_nlink) +
                      " names (a hard link): a write replaces the file, which would part it from its other names "
                      "without a word; keep one name (copy it, or remove the other names), or start without "
                      "--persist";
        }
    }
    close(descriptor);
    return refusal;
}

std::string othersRefusal(const std::string& folder, const std::string& words)
{
    return folder + ": another user could write where karn-sim keeps its writes: " + words +
           "; make it yours alone (chown, chmod go-w, setfacl -b) before starting with --persist";
}

}  // namespace

HeldCatalogue::HeldCatalogue(std::shared_ptr<const HeldFolder> top, bool own) : fTop(std::move(top)), fOwn(own)
{
    struct stat status {};
    if (fstat(fTop->descriptor(), &status) == 0) {
        fDevice = status.st_dev;
        fInode = status.st_ino;
    }
}

std::shared_ptr<const HeldCatalogue> HeldCatalogue::openOwn(const std::filesystem::path& folder, std::string& error)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    std::string why;
    std::shared_ptr<const HeldFolder> top = ec ? nullptr : HeldFolder::openOwn(absolute.string(), false, why);
    if (!top) {
        const int reason = errno;
        if (why.empty()) {
            error = folder.string() + (reason == ENOTDIR || reason == ENOENT ? std::string(": not a folder")
                                                                            : ": " + std::string(std::strerror(reason)));
            return nullptr;
        }
        // The catalogue folder itself told in karn-sim's words; a folder above it, or a link on
        // the way another user made, as the rule tells it.
        const int descriptor = ::open(absolute.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        const std::string own = othersWordsOf(descriptor);
        if (descriptor >= 0) {
            close(descriptor);
        }
        error = own.empty() ? folder.string() + ": " + why +
                                  "; another user could put another folder in the catalogue folder's place: keep it "
                                  "where only the user or root may write on its way from the root (root's sticky "
                                  "folders such as /tmp apart), through links of theirs alone"
                            : othersRefusal(folder.string(), own);
        return nullptr;
    }
    std::shared_ptr<HeldCatalogue> held(new HeldCatalogue(std::move(top), true));
    if (!held->holdEveryFolderBelow(error)) {
        return nullptr;
    }
    return held;
}

std::shared_ptr<const HeldCatalogue> HeldCatalogue::open(const std::filesystem::path& folder, std::string& error)
{
    std::shared_ptr<const HeldFolder> top = HeldFolder::open(folder.string());
    if (!top) {
        error = folder.string() + ": not a folder";
        return nullptr;
    }
    return std::shared_ptr<const HeldCatalogue>(new HeldCatalogue(std::move(top), false));
}

std::string HeldCatalogue::pathOf(const std::string& relative) const
{
    return relative.empty() ? path() : path() + "/" + relative;
}

std::pair<std::string, std::string> HeldCatalogue::split(const std::string& relative)
{
    const size_t slash = relative.rfind('/');
    if (slash == std::string::npos) {
        return {std::string(), relative};
    }
    return {relative.substr(0, slash), relative.substr(slash + 1)};
}

bool HeldCatalogue::holdEveryFolderBelow(std::string& error)
{
    // One walk over the held folders: each folder's names as it lists them, each plain file
    // judged once by its status.
    std::vector<std::pair<std::string, std::shared_ptr<const HeldFolder>>> pending{{std::string(), fTop}};
    while (!pending.empty()) {
        const auto [relative, held] = std::move(pending.back());
        pending.pop_back();
        const int listed = openat(held->descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* names = listed < 0 ? nullptr : fdopendir(listed);
        if (names == nullptr) {
            error = "cannot read the folder " + pathOf(relative) + ": " + std::strerror(errno);
            if (listed >= 0) {
                close(listed);
            }
            return false;
        }
        bool refused = false;
        while (const dirent* entry = readdir(names)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") {
                continue;
            }
            const std::string below = relative.empty() ? name : relative + "/" + name;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat status {};
                if (fstatat(held->descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
                    type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISLNK(status.st_mode) ? DT_LNK : DT_REG;
                }
            }
            if (type == DT_LNK && !isOwnFile(below)) {
                // Where it leads is told, not followed: only a folder another user may write in.
                const int leads = openat(held->descriptor(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
                const std::string others = othersWordsOf(leads);
                if (leads >= 0) {
                    close(leads);
                }
                error = pathOf(below) + " is a symbolic link" +
                        (others.empty() ? std::string() : " to a folder another user could write in (" + others + ")") +
                        ": a --persist start never follows a link inside the catalogue folder, which would lead "
                        "reads and writes out of what the start checked; put the file or folder itself there, or "
                        "start without --persist";
                refused = true;
                break;
            }
            if (type != DT_DIR) {
                error = type == DT_REG ? fileRefusal(held->descriptor(), name, pathOf(below)) : std::string();
                if (!error.empty()) {
                    refused = true;
                    break;
                }
                continue;
            }
            std::shared_ptr<const HeldFolder> folder = held->subfolder(name, false);
            if (!folder) {
                const int reason = errno;
                const int descriptor = openat(held->descriptor(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
                const std::string others = othersWordsOf(descriptor);
                if (descriptor >= 0) {
                    close(descriptor);
                }
                error = others.empty() ? "cannot open the folder " + pathOf(below) + ": " +
                                             (reason == EMFILE || reason == ENFILE ? std::string(kTooManyOpenFiles)
                                                                                   : std::strerror(reason))
                                       : othersRefusal(pathOf(below), others);
                refused = true;
                break;
            }
            fBelow[below] = folder;
            pending.emplace_back(below, std::move(folder));
        }
        closedir(names);
        if (refused) {
            return false;
        }
    }
    return true;
}

std::shared_ptr<const HeldFolder> HeldCatalogue::folder(const std::string& relative, bool make,
                                                         std::vector<std::string>* made) const
{
    std::shared_ptr<const HeldFolder> current = fTop;
    if (relative.empty()) {
        return current;
    }
    std::lock_guard lock(fMutex);
    size_t start = 0;
    while (current && start <= relative.size()) {
        const size_t end = std::min(relative.find('/', start), relative.size());
        const std::string name = relative.substr(start, end - start);
        const std::string prefix = relative.substr(0, end);
        start = end + 1;
        auto kept = fBelow.find(prefix);
        if (kept != fBelow.end()) {
            if (kept->second->inPlace()) {
                current = kept->second;
                continue;
            }
            // Only a folder that was deleted is taken anew at its name; one moved away, or a link
            // or another folder put in its place, leads nowhere.
            std::shared_ptr<const HeldFolder> anew = kept->second->madeAnew();
            if (!anew) {
                // Not missing: what stands at its name, if anything, is not the folder checked.
                errno = ESTALE;
                return nullptr;
            }
            kept->second = anew;
            current = std::move(anew);
            continue;
        }
        struct stat status {};
        const bool missing = fstatat(current->descriptor(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 &&
                             errno == ENOENT;
        std::shared_ptr<const HeldFolder> next = current->subfolder(name, make);
        if (next && missing && made != nullptr) {
            made->push_back(prefix);
        }
        if (next) {
            fBelow[prefix] = next;
        }
        current = std::move(next);
    }
    return current;
}

int HeldCatalogue::openToRead(const std::string& relative, std::string* why) const
{
    if (!fOwn) {
        // Read as the keeper laid the folder out, links followed: nothing is written.
        return openat(fTop->descriptor(), relative.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    const auto [folderPath, name] = split(relative);
    const std::shared_ptr<const HeldFolder> held = folder(folderPath, false);
    if (!held || !HeldFolder::isOneName(name)) {
        return -1;
    }
    const int descriptor = openat(held->descriptor(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY |
                                                                        O_CLOEXEC);
    struct stat status {};
    if (descriptor >= 0 && (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))) {
        close(descriptor);
        errno = EISDIR;
        return -1;
    }
    // A file another user may write, or put in a file's place while serving, is not the keeper's:
    // what it says is never taken as the keeper's, nor written over.
    if (const std::string refusal = descriptor < 0 ? std::string() : TrustedFile::refusal(descriptor);
        !refusal.empty()) {
        close(descriptor);
        if (why != nullptr) {
            *why = refusal;
        }
        errno = EPERM;
        return -1;
    }
    return descriptor;
}

bool HeldCatalogue::status(const std::string& relative, struct stat& status, bool followLink) const
{
    if (!fOwn) {
        return fstatat(fTop->descriptor(), relative.empty() ? "." : relative.c_str(), &status,
                       followLink ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
    }
    const auto [folderPath, name] = split(relative);
    const std::shared_ptr<const HeldFolder> held = folder(folderPath, false);
    if (!held) {
        return false;
    }
    return fstatat(held->descriptor(), name.empty() ? "." : name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0;
}

std::vector<std::pair<std::string, unsigned char>> HeldCatalogue::entries(const std::string& relative) const
{
    std::vector<std::pair<std::string, unsigned char>> found;
    int listed = -1;
    if (!fOwn) {
        listed = openat(fTop->descriptor(), relative.empty() ? "." : relative.c_str(),
                        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else if (const std::shared_ptr<const HeldFolder> held = folder(relative, false)) {
        listed = openat(held->descriptor(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    DIR* names = listed < 0 ? nullptr : fdopendir(listed);
    if (names == nullptr) {
        if (listed >= 0) {
            close(listed);
        }
        return found;
    }
    while (const dirent* entry = readdir(names)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            found.emplace_back(name, entry->d_type);
        }
    }
    closedir(names);
    return found;
}

}  // namespace karnsim
