/*
 * Runs each byte through a small state machine kept in the object: a line is compared while it may
 * still become a header name, masked once a whole name with its colon has been read, and otherwise
 * passed over until a CR or LF starts afresh.
 */
#include "generic/dbInterface/dtpAuthorizationMask.h"

#include <string_view>

namespace {

constexpr std::string_view kHeaders[] = {"authorization:", "proxy-authorization:"};

char lowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

void dtpAuthorizationMask::apply(char* bytes, std::size_t count) {
    if (bytes == nullptr) return;
    for (std::size_t i = 0; i < count; ++i) {
        char& c = bytes[i];
        if (c == '\r' || c == '\n') {
            lineStart.clear();
            matching = true;
            masking = false;
            continue;
        }
        if (masking) {
            if (c != ' ' && c != '\t') c = '#';
            continue;
        }
        if (!matching) continue;
        lineStart += lowerCase(c);
        matching = false;
        for (const std::string_view header : kHeaders) {
            if (lineStart == header) {
                masking = true;
                break;
            }
            // One name that still fits is enough: "p" rules out the first but keeps the second
            // alive.
            if (header.substr(0, lineStart.size()) == lineStart) matching = true;
        }
        if (masking || !matching) lineStart.clear();
    }
}
