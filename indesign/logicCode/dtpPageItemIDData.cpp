// The host half of the page-item identity: an owned copy of the item's host reference.

#include "generic/dtpPageItemIDData.h"

#include "generic/dtpNumberText.h"
#include "host/db/Database.h"
#include "host/db/UIDRef.h"

#include <cstdint>
#include <functional>

namespace {

UIDRef* copyOf(const UIDRef* reference) {
    return reference != nullptr ? new UIDRef(*reference) : nullptr;
}

}  // namespace

dtpPageItemIDData::dtpPageItemIDData() : fReference(nullptr) {}

// A null reference is stored as no reference at all, so this identity equals a default-made one.
dtpPageItemIDData::dtpPageItemIDData(const UIDRef& reference)
    : fReference(reference.IsNull() ? nullptr : new UIDRef(reference)) {}

dtpPageItemIDData::dtpPageItemIDData(const dtpPageItemIDData& other) : fReference(copyOf(other.fReference)) {}

dtpPageItemIDData& dtpPageItemIDData::operator=(const dtpPageItemIDData& other) {
    if (this == &other) return *this;
    delete fReference;
    // Cleared before the copy is made: if the allocation throws, the destructor would otherwise
    // delete the old reference a second time.
    fReference = nullptr;
    fReference = copyOf(other.fReference);
    return *this;
}

dtpPageItemIDData& dtpPageItemIDData::operator=(dtpPageItemIDData&& other) noexcept {
    if (this == &other) return *this;
    delete fReference;
    fReference = other.fReference;
    // The source must give up the pointer, or both destructors would delete it; it is left as an
    // empty identity.
    other.fReference = nullptr;
    return *this;
}

dtpPageItemIDData::~dtpPageItemIDData() {
    delete fReference;
}

// Empty identities sort before all others, then the database address decides, then the UID.
// std::less is used because a plain < on unrelated pointers has no guaranteed order. The order
// between documents follows memory addresses, so it must not be stored or expected again in
// another run.
bool dtpPageItemIDData::operator<(const dtpPageItemIDData& other) const {
    if (fReference == nullptr || other.fReference == nullptr) return fReference == nullptr && other.fReference != nullptr;
    const Database* mine = fReference->GetDataBase();
    const Database* theirs = other.fReference->GetDataBase();
    if (mine != theirs) return std::less<const Database*>()(mine, theirs);
    return fReference->GetUID().Get() < other.fReference->GetUID().Get();
}

bool dtpPageItemIDData::operator==(const dtpPageItemIDData& other) const {
    if (fReference == nullptr || other.fReference == nullptr) return fReference == other.fReference;
    return *fReference == *other.fReference;
}

// Writes the UID alone, without its database, as a signed 32-bit number: 4294967295 becomes "-1".
// An empty identity gives empty text.
std::wstring dtpPageItemIDData::toString() const {
    if (fReference == nullptr) return std::wstring();
    return dtpNumberText::write(static_cast<long>(static_cast<int32_t>(fReference->GetUID().Get())));
}

// The missing reference, missing database and invalid UID are ruled out first; then a UID exists
// when the database knows a class for it.
bool dtpPageItemIDData::existsInDatabase() const {
    if (fReference == nullptr || fReference->GetDataBase() == nullptr || !fReference->GetUID().IsValid()) return false;
    return fReference->GetDataBase()->GetClass(fReference->GetUID()) != kInvalidClass;
}
