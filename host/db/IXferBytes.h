#pragma once

#include <cstdint>

// The bytes under a stream: a memory buffer, a file, or a source a plug-in supplies.
// Seek origins and states are those of IPMStream.
class IXferBytes {
public:
    virtual ~IXferBytes() = default;

    // Each returns the number of bytes actually moved.
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    virtual uint32_t Write(const void* buffer, uint32_t count) = 0;
    // Returns the new position.
    virtual uint64_t Seek(int64_t offset, int32_t whence) = 0;
    virtual void Flush() = 0;
    virtual int32_t GetStreamState() = 0;
    virtual void SetEndOfStream() = 0;
};
