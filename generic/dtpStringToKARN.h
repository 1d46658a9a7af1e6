#pragma once

// The process-wide converter between the host's tagged text and the server's markup. So
// far it holds the text operations the host's text adapters call directly: the removal of a
// leading paragraph-style tag and of control characters.

#include <map>
#include <string>

class dtpStringToKARN {
public:
    // The one converter, made on first use.
    static dtpStringToKARN& it();

    // When the text begins with "<pstyle:", removes everything up to and including the first
    // ">" from index 8 that no backslash escapes. Without such a ">" the text stays as it
    // is and the missing style end is reported.
    void stripLeadingTags(std::wstring& text) const;
    // Replaces each character below 32 other than line feed and carriage return by the
    // character-code tag the conversion table maps it to, or removes it when none does.
    void removeControlChars(std::wstring& text) const;

private:
    dtpStringToKARN() = default;

    // The character-code tags ("<0x0009>") of the conversion table by the character they
    // stand for; empty until the table has been read.
    std::map<wchar_t, std::wstring> fControlCharTags;
};
