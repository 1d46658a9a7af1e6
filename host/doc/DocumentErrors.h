#pragma once

#include "host/cmd/ErrorCode.h"

// Error codes of the document model's commands and services. Each failure sets the
// global error code with a text that names what went wrong.
inline constexpr ErrorCode kBadItemListError = 0x1C601;     // missing, foreign or unsuitable objects
inline constexpr ErrorCode kLayerLockedError = 0x1C602;     // a locked layer refuses new items
inline constexpr ErrorCode kInvalidDataError = 0x1C603;     // command data out of range
inline constexpr ErrorCode kLastPageError = 0x1C604;        // a document keeps one page
inline constexpr ErrorCode kLastLayerError = 0x1C605;       // a document keeps one user layer
inline constexpr ErrorCode kNameInUseError = 0x1C606;       // another layer has that name
inline constexpr ErrorCode kFileReadError = 0x1C607;        // missing, unreadable or damaged file
inline constexpr ErrorCode kFileWriteError = 0x1C608;
inline constexpr ErrorCode kImageFormatError = 0x1C609;     // neither PNG nor JPEG
inline constexpr ErrorCode kNotSavedError = 0x1C60A;        // the document has no file of its own
inline constexpr ErrorCode kFileInUseError = 0x1C60B;       // another open document has the file
inline constexpr ErrorCode kNotOpenError = 0x1C60C;         // the document is not open
inline constexpr ErrorCode kItemLockedError = 0x1C60D;      // the item's position is locked
