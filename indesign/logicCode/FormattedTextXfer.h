#pragma once

// The byte sink under a tagged-text export: each byte written becomes one character of a
// wide string that the caller owns and keeps alive for the sink's life. The export is 7-bit
// text, so a byte is its own character; a byte at or above 0x80 is taken as Latin-1.

#include "host/db/IXferBytes.h"

#include <cstdint>
#include <string>

class FormattedTextXfer : public IXferBytes {
public:
    explicit FormattedTextXfer(std::wstring& target) : fTarget(target) {}
    FormattedTextXfer(const FormattedTextXfer&) = delete;
    FormattedTextXfer& operator=(const FormattedTextXfer&) = delete;

    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void* buffer, uint32_t count) override;
    uint64_t Seek(int64_t offset, int32_t whence) override;
    void Flush() override {}
    int32_t GetStreamState() override { return 0; }
    void SetEndOfStream() override {}

private:
    std::wstring& fTarget;
};
