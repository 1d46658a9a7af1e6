/*
 * Checks a path segment by segment and refuses a bad one instead of repairing it, so an accepted
 * path comes back unchanged except for an allowed leading slash.
 */
#include "tools/karn-sim/SafePath.h"

namespace karnsim {

bool isSafeName(std::string_view name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 255) {
        return false;
    }
    for (char c : name) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and wrongly count as
        // control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '/' || c == '\\') {
            return false;
        }
    }
    return true;
}

std::optional<std::string> safeRelativePath(std::string_view path, bool allowLeadingSlash)
{
    if (allowLeadingSlash && !path.empty() && path.front() == '/') {
        // Only one slash is removed: "//a" becomes "/a", whose empty first segment is refused.
        path.remove_prefix(1);
    }
    if (path.empty()) {
        return std::nullopt;
    }
    std::string clean;
    while (true) {
        const size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        if (!isSafeName(segment)) {
            return std::nullopt;
        }
        clean.append(segment);
        if (slash == std::string_view::npos) {
            return clean;
        }
        clean.push_back('/');
        // After a trailing slash, as in "a/", an empty segment remains and the next round refuses
        // it.
        path.remove_prefix(slash + 1);
    }
}

}  // namespace karnsim
