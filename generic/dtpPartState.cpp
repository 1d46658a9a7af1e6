#include "generic/dtpPartState.h"

#include "generic/dtpPageItemTextHelper.h"

std::vector<unsigned long> trimSpareParts(std::vector<PartState>& parts, std::size_t needed,
                                          dtpPageItemTextHelper& helper, dtpUpdateCounts::UpdateType type) {
    std::vector<unsigned long> reuse;
    for (std::size_t i = 0; i < parts.size() && reuse.size() < needed; ++i) {
        if (!parts[i].fSpare) continue;
        reuse.push_back(static_cast<unsigned long>(i));
        parts[i].fSpare = false;
    }
    for (std::size_t i = parts.size(); i-- > 0;) {
        if (!parts[i].fSpare) continue;
        dtpUpdateCounts::it()->incrementCount(type);
        if (i > 0) {
            helper.deleteText(static_cast<long>(parts[i - 1].fEnd), static_cast<long>(parts[i].fEnd));
            continue;
        }
        // The first part takes the separator after it, so that the part that becomes the first
        // has none before it. The parts deleted between them went with the separators before
        // them, so that separator is the one before the first part that stays. The helper's
        // ranges end before their end index.
        std::int64_t end = parts[0].fEnd;
        for (std::size_t stays = 1; stays < parts.size(); ++stays) {
            if (parts[stays].fSpare) continue;
            end += parts[stays].fStart - parts[stays - 1].fEnd;
            break;
        }
        helper.deleteText(static_cast<long>(parts[0].fStart), static_cast<long>(end));
    }
    return reuse;
}
