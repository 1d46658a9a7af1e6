#pragma once

#include "host/core/IDFile.h"

#include <cstdint>

class IPMStream;
class IXferBytes;

// File open modes.
inline constexpr uint32_t kOpenIn = 1;
inline constexpr uint32_t kOpenOut = 2;
inline constexpr uint32_t kOpenApp = 4;
inline constexpr uint32_t kOpenTrunc = 8;

// The four-character code '????': any file type or creator.
inline constexpr uint32_t kAnyFileType = 0x3F3F3F3F;

// Makes the host's streams. Each returns a stream with one reference for the caller, or
// null when it cannot be made. File types and creators are accepted and not used here.
class StreamUtil {
public:
    // Over bytes the caller keeps alive for the stream's life.
    static IPMStream* CreateMemoryStreamRead(IXferBytes* bytes);
    static IPMStream* CreateMemoryStreamWrite(IXferBytes* bytes, uint32_t type = kAnyFileType,
                                              uint32_t creator = kAnyFileType);

    static IPMStream* CreateFileStreamRead(const IDFile& file, uint32_t mode = kOpenIn, uint32_t type = kAnyFileType,
                                           uint32_t creator = kAnyFileType);
    // Truncates the file unless the mode holds kOpenApp, which appends.
    static IPMStream* CreateFileStreamWrite(const IDFile& file, uint32_t mode = kOpenOut | kOpenTrunc,
                                            uint32_t type = kAnyFileType, uint32_t creator = kAnyFileType);
};
