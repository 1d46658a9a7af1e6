#pragma once

// Icon bytes handed to the host's readers as a stream: reads from a byte vector the caller
// keeps alive; writes nothing.

#include "host/db/IXferBytes.h"

#include <cstdint>
#include <vector>

class VecCharXfer : public IXferBytes {
public:
    explicit VecCharXfer(const std::vector<std::uint8_t>* bytes) : fBytes(bytes) {}

    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void*, uint32_t) override { return 0; }
    // From the start (1), the position (2) or the end (4); any other origin leaves the
    // position; the position never passes the end.
    uint64_t Seek(int64_t offset, int32_t whence) override;
    void Flush() override {}
    // 1 at the end, else 0.
    int32_t GetStreamState() override;
    void SetEndOfStream() override { fPosition = size(); }

private:
    uint64_t size() const { return fBytes ? fBytes->size() : 0; }

    const std::vector<std::uint8_t>* fBytes;
    uint64_t fPosition = 0;
};
