#pragma once

// Everything a running server answers from and changes: the catalogue, the stored files and
// the background processes. SOAP handlers and HTTP endpoints receive it with each request.

#include "tools/karn-sim/CatalogueStore.h"
#include "tools/karn-sim/DocumentIdReservations.h"
#include "tools/karn-sim/FileStore.h"
#include "tools/karn-sim/ProcessRegistry.h"

#include <atomic>

namespace karnsim {

struct ServerState {
    // folder: the catalogue folder as the start holds it; null for a catalogue built in memory.
    ServerState(Catalogue catalogue, const std::shared_ptr<const HeldCatalogue>& folder, bool persist)
        : catalogue(std::move(catalogue), folder, persist),
          files(folder, persist),
          documentIds(persist ? folder : nullptr)
    {
    }

    CatalogueStore catalogue;
    FileStore files;
    ProcessRegistry processes;
    // Ids the checks before document saves handed out, until the saves' writes.
    DocumentIdReservations documentIds;
    // getObjectList answers its requests last first; may be switched while serving.
    std::atomic<bool> reverseObjectLists{false};
};

}  // namespace karnsim
