#pragma once

// The process-wide converter between the host's tagged text and the server's markup. So
// far it holds the text operation the host's text adapters call directly: the removal of a
// leading paragraph-style tag.

#include <string>

class dtpStringToKARN {
public:
    // The one converter, made on first use.
    static dtpStringToKARN& it();

    // When the text begins with "<pstyle:", removes everything up to and including the first
    // ">" from index 8 that no backslash escapes. Without such a ">" the text stays as it
    // is and the missing style end is reported.
    void stripLeadingTags(std::wstring& text) const;

private:
    dtpStringToKARN() = default;
};
