#pragma once

// One server per catalogue folder: a lock on a file of karn-sim's own in the folder, held for
// the server's life. The operating system drops it when the process ends, however it ends, so
// a server that was killed never keeps the next one out. Beside the lock, the holder writes
// its process id and address, which a refused start names.

#include <memory>
#include <string>

namespace karnsim {

class HeldCatalogue;

class FolderLock {
public:
    // The folder's lock, or null with a message naming the folder and the server holding it.
    static std::unique_ptr<FolderLock> take(const HeldCatalogue& folder, std::string& error);

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Records the address the holder serves at, for a refused start to name.
    void describe(const std::string& address);

private:
    explicit FolderLock(int descriptor) : fDescriptor(descriptor) {}
    int fDescriptor;
};

}  // namespace karnsim
