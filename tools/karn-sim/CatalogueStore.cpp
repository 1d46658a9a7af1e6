#include "tools/karn-sim/CatalogueStore.h"

#include "tools/karn-sim/CatalogueFolder.h"

namespace karnsim {

CatalogueStore::CatalogueStore(Catalogue catalogue, std::filesystem::path folder, bool persist)
    : fCatalogue(std::move(catalogue)), fFolder(std::move(folder)), fPersist(persist)
{
}

bool CatalogueStore::modify(const std::function<void(Catalogue&)>& change, std::string* error)
{
    std::unique_lock lock(fMutex);
    change(fCatalogue);
    if (!persists()) {
        return true;
    }
    std::string message;
    if (saveCatalogue(fCatalogue, fFolder, message)) {
        return true;
    }
    if (error != nullptr) {
        *error = message;
    }
    return false;
}

}  // namespace karnsim
