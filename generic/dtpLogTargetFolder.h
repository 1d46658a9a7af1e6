#pragma once

// The folder a log target writes into, held open from the moment it is found to lie inside
// the logs folder. A line opens its file by name in this folder and never through a link, so
// a link put in place of the file, or of a folder on the file's path, while the host runs
// takes no line out of the logs folder: the held folder is the one that was checked, whatever
// its path leads to by the time the file is opened. The file itself is still opened and
// closed for every line, so that the log's copies in both plug-ins, and the cycling of
// either, see the same file.

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>

class dtpLogTargetFolder {
public:
    // The folder, its links followed, held when it is the logs folder or lies below it. A folder
    // that lies anywhere else gives one that opens no file, so that the answer can be kept; null
    // when the folder cannot be opened (it may be made later).
    static std::shared_ptr<const dtpLogTargetFolder> open(const std::string& folder);

    ~dtpLogTargetFolder();
    dtpLogTargetFolder(const dtpLogTargetFolder&) = delete;
    dtpLogTargetFolder& operator=(const dtpLogTargetFolder&) = delete;

    // The file of that name in the folder, opened for appending and made when missing, with its
    // size; -1 when it is a link, not a plain file, or a file that also has a name elsewhere (a
    // hard link), any of which would take the line out of the folder, or when the folder lies
    // outside the logs folder.
    int openFile(const std::string& name, std::uint64_t& size) const;
    // Deletes the name from the folder (a link, not what it leads to).
    void remove(const std::string& name) const;
    // Gives the name in this folder the new name in the target folder (a link moves as a link).
    void rename(const std::string& name, const dtpLogTargetFolder& target, const std::string& newName) const;

    // The folder's path as it was asked for.
    const std::string& path() const { return fPath; }
    // Whether the status is that of the folder held (or found outside): a folder moved away and
    // made again, or a link put in its place, is not.
    bool isFolderOf(const struct stat& status) const;

private:
    dtpLogTargetFolder(std::string path, int descriptor, const struct stat& status);

    std::string fPath;
    int fDescriptor;  // -1: the folder lies outside the logs folder
    dev_t fDevice;
    ino_t fInode;
};
