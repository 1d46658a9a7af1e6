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
    ServerState(Catalogue catalogue, std::filesystem::path folder, bool persist)
        : catalogue(std::move(catalogue), folder, persist),
          files(folder, persist),
          documentIds(persist ? folder : std::filesystem::path())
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
