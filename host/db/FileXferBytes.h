/*
 * Carries a stream's byte calls to one C FILE handle. The constructor is private, so objects come
 * from Open, and the destructor closes the handle; a copy would close it twice.
 */
#pragma once

#include "host/core/IDFile.h"
#include "host/db/IXferBytes.h"

#include <cstdio>
#include <memory>

// Bytes of an open file. Open returns none when the file cannot be opened.
class FileXferBytes : public IXferBytes {
public:
    enum class Mode { Read, Write, Append };

    static std::unique_ptr<FileXferBytes> Open(const IDFile& file, Mode mode);
    ~FileXferBytes() override;
    FileXferBytes(const FileXferBytes&) = delete;
    FileXferBytes& operator=(const FileXferBytes&) = delete;

    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void* buffer, uint32_t count) override;
    // An unknown origin moves nothing and reports the current position.
    uint64_t Seek(int64_t offset, int32_t whence) override;
    void Flush() override;
    int32_t GetStreamState() override;
    // Moves to the end without cutting the file.
    void SetEndOfStream() override;

private:
    explicit FileXferBytes(std::FILE* file) : fFile(file) {}
    std::FILE* fFile;
};
