#pragma once

template <class T>
class dtpProcessSingleton;

// The swatch UIDs of colour names in one document at a time, for the strokes of table cells,
// which name the same few colours over and over. One instance for the process; a lookup in
// another database, or in a later database at the address of a closed one, empties it first.
// A name missing from the document is reported once and answered with the default swatch.

#include "host/db/UID.h"

#include <cstdint>
#include <map>
#include <string>

class Database;

class SwatchNameCache {
public:
    static SwatchNameCache& it();

    // The swatch of that name in the database; the default swatch for the empty name (not
    // cached) and for a missing name (reported, then cached).
    UID getSwatchUID(const Database* database, const std::wstring& name);

private:
    friend class dtpProcessSingleton<SwatchNameCache>;
    SwatchNameCache() = default;

    // Only compared, never followed: the database may be gone.
    const Database* fDatabase = nullptr;
    std::uint64_t fSerial = 0;
    std::map<std::wstring, UID> fSwatches;
};
