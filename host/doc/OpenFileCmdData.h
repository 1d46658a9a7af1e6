#pragma once

#include "host/core/IDFile.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/ICommandData.h"

#include <cstdint>

// How a document file opens: as itself (a template as an untitled copy), as itself even
// when it is a template, or as an untitled copy.
enum OpenOption : int32_t { kOpenDefault = 0, kOpenOriginal = 1, kOpenCopy = 2 };

struct OpenFileCmdData {
    IDFile file;
    int32_t uiFlags = 0;
    OpenOption option = kOpenDefault;
};
class IOpenFileCmdData : public ICommandData<OpenFileCmdData, IID_IOPENFILECMDDATA.Get()> {};
