#pragma once

// The host-only file operations beside the host half of dtpKARNAssetUtils.

#include <cstdint>
#include <string>
#include <vector>

class IDFile;

struct inKARNAssetUtils {
    inKARNAssetUtils() = delete;

    // The documents folder's file of that name.
    static IDFile getDocumentFile(const std::wstring& fileName);
    // Writes the bytes through a host file stream, whatever the file held, and returns its
    // path; nothing is written or reported when the stream cannot be opened.
    static std::wstring writeData(const IDFile& file, const std::vector<std::uint8_t>& bytes);
};
