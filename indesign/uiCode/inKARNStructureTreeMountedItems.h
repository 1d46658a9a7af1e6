#pragma once

// Keeps the structure tree's mounted marking up to date with the front document: while the
// marking is on, each idle pass compares the front document's change count with the one the
// placed items were read at, and reads them again (once per change, never per node) only when
// it moved or another document came to the front.

class inKARNStructureTreeMountedItems {
public:
    // Reads the placed items now when the document changed since the last read, or always
    // when forced; true when they were read.
    static bool refresh(bool force);
    // Installs the idle pass (once) with the host's idle tasks.
    static void install();
    static void uninstall();
};
