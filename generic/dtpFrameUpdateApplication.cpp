#include "generic/dtpFrameUpdateApplication.h"

#include "generic/dtpUpdateOptions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

using Record = dtpFrameUpdateData::UpdateData;

std::vector<Record> dtpFrameUpdateApplication::recordsToApply(const dtpFrameUpdateData& frame) {
    // Sorted by a copy of each start beside the record, not through the records: a frame of
    // thousands of records is sorted without reading them again and again from memory.
    struct Gathered {
        std::int64_t start;
        const Record* record;
    };
    std::vector<Gathered> byStart;
    for (const auto& [key, list] : frame.fObjectMap)
        for (const Record& record : list) byStart.push_back(Gathered{record.fRangeStart, &record});
    // Latest start first; records of one start keep the order they were gathered in.
    std::stable_sort(byStart.begin(), byStart.end(),
                     [](const Gathered& a, const Gathered& b) { return a.start > b.start; });

    // From the earliest start on, a record stays unless one kept before it overlaps it; a
    // record dropped drops nothing. Kept records start no later than the one looked at, so one
    // kept before overlaps it exactly when one of those starting before its end reaches past
    // its start: the kept starts rise, and the greatest end of each prefix answers that.
    std::vector<std::int64_t> keptStarts;
    std::vector<std::int64_t> keptReach;
    std::vector<const Record*> kept;
    for (auto gathered = byStart.rbegin(); gathered != byStart.rend(); ++gathered) {
        const Record* record = gathered->record;
        const std::int64_t start = gathered->start;
        const std::int64_t end = record->fRangeEnd;
        const auto before = std::lower_bound(keptStarts.begin(), keptStarts.end(), end);
        const std::size_t count = static_cast<std::size_t>(before - keptStarts.begin());
        if (count > 0 && keptReach[count - 1] > start) continue;
        keptStarts.push_back(start);
        keptReach.push_back(keptReach.empty() ? end : std::max(keptReach.back(), end));
        kept.push_back(record);
    }

    std::vector<Record> records;
    records.reserve(kept.size());
    for (auto record = kept.rbegin(); record != kept.rend(); ++record) records.push_back(**record);
    return records;
}

dtpUpdateOptions dtpFrameUpdateApplication::optionsFor(const Record& record) {
    const bool match = record.fTableStructureMatch;
    bool attributes = match;
    bool assets = match;
    bool tables = false;
    switch (record.fType) {
        case dtpFrameUpdateData::AttributeValueUpdate:
        case dtpFrameUpdateData::ConditionUpdate:
            attributes = true;
            break;
        case dtpFrameUpdateData::AssetSetUpdate:
            assets = true;
            break;
        case dtpFrameUpdateData::TableUpdate:
            tables = !match;
            break;
        default:
            break;
    }
    dtpUpdateOptions options(attributes, assets, tables, record.fRangeStart, record.fRangeEnd);
    options.fTemplateSection = record.fType == dtpFrameUpdateData::TemplateSectionUpdate;
    options.fRepeatArea = record.fType == dtpFrameUpdateData::RepeatAreaUpdate;
    options.fAttributeGroup = record.fType == dtpFrameUpdateData::AttributeGroupUpdate;
    options.fTryTableContent = match;
    return options;
}
