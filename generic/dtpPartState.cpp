#include "generic/dtpPartState.h"

#include "generic/dtpPageItemTextHelper.h"

std::vector<unsigned long> trimSpareParts(std::vector<PartState>& parts, std::size_t needed,
                                          dtpPageItemTextHelper& helper, dtpUpdateCounts::UpdateType type) {
    std::vector<unsigned long> reuse;
    if (parts.empty()) return reuse;
    for (std::size_t i = 0; i < parts.size() && reuse.size() < needed; ++i) {
        if (!parts[i].fSpare) continue;
        reuse.push_back(static_cast<unsigned long>(i));
        parts[i].fSpare = false;
    }
    for (std::size_t i = parts.size(); i-- > 0;) {
        if (!parts[i].fSpare) continue;
        if (i > 0) {
            helper.deleteText(static_cast<long>(parts[i - 1].fEnd), static_cast<long>(parts[i].fEnd));
        } else if (parts.size() >= 2 && !parts[1].fSpare) {
            // The first part goes with all that separates it from the second: the helper's
            // ranges end before their end index.
            helper.deleteText(static_cast<long>(parts[0].fStart), static_cast<long>(parts[1].fStart));
        } else {
            helper.deleteText(static_cast<long>(parts[0].fStart), static_cast<long>(parts[0].fEnd));
        }
        dtpUpdateCounts::it()->incrementCount(type);
    }
    return reuse;
}
