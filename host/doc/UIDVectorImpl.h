#pragma once

#include "host/core/HostImpl.h"
#include "host/core/IPMStream.h"
#include "host/doc/DocStream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// The base of the persistent lists of objects (spreads, master spreads, sections, swatches,
// links): an ordered list of UIDs, each at most once. Each UID's place is kept beside the list, so
// that finding it does not walk a long document's spreads.
template <class Interface>
class UIDVectorImpl : public HostPersistImpl<Interface> {
public:
    using HostPersistImpl<Interface>::HostPersistImpl;

    void ReadWrite(IPMStream* stream, ImplementationID) override {
        DocStream::XferUIDs(stream, fUIDs);
        if (stream->IsReading()) {
            fPlaces.clear();
            Replace(0);
        }
    }

protected:
    int32_t Count() const { return static_cast<int32_t>(fUIDs.size()); }
    UID Nth(int32_t index) const {
        return index >= 0 && index < Count() ? fUIDs[static_cast<size_t>(index)] : kInvalidUID;
    }
    int32_t IndexOf(UID uid) const {
        auto found = fPlaces.find(uid);
        return found == fPlaces.end() ? -1 : static_cast<int32_t>(found->second);
    }
    const std::vector<UID>& All() const { return fUIDs; }
    void Insert(UID uid, int32_t index) {
        if (!uid.IsValid() || IndexOf(uid) >= 0)
            return;
        const size_t at = index < 0 || index >= Count() ? fUIDs.size() : static_cast<size_t>(index);
        this->MakeChange(std::make_shared<const Move>(uid, at, true));
    }
    void Remove(UID uid) {
        const int32_t index = IndexOf(uid);
        if (index < 0)
            return;
        this->MakeChange(std::make_shared<const Move>(uid, static_cast<size_t>(index), false));
    }

private:
    // An object enters or leaves the list at a place: undo keeps that, not the whole list (nor
    // the object that holds it), which a long document makes large.
    class Move final : public SlotChange {
    public:
        Move(UID uid, size_t index, bool enters) : fUID(uid), fIndex(index), fEnters(enters) {}

        void Apply(HostPersistent& slot, bool forward) const override {
            auto* list = dynamic_cast<UIDVectorImpl*>(&slot);
            if (!list)
                return;
            std::vector<UID>& uids = list->fUIDs;
            const size_t at = std::min(fIndex, uids.size());
            if (forward == fEnters) {
                uids.insert(uids.begin() + static_cast<std::ptrdiff_t>(at), fUID);
            } else if (at < uids.size() && uids[at] == fUID) {
                uids.erase(uids.begin() + static_cast<std::ptrdiff_t>(at));
                auto place = list->fPlaces.find(fUID);
                if (place != list->fPlaces.end() && place->second == at)
                    list->fPlaces.erase(place);
            } else {
                return;
            }
            list->Replace(at);
        }

    private:
        const UID fUID;
        const size_t fIndex;
        const bool fEnters;
    };

    // Places the UIDs from `from` on, which moved; a UID that a read list holds twice keeps its
    // first place, as a search from the start would find it.
    void Replace(size_t from) {
        for (size_t i = fUIDs.size(); i-- > from;) {
            auto [place, added] = fPlaces.try_emplace(fUIDs[i], i);
            if (!added && place->second >= from)
                place->second = i;
        }
    }

    std::vector<UID> fUIDs;
    std::unordered_map<UID, size_t> fPlaces;
};
