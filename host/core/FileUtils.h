#pragma once

#include "host/core/FileTime.h"

#include <ctime>
#include "host/core/IDFile.h"

#include <cstdint>

// The host's file attributes and folder services. A file is locked when its owner may not
// write it; it can be deleted when its folder may be written. Every operation reports
// failure by its result and never throws.
class FileUtils {
public:
    static bool Exists(const IDFile& file);
    static bool IsDirectory(const IDFile& file);
    // Creates the folder and any missing parents; true when the folder exists afterwards.
    static bool CreateFolderIfNeeded(const IDFile& folder);
    static bool GetFileSize(const IDFile& file, uint64_t& size);
    static bool GetModificationTime(const IDFile& file, FileTime& time);
    // Both of a regular file's attributes from one look at the file, for callers that check
    // many files against the size and time they expect.
    static bool GetFileSizeAndModificationTime(const IDFile& file, uint64_t& size, FileTime& time);
    static bool SetModificationTime(const IDFile& file, const FileTime& time);
    // The time as seconds since 1970 in UTC, as the system stamps files.
    static time_t SecondsOf(const FileTime& time);
    static bool IsLocked(const IDFile& file);
    static bool SetLocked(const IDFile& file, bool locked);
    static bool CanDelete(const IDFile& file);
    static bool DeleteFile(const IDFile& file);
};
