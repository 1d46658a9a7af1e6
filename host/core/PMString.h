#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The host's display string: UTF-16 text with a translatable flag. A translatable string
// is a localisation key that Translate replaces by its text from the host's string tables;
// strings are translatable unless told otherwise.
class PMString {
public:
    PMString() = default;
    // Narrow text in the host's narrow encoding (UTF-8).
    PMString(const char* narrow);
    explicit PMString(std::string_view narrow, bool translatable = true);
    explicit PMString(std::u16string utf16, bool translatable = true);

    bool IsTranslatable() const { return fTranslatable; }
    void SetTranslatable(bool translatable) { fTranslatable = translatable; }
    // A translatable string whose text is a known key takes the key's text and is no
    // longer translatable; any other string stays as it is.
    void Translate();

    const std::u16string& GetUTF16() const { return fText; }
    std::string GetUTF8String() const;
    // The narrow form the host hands to the platform.
    std::string GetPlatformString() const { return GetUTF8String(); }

    bool IsEmpty() const { return fText.empty(); }
    int32_t CharCount() const { return static_cast<int32_t>(fText.size()); }
    void SetString(std::u16string utf16) { fText = std::move(utf16); }
    PMString& Append(const PMString& other);
    PMString& Append(std::string_view narrow);
    void Clear() { fText.clear(); }

    // Texts compare; the flag does not.
    friend bool operator==(const PMString& a, const PMString& b) { return a.fText == b.fText; }

private:
    std::u16string fText;
    bool fTranslatable = true;
};
