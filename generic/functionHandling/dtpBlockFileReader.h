#pragma once

// Reads a whole local file in blocks of a fixed size, as the XML actions that send files
// to the server or hand them back to a script do.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct dtpBlockFileReader {
    enum Outcome { Read, NotOpened, ReadFailed };

    dtpBlockFileReader() = delete;

    // The file's bytes appended to bytes. NotOpened leaves errno as the open set it;
    // ReadFailed leaves what was read in bytes and its count in readSoFar.
    static Outcome read(const std::string& path, std::size_t blockSize, std::vector<std::uint8_t>& bytes,
                        std::size_t& readSoFar);
};
