#pragma once

// The prefetch cache of attribute values. A prefetch files a value for every attribute of
// every object, and a whole attribute id is the larger part of a value: so a value keeps its
// id as the number of an id interned by the cache (mostly its key's own), its paragraph style
// as a number too, and its texts and assets as they are. Its value is given back whole: read fills a holder of the
// caller's; an iterator's ->second is rebuilt on each use and stays until clear(), for the
// callers that look at the cache itself.

#include "generic/dbInterface/dtpAttributeValue.h"
#include "generic/dbInterface/dtpPrefetchCache.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

template <class Key>
class dtpAttributeValueCache {
public:
    // A value as the cache keeps it: most values are one text in the style most values have,
    // so the first text is kept here and the rest, with any assets, apart.
    struct Stored {
        std::uint32_t attrib = 0;
        std::uint32_t paraStyle = 0;
        std::uint32_t valueCount = 0;
        std::wstring firstValue;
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
        holder.paraStyleName = fParaStyles[stored.paraStyle];
        const auto extra = fExtras.find(&stored);
        holder.values.resize(stored.valueCount);
        if (stored.valueCount > 0) holder.values.front() = stored.firstValue;
        if (extra == fExtras.end()) {
            holder.assetReferences.clear();
            return;
        }
        if (stored.valueCount > 1) {
            std::copy(extra->second.moreValues.begin(), extra->second.moreValues.end(), holder.values.begin() + 1);
        }
        holder.assetReferences = extra->second.assetReferences;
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
        if (inserted) fill(at->second, std::forward<Value>(value));
        return {const_iterator(this, at), inserted};
    }
    // Replaces the value found.
    void assign(const const_iterator& found, const dtpAttributeValue& value) {
        Stored& target = const_cast<Stored&>(found.fAt->second);
        fExtras.erase(&target);
        fill(target, value);
        const auto view = fViews.find(&target);
        if (view != fViews.end()) read(found, *view->second);
    }

    void clear() {
        fViews.clear();
        fExtras.clear();
        fEntries.clear();
        fParaStyles.assign(1, std::wstring());
        fParaStyleNumbers.clear();
    }

private:
    // What a value keeps apart from its entry.
    struct Extra {
        std::vector<std::wstring> moreValues;
        std::vector<dtpAssetDetail> assetReferences;
    };

    template <class Value>
    void fill(Stored& target, Value&& value) {
        constexpr bool kTakesParts =
            std::is_rvalue_reference_v<Value&&> && !std::is_const_v<std::remove_reference_t<Value>>;
        target.attrib = fEntries.internAttrib(value.attribID);
        target.paraStyle = paraStyleNumber(value.paraStyleName);
        target.valueCount = static_cast<std::uint32_t>(value.values.size());
        target.firstValue.clear();
        if (!value.values.empty()) {
            if constexpr (kTakesParts) {
                target.firstValue = std::move(value.values.front());
            } else {
                target.firstValue = value.values.front();
            }
        }
        if (value.values.size() <= 1 && value.assetReferences.empty()) return;
        Extra& extra = fExtras[&target];
        if (value.values.size() > 1) {
            if constexpr (kTakesParts) {
                extra.moreValues.assign(std::make_move_iterator(value.values.begin() + 1),
                                        std::make_move_iterator(value.values.end()));
            } else {
                extra.moreValues.assign(value.values.begin() + 1, value.values.end());
            }
        }
        if constexpr (kTakesParts) {
            extra.assetReferences = std::move(value.assetReferences);
        } else {
            extra.assetReferences = value.assetReferences;
        }
    }

    std::uint32_t paraStyleNumber(const std::wstring& name) {
        if (name.empty()) return 0;
        const auto [found, added] =
            fParaStyleNumbers.try_emplace(name, static_cast<std::uint32_t>(fParaStyles.size()));
        if (added) fParaStyles.push_back(name);
        return found->second;
    }

    const dtpAttributeValue& view(const EntryIterator& at) const {
        std::unique_ptr<dtpAttributeValue>& held = fViews[&at->second];
        if (!held) held = std::make_unique<dtpAttributeValue>();
        read(const_iterator(this, at), *held);
        return *held;
    }

    Entries fEntries;
    std::unordered_map<const Stored*, Extra> fExtras;
    // The paragraph styles of the values, each once; number 0 is no style.
    std::vector<std::wstring> fParaStyles = std::vector<std::wstring>(1);
    std::unordered_map<std::wstring, std::uint32_t> fParaStyleNumbers;
    // The values rebuilt for iterators, by the entry they show.
    mutable std::unordered_map<const Stored*, std::unique_ptr<dtpAttributeValue>> fViews;
};
