#pragma once

#include "host/core/IDFile.h"
#include "host/doc/PMPoint.h"

#include <string>

// The native size of a placed image, read from the header of a PNG or JPEG file at 72 dots
// per inch: one pixel is one point, whatever resolution the file states.
namespace ImageFile {
enum class Format { kUnknown, kPNG, kJPEG };

struct Info {
    Format format = Format::kUnknown;
    PMReal width = 0;
    PMReal height = 0;
};

enum class Status { kOK, kUnreadable, kUnknownFormat, kDamaged };

// The format and size, or what prevented reading them (with a reason).
Status ReadInfo(const IDFile& file, Info* info, std::string* error = nullptr);
}  // namespace ImageFile
