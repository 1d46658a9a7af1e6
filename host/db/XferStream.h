#pragma once

#include "host/core/IPMStream.h"
#include "host/core/StandaloneImpl.h"

#include <memory>

class IXferBytes;

// A reading or writing stream over bytes. A short read leaves the stream in the EOF state
// (the missing bytes read as zeros), a short write in the failure state; seeking clears
// the EOF state.
class XferStream : public StandaloneImpl<IPMStream> {
public:
    enum class Direction { Read, Write };

    // Over bytes the caller keeps alive for the stream's life.
    XferStream(IXferBytes* bytes, Direction direction);
    // Over bytes the stream owns.
    XferStream(std::unique_ptr<IXferBytes> bytes, Direction direction);
    ~XferStream() override;

    bool IsReading() const override { return fDirection == Direction::Read; }
    bool IsWriting() const override { return fDirection == Direction::Write; }
    size_t XferBytes(uint8_t* buffer, size_t count) override;
    int64_t Seek(int64_t offset, int32_t whence) override;
    void Flush() override;
    int32_t GetStreamState() const override { return fState; }

private:
    std::unique_ptr<IXferBytes> fOwned;
    IXferBytes* fBytes;
    Direction fDirection;
    int32_t fState = kStreamStateGood;
};
