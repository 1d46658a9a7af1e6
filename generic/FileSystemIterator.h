#pragma once

// Iteration over the entries of one folder, one entry per call, in the order the file
// system gives them; subfolders are not entered. Defined by the host half, which names
// files by the host's file reference. A caller loops findFirstFile, then findNextFile
// while the result is true; after false the iteration is closed and may start again.

#include <string>

class IDFile;

class FileSystemIterator {
public:
    // The folder to iterate; the text is not used.
    virtual void setStartingPath(const IDFile& folder, const std::wstring& unused) = 0;
    virtual bool findFirstFile(IDFile& file) = 0;
    virtual bool findNextFile(IDFile& file) = 0;
    virtual bool isDirectory(const IDFile& file) = 0;

protected:
    FileSystemIterator() = default;
    FileSystemIterator(const FileSystemIterator&) = default;
    FileSystemIterator& operator=(const FileSystemIterator&) = default;
    // Iterators are not destroyed through this interface.
    ~FileSystemIterator() = default;
};
