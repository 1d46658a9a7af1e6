/*
 * Finds free document numbers and maps each held id to its holder, with the journal as the lasting
 * copy when there is a folder. The public methods that touch the map take the mutex;
 * firstFreeLocked and journal expect it to be held already. load belongs before the first reserve,
 * since until then ids held by an earlier run look free.
 */
#include "tools/karn-sim/DocumentIdReservations.h"

#include "tools/karn-sim/HeldCatalogue.h"

#include <sys/stat.h>

#include <cerrno>
#include <iostream>

namespace karnsim {

DocumentIdReservations::DocumentIdReservations(std::shared_ptr<const HeldCatalogue> folder) : fFolder(std::move(folder))
{
}

DocumentIdReservations::~DocumentIdReservations() = default;

bool DocumentIdReservations::load(std::string& error)
{
    struct stat status {};
    // A journal that does not exist yet means nothing is held. Any other failure goes on to open
    // it, so the caller gets an error instead of an empty start.
    if (!fFolder || (!fFolder->status(WrittenRecords::kFileName, status) && errno == ENOENT)) {
        return true;
    }
    std::lock_guard lock(fMutex);
    fJournal = WrittenRecords::open(*fFolder, true, error);
    if (!fJournal) {
        return false;
    }
    fHeld = fJournal->held();
    return true;
}

WrittenRecords* DocumentIdReservations::journal(std::string& error)
{
    if (!fJournal && fFolder) {
        fJournal = WrittenRecords::open(*fFolder, true, error);
    }
    return fJournal.get();
}

std::string DocumentIdReservations::firstFreeLocked(const Catalogue& catalogue) const
{
    // With DOC-1, DOC-2 and DOC-4 stored and DOC-3 held, the lowest number moves from 1 to 3 and
    // stays there, as a held id has no object yet; the search goes on to DOC-5.
    for (long long n = fLowestFree;; ++n) {
        std::string id = "DOC-" + std::to_string(n);
        if (catalogue.findObject(id) != nullptr) {
            if (n == fLowestFree) {
                ++fLowestFree;
            }
            continue;
        }
        if (fHeld.find(id) == fHeld.end()) {
            return id;
        }
    }
}

std::optional<std::string> DocumentIdReservations::reserve(const Catalogue& catalogue, const std::string& holder,
                                                           std::string& error)
{
    std::lock_guard lock(fMutex);
    std::string id = firstFreeLocked(catalogue);
    // The journal comes before the map, so a failed write leaves the id free.
    if (fFolder) {
        WrittenRecords* kept = journal(error);
        if (kept == nullptr || !kept->hold(id, holder, error)) {
            return std::nullopt;
        }
    }
    fHeld.emplace(id, holder);
    return id;
}

std::string DocumentIdReservations::firstFree(const Catalogue& catalogue) const
{
    std::lock_guard lock(fMutex);
    return firstFreeLocked(catalogue);
}

std::optional<std::string> DocumentIdReservations::holderOf(const std::string& id) const
{
    std::lock_guard lock(fMutex);
    auto it = fHeld.find(id);
    return it == fHeld.end() ? std::nullopt : std::optional<std::string>(it->second);
}

void DocumentIdReservations::release(const std::string& id)
{
    std::lock_guard lock(fMutex);
    if (fHeld.erase(id) == 0) {
        return;
    }
    std::string error;
    if (WrittenRecords* kept = journal(error); kept == nullptr || !kept->release(id, error)) {
        std::cerr << "karn-sim: " << error << " (the id " << id << " stays held at the next start)\n";
    }
}

}  // namespace karnsim
