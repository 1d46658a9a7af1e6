#pragma once

// The live catalogue of a running server: many readers at once, one writer at a time, and
// with persistence on, every change written back to the catalogue folder.

#include "tools/karn-sim/CatalogueModel.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <string>

namespace karnsim {

class CatalogueStore {
public:
    // `folder` may be empty when the catalogue was built in memory; persistence then does nothing.
    CatalogueStore(Catalogue catalogue, std::filesystem::path folder, bool persist);

    template <class Reader>
    auto read(Reader&& reader) const
    {
        std::shared_lock lock(fMutex);
        return reader(static_cast<const Catalogue&>(fCatalogue));
    }

    // Runs the change under the write lock, then writes the folder when persisting. The change
    // stays in memory even when writing fails; the failure comes back in `error`.
    bool modify(const std::function<void(Catalogue&)>& change, std::string* error = nullptr);

    bool persists() const { return fPersist && !fFolder.empty(); }
    const std::filesystem::path& folder() const { return fFolder; }

private:
    mutable std::shared_mutex fMutex;
    Catalogue fCatalogue;
    std::filesystem::path fFolder;
    bool fPersist;
};

}  // namespace karnsim
