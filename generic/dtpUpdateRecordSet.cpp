#include "generic/dtpUpdateRecordSet.h"

dtpUpdateRecordSet& dtpUpdateRecordSet::operator=(const dtpUpdateRecordSet& other) {
    if (&other != this) {
        fRecords = nullptr;
        fIndexed = 0;
        fPositions.clear();
    }
    return *this;
}

bool dtpUpdateRecordSet::ByRecord::operator()(std::size_t a, std::size_t b) const {
    return (*owner->fRecords)[a].compare((*owner->fRecords)[b]) < 0;
}

bool dtpUpdateRecordSet::ByRecord::operator()(std::size_t a, const Record& b) const {
    return (*owner->fRecords)[a].compare(b) < 0;
}

bool dtpUpdateRecordSet::ByRecord::operator()(const Record& a, std::size_t b) const {
    return a.compare((*owner->fRecords)[b]) < 0;
}

void dtpUpdateRecordSet::catchUp(const std::vector<Record>& records) {
    if (fRecords != &records || fIndexed > records.size()) {
        fPositions.clear();
        fIndexed = 0;
        fRecords = &records;
    }
    // Of equal records the first stays indexed; any of them answers the question asked.
    for (; fIndexed < records.size(); ++fIndexed) fPositions.insert(fIndexed);
}

bool dtpUpdateRecordSet::appendIfNew(std::vector<Record>& records, const Record& record) {
    catchUp(records);
    if (fPositions.find(record) != fPositions.end()) return false;
    records.push_back(record);
    catchUp(records);
    return true;
}
