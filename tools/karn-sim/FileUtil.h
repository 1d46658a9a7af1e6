#pragma once

// Whole-file reads and atomic, durable whole-file writes with errors as text.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace karnsim {

bool readFileBytes(const std::filesystem::path& path, std::string& bytes, std::string& error);

// Writes through a temporary file renamed over the target, creating parent folders; leaves the
// file untouched when it already holds exactly these bytes. The temporary file lives in the
// catalogue folder's own temporary folder (CatalogueOwnFiles.h), which no other file's name
// can reach; the target must lie in that catalogue folder, on the same file system. The bytes
// are synced before the rename and the target's folder after it: once this answers true, the
// file holds the bytes through a power cut. A replacement keeps the mode (and, where allowed,
// the owner) of the file it replaces; a new file takes the process's umask.
bool writeFileIfChanged(const std::filesystem::path& path, const std::string& bytes,
                        const std::filesystem::path& catalogueFolder, std::string& error);

// Syncs a file of the catalogue folder that already holds what it is to hold, and its folder:
// bytes a process renamed into place before it died, its folder unsynced, are then kept
// through a power cut. A file that is not there (or no plain file) has nothing to sync.
bool syncKeptFile(const std::filesystem::path& path, const std::filesystem::path& catalogueFolder,
                  std::string& error);

// The steps that make a write into a catalogue folder durable, named as they are taken, with
// paths relative to the folder: "sync <file>" (the new bytes synced), "rename <file>", "sync
// folder <folder>" (after the rename, or after a folder was made in it), and the journal's
// "commit" and "retire" (CatalogueStore.h). A watch sees the steps of one folder while it
// lives; it answers whether the step may go on, and a step refused fails as the file system's
// error (an I/O error) would fail it.
class DurableStepWatch {
public:
    DurableStepWatch(std::filesystem::path folder, std::function<bool(std::string_view step)> watch);
    ~DurableStepWatch();
    DurableStepWatch(const DurableStepWatch&) = delete;
    DurableStepWatch& operator=(const DurableStepWatch&) = delete;

private:
    std::filesystem::path fFolder;
};

// Tells the folder's watch, if any, of the step; false when the watch refuses it.
bool durableStep(const std::filesystem::path& catalogueFolder, std::string_view step);

}  // namespace karnsim
