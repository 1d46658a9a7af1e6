/*
 * Converts between narrow and UTF-16 text and swaps localisation keys for their text through the
 * current translator.
 */
#include "host/core/PMString.h"

#include "host/core/HostUnicode.h"
#include "host/core/StringTranslator.h"

PMString::PMString(const char* narrow) : PMString(std::string_view(narrow ? narrow : "")) {}

PMString::PMString(std::string_view narrow, bool translatable)
    : fText(HostUnicode::Utf8ToUtf16(narrow)), fTranslatable(translatable) {}

PMString::PMString(std::u16string utf16, bool translatable) : fText(std::move(utf16)), fTranslatable(translatable) {}

void PMString::Translate() {
    const StringTranslator* translator = StringTranslator::Current();
    if (!fTranslatable || !translator)
        return;
    std::u16string text;
    // An unknown key keeps both its text and its flag, so a later call can try again.
    if (translator->Lookup(GetUTF8String(), text)) {
        fText = std::move(text);
        // Without this, a second call would look up the translated text as a key.
        fTranslatable = false;
    }
}

std::string PMString::GetUTF8String() const {
    return HostUnicode::Utf16ToUtf8(fText);
}

PMString& PMString::Append(const PMString& other) {
    // Only the text is taken; this string's own flag stands.
    fText += other.fText;
    return *this;
}

PMString& PMString::Append(std::string_view narrow) {
    fText += HostUnicode::Utf8ToUtf16(narrow);
    return *this;
}
