#pragma once

// The records gathered under one key of a frame's update data, ordered by
// `dtpFrameUpdateData::UpdateData::compare`, so that a record equal to one already there is
// found without going through them all. It indexes the positions of the key's record list,
// which it reads again as records are appended to it; a list it has not seen, or one that grew
// shorter, is indexed afresh. A copy starts empty and indexes the list on its first use.

#include "generic/dtpFrameUpdateData.h"

#include <cstddef>
#include <set>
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
    // Orders positions of the indexed list by their records; a record stands for itself.
    struct ByRecord {
        using is_transparent = void;
        const dtpUpdateRecordSet* owner;
        bool operator()(std::size_t a, std::size_t b) const;
        bool operator()(std::size_t a, const Record& b) const;
        bool operator()(const Record& a, std::size_t b) const;
    };

    void catchUp(const std::vector<Record>& records);

    const std::vector<Record>* fRecords = nullptr;
    std::size_t fIndexed = 0;
    std::set<std::size_t, ByRecord> fPositions{ByRecord{this}};
};
