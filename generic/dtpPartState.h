#pragma once

// The placed parts of a list tag (the copies of a repeat, the parts of an attribute group)
// while an update matches them to the server's list: where each part lies in the story and
// whether it matched nothing and may be reused or must go.

#include "generic/dtpUpdateCounts.h"

#include <cstdint>
#include <vector>

class dtpPageItemTextHelper;

struct PartState {
    std::int64_t fStart = 0;
    std::int64_t fEnd = 0;
    bool fSpare = false;
};

// Takes the first spare parts, up to needed, for reuse (their indices, ascending, and no
// longer spare) and deletes the other spare parts from the last to the first, each with the
// separator before it; a deleted first part takes the separator before the first part that
// stays. Counts one change of the type per deleted part.
std::vector<unsigned long> trimSpareParts(std::vector<PartState>& parts, std::size_t needed,
                                          dtpPageItemTextHelper& helper, dtpUpdateCounts::UpdateType type);
