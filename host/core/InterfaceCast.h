#pragma once

#include "host/core/IPMUnknown.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

class HostPersistent;

// What dynamic_cast answers from a host object's part to another of its parts (an interface, its
// persistent data, its database), kept per dynamic type. No host class inherits virtually, so
// the distance from a subobject to its T subobject depends only on the object's dynamic type and
// on which subobject of that type is held, both of which the subobject's virtual table pointer
// names; the first cast from each such subobject asks dynamic_cast, every later one adds the
// distance kept. An object under construction or destruction carries the table of the part made
// so far and so is kept apart from the finished ones.
namespace interfacecast {

// The casts from From to To, by virtual table: a small open-addressed table filled once per
// dynamic type and never emptied (the tables of the host and its plug-ins live to the end of
// the process). Lock-free: a slot is claimed before its distance is written and published
// after; readers that meet a slot being filled ask dynamic_cast.
template <class From, class To, size_t Slots>
class Cache {
public:
    static To* Cast(From* from) {
        const uintptr_t table = TableOf(from);
        const size_t start = Hash(table);
        for (size_t probe = 0; probe < kProbes; ++probe) {
            Slot& slot = gSlots[(start + probe) & (Slots - 1)];
            const uintptr_t key = slot.key.load(std::memory_order_acquire);
            if (key == table) return Apply(from, slot.distance.load(std::memory_order_relaxed));
            if (key == kEmpty) return Fill(slot, table, from);
        }
        return dynamic_cast<To*>(from);  // a crowded neighbourhood: not kept
    }

private:
    static_assert(Slots >= 16 && (Slots & (Slots - 1)) == 0, "a power of two");
    static constexpr size_t kProbes = 16;
    static constexpr uintptr_t kEmpty = 0;
    static constexpr uintptr_t kFilling = 1;  // no virtual table lies at address 1
    static constexpr ptrdiff_t kNotThatType = PTRDIFF_MIN;

    struct Slot {
        std::atomic<uintptr_t> key{kEmpty};
        std::atomic<ptrdiff_t> distance{0};
    };

    static uintptr_t TableOf(const From* from) {
        uintptr_t table = 0;
        std::memcpy(&table, static_cast<const void*>(from), sizeof table);
        return table;
    }
    static size_t Hash(uintptr_t table) {
        return static_cast<size_t>(((table >> 3) * 0x9E3779B97F4A7C15ull) >> 40) & (Slots - 1);
    }

    static To* Apply(From* from, ptrdiff_t distance) {
        if (distance == kNotThatType) return nullptr;
        return reinterpret_cast<To*>(reinterpret_cast<char*>(from) + distance);
    }

    static To* Fill(Slot& slot, uintptr_t table, From* from) {
        To* to = dynamic_cast<To*>(from);
        uintptr_t expected = kEmpty;
        if (slot.key.compare_exchange_strong(expected, kFilling, std::memory_order_acq_rel)) {
            slot.distance.store(to == nullptr ? kNotThatType
                                              : reinterpret_cast<const char*>(to) - reinterpret_cast<const char*>(from),
                                std::memory_order_relaxed);
            slot.key.store(table, std::memory_order_release);
        }
        return to;
    }

    static inline Slot gSlots[Slots];
};

// Most parts have a few dynamic types; persistent data has one per persistent implementation.
template <class To>
inline constexpr size_t kSlotsFor = std::is_same_v<To, HostPersistent> ? 1024 : 64;

}  // namespace interfacecast

// dynamic_cast<To*>(from) for the parts of host objects, at the cost of a table look-up after the
// first cast from each dynamic type. From is a polymorphic class that no class inherits virtually.
template <class To, class From>
To* HostCast(From* from) {
    using Source = std::remove_cv_t<From>;
    using Target = std::remove_cv_t<To>;
    if (from == nullptr) return nullptr;
    if constexpr (std::is_base_of_v<Target, Source>) {
        return from;
    } else {
        return interfacecast::Cache<Source, Target, interfacecast::kSlotsFor<Target>>::Cast(const_cast<Source*>(from));
    }
}

// dynamic_cast<T*>(unknown) for an interface T of a host object (see HostCast).
template <class T>
T* InterfaceCast(IPMUnknown* unknown) {
    return HostCast<T>(unknown);
}
