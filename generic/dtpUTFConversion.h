#pragma once

// Strict conversions between the Unicode encoding forms. Nothing is ever replaced: any
// ill-formed input fails the conversion with a result code, and the caller discards the
// partial output.

#include <string>
#include <string_view>

static_assert(sizeof(wchar_t) == 4, "wide strings hold one UTF-32 code point per character");

namespace dtpUTFConversion {

// The result codes that failure messages report.
enum Result : int {
    conversionOK = 0,
    sourceExhausted = 1,  // the input ends inside a sequence
    targetExhausted = 2,  // never returned: targets grow as needed
    sourceIllegal = 3,    // an ill-formed sequence or a code point outside Unicode scalar values
};

// Each appends the converted code units to target and stops at the first error.
Result utf8ToUtf32(std::string_view source, std::wstring& target);
Result utf32ToUtf8(std::wstring_view source, std::string& target);
Result utf16ToUtf32(std::u16string_view source, std::wstring& target);

}  // namespace dtpUTFConversion
