#pragma once

// Whole-file reads and atomic whole-file writes with errors as text.

#include <filesystem>
#include <string>

namespace karnsim {

bool readFileBytes(const std::filesystem::path& path, std::string& bytes, std::string& error);

// Writes through a temporary file renamed over the target, creating parent folders; leaves the
// file untouched when it already holds exactly these bytes. The temporary file lives in the
// catalogue folder's own temporary folder (CatalogueOwnFiles.h), which no other file's name
// can reach; the target must lie in that catalogue folder, on the same file system.
bool writeFileIfChanged(const std::filesystem::path& path, const std::string& bytes,
                        const std::filesystem::path& catalogueFolder, std::string& error);

}  // namespace karnsim
