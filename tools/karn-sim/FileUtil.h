#pragma once

// Whole-file reads and atomic, durable whole-file writes with errors as text.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace karnsim {

class HeldCatalogue;

bool readFileBytes(const std::filesystem::path& path, std::string& bytes, std::string& error);

// The file at the path relative to the held catalogue folder, read through the folders it holds
// (HeldCatalogue.h). False with a message naming it; errno ENOENT when there is no such file.
bool readFileBytes(const HeldCatalogue& folder, const std::string& relative, std::string& bytes, std::string& error);

// Why a folder or file could not be opened when the process holds all the files the system
// lets it open (EMFILE, ENFILE), in plain words.
inline constexpr const char* kTooManyOpenFiles =
    "too many open files (karn-sim holds every folder of the catalogue open and the limit of open files is "
    "reached: raise it with ulimit -n, or keep fewer folders)";

// Writes the file at the path relative to the held catalogue folder through a temporary file
// renamed over it, making its missing folders; leaves the file untouched when it already holds
// exactly these bytes. The temporary file lives in the catalogue folder's own temporary folder
// (CatalogueOwnFiles.h), which no other file's name can reach. Every step goes through the
// held folders: a folder moved away or swapped for a link while serving gets no file (false,
// naming it), and a link at the file's name is neither written through nor over. The bytes are
// synced before the rename and the target's folder after it: once this answers true, the file
// holds the bytes through a power cut. A replacement keeps the mode of the file it
// replaces, never another user's file nor one another user may write (false, nothing changed);
// a new file takes the process's umask.
bool writeFileIfChanged(const HeldCatalogue& folder, const std::string& relative, const std::string& bytes,
                        std::string& error);

// Syncs a file of the catalogue folder that already holds what it is to hold, and its folder:
// bytes a process renamed into place before it died, its folder unsynced, are then kept
// through a power cut. A file that is not there (or no plain file) has nothing to sync.
bool syncKeptFile(const HeldCatalogue& folder, const std::string& relative, std::string& error);

// The steps that make a write into a catalogue folder durable, named as they are taken, with
// paths relative to the folder: "sync <file>" (the new bytes synced), "rename <file>", "sync
// folder <folder>" (after the rename, or after a folder was made in it), and the journal's
// "commit" and "retire" (CatalogueStore.h). A watch sees the steps of one folder (the folder
// at that path when the watch began, wherever it is reached from) while it lives; it answers
// whether the step may go on, and a step refused fails as the file system's error (an I/O
// error) would fail it.
class DurableStepWatch {
public:
    DurableStepWatch(const std::filesystem::path& folder, std::function<bool(std::string_view step)> watch);
    ~DurableStepWatch();
    DurableStepWatch(const DurableStepWatch&) = delete;
    DurableStepWatch& operator=(const DurableStepWatch&) = delete;

private:
    dev_t fDevice = 0;
    ino_t fInode = 0;
};

// Tells the watch of the folder of that identity, if any, of the step; false when the watch
// refuses it.
bool durableStep(dev_t device, ino_t inode, std::string_view step);
bool durableStep(const HeldCatalogue& folder, std::string_view step);

}  // namespace karnsim
