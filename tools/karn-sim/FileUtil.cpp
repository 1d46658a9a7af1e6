#include "tools/karn-sim/FileUtil.h"

#include "tools/karn-sim/CatalogueOwnFiles.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

namespace karnsim {

bool readFileBytes(const std::filesystem::path& path, std::string& bytes, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    // Read a block at a time: the catalogue's pictures are read whenever a server starts, and
    // a character at a time is many times slower.
    bytes.clear();
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
    if (!sizeError && size < bytes.max_size()) bytes.reserve(static_cast<std::size_t>(size));
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0) bytes.append(block, static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        error = "cannot read " + path.string();
        return false;
    }
    return true;
}

bool writeFileIfChanged(const std::filesystem::path& path, const std::string& bytes,
                        const std::filesystem::path& catalogueFolder, std::string& error)
{
    std::string existing;
    std::string ignored;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec) && readFileBytes(path, existing, ignored) && existing == bytes) {
        return true;
    }
    const std::filesystem::path temporaryFolder = temporaryFilesOf(catalogueFolder);
    if (!path.parent_path().empty()) {
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) {
            error = "cannot create " + path.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    if (!makeTemporaryFolder(catalogueFolder, error)) {
        return false;
    }
    std::string pattern = (temporaryFolder / "write-XXXXXX").string();
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0) {
        error = "cannot write in " + temporaryFolder.string() + ": " + std::strerror(errno);
        return false;
    }
    close(descriptor);
    const std::filesystem::path temporary = pattern;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            error = "cannot write " + temporary.string();
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    // mkstemp makes the file readable by its owner alone; the file it replaces was a plain one.
    std::filesystem::permissions(temporary,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read | std::filesystem::perms::others_read,
                                 ec);
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        error = "cannot replace " + path.string() + ": " + ec.message();
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace karnsim
