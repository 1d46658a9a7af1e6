/*
 * Appends the bytes of a local file to a vector, block by block, and counts them on the way. The
 * descriptor comes from dtpWorkingFiles and is wrapped in a C stream, which then owns it.
 */
#include "generic/functionHandling/dtpBlockFileReader.h"

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpWorkingFiles.h"

#include <unistd.h>

#include <cstdio>
#include <sys/stat.h>

dtpBlockFileReader::Outcome dtpBlockFileReader::read(const std::string& path, std::size_t blockSize,
                                                      std::vector<std::uint8_t>& bytes, std::size_t& readSoFar) {
    readSoFar = 0;
    // A file of the working folders only as a plain file of one name there.
    const std::wstring widePath = dtpKARNStringUtils::fromUTF8(path);
    const int descriptor = dtpWorkingFiles::openNamed(widePath);
    if (descriptor < 0) return NotOpened;
    std::FILE* file = ::fdopen(descriptor, "rb");
    // Without a stream nobody else closes the descriptor; once fdopen succeeds, fclose does it.
    if (file == nullptr) {
        ::close(descriptor);
        return NotOpened;
    }
    struct stat info {};
    // Only saves reallocations: the loop goes by what fread delivers, not by this size.
    if (::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode))
        bytes.reserve(bytes.size() + static_cast<std::size_t>(info.st_size));
    std::vector<std::uint8_t> block(blockSize);
    Outcome outcome = Read;
    for (;;) {
        const std::size_t got = std::fread(block.data(), 1, block.size(), file);
        bytes.insert(bytes.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
        readSoFar += got;
        // A short block means end of file or an error. With blocks of 4, a file of 10 bytes gives
        // 4, 4, 2 and one of 8 gives 4, 4, 0. The block size must be above 0.
        if (got == block.size()) continue;
        if (std::ferror(file) != 0) outcome = ReadFailed;
        break;
    }
    std::fclose(file);
    return outcome;
}
