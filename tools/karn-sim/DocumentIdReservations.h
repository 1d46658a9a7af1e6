#pragma once

// Ids handed out for documents not stored yet. The check before a document save names the id
// its write will create the document under; until that write, no other save is handed the
// same id, and a write of a new document under an id another holder asked for is refused.
// The wire carries no session: the holder is the user whose credentials asked. Each check is
// handed an id of its own, so two saves of one user at once never share one either. With a
// catalogue folder, the held ids are kept in its journal before the check is answered: a save
// under way when the server restarts still holds its id, which no other save is handed.

#include "tools/karn-sim/CatalogueModel.h"
#include "tools/karn-sim/WrittenRecords.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace karnsim {

class HeldCatalogue;

class DocumentIdReservations {
public:
    DocumentIdReservations() = default;
    // Keeps the held ids in the journal of the folder (none: in memory only).
    explicit DocumentIdReservations(std::shared_ptr<const HeldCatalogue> folder);
    ~DocumentIdReservations();

    // Takes over the ids the journal holds; false with a message when it cannot be read.
    bool load(std::string& error);

    // The first "DOC-<n>" that no object has and no one holds, now held by `holder`; none
    // (and nothing held) with a message when the folder's journal cannot keep it: an id held
    // in memory alone would be handed out again after a restart.
    std::optional<std::string> reserve(const Catalogue& catalogue, const std::string& holder, std::string& error);
    // The first "DOC-<n>" that no object has and no one holds, held by no one.
    std::string firstFree(const Catalogue& catalogue) const;
    // Who holds the id; none when it is free.
    std::optional<std::string> holderOf(const std::string& id) const;
    // The document was stored under the id: it is held no more.
    void release(const std::string& id);

private:
    std::string firstFreeLocked(const Catalogue& catalogue) const;
    WrittenRecords* journal(std::string& error);

    std::shared_ptr<const HeldCatalogue> fFolder;
    std::unique_ptr<WrittenRecords> fJournal;  // opened at the first id held

    mutable std::mutex fMutex;
    std::map<std::string, std::string, std::less<>> fHeld;
    // Numbers below it are taken: documents are never removed, so the search for a free one
    // starts here instead of at 1 each time.
    mutable long long fLowestFree = 1;
};

}  // namespace karnsim
