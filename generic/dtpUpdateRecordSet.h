#pragma once

// The records gathered under one key of a frame's update data, found by a hash of what
// `dtpFrameUpdateData::UpdateData::compare` matches exactly, so that a record equal to one
// already there is found without going through them all, at a cost that does not grow with
// their number. It indexes the positions of the key's record list, which it reads again as
// records are appended to it; a list it has not seen, or one that grew shorter, is indexed
// afresh. A copy starts empty and indexes the list on its first use.

#include "generic/dtpFrameUpdateData.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

class dtpUpdateRecordSet {
public:
    using Record = dtpFrameUpdateData::UpdateData;

    dtpUpdateRecordSet() = default;
    dtpUpdateRecordSet(const dtpUpdateRecordSet&) {}
    dtpUpdateRecordSet& operator=(const dtpUpdateRecordSet&);
    ~dtpUpdateRecordSet() = default;

    // Appends the record to the list unless a record equal to it is there already; true when
    // it was appended.
    bool appendIfNew(std::vector<Record>& records, const Record& record);

private:
    // Equal records (`compare` 0) hash alike: only fields that it compares exactly go in.
    static std::size_t hashOf(const Record& record);

    void catchUp(const std::vector<Record>& records);

    const std::vector<Record>* fRecords = nullptr;
    std::size_t fIndexed = 0;
    // The positions of the indexed list by their records' hash.
    std::unordered_multimap<std::size_t, std::size_t> fPositions;
};
