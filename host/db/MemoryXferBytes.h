#pragma once

#include "host/db/IXferBytes.h"

#include <cstdint>
#include <vector>

// Bytes in a vector, its own or one the caller keeps alive. Writing overwrites from the
// position and extends the vector; reading stops at its end.
class MemoryXferBytes : public IXferBytes {
public:
    MemoryXferBytes() : fBytes(&fOwn) {}
    explicit MemoryXferBytes(std::vector<uint8_t> bytes) : fOwn(std::move(bytes)), fBytes(&fOwn) {}
    explicit MemoryXferBytes(std::vector<uint8_t>* borrowed) : fBytes(borrowed ? borrowed : &fOwn) {}
    MemoryXferBytes(const MemoryXferBytes&) = delete;
    MemoryXferBytes& operator=(const MemoryXferBytes&) = delete;

    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void* buffer, uint32_t count) override;
    uint64_t Seek(int64_t offset, int32_t whence) override;
    void Flush() override {}
    int32_t GetStreamState() override;
    void SetEndOfStream() override;

    const std::vector<uint8_t>& GetBytes() const { return *fBytes; }
    std::vector<uint8_t> TakeBytes() { return std::move(*fBytes); }

private:
    std::vector<uint8_t> fOwn;
    std::vector<uint8_t>* fBytes;
    uint64_t fPosition = 0;
};
