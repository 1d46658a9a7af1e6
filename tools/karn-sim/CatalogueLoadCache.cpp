#include "tools/karn-sim/CatalogueLoadCache.h"

#include <algorithm>
#include <fstream>
#include <list>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace karnsim {

namespace fs = std::filesystem;

namespace {

// A folder larger than this is read every time: keeping its bytes would cost more than reading.
constexpr std::uintmax_t kMaxKeptBytes = std::uintmax_t(16) << 20;
// The folders kept, the last started first.
constexpr std::size_t kMaxKeptFolders = 4;

// Every file under the folder by its path inside it, with its bytes, in the order of their
// paths. False when a file cannot be read, the folder holds a link or is too large to keep.
bool folderBytes(const fs::path& folder, std::vector<std::pair<std::string, std::string>>& files)
{
    std::error_code ec;
    std::uintmax_t total = 0;
    fs::recursive_directory_iterator entries(folder, ec);
    if (ec) {
        return false;
    }
    for (const fs::directory_entry& entry : entries) {
        // What a link leads to may change without a byte of the folder changing.
        if (entry.is_symlink(ec) || ec) {
            return false;
        }
        if (entry.is_directory(ec)) {
            continue;
        }
        if (ec || !entry.is_regular_file(ec)) {
            return false;
        }
        const std::uintmax_t size = entry.file_size(ec);
        total += size;
        if (ec || total > kMaxKeptBytes) {
            return false;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes(static_cast<std::size_t>(size), '\0');
        // One byte past the size stated: a file that grew since is told apart.
        if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size)) || in.peek() != EOF) {
            return false;
        }
        files.emplace_back(entry.path().lexically_relative(folder).generic_string(), std::move(bytes));
    }
    std::sort(files.begin(), files.end());
    return true;
}

struct KeptFolder {
    fs::path folder;
    std::vector<std::pair<std::string, std::string>> files;
    Catalogue catalogue;
};

std::mutex gKeptMutex;
std::list<KeptFolder> gKept;

}  // namespace

CatalogueLoad loadCatalogueKeptOrRead(const fs::path& folder)
{
    std::vector<std::pair<std::string, std::string>> files;
    if (!folderBytes(folder, files)) {
        return loadCatalogue(folder);
    }
    {
        std::lock_guard lock(gKeptMutex);
        for (auto kept = gKept.begin(); kept != gKept.end(); ++kept) {
            if (kept->folder == folder && kept->files == files) {
                gKept.splice(gKept.begin(), gKept, kept);
                return CatalogueLoad{kept->catalogue, {}, {}};
            }
        }
    }
    CatalogueLoad load = loadCatalogue(folder);
    // Only a folder that read whole and consistent is kept; one that changed while it was
    // read is read again next time, as its bytes no longer match.
    std::vector<std::pair<std::string, std::string>> after;
    if (load.ok() && folderBytes(folder, after) && after == files) {
        std::lock_guard lock(gKeptMutex);
        std::erase_if(gKept, [&](const KeptFolder& kept) { return kept.folder == folder; });
        gKept.push_front(KeptFolder{folder, std::move(files), load.catalogue});
        if (gKept.size() > kMaxKeptFolders) {
            gKept.pop_back();
        }
    }
    return load;
}

}  // namespace karnsim
