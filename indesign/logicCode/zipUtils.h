#pragma once

// Packs the package folder into one zip archive for upload: the first document file, then
// the other top-level document files and every file directly inside each top-level
// subfolder (a document's links, fonts and the like), each deflated and dated alike. The
// archive lies next to the first document file and is named after it with ".zip" added.
// Every file stays: the caller deletes the document once the archive has safely arrived
// where it goes. The archive is written through the one descriptor it was made with, from its
// making to its last entry: its name is never opened again. Main thread only.

#include "host/core/IDFile.h"

#include <string>

class zipUtils {
public:
    zipUtils() = delete;

    // The archive's path (UTF-8) in zipPath; false, reported, when it was not built. The
    // path of the first document, when given, receives that document's path once the archive
    // holds all of it, and is emptied otherwise.
    static bool zipPackage(std::string& zipPath, std::string* packedDocument = nullptr);
    // Creates the archive holding the first document file of the package folder. A folder
    // without one creates nothing, leaves the path as it was and is no error.
    static bool createZipArchive(std::string& zipPath, std::string* packedDocument = nullptr);
    // Appends the other files; false at the first that cannot be added.
    static bool scanForFilesToAddToArchive(const std::string& zipPath);
    // Appends the file as folder "/" name, or as its name alone for an empty folder; a file
    // that cannot be read gets an empty entry. False when the archive does not open, or the
    // entry or the archive's directory cannot be written whole (a full disk): it is
    // added to only as the archive createZipArchive made last, through its descriptor.
    static bool addFileToZipArchive(const std::string& zipPath, const std::wstring& folder, const IDFile& file);
};
