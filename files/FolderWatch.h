#pragma once

// The kernel's notices about the held folders, so that whether a folder is still at its place,
// and every folder above it up to the folder held by its path, is known by one system call
// however deep it lies: each held folder is watched for being moved or deleted, and for a
// folder leaving, arriving at or deleted from a name in it. Every notice marks the folders it
// concerns as no longer sure of their place, which is then looked at again (see
// HeldFolder::inPlace). The kernel queues a notice before the move that causes it returns, so a
// move made before a look is always seen by that look. A folder that cannot be watched (no
// notices on this system, too many watches) is never taken as sure of its place.

#include <sys/types.h>

class HeldFolder;

class FolderWatch {
public:
    FolderWatch() = delete;

    // Starts watching the folder (and, through its parent's watch, its name there); false when
    // it cannot be watched, or is a subfolder whose parent is not watched.
    static bool watch(const HeldFolder& folder);
    // Stops watching the folder, which is being let go.
    static void forget(const HeldFolder& folder);
    // Takes every notice that arrived, without waiting: one system call when none did.
    static void read();
};
