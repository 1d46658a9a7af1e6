#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

// Values computed from a database's objects (a story's composition, where spreads lie),
// kept while the database's change count stays where it was when they were made. Each is
// filed under a kind (the address of a constant of its maker) and a number (a UID, or 0).
// The first look at another count forgets everything: conservative, but never wrong.
// Stamped values are kept apart and hold while their own stamp does.
class DerivedCache {
public:
    std::shared_ptr<const void> Find(uint64_t changeCount, const void* kind, uint32_t id) {
        Sync(changeCount);
        auto found = fValues.find({kind, id});
        return found == fValues.end() ? nullptr : found->second;
    }
    void Keep(uint64_t changeCount, const void* kind, uint32_t id, std::shared_ptr<const void> value) {
        Sync(changeCount);
        fValues[{kind, id}] = std::move(value);
    }
    // Values that carry their own stamp and stay through changes elsewhere; one under a
    // key is replaced by the next one kept.
    std::shared_ptr<const void> FindStamped(const void* kind, uint32_t id, uint64_t stamp) const {
        auto found = fStamped.find({kind, id});
        return found == fStamped.end() || found->second.first != stamp ? nullptr : found->second.second;
    }
    void KeepStamped(const void* kind, uint32_t id, uint64_t stamp, std::shared_ptr<const void> value) {
        fStamped[{kind, id}] = {stamp, std::move(value)};
    }

private:
    void Sync(uint64_t changeCount) {
        if (fChangeCount == changeCount)
            return;
        fValues.clear();
        fChangeCount = changeCount;
    }

    using Key = std::pair<const void*, uint32_t>;
    struct KeyHash {
        size_t operator()(const Key& key) const {
            return std::hash<const void*>()(key.first) ^ (std::hash<uint32_t>()(key.second) * 0x9E3779B97F4A7C15ull);
        }
    };

    std::unordered_map<Key, std::shared_ptr<const void>, KeyHash> fValues;
    std::unordered_map<Key, std::pair<uint64_t, std::shared_ptr<const void>>, KeyHash> fStamped;
    uint64_t fChangeCount = 0;
};
