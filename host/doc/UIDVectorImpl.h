#pragma once

#include "host/core/HostImpl.h"
#include "host/core/IPMStream.h"
#include "host/doc/DocStream.h"

#include <algorithm>
#include <cstdint>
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
        this->PreDirty();
        if (index < 0 || index >= Count())
            fUIDs.push_back(uid);
        else
            fUIDs.insert(fUIDs.begin() + index, uid);
    }
    void Remove(UID uid) {
        const int32_t index = IndexOf(uid);
        if (index < 0)
            return;
        this->PreDirty();
        fUIDs.erase(fUIDs.begin() + index);
    }

private:
    std::vector<UID> fUIDs;
};
