/*
 * Judges an open file by its descriptor alone, passing the fstat result to HeldFolder's writer
 * check and wording any objection.
 */
#include "files/TrustedFile.h"

#include "files/HeldFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

std::string TrustedFile::refusal(int descriptor) {
    struct stat status {};
    // A negative descriptor skips fstat, so errno would be stale and EBADF gives the reason
    // instead.
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0)
        return std::string("cannot be looked at: ") + std::strerror(descriptor < 0 ? EBADF : errno);
    const std::string who = HeldFolder::otherWriters(descriptor, status, false);
    if (who.empty()) return {};
    return "can be written by another user: " + who + "; " + kMakeItYours;
}
