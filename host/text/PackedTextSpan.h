#pragma once

#include "host/text/StoryContent.h"

#include <cstdint>
#include <vector>

// A span of a story's content packed into one block of bytes: for spans kept long and read
// seldom, as undo keeps the text each edit replaced, at a fraction of the span's size as
// values. An empty span takes no block.
class PackedTextSpan {
public:
    PackedTextSpan() = default;
    explicit PackedTextSpan(const TextScrap& span);

    TextScrap Unpack() const;
    size_t GetByteCount() const { return fBytes.size(); }

private:
    std::vector<uint8_t> fBytes;
};
