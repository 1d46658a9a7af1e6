#pragma once

// Paths that come from a catalogue or from a request must stay inside the folder they are
// resolved against: no absolute paths, no "." or ".." segments, no empty segments, no
// backslashes and no control characters.

#include <optional>
#include <string>
#include <string_view>

namespace karnsim {

// "a/b/c" for a safe relative path ("/a/b/c" is accepted for server paths when
// allowLeadingSlash is set); none when the path could leave its folder.
std::optional<std::string> safeRelativePath(std::string_view path, bool allowLeadingSlash = false);

// True for one safe path segment (a file name).
bool isSafeName(std::string_view name);

}  // namespace karnsim
