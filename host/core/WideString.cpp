#include "host/core/WideString.h"

#include "host/core/IPMStream.h"

#include <algorithm>
#include <cstdint>

void WideString::ReadWrite(IPMStream* stream) {
    if (!stream)
        return;
    if (stream->IsWriting()) {
        auto count = static_cast<int32_t>(std::min<size_t>(fText.size(), INT32_MAX));
        stream->XferInt32(count);
        for (int32_t i = 0; i < count; ++i) {
            auto unit = static_cast<int16_t>(fText[i]);
            stream->XferInt16(unit);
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
    for (int32_t i = 0; i < count; ++i) {
        uint8_t unit[2] = {};
        if (stream->XferBytes(unit, 2) != 2)
            break;
        text.push_back(static_cast<char16_t>(unit[0] << 8 | unit[1]));
    }
    fText = std::move(text);
}
