#pragma once

// The host half of the folder iterator, over the operating system's folder reading.

#include "generic/FileSystemIterator.h"
#include "host/core/IDFile.h"

#include <dirent.h>

class MacFileSystemIterator final : public FileSystemIterator {
public:
    MacFileSystemIterator() = default;
    MacFileSystemIterator(const MacFileSystemIterator&) = delete;
    MacFileSystemIterator& operator=(const MacFileSystemIterator&) = delete;
    ~MacFileSystemIterator();

    void setStartingPath(const IDFile& folder, const std::wstring& unused) override;
    // Logs "startIterErr %d" with the system's error when the folder cannot be read.
    bool findFirstFile(IDFile& file) override;
    // The next entry ("." and ".." included); false, with the iteration closed, at the
    // end of the folder or on an error.
    bool findNextFile(IDFile& file) override;
    bool isDirectory(const IDFile& file) override;

private:
    void close();

    IDFile fFolder;
    DIR* fIteration = nullptr;
};
