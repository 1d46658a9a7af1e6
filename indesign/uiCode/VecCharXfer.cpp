/*
 * Read and Seek share one position over a borrowed byte vector and stop it at the vector's end; a
 * null vector counts as 0 bytes.
 */
#include "indesign/uiCode/VecCharXfer.h"

#include <algorithm>
#include <cstring>

uint32_t VecCharXfer::Read(void* buffer, uint32_t count) {
    if (!buffer || fPosition >= size())
        return 0;
    const auto moved = static_cast<uint32_t>(std::min<uint64_t>(count, size() - fPosition));
    std::memcpy(buffer, fBytes->data() + fPosition, moved);
    fPosition += moved;
    return moved;
}

uint64_t VecCharXfer::Seek(int64_t offset, int32_t whence) {
    // Worked out signed, so that an offset before the start stops at the start.
    int64_t target;
    switch (whence) {
    case 1: target = offset; break;
    case 2: target = static_cast<int64_t>(fPosition) + offset; break;
    case 4: target = static_cast<int64_t>(size()) + offset; break;
    default: return fPosition;
    }
    // With 10 bytes and position 4, origin 2 and offset -6 give -2, which is stored as 0; origin 4
    // and offset 3 give 13, stored as 10.
    fPosition = static_cast<uint64_t>(std::clamp<int64_t>(target, 0, static_cast<int64_t>(size())));
    return fPosition;
}

int32_t VecCharXfer::GetStreamState() { return fPosition >= size() ? 1 : 0; }
