/*
 * Keeps a hash index over a record list owned by the caller, so that appending can skip
 * duplicates. The index holds positions and catches up with the list before each search.
 */
#include "generic/dtpUpdateRecordSet.h"

#include <boost/container_hash/hash.hpp>

dtpUpdateRecordSet& dtpUpdateRecordSet::operator=(const dtpUpdateRecordSet& other) {
    if (&other != this) {
        // The positions belong to the list indexed so far, so assignment drops them instead of
        // taking over the other's.
        fRecords = nullptr;
        fIndexed = 0;
        fPositions.clear();
    }
    return *this;
}

std::size_t dtpUpdateRecordSet::hashOf(const Record& record) {
    // The attribute's identifier is compared character by character, the value and the range
    // as they are; what else tells records apart is left to the comparison.
    std::size_t hash = 0;
    boost::hash_combine(hash, record.fAttribID.id);
    boost::hash_combine(hash, record.fDataValue);
    boost::hash_combine(hash, record.fRangeStart);
    boost::hash_combine(hash, record.fRangeEnd);
    boost::hash_combine(hash, static_cast<int>(record.fType));
    return hash;
}

void dtpUpdateRecordSet::catchUp(const std::vector<Record>& records) {
    // Only the list's address and length are checked, so records already indexed must not be
    // changed or reordered in place.
    if (fRecords != &records || fIndexed > records.size()) {
        fPositions.clear();
        fIndexed = 0;
        fRecords = &records;
    }
    for (; fIndexed < records.size(); ++fIndexed) fPositions.emplace(hashOf(records[fIndexed]), fIndexed);
}

bool dtpUpdateRecordSet::appendIfNew(std::vector<Record>& records, const Record& record) {
    catchUp(records);
    const auto [first, last] = fPositions.equal_range(hashOf(record));
    for (auto position = first; position != last; ++position)
        if (records[position->second].compare(record) == 0) return false;
    records.push_back(record);
    catchUp(records);
    return true;
}
