/*
 * Works out names, parents and equality from a path's text, asking the file system only when two
 * normalized paths differ.
 */
#include "host/core/IDFile.h"

#include <filesystem>
#include <sys/stat.h>

namespace {
std::string Normal(const std::string& path) {
    // Purely textual: "a/./b//" becomes "a/b", and "a/../b" becomes "b" even where "a" is a link.
    std::string normal = std::filesystem::path(path).lexically_normal().generic_string();
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}
}  // namespace

std::string IDFile::GetFileName() const {
    std::string normal = Normal(fPath);
    if (normal == "/" || normal == ".")
        return {};
    const size_t slash = normal.rfind('/');
    return slash == std::string::npos ? normal : normal.substr(slash + 1);
}

IDFile IDFile::GetParent() const {
    std::string normal = Normal(fPath);
    const size_t slash = normal.rfind('/');
    if (slash == std::string::npos)
        return IDFile();
    // "/a" gives "/", and "/" is its own parent, so a walk upwards must stop there.
    return IDFile(slash == 0 ? std::string("/") : normal.substr(0, slash));
}

IDFile IDFile::Append(std::string_view name) const {
    std::string path = fPath;
    if (!path.empty() && path.back() != '/')
        path.push_back('/');
    path.append(name);
    return IDFile(std::move(path));
}

bool operator==(const IDFile& a, const IDFile& b) {
    if (a.fPath.empty() || b.fPath.empty())
        return a.fPath.empty() && b.fPath.empty();
    if (Normal(a.fPath) == Normal(b.fPath))
        return true;
    // stat follows links, so a link equals its target; two missing files with different paths are
    // unequal.
    struct stat sa {}, sb {};
    return ::stat(a.fPath.c_str(), &sa) == 0 && ::stat(b.fPath.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}
