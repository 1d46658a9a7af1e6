#include "host/core/WideString.h"

#include "host/core/IPMStream.h"

#include <algorithm>
#include <cstdint>

void WideString::ReadWrite(IPMStream* stream) {
    if (!stream)
        return;
    // The units go through the stream a block at a time, big-endian as a 16-bit transfer
    // writes each: objects are imaged for undo at every change, texts and all.
    constexpr size_t kBlockUnits = size_t(1) << 14;
    uint8_t block[kBlockUnits * 2];
    if (stream->IsWriting()) {
        auto count = static_cast<int32_t>(std::min<size_t>(fText.size(), INT32_MAX));
        stream->XferInt32(count);
        for (size_t at = 0; at < static_cast<size_t>(count);) {
            const size_t units = std::min(kBlockUnits, static_cast<size_t>(count) - at);
            for (size_t i = 0; i < units; ++i) {
                const auto unit = static_cast<uint16_t>(fText[at + i]);
                block[2 * i] = static_cast<uint8_t>(unit >> 8);
                block[2 * i + 1] = static_cast<uint8_t>(unit);
            }
            stream->XferBytes(block, units * 2);
            at += units;
        }
        return;
    }
    uint8_t head[4] = {};
    if (stream->XferBytes(head, 4) != 4) {
        fText.clear();
        return;
    }
    const auto count = static_cast<int32_t>(uint32_t(head[0]) << 24 | uint32_t(head[1]) << 16 | uint32_t(head[2]) << 8 | head[3]);
    std::u16string text;
    // The count is not trusted for the allocation: a damaged count must not exhaust memory.
    text.reserve(static_cast<size_t>(std::clamp<int32_t>(count, 0, 1 << 16)));
    for (size_t left = count > 0 ? static_cast<size_t>(count) : 0; left > 0;) {
        const size_t units = std::min(kBlockUnits, left);
        const size_t got = stream->XferBytes(block, units * 2) / 2;
        for (size_t i = 0; i < got; ++i)
            text.push_back(static_cast<char16_t>(block[2 * i] << 8 | block[2 * i + 1]));
        if (got < units)
            break;
        left -= units;
    }
    fText = std::move(text);
}
