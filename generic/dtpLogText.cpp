/*
 * Converts between UTF-8 and wide text, ignoring the converter's result so that callers get
 * whatever it produced.
 */
#include "generic/dtpLogText.h"

#include "generic/dtpUTFConversion.h"

std::wstring dtpLogText::widen(const std::string& utf8) {
    std::wstring text;
    (void)dtpUTFConversion::utf8ToUtf32(utf8, text);
    return text;
}

std::string dtpLogText::narrow(const std::wstring& text) {
    std::string utf8;
    (void)dtpUTFConversion::utf32ToUtf8(text, utf8);
    return utf8;
}
