#pragma once

// A byte sink for the host's memory streams that appends everything written to a byte
// vector the caller keeps. It never reads back or seeks: a stream over it is written front
// to back.

#include "host/db/IXferBytes.h"

#include <vector>

class inKARNVecUcharXfer : public IXferBytes {
public:
    // The target is not owned and must outlive the sink.
    explicit inKARNVecUcharXfer(std::vector<unsigned char>* target) : fTarget(target) {}

    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void* buffer, uint32_t count) override;
    uint64_t Seek(int64_t offset, int32_t whence) override;
    void Flush() override {}
    int32_t GetStreamState() override { return 0; }
    void SetEndOfStream() override {}

private:
    std::vector<unsigned char>* fTarget;
};
