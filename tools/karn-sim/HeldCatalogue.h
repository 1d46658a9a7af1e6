#pragma once

// The catalogue folder as karn-sim holds it from its start: opened once through the project's
// opener (files/HeldFolder.h), then every file read and written by its one name in a folder
// held open, never by a path again. A folder swapped for a link, or moved away, while serving
// leads nowhere: what the start checked is what every write uses.
//
// Opened to keep writes (--persist), the folder must pass the host's own rule for its folders
// (owner, mode bits, access lists, every folder above it up to the root) and so must every
// folder below it; a symbolic link anywhere below stops the start, named, as it would lead a
// write or a read out of what was checked, and so does a plain file another user may write
// (the host's rule for files) or one of more than one name. Opened to read alone, the folder is read as its
// keeper laid it out, links followed, and nothing is written.

#include "files/HeldFolder.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace karnsim {

class HeldCatalogue {
public:
    // The folder to keep writes in, and every folder below it, checked and held; null with a
    // message naming the folder or link and why.
    static std::shared_ptr<const HeldCatalogue> openOwn(const std::filesystem::path& folder, std::string& error);
    // The folder to read; null with a message when it is no folder.
    static std::shared_ptr<const HeldCatalogue> open(const std::filesystem::path& folder, std::string& error);

    // Where the folder lay when it was opened, for messages.
    const std::string& path() const { return fTop->path(); }
    std::string pathOf(const std::string& relative) const;
    // Whether writes may be kept in it (opened by openOwn).
    bool keepsWrites() const { return fOwn; }
    // The catalogue folder's identity on its disk.
    dev_t device() const { return fDevice; }
    ino_t inode() const { return fInode; }

    // The held folder at the relative folder path ("" for the catalogue folder itself), each
    // folder opened by its one name in the one above; with make, missing ones are made (0755),
    // their relative paths appended to made, parents first. Null (errno set) when a folder is
    // missing (ENOENT), refused, or no longer at its place (moved away, or a link or another
    // folder put there: ESTALE).
    std::shared_ptr<const HeldFolder> folder(const std::string& relative, bool make,
                                             std::vector<std::string>* made = nullptr) const;

    // The file at the relative path opened to read; -1 with errno when it cannot be. Where
    // writes are kept, a file another user may write is refused (EPERM, why in words).
    int openToRead(const std::string& relative, std::string* why = nullptr) const;
    // The status of what stands at the relative path, a link at its name not followed (nor any
    // link on its way, where writes are kept); false with errno. In a folder read alone, a link
    // is followed when asked.
    bool status(const std::string& relative, struct stat& status, bool followLink = false) const;
    // The names in the folder at the relative folder path, with their types as the folder
    // lists them (DT_REG, DT_DIR, ...; DT_UNKNOWN where the file system does not say).
    std::vector<std::pair<std::string, unsigned char>> entries(const std::string& relative) const;

    // The relative path split into its folder ("" at the top) and its one name.
    static std::pair<std::string, std::string> split(const std::string& relative);

private:
    HeldCatalogue(std::shared_ptr<const HeldFolder> top, bool own);
    // The folders below, held by the start's walk; a message naming the first refused.
    bool holdEveryFolderBelow(std::string& error);

    std::shared_ptr<const HeldFolder> fTop;
    bool fOwn;
    dev_t fDevice = 0;
    ino_t fInode = 0;
    mutable std::mutex fMutex;
    mutable std::map<std::string, std::shared_ptr<const HeldFolder>> fBelow;
};

using CatalogueFolder = std::shared_ptr<const HeldCatalogue>;

}  // namespace karnsim
