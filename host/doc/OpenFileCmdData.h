#pragma once

#include "host/core/IDFile.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/ICommandData.h"

#include <cstdint>

// How a document file opens: as itself (a template as an untitled copy), as itself even
// when it is a template, or as an untitled copy.
enum OpenOption : int32_t { kOpenDefault = 0, kOpenOriginal = 1, kOpenCopy = 2 };

// User-interface levels of an open: none (what plug-ins pass when no one may be asked) or
// the host's full interface. This host has no dialogs of its own, so both open alike.
inline constexpr int32_t kOpenWithoutUI = 0;
inline constexpr int32_t kOpenWithFullUI = 1;

struct OpenFileCmdData {
    IDFile file;
    int32_t uiFlags = 0;
    OpenOption option = kOpenDefault;
};
class IOpenFileCmdData : public ICommandData<OpenFileCmdData, IID_IOPENFILECMDDATA.Get()> {};
