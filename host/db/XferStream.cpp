/*
 * Moves bytes between a caller's buffer and an IXferBytes in the direction fixed at construction.
 * Shortfalls go into fState, which callers read after a transfer.
 */
#include "host/db/XferStream.h"

#include "host/db/IXferBytes.h"

#include <algorithm>
#include <cstring>

XferStream::XferStream(IXferBytes* bytes, Direction direction)
    : StandaloneImpl<IPMStream>(IID_IPMSTREAM), fBytes(bytes), fDirection(direction) {}

// fOwned is declared before fBytes, so it already holds the bytes when get() runs.
XferStream::XferStream(std::unique_ptr<IXferBytes> bytes, Direction direction)
    : StandaloneImpl<IPMStream>(IID_IPMSTREAM), fOwned(std::move(bytes)), fBytes(fOwned.get()), fDirection(direction) {}

// Borrowed bytes must still be alive here for the last flush.
XferStream::~XferStream() {
    if (fBytes && IsWriting())
        fBytes->Flush();
}

size_t XferStream::XferBytes(uint8_t* buffer, size_t count) {
    if (!fBytes || !buffer) {
        fState = kStreamStateFailure;
        return 0;
    }
    size_t moved = 0;
    while (moved < count) {
        // The byte source counts in 32 bits, so larger requests go in pieces.
        const auto chunk = static_cast<uint32_t>(std::min<size_t>(count - moved, UINT32_MAX));
        const uint32_t done = IsReading() ? fBytes->Read(buffer + moved, chunk) : fBytes->Write(buffer + moved, chunk);
        moved += done;
        if (done < chunk)
            break;
    }
    if (moved < count) {
        if (IsReading()) {
            std::memset(buffer + moved, 0, count - moved);
            // An earlier failure is kept, not softened to EOF.
            if (fState == kStreamStateGood)
                fState = kStreamStateEOF;
        } else {
            fState = kStreamStateFailure;
        }
    }
    return moved;
}

int64_t XferStream::Seek(int64_t offset, int32_t whence) {
    if (!fBytes)
        return 0;
    // A failure state survives seeking.
    if (fState == kStreamStateEOF)
        fState = kStreamStateGood;
    return static_cast<int64_t>(fBytes->Seek(offset, whence));
}

void XferStream::Flush() {
    if (fBytes)
        fBytes->Flush();
}
