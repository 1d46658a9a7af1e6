#pragma once

// The folder a log target writes into, held open from the moment it is found to lie inside
// the logs folder. A line opens its file by name in this folder and never through a link, so
// a link put in place of the file, or of a folder on the file's path, while the host runs
// takes no line out of the logs folder: the held folder is the one that was checked, and it is
// used only while it is still the one at its place (a folder moved away, or replaced by a link,
// is looked for again). The file itself is still opened and closed for every line, so that the
// log's copies in both plug-ins, and the cycling of either, see the same file.

#include "files/HeldFolder.h"

#include <cstdint>
#include <memory>
#include <string>

class dtpLogTargetFolder {
public:
    // The folder, its links followed, held when it is the logs folder or lies below it. A folder
    // that lies anywhere else gives one that opens no file, so that the answer can be kept; null
    // when the folder cannot be opened (it may be made later).
    static std::shared_ptr<const dtpLogTargetFolder> open(const std::string& folder);

    // The file of that name in the folder, opened for appending and made when missing, with its
    // size; -1 when it is a link, not a plain file, or a file that also has a name elsewhere (a
    // hard link), any of which would take the line out of the folder, or when the folder lies
    // outside the logs folder. The file is the user's alone: made 0600, and one of theirs kept
    // from before that others may read is made so before a line goes into it.
    int openFile(const std::string& name, std::uint64_t& size) const;
    // Deletes the name from the folder (a link, not what it leads to; never a hard link).
    void remove(const std::string& name) const;
    // Gives the name in this folder the new name in the target folder (a link moves as a link); a
    // plain file of the user's that others may read is made theirs alone first.
    void rename(const std::string& name, const dtpLogTargetFolder& target, const std::string& newName) const;

    // The folder's path as it was asked for.
    const std::string& path() const { return fPath; }
    // Whether the folder held is still the one at its place: one look at its path. A folder
    // moved away, or a link or another folder put in its place, is not.
    bool inPlace() const;

    dtpLogTargetFolder(std::string path, std::shared_ptr<const HeldFolder> held, bool inside);

private:
    std::string fPath;
    std::shared_ptr<const HeldFolder> fHeld;
    bool fInside;  // false: the folder lies outside the logs folder
};
