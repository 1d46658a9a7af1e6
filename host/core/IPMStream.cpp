/*
 * Transfers numbers as big-endian bytes on every host, the same call reading or writing as
 * IsWriting tells. The typed methods go through XferUnsigned, which leaves the byte transfer
 * itself to XferBytes.
 */
#include "host/core/IPMStream.h"

#include <bit>
#include <cstring>

// The width is at most 8 bytes; 0x0102 of width 2 is written as 01 02.
void IPMStream::XferUnsigned(void* value, size_t width) {
    uint64_t number = 0;
    std::memcpy(&number, value, width);  // little-endian hosts and big-endian ones alike below
    if constexpr (std::endian::native == std::endian::big)
        number >>= (8 - width) * 8;
    uint8_t bytes[8] = {};
    if (IsWriting()) {
        for (size_t i = 0; i < width; ++i)
            bytes[i] = static_cast<uint8_t>(number >> ((width - 1 - i) * 8));
        XferBytes(bytes, width);
        return;
    }
    // A short read leaves zero in the value, not a partly read number.
    number = 0;
    if (XferBytes(bytes, width) == width)
        for (size_t i = 0; i < width; ++i)
            number = (number << 8) | bytes[i];
    if constexpr (std::endian::native == std::endian::big)
        number <<= (8 - width) * 8;
    std::memcpy(value, &number, width);
}

void IPMStream::XferBool(bool& value) {
    uint8_t byte = value ? 1 : 0;
    XferUnsigned(&byte, 1);
    value = byte != 0;
}

void IPMStream::XferInt16(int16_t& value) {
    XferUnsigned(&value, sizeof value);
}

void IPMStream::XferInt32(int32_t& value) {
    XferUnsigned(&value, sizeof value);
}

void IPMStream::XferUInt32(uint32_t& value) {
    XferUnsigned(&value, sizeof value);
}

void IPMStream::XferInt64(int64_t& value) {
    XferUnsigned(&value, sizeof value);
}

void IPMStream::XferReal(double& value) {
    // Passed as its bit pattern, so a real comes back exactly.
    uint64_t bits = std::bit_cast<uint64_t>(value);
    XferUnsigned(&bits, sizeof bits);
    value = std::bit_cast<double>(bits);
}
