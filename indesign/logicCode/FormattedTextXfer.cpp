/*
 * Appends each written byte to the target string as one character; reading and seeking do nothing
 * and answer zero.
 */
#include "indesign/logicCode/FormattedTextXfer.h"

uint32_t FormattedTextXfer::Read(void*, uint32_t) {
    return 0;
}

uint32_t FormattedTextXfer::Write(const void* buffer, uint32_t count) {
    if (buffer == nullptr) return 0;
    // Unsigned bytes keep 0xE9 at 233; a signed char would widen to a negative value.
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    fTarget.reserve(fTarget.size() + count);
    for (uint32_t i = 0; i < count; ++i) fTarget.push_back(static_cast<wchar_t>(bytes[i]));
    return count;
}

uint64_t FormattedTextXfer::Seek(int64_t, int32_t) {
    return 0;
}
