#pragma once

#include "host/core/IPMUnknown.h"

#include <cstddef>
#include <cstdint>

inline constexpr PMIID IID_IPMSTREAM{0x1C01};

// Stream states.
inline constexpr int32_t kStreamStateGood = 0;
inline constexpr int32_t kStreamStateEOF = 1;
inline constexpr int32_t kStreamStateFailure = 2;

// Seek origins.
inline constexpr int32_t kSeekFromStart = 1;
inline constexpr int32_t kSeekFromCurrent = 2;
inline constexpr int32_t kSeekFromEnd = 4;

// The host's persistence stream: it either reads or writes, and every transfer moves a
// value in the direction of the stream, so one ReadWrite serves loading and saving.
// Numbers are transferred in big-endian order whatever the machine. Reading past the end
// gives zeros and leaves the stream in the EOF state.
class IPMStream : public IPMUnknown {
public:
    virtual bool IsReading() const = 0;
    virtual bool IsWriting() const = 0;

    // Moves up to count bytes between the buffer and the stream; returns how many moved.
    virtual size_t XferBytes(uint8_t* buffer, size_t count) = 0;
    virtual int64_t Seek(int64_t offset, int32_t whence) = 0;
    virtual void Flush() = 0;
    virtual int32_t GetStreamState() const = 0;

    void XferByte(uint8_t& value) { XferUnsigned(&value, 1); }
    void XferBool(bool& value);
    void XferInt16(int16_t& value);
    void XferInt32(int32_t& value);
    void XferUInt32(uint32_t& value);
    void XferInt64(int64_t& value);
    void XferReal(double& value);

private:
    void XferUnsigned(void* value, size_t width);
};
