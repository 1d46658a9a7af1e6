/*
 * Reads and writes a vector through one shared position, which both directions advance. The vector
 * may belong to the caller and change size between calls, so its size is looked up afresh each
 * time.
 */
#include "host/db/MemoryXferBytes.h"

#include "host/core/IPMStream.h"

#include <algorithm>
#include <cstring>

uint32_t MemoryXferBytes::Read(void* buffer, uint32_t count) {
    // A borrowed vector may have shrunk below the position; without this test the unsigned
    // subtraction would wrap to a huge count.
    const uint64_t available = fBytes->size() > fPosition ? fBytes->size() - fPosition : 0;
    const auto moved = static_cast<uint32_t>(std::min<uint64_t>(count, available));
    if (moved > 0)
        std::memcpy(buffer, fBytes->data() + fPosition, moved);
    fPosition += moved;
    return moved;
}

uint32_t MemoryXferBytes::Write(const void* buffer, uint32_t count) {
    if (count == 0)
        return 0;
    const auto* from = static_cast<const uint8_t*>(buffer);
    if (fPosition == fBytes->size()) {
        // Appending, as nearly every writer does: no zeros written first to be overwritten.
        fBytes->insert(fBytes->end(), from, from + count);
        fPosition += count;
        return count;
    }
    // Overwrites in place and grows only for the excess: 4 bytes at position 8 of 10 resize the
    // vector to 12.
    if (fPosition + count > fBytes->size())
        fBytes->resize(fPosition + count);
    std::memcpy(fBytes->data() + fPosition, buffer, count);
    fPosition += count;
    return count;
}

uint64_t MemoryXferBytes::Seek(int64_t offset, int32_t whence) {
    const auto size = static_cast<int64_t>(fBytes->size());
    int64_t target = static_cast<int64_t>(fPosition);
    if (whence == kSeekFromStart)
        target = offset;
    else if (whence == kSeekFromCurrent)
        target += offset;
    else if (whence == kSeekFromEnd)
        target = size + offset;
    // Clamped to 0..size, so seeking past the end cannot leave a gap.
    fPosition = static_cast<uint64_t>(std::clamp<int64_t>(target, 0, size));
    return fPosition;
}

int32_t MemoryXferBytes::GetStreamState() {
    // The end is reported as soon as the position reaches it, before a read falls short; an empty
    // vector starts there.
    return fPosition >= fBytes->size() ? kStreamStateEOF : kStreamStateGood;
}

void MemoryXferBytes::SetEndOfStream() {
    fPosition = fBytes->size();
}
