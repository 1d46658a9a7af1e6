#pragma once

// The prefetch cache of attribute values. A prefetch files a value for every attribute of
// every object, and a whole attribute id is the larger part of a value: so a value keeps its
// id as the number of an id interned by the cache (mostly its key's own) and its texts, assets
// and paragraph style as they are. Its value is given back whole: read fills a holder of the
// caller's; an iterator's ->second is rebuilt on each use and stays until clear(), for the
// callers that look at the cache itself.

#include "generic/dbInterface/dtpAttributeValue.h"
#include "generic/dbInterface/dtpPrefetchCache.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

template <class Key>
class dtpAttributeValueCache {
public:
    // A value as the cache keeps it.
    struct Stored {
        std::uint32_t attrib = 0;
        std::vector<std::wstring> values;
        std::vector<dtpAssetDetail> assetReferences;
        std::wstring paraStyleName;
    };

private:
    using Entries = dtpPrefetchCache<Key, Stored>;
    using EntryIterator = typename Entries::const_iterator;

public:
    using ObjectParts = typename Entries::ObjectParts;

    // Lookups answer like a map's: ->first is the entry's number, ->second the whole value.
    class const_iterator {
    public:
        struct Entry {
            std::uint64_t first;
            const dtpAttributeValue& second;
            const Entry* operator->() const { return this; }
        };

        const_iterator(const dtpAttributeValueCache* cache, EntryIterator at) : fCache(cache), fAt(at) {}
        Entry operator*() const { return Entry{fAt->first, fCache->view(fAt)}; }
        Entry operator->() const { return **this; }
        const_iterator& operator++() {
            ++fAt;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return fAt == other.fAt; }
        bool operator!=(const const_iterator& other) const { return fAt != other.fAt; }

    private:
        friend class dtpAttributeValueCache;
        const dtpAttributeValueCache* fCache;
        EntryIterator fAt;
    };
    using iterator = const_iterator;

    const_iterator begin() const { return const_iterator(this, fEntries.begin()); }
    const_iterator end() const { return const_iterator(this, fEntries.end()); }
    bool empty() const { return fEntries.empty(); }
    std::size_t size() const { return fEntries.size(); }

    const_iterator find(const Key& key) const { return const_iterator(this, fEntries.find(key)); }
    const_iterator find(const ObjectParts& object, const dtpAttribID& attrib) const {
        return const_iterator(this, fEntries.find(object, attrib));
    }
    std::size_t count(const Key& key) const { return fEntries.count(key); }
    std::vector<Key> keysInOrder() const { return fEntries.keysInOrder(); }

    // The value found, into the holder (whose storage is reused).
    void read(const const_iterator& found, dtpAttributeValue& holder) const {
        const Stored& stored = found.fAt->second;
        holder.attribID = fEntries.internedAttrib(stored.attrib);
        holder.values = stored.values;
        holder.assetReferences = stored.assetReferences;
        holder.paraStyleName = stored.paraStyleName;
    }
    dtpAttributeValue value(const const_iterator& found) const {
        dtpAttributeValue whole;
        read(found, whole);
        return whole;
    }

    // Files the value when the key has none (taking its parts when it is an rvalue); true then.
    template <class Value>
    std::pair<const_iterator, bool> try_emplace(const Key& key, Value&& value) {
        auto [at, inserted] = fEntries.try_emplace(key);
        if (inserted) at->second = stored(std::forward<Value>(value));
        return {const_iterator(this, at), inserted};
    }
    // Replaces the value found.
    void assign(const const_iterator& found, const dtpAttributeValue& value) {
        Stored& target = const_cast<Stored&>(found.fAt->second);
        target = stored(value);
        const auto view = fViews.find(&target);
        if (view != fViews.end()) read(found, *view->second);
    }

    void clear() {
        fViews.clear();
        fEntries.clear();
    }

private:
    template <class Value>
    Stored stored(Value&& value) {
        Stored result;
        result.attrib = fEntries.internAttrib(value.attribID);
        if constexpr (std::is_rvalue_reference_v<Value&&> && !std::is_const_v<std::remove_reference_t<Value>>) {
            result.values = std::move(value.values);
            result.assetReferences = std::move(value.assetReferences);
            result.paraStyleName = std::move(value.paraStyleName);
        } else {
            result.values = value.values;
            result.assetReferences = value.assetReferences;
            result.paraStyleName = value.paraStyleName;
        }
        return result;
    }

    const dtpAttributeValue& view(const EntryIterator& at) const {
        std::unique_ptr<dtpAttributeValue>& held = fViews[&at->second];
        if (!held) held = std::make_unique<dtpAttributeValue>();
        read(const_iterator(this, at), *held);
        return *held;
    }

    Entries fEntries;
    // The values rebuilt for iterators, by the entry they show.
    mutable std::unordered_map<const Stored*, std::unique_ptr<dtpAttributeValue>> fViews;
};
