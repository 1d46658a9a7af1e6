#pragma once

#include "host/core/HostImpl.h"
#include "host/core/IPMStream.h"
#include "host/doc/DocStream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The base of the persistent lists of objects (spreads, master spreads, sections, swatches,
// links): an ordered list of UIDs, each at most once.
template <class Interface>
class UIDVectorImpl : public HostPersistImpl<Interface> {
public:
    using HostPersistImpl<Interface>::HostPersistImpl;

    void ReadWrite(IPMStream* stream, ImplementationID) override { DocStream::XferUIDs(stream, fUIDs); }

protected:
    int32_t Count() const { return static_cast<int32_t>(fUIDs.size()); }
    UID Nth(int32_t index) const {
        return index >= 0 && index < Count() ? fUIDs[static_cast<size_t>(index)] : kInvalidUID;
    }
    int32_t IndexOf(UID uid) const {
        auto found = std::find(fUIDs.begin(), fUIDs.end(), uid);
        return found == fUIDs.end() ? -1 : static_cast<int32_t>(found - fUIDs.begin());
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
            if (forward == fEnters)
                uids.insert(uids.begin() + static_cast<std::ptrdiff_t>(at), fUID);
            else if (at < uids.size() && uids[at] == fUID)
                uids.erase(uids.begin() + static_cast<std::ptrdiff_t>(at));
        }

    private:
        const UID fUID;
        const size_t fIndex;
        const bool fEnters;
    };

    std::vector<UID> fUIDs;
};
