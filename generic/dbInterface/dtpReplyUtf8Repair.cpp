#include "generic/dbInterface/dtpReplyUtf8Repair.h"

#include "generic/dtpKARNStringUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

void dtpReplyUtf8Repair::repair(char* bytes, std::size_t count) {
    // Where the sequence being read starts in this block: 0 when it started in a block before.
    std::size_t start = 0;
    for (std::size_t at = 0; at < count;) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (fNeeded > 0) {
            if (byte >= fLow && byte <= fHigh) {
                --fNeeded;
                fLow = 0x80;
                fHigh = 0xBF;
                ++at;
                continue;
            }
            // Broken: each byte of it here is one bad byte; this one starts afresh.
            std::fill(bytes + start, bytes + at, dtpKARNStringUtils::kIllFormedByte);
            fNeeded = 0;
            continue;
        }
        if (byte < 0x80) {
            // Plain ASCII, the bulk of a reply, is passed over a word at a time.
            ++at;
            std::uint64_t word = 0;
            while (at + sizeof word <= count) {
                std::memcpy(&word, bytes + at, sizeof word);
                if ((word & 0x8080808080808080ULL) != 0) break;
                at += sizeof word;
            }
            continue;
        }
        start = at;
        fLow = 0x80;
        fHigh = 0xBF;
        if (byte >= 0xC2 && byte <= 0xDF) {
            fNeeded = 1;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            fNeeded = 2;
            // No overlong forms, no surrogates.
            if (byte == 0xE0) fLow = 0xA0;
            if (byte == 0xED) fHigh = 0x9F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            fNeeded = 3;
            // No overlong forms, nothing beyond U+10FFFF.
            if (byte == 0xF0) fLow = 0x90;
            if (byte == 0xF4) fHigh = 0x8F;
        } else {
            bytes[at] = dtpKARNStringUtils::kIllFormedByte;
        }
        ++at;
    }
}
