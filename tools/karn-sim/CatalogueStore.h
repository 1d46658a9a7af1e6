#pragma once

// The live catalogue of a running server: many readers at once, one writer at a time, and
// with persistence on, every change a write made kept in the catalogue folder: committed whole
// to its journal of written records (with what each replaced), then put into the XML and
// content files it changed, then retired from the journal.

#include "tools/karn-sim/CatalogueModel.h"
#include "tools/karn-sim/WrittenRecords.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>

namespace karnsim {

class HeldCatalogue;

class CatalogueStore {
public:
    // `folder` may be null when the catalogue was built in memory; persistence then does nothing.
    CatalogueStore(Catalogue catalogue, std::shared_ptr<const HeldCatalogue> folder, bool persist);
    ~CatalogueStore();

    template <class Reader>
    auto read(Reader&& reader) const
    {
        std::shared_lock lock(fMutex);
        return reader(static_cast<const Catalogue&>(fCatalogue));
    }

    // Runs the change under the write lock, then keeps what it changed when persisting: the
    // changed objects and tasks (those the change noted) in one transaction, synced, then
    // their files. A change that cannot be committed is taken back before anyone reads the
    // catalogue again: it changed nothing, and the failure comes back in `error`.
    bool modify(const std::function<void(Catalogue&)>& change, std::string* error = nullptr);

    bool persists() const { return fPersist && fFolder != nullptr; }

    // Called with the name of each step of keeping a write, before the step ("commit",
    // "file <name>", "retire") and once the write is kept ("kept"); tests stop the process there.
    void onWriteStep(std::function<void(std::string_view)> step) { fStep = std::move(step); }

private:
    bool keep(Catalogue::Changes changes, std::string& error);

    mutable std::shared_mutex fMutex;
    Catalogue fCatalogue;
    std::shared_ptr<const HeldCatalogue> fFolder;
    bool fPersist;
    std::unique_ptr<WrittenRecords> fRecords;  // opened at the first write kept
    std::function<void(std::string_view)> fStep;
};

}  // namespace karnsim
