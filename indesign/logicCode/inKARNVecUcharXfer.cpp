#include "indesign/logicCode/inKARNVecUcharXfer.h"

uint32_t inKARNVecUcharXfer::Read(void*, uint32_t) {
    return 0;
}

uint32_t inKARNVecUcharXfer::Write(const void* buffer, uint32_t count) {
    if (count == 0 || fTarget == nullptr || buffer == nullptr) return 0;
    // Exactly the room needed: a JPEG arrives in a few large pieces.
    fTarget->reserve(fTarget->size() + count);
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    fTarget->insert(fTarget->end(), bytes, bytes + count);
    return count;
}

uint64_t inKARNVecUcharXfer::Seek(int64_t, int32_t) {
    return 0;
}
