/*
 * Builds streams by joining a byte source to an XferStream of one direction. Memory streams get
 * the caller's raw pointer, while file streams take over the FileXferBytes opened for them.
 */
#include "host/db/StreamUtil.h"

#include "host/core/FileUtils.h"
#include "host/db/FileXferBytes.h"
#include "host/db/XferStream.h"

IPMStream* StreamUtil::CreateMemoryStreamRead(IXferBytes* bytes) {
    return bytes ? new XferStream(bytes, XferStream::Direction::Read) : nullptr;
}

IPMStream* StreamUtil::CreateMemoryStreamWrite(IXferBytes* bytes, uint32_t, uint32_t) {
    return bytes ? new XferStream(bytes, XferStream::Direction::Write) : nullptr;
}

IPMStream* StreamUtil::CreateFileStreamRead(const IDFile& file, uint32_t, uint32_t, uint32_t) {
    // Directories are turned away before an open is tried.
    if (FileUtils::IsDirectory(file))
        return nullptr;
    auto bytes = FileXferBytes::Open(file, FileXferBytes::Mode::Read);
    return bytes ? new XferStream(std::move(bytes), XferStream::Direction::Read) : nullptr;
}

IPMStream* StreamUtil::CreateFileStreamWrite(const IDFile& file, uint32_t mode, uint32_t, uint32_t) {
    if (FileUtils::IsDirectory(file))
        return nullptr;
    // Only the kOpenApp bit is looked at: the default 2 | 8 has no bit 4 and selects Write, while
    // 2 | 4 selects Append.
    auto bytes = FileXferBytes::Open(file, (mode & kOpenApp) ? FileXferBytes::Mode::Append : FileXferBytes::Mode::Write);
    return bytes ? new XferStream(std::move(bytes), XferStream::Direction::Write) : nullptr;
}
