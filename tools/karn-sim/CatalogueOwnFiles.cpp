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

bool makeOwnFolder(const fs::path& folder, std::string& error)
{
    const fs::path own = ownFilesOf(folder);
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(own, ec).type();
    if (type == fs::file_type::directory) {
        return true;
    }
    if (type == fs::file_type::not_found) {
        fs::create_directory(own, ec);  // another write may have made it meanwhile
        if (ec || fs::symlink_status(own, ec).type() != fs::file_type::directory) {
            error = "cannot create " + own.string() + (ec ? ": " + ec.message() : std::string());
            return false;
        }
        return true;
    }
    if (type == fs::file_type::none) {
        error = "cannot read " + own.string() + ": " + ec.message();
        return false;
    }
    error = own.string() + " is " + (type == fs::file_type::symlink ? "a link" : "not a folder") +
            ": karn-sim keeps the folder's lock and identity there, inside the catalogue folder; move it away";
    return false;
}

bool makeTemporaryFolder(const fs::path& folder, std::string& error)
{
    if (!makeOwnFolder(folder, error)) {
        return false;
    }
    const fs::path temporary = temporaryFilesOf(folder);
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(temporary, ec).type();
    if (type == fs::file_type::directory) {
        return true;
    }
    ec.clear();
    if (type != fs::file_type::not_found) {
        fs::remove(temporary, ec);  // a link goes, not what it points at
    }
    if (!ec) {
        fs::create_directory(temporary, ec);  // another write may have made it meanwhile
    }
    if (ec || fs::symlink_status(temporary, ec).type() != fs::file_type::directory) {
        error = "cannot create " + temporary.string() + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    return true;
}

void clearTemporaryFiles(const fs::path& folder)
{
    std::error_code ec;
    std::string ignored;
    if (!makeTemporaryFolder(folder, ignored)) {
        return;
    }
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
