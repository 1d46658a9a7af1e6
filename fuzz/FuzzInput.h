#pragma once

// Turns fuzzer bytes into wide text: UTF-8 when they are well formed, otherwise one
// character per byte, so that malformed input still reaches the readers.

#include "generic/dtpUTFConversion.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline std::wstring wideFuzzText(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::wstring text;
    if (dtpUTFConversion::utf8ToUtf32(bytes, text) == dtpUTFConversion::conversionOK) return text;
    text.clear();
    for (const char byte : bytes) text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(byte)));
    return text;
}

#define FUZZ_CHECK(condition)          \
    do {                               \
        if (!(condition)) __builtin_trap(); \
    } while (0)
