#include "tools/karn-sim/CatalogueOwnFiles.h"

#include "tools/karn-sim/FileUtil.h"

#include <openssl/rand.h>

#include <system_error>

namespace karnsim {

namespace fs = std::filesystem;

namespace {

const char* const kIdentityFile = "identity";

}  // namespace

fs::path ownFilesOf(const fs::path& folder) { return folder / ".karn-sim"; }

fs::path temporaryFilesOf(const fs::path& folder) { return ownFilesOf(folder) / "tmp"; }

void clearTemporaryFiles(const fs::path& folder)
{
    std::error_code ec;
    const fs::path temporary = temporaryFilesOf(folder);
    for (auto it = fs::directory_iterator(temporary, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
}

std::optional<std::string> folderIdentityOf(const fs::path& folder)
{
    std::string text;
    std::string ignored;
    std::error_code ec;
    const fs::path file = ownFilesOf(folder) / kIdentityFile;
    if (!fs::is_regular_file(file, ec) || !readFileBytes(file, text, ignored)) {
        return std::nullopt;
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

bool setFolderIdentity(const fs::path& folder, const std::string& identity, std::string& error)
{
    return writeFileIfChanged(ownFilesOf(folder) / kIdentityFile, identity + "\n", folder, error);
}

std::string ensureFolderIdentity(const fs::path& folder, std::string& error)
{
    if (std::optional<std::string> known = folderIdentityOf(folder)) {
        return *known;
    }
    unsigned char random[16];
    if (RAND_bytes(random, sizeof random) != 1) {
        error = "cannot make an identity for " + folder.string();
        return {};
    }
    static const char kHex[] = "0123456789abcdef";
    std::string identity;
    for (unsigned char byte : random) {
        identity.push_back(kHex[byte >> 4]);
        identity.push_back(kHex[byte & 0xF]);
    }
    return setFolderIdentity(folder, identity, error) ? identity : std::string();
}

}  // namespace karnsim
