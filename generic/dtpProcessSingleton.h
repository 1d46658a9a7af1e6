#pragma once

#include "generic/dtpProcessReset.h"

#include <atomic>
#include <memory>
#include <mutex>

// The one instance of T in this process (this plug-in), made on first use. The first time it is
// made it registers with dtpProcessReset, and a reset destroys it: the next use makes it anew,
// as at start. Instances that watch others are made after them (their constructors ask for what
// they watch), so the reset, latest first, destroys watchers before what they watch.
// T befriends this template when its constructor is private.
template <class T>
class dtpProcessSingleton {
public:
    static T& get() {
        Slot& slot = theSlot();
        if (T* made = slot.current.load(std::memory_order_acquire)) return *made;
        std::lock_guard lock(slot.mutex);
        if (!slot.owner) {
            slot.owner.reset(new T());
            slot.current.store(slot.owner.get(), std::memory_order_release);
            if (!slot.registered) {
                slot.registered = true;
                dtpProcessReset::add(&reset);
            }
        }
        return *slot.owner;
    }

    static void reset() {
        Slot& slot = theSlot();
        std::unique_ptr<T> gone;
        {
            std::lock_guard lock(slot.mutex);
            slot.current.store(nullptr, std::memory_order_release);
            gone = std::move(slot.owner);
        }
        // Destroyed outside the lock: its destructor may still ask for other instances.
    }

private:
    struct Slot {
        std::recursive_mutex mutex;
        std::atomic<T*> current{nullptr};
        std::unique_ptr<T> owner;
        bool registered = false;
    };

    static Slot& theSlot() {
        static Slot slot;
        return slot;
    }
};
