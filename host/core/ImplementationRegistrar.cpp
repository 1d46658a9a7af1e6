/*
 * Gathers the implementations announced by static initialisers and hands them to an object model
 * in the order they were announced.
 */
#include "host/core/ImplementationRegistrar.h"

#include <string>
#include <vector>

namespace {
struct Pending {
    ImplementationID id;
    std::string name;
    ImplementationFactory factory;
};

std::vector<Pending>& PendingList() {
    // Being local to the function, the list is built on first use, so a static initialiser in
    // another source file can announce before this file's own statics run.
    static std::vector<Pending> list;
    return list;
}
}  // namespace

ImplementationRegistrar::ImplementationRegistrar(ImplementationID id, const char* name, ImplementationFactory factory) {
    PendingList().push_back(Pending{id, name ? name : "", factory});
}

size_t ImplementationRegistrar::RegisterPending(ObjectModel& model) {
    std::vector<Pending> pending;
    // Swapping empties the list first, so entries the model refuses are forgotten as well.
    pending.swap(PendingList());
    size_t accepted = 0;
    for (Pending& entry : pending)
        if (model.RegisterImplementation(entry.id, std::move(entry.name), entry.factory))
            ++accepted;
    return accepted;
}

size_t ImplementationRegistrar::PendingCount() {
    return PendingList().size();
}
