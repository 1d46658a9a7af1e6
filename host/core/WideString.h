#pragma once

#include <string>

class IPMStream;

// The host's plain UTF-16 string, also used for XML tag and attribute names. Its
// persistent form is a 32-bit count of UTF-16 units followed by the units.
class WideString {
public:
    WideString() = default;
    explicit WideString(std::u16string utf16) : fText(std::move(utf16)) {}

    const std::u16string& GetUTF16() const { return fText; }
    bool IsEmpty() const { return fText.empty(); }
    size_t Length() const { return fText.size(); }

    // Writes the string to a writing stream or replaces it by the one a reading stream
    // holds; a damaged stored form reads as the units present before the damage.
    void ReadWrite(IPMStream* stream);

    friend bool operator==(const WideString&, const WideString&) = default;

private:
    std::u16string fText;
};
