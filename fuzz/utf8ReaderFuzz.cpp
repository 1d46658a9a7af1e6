// The UTF-8 reader: whatever it accepts must encode back to the very same bytes (so no
// overlong form, surrogate or out-of-range code point slips through), fromUTF8 gives that
// text up to its first NUL, and anything it rejects gives an empty text.

#include "FuzzInput.h"
#include "generic/dtpLog.h"
#include "generic/dtpKARNStringUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The log keeps messages until it is initialised; start each input afresh so they do not pile up.
    dtpLog::resetInstance();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::wstring decoded;
    const auto result = dtpUTFConversion::utf8ToUtf32(bytes, decoded);
    FUZZ_CHECK(result == dtpUTFConversion::conversionOK || result == dtpUTFConversion::sourceExhausted ||
               result == dtpUTFConversion::sourceIllegal);

    const std::wstring text = dtpKARNStringUtils::fromUTF8(bytes);
    if (result != dtpUTFConversion::conversionOK) {
        FUZZ_CHECK(text.empty());
        return 0;
    }
    std::string encoded;
    FUZZ_CHECK(dtpUTFConversion::utf32ToUtf8(decoded, encoded) == dtpUTFConversion::conversionOK);
    FUZZ_CHECK(encoded == bytes);
    FUZZ_CHECK(text == decoded.substr(0, decoded.find(L'\0')));
    FUZZ_CHECK(dtpKARNStringUtils::toUTF8(text) == bytes.substr(0, bytes.find('\0')));
    return 0;
}
