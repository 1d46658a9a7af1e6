#pragma once

// Pictures of files shown by the plug-in's views, read the way the host reads them: a read
// stream on the file, tested by the session's import providers in the registry's order, and
// drawn by the first one that takes it whole. A provider tests only the stream's first bytes,
// so a file no provider takes is never read whole; a file larger than its caller's cap is not
// opened at all.

#include "host/core/IDFile.h"
#include "host/core/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IImportPreview.h"

#include "host/core/FileTime.h"

#include <cstdint>
#include <map>
#include <string>

namespace inKARNUIPictureImport {
// The preview reader of the first import provider that takes the stream whole, with the
// stream back at its start; null when none does (or the session has no service registry,
// which is logged as the assertion "serviceRegistry").
InterfacePtr<IImportPreview> queryPreviewReader(IPMStream* stream);
// A read stream on the file when it exists and holds at most maxBytes bytes; null otherwise.
InterfacePtr<IPMStream> openAtMost(const IDFile& file, std::uint64_t maxBytes);

// Files whose picture could not be read, each with the change date it had then: a view asks
// before reading a file again, so that a refused file is neither read nor decoded at every
// draw, and is tried again once it changes.
class RefusedFiles {
public:
    bool isRefused(const IDFile& file) const;
    void refuse(const IDFile& file);

private:
    std::map<std::string, FileTime> fFiles;
};
}  // namespace inKARNUIPictureImport
