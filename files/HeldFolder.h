#pragma once

// A folder held open from the moment it is found, with its identity. Every file is opened by
// its one name in the held folder, never through a link and never blocking, and must be a
// plain file with no other name: a link, a hard link, a named pipe or a folder put in a file's
// place is refused, as a file that cannot be opened is, and whatever it leads to is left as it
// is. A folder moved away from its place, or replaced there (by a link or another folder), is
// refused as a whole, and so is every folder below it: a folder opened as a subfolder keeps its
// place only while each folder above it, up to the one opened by its path, keeps its own. The
// descriptors are closed when the last holder lets the folder go.

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class HeldFolder : public std::enable_shared_from_this<HeldFolder> {
public:
    enum class Access {
        Read,    // from its start
        Write,   // emptied once it has passed the checks; made when missing
        WriteAndRead,  // as Write, and read back through the same descriptor
        Append,  // made when missing
        Update,  // read and written where it stands; never made
        Create,  // made new, never one that stands at its name (errno EEXIST then)
    };

    // The folder at the path, every link in the path followed; null when it is not a folder
    // that can be opened.
    static std::shared_ptr<const HeldFolder> open(const std::string& path);
    // The folder at the full path as the process's own user may keep files in it: reached from
    // the root one name at a time, each name opened without following it and what was opened is
    // what is followed or kept, never the name again. A link is followed only when the user or
    // root made it; every folder on the way, and the folder reached, must belong to the user or
    // root and be writable by no other user (see otherWriters). With make, a missing folder is
    // made (0755) inside the folder checked before it. Null when refused or it cannot be opened:
    // why then says so for a refusal, naming the link or folder; it is empty for a system
    // failure, whose reason is in errno. Its subfolders are held to the same rule.
    static std::shared_ptr<const HeldFolder> openOwn(const std::string& path, bool make, std::string& why);
    // Who besides the process's user and root can write in the folder of that status, in words;
    // empty when nobody can. A folder of another owner, one any user may write in, and one whose
    // group may write in it while the group has another member, all fail; a folder above the
    // one kept (above) may be root's sticky folder that any user writes in, such as /tmp. A
    // folder whose access list lets another user, or a group with another member, write fails
    // too. descriptor: the folder of that status (O_PATH will do). A plain file is judged the
    // same way (see TrustedFile), its words saying "write it" where a folder's say "write in it".
    static std::string otherWriters(int descriptor, const struct stat& status, bool above);
    // For tests: called with a link's path once the link is opened, before it is read.
    static std::function<void(const std::string& link)>& linkLooked();

    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    // The folder of that one name in this one, not through a link; made (0755) when missing and
    // make is set. Null when it is refused or cannot be opened.
    std::shared_ptr<const HeldFolder> subfolder(const std::string& name, bool make) const;

    // Whether the folder is still the one at its place, and so is each folder above it up to
    // the one opened by its path: none moved, nor replaced by a link or another folder. One
    // system call (the notices read, see FolderWatch) while nothing moved; after a notice, or
    // where notices cannot be had, one look at each unsure folder's name in its parent (at the
    // path for the top one).
    bool inPlace() const;
    // Whether the process can make a file in the folder now (0 when it can, else the reason's
    // errno): one is made without a name and let go, as the system judges it, whatever the
    // permission bits say to a privileged process.
    int writeRefusal() const;
    // For a folder opened as a subfolder that was deleted (emptied away, by the plug-in or by
    // hand): the folder at its name opened anew through the held parent, made when nothing
    // stands there, so that it still lies inside the parent. Null for a folder that still exists
    // (moved away: whatever stands at its name was put in its place), when anything but a folder
    // stands at its name, or when the parent itself is neither in place nor made anew.
    std::shared_ptr<const HeldFolder> madeAnew() const;

    // The file opened, with its size; -1 when it is refused or cannot be opened. A file made
    // new gets the mode (less the process's mask), never writable by group or others whatever
    // the mode or the mask: the host refuses such a file when it reads it back; an existing one
    // keeps its own. A file that
    // stands at the name is written (Write, Append) only when it is the process's own: one
    // another user put there is refused, unread and unchanged (errno EPERM). A mode without group
    // or other bits asks for a private file: one of the process's own that stands there, opened
    // to be written, loses those bits first.
    int openFile(const std::string& name, Access access, std::uint64_t* size = nullptr, mode_t mode = 0644) const;
    // The bytes as the whole content of the file of that name, written into a new file of a
    // name of its own beside it and renamed over it: the file is never seen half written. The
    // name must be a plain file of one name or missing. False, nothing changed, when refused.
    bool replaceFile(const std::string& name, const void* bytes, std::size_t count, mode_t mode = 0644) const;
    // The bytes as the whole content of a new file of that name, written under a name of its own
    // beside it and put at its name only where nothing stands: never over a file, link or folder,
    // not even one put there while the bytes were written, which is left as it is. False, nothing
    // changed, when refused; errno EEXIST when something stands at the name.
    bool placeFile(const std::string& name, const void* bytes, std::size_t count, mode_t mode = 0644) const;
    // For tests: called with the name once a file's bytes are written beside it, before it is put
    // at its name.
    static std::function<void(const std::string& name)>& placing();
    // Deletes the plain file of that one name, or a link of that name (not what it leads to);
    // false, nothing deleted, for anything else.
    bool removeFile(const std::string& name) const;
    // Gives the plain file of that name the new name in the target folder, where the new name
    // must be a plain file of one name or missing.
    bool renameFile(const std::string& name, const HeldFolder& target, const std::string& newName) const;

    // Everything the opened file holds appended to the string, and the file closed; false when
    // the descriptor is -1, the file cannot be read or holds more than most bytes (nothing is
    // appended then).
    static bool readAll(int descriptor, std::string& content, std::size_t most = SIZE_MAX);
    // All the bytes written to the opened file, a write cut short by a signal taken up again;
    // false when the file takes no more. The descriptor stays open.
    static bool writeAll(int descriptor, const void* bytes, std::size_t count);

    // Whether the name is one name: not empty, ".", "..", nor holding a "/" or a NUL.
    static bool isOneName(const std::string& name);

    // The folder's path, every link followed, as it was when it was opened (ends without "/"
    // unless it is the root).
    const std::string& path() const { return fPath; }
    int descriptor() const { return fDescriptor; }
    // Whether the status is that of this folder.
    bool isFolderOf(const struct stat& status) const;

    // The folder it was opened in (null for one opened by its path), and its name there.
    const HeldFolder* parent() const { return fParent.get(); }
    const std::string& name() const { return fName; }
    // Told by the watch: the folder's place, or a folder's above it, may have changed.
    void placeUnsure() const { fNotices.fetch_add(1); }

private:
    HeldFolder(std::string path, int descriptor, const struct stat& status);
    // The shared folder watched from now on.
    static std::shared_ptr<const HeldFolder> watched(std::shared_ptr<HeldFolder> folder);
    // inPlace without reading the notices again.
    bool placeHolds() const;
    // Whether the name is free, or a plain file of one name that may be replaced.
    bool mayReplace(const std::string& name) const;
    // The bytes written whole into a new file of a name of its own beside the name (of the mode);
    // that name, or empty when none could be written (nothing left then).
    std::string writtenBeside(const std::string& name, const void* bytes, std::size_t count, mode_t mode) const;

    std::string fPath;
    std::shared_ptr<const HeldFolder> fParent;  // for a subfolder
    std::string fName;
    int fDescriptor;
    dev_t fDevice;
    ino_t fInode;
    bool fWatched = false;
    // Opened by openOwn: every subfolder must pass the same check.
    bool fOwn = false;
    // Notices taken about the folder, and their count when its place was last looked at and held.
    mutable std::atomic<std::uint64_t> fNotices{1};
    mutable std::atomic<std::uint64_t> fConfirmed{0};
};
