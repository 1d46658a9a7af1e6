#pragma once

#include <string>
#include <string_view>

// The host's file reference: a POSIX path in UTF-8. The file need not exist.
class IDFile {
public:
    IDFile() = default;
    explicit IDFile(std::string path) : fPath(std::move(path)) {}

    const std::string& GetPath() const { return fPath; }
    bool IsEmpty() const { return fPath.empty(); }
    // The last part of the path; empty for "/" and for the empty reference.
    std::string GetFileName() const;
    IDFile GetParent() const;
    // The path joined with a name by one "/".
    IDFile Append(std::string_view name) const;

    // The host's file equality: both name the same file, whether by the same path (up to
    // "." parts, doubled and trailing separators) or, for existing files, by the same
    // file system entry.
    friend bool operator==(const IDFile& a, const IDFile& b);

private:
    std::string fPath;
};
