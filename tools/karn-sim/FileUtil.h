#pragma once

// Whole-file reads and atomic whole-file writes with errors as text.

#include <filesystem>
#include <string>

namespace karnsim {

bool readFileBytes(const std::filesystem::path& path, std::string& bytes, std::string& error);

// Writes through a temporary file renamed over the target, creating parent folders; leaves the
// file untouched when it already holds exactly these bytes.
bool writeFileIfChanged(const std::filesystem::path& path, const std::string& bytes, std::string& error);

}  // namespace karnsim
