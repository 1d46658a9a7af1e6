#include "tools/karn-sim/DocumentIdReservations.h"

namespace karnsim {

std::string DocumentIdReservations::firstFreeLocked(const Catalogue& catalogue) const
{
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

std::string DocumentIdReservations::reserve(const Catalogue& catalogue, const std::string& holder)
{
    std::lock_guard lock(fMutex);
    std::string id = firstFreeLocked(catalogue);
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
    fHeld.erase(id);
}

}  // namespace karnsim
