#include "generic/dtpFrameUpdateApplication.h"

#include "generic/dtpUpdateOptions.h"

#include <algorithm>
#include <cstddef>

using Record = dtpFrameUpdateData::UpdateData;

std::vector<Record> dtpFrameUpdateApplication::recordsToApply(const dtpFrameUpdateData& frame) {
    std::vector<Record> records;
    for (const auto& [key, list] : frame.fObjectMap) records.insert(records.end(), list.begin(), list.end());
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.fRangeStart > b.fRangeStart; });
    // Once a record has dropped the records before it that overlap it, none of those left
    // overlaps it, so one walk from the last record to the first leaves no overlap.
    for (std::size_t i = records.size(); i-- > 0;) {
        const std::int64_t start = records[i].fRangeStart;
        const std::int64_t end = records[i].fRangeEnd;
        const auto before = records.begin() + static_cast<std::ptrdiff_t>(i);
        const auto kept = std::remove_if(records.begin(), before, [&](const Record& other) {
            return other.fRangeStart < end && other.fRangeEnd > start;
        });
        i -= static_cast<std::size_t>(before - kept);
        records.erase(kept, before);
    }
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
