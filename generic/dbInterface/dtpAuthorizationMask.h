#pragma once

// Keeps credentials out of traced HTTP traffic: the values of "Authorization" and
// "Proxy-Authorization" header lines are overwritten with "#" (blanks kept, so the line
// keeps its length). The header name is matched without regard to case at the start of a
// line. The state runs on from block to block, so a header split between two blocks of a
// stream is masked as a whole.

#include <cstddef>
#include <string>

class dtpAuthorizationMask {
public:
    // Masks in place; the bytes may hold NULs and any number of lines.
    void apply(char* bytes, std::size_t count);
    void apply(std::string& text) { apply(text.data(), text.size()); }

private:
    // The start of the current line, in lower case, while it may still name the header.
    std::string lineStart;
    bool matching = true;
    bool masking = false;
};
