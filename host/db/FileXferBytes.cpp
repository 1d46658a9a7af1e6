#include "host/db/FileXferBytes.h"

#include "host/core/IPMStream.h"

#include "files/HeldFolders.h"

#include <unistd.h>

std::unique_ptr<FileXferBytes> FileXferBytes::Open(const IDFile& file, Mode mode) {
    if (file.IsEmpty())
        return nullptr;
    // Opened by its name in its folder, as a plain file of one name only: a link, a hard link or a
    // named pipe in its place is refused (and never waited on), and what it leads to left as it is.
    const HeldFolder::Access access = mode == Mode::Read    ? HeldFolder::Access::Read
                                      : mode == Mode::Write ? HeldFolder::Access::Write
                                                            : HeldFolder::Access::Append;
    const int descriptor = HeldFolders::openFile(file.GetPath(), access);
    if (descriptor < 0)
        return nullptr;
    std::FILE* handle = ::fdopen(descriptor, mode == Mode::Read ? "rb" : mode == Mode::Write ? "wb" : "ab");
    if (!handle) {
        ::close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<FileXferBytes>(new FileXferBytes(handle));
}

FileXferBytes::~FileXferBytes() {
    std::fclose(fFile);
}

uint32_t FileXferBytes::Read(void* buffer, uint32_t count) {
    return static_cast<uint32_t>(std::fread(buffer, 1, count, fFile));
}

uint32_t FileXferBytes::Write(const void* buffer, uint32_t count) {
    return static_cast<uint32_t>(std::fwrite(buffer, 1, count, fFile));
}

uint64_t FileXferBytes::Seek(int64_t offset, int32_t whence) {
    const int origin = whence == kSeekFromStart ? SEEK_SET : whence == kSeekFromEnd ? SEEK_END : SEEK_CUR;
    if (whence == kSeekFromStart || whence == kSeekFromCurrent || whence == kSeekFromEnd)
        ::fseeko(fFile, offset, origin);
    const off_t position = ::ftello(fFile);
    return position < 0 ? 0 : static_cast<uint64_t>(position);
}

void FileXferBytes::Flush() {
    std::fflush(fFile);
}

int32_t FileXferBytes::GetStreamState() {
    if (std::ferror(fFile))
        return kStreamStateFailure;
    return std::feof(fFile) ? kStreamStateEOF : kStreamStateGood;
}

void FileXferBytes::SetEndOfStream() {
    ::fseeko(fFile, 0, SEEK_END);
}
