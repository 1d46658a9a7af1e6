#pragma once

// The one way the plug-ins write, read back and delete files under the folders the host works
// in: the process folder with its working folders, and the documents folder. Each folder is held
// open from the moment it is first known (the plug-in's start) and each file is opened by its
// name in it (see HeldFolder): a link, a hard link, a named pipe or a folder put in a file's
// place, a working folder replaced by a link or moved away, are all refused as a file that
// cannot be opened is, and nothing outside the folders is written, emptied, made or deleted.
// A path that lies outside every such folder is refused too. A working folder found moved away
// while the host runs is told once. Main thread only.

#include "files/HeldFolder.h"
#include "files/HeldFolders.h"

#include <cstdint>
#include <string>
#include <vector>

struct dtpWorkingFiles {
    dtpWorkingFiles() = delete;

    // The process folder held (made when missing), and the working folders below it taken as
    // they are at the start: a folder is held; a link the process's own user (or root) made is
    // followed once, one link at a time, and the folder it leads to held in its place; anything
    // else standing at a working folder's name (a link another user made or whose way passes
    // through one, a link that leads to no folder, a file) is refused for the whole session.
    // The process folder, each working folder, each folder a link leads to and every folder
    // above them must belong to the user or root and be writable by no other user (see
    // HeldFolder::openOwn). A link among the emptied folders is followed only to a folder the
    // host marked as its own (kOwnFolderMarker) or to an empty one, which it then marks: a
    // folder of the user's files is never emptied. Each refusal, and each folder the process
    // cannot write in, is told once, naming the folder and why. No working folder's link leads to,
    // into or above another folder the host holds, the user's documents folder among them (judged
    // by its path where it is not there yet), and marking a folder as the host's own is told once
    // in the log; a documents folder that leads into tmp, or to, into or above where a working
    // folder's link leads, is refused when it is first held. A working folder not there yet
    // is made at its first use, through the held process folder, so that a link put there after
    // the start is refused as any link on the way is.
    static void holdAtStart(const std::wstring& processFolder, const std::vector<std::wstring>& workingFolders,
                            const std::vector<std::wstring>& emptiedFolders = {});
    // The file that marks a folder a working folder's link leads to as the host's own; never
    // deleted when the folder is emptied.
    static constexpr const char* kOwnFolderMarker = ".inKARN-own-folder";
    // From now on this plug-in is the one that tells an unusable working folder: both plug-ins
    // hold the same folders, and the user is told once, by the logic plug-in.
    static void tellUnusableFolders();
    // Why the working folder at that path cannot be used now: refused at the start, moved away
    // or replaced while the host runs, or, with toWrite, no file can be made in it. Empty when
    // it can.
    static std::string whyUnusable(const std::wstring& folder, bool toWrite);
    // Holds the folder at that path (made when missing) as a working folder, once: below the
    // held process folder it is reached by its names from there.
    static void holdFolder(const std::wstring& path);
    // Where the file lies among the held folders; the folders between are made with make.
    static HeldFolders::Place placeOf(const std::wstring& path, bool make);

    // The file opened; -1 when refused or it cannot be opened. A file made new is never writable
    // by group or others (see HeldFolder::openFile); 0600 for what holds secrets or settings.
    static int open(const std::wstring& path, HeldFolder::Access access, std::uint64_t* size = nullptr,
                    mode_t mode = 0644);
    // The bytes as the file's whole content, written into a new file beside it (of the mode)
    // and renamed over it, so that it is never seen half written; false when refused.
    static bool write(const std::wstring& path, const void* bytes, std::size_t count, mode_t mode = 0644);
    // The bytes as the content of a new file at the path, put there only where nothing stands:
    // a file that stands there, or comes there while the bytes are written, is left as it is and
    // false is the answer (errno EEXIST), as it is when refused.
    static bool place(const std::wstring& path, const void* bytes, std::size_t count, mode_t mode = 0644);
    // The file's whole content appended to the string; false when refused or unreadable.
    static bool read(const std::wstring& path, std::string& content);
    // A file a script or a user names for reading: under the held folders opened as open() opens
    // it, anywhere else by its path as given. -1 when refused or it cannot be opened.
    static int openNamed(const std::wstring& path);
    // Its whole content appended to the string; false when refused or unreadable.
    static bool readNamed(const std::wstring& path, std::string& content);
    // Deletes the plain file; false when refused.
    static bool remove(const std::wstring& path);
};
