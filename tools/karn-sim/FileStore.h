#pragma once

// The files the server holds under server paths ("/1234/result.zip"): what file and document
// uploads stored, which document downloads hand out by background-process id (the path's
// first segment). Every upload is kept under a path of its own, also when the same user
// uploads a document of the same name again before the first one's write: two hosts of one
// user may save documents of one name at once. With persistence on they live in the catalogue
// folder under "files/" and are read back at the next start.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karnsim {

class HeldCatalogue;

class FileStore {
public:
    FileStore() = default;
    // folder: the catalogue folder as the start holds it (null: in memory only).
    FileStore(std::shared_ptr<const HeldCatalogue> folder, bool persist);

    // Reads every file below "<folder>/files", through the folders held; false with a message
    // when one cannot be read.
    bool load(std::string& error);

    // The normalised server path ("/a/b"), or none for a path that could leave the store.
    static std::optional<std::string> normalise(std::string_view path);

    // Stores the bytes; false with a message for an unsafe path or a failed write.
    bool put(std::string_view path, std::string bytes, std::string& error);
    std::optional<std::string> get(std::string_view path) const;

    // The first file (in path order) below "/<processId>/".
    std::optional<std::string> firstOfProcess(std::string_view processId) const;

    // Every stored path, in order.
    std::vector<std::string> paths() const;

    // The largest number that is the first segment of a stored path (0 when there is none).
    long long largestProcessNumber() const;

private:
    mutable std::mutex fMutex;
    std::map<std::string, std::string> fFiles;
    std::shared_ptr<const HeldCatalogue> fFolder;
    bool fPersist = false;
};

}  // namespace karnsim
