/*
 * Converts between UTF-16, UTF-8 and the code points stories are made of. The UTF-8 functions go
 * by way of UTF-16, so the surrogate handling here serves them too.
 */
#include "host/text/TextChars.h"

#include "host/core/HostUnicode.h"

namespace TextConvert {

std::u32string ToUTF32(std::u16string_view utf16) {
    std::u32string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600; the extra
            // increment then skips its second half.
            out.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            out.push_back(kTextChar_ReplacementCharacter);
        } else {
            out.push_back(unit);
        }
    }
    return out;
}

std::u16string ToUTF16(std::u32string_view utf32) {
    std::u16string out;
    out.reserve(utf32.size());
    for (char32_t c : utf32) {
        if (!TextChar::IsValid(c))
            c = kTextChar_ReplacementCharacter;
        if (c >= 0x10000) {
            // The way back: U+1F600 leaves 0xF600, whose upper bits 0x3D and lower ten bits 0x200
            // make D83D DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::u32string FromUTF8(std::string_view utf8) {
    return ToUTF32(HostUnicode::Utf8ToUtf16(utf8));
}

std::string ToUTF8(std::u32string_view utf32) {
    return HostUnicode::Utf16ToUtf8(ToUTF16(utf32));
}

}  // namespace TextConvert
