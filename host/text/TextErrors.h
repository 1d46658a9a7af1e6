#pragma once

#include "host/cmd/ErrorCode.h"

// Error codes of the text model's commands. Each failure sets the global error code with
// a text that names what went wrong.
inline constexpr ErrorCode kTextRangeError = 0x1D001;       // a range or index outside the story or cutting a table
inline constexpr ErrorCode kTextDataError = 0x1D002;        // missing or unsuitable command data
inline constexpr ErrorCode kXMLNestingError = 0x1D003;      // an element would overlap another
inline constexpr ErrorCode kStyleNameError = 0x1D004;       // a style of that name exists, or no name
inline constexpr ErrorCode kTableStructureError = 0x1D005;  // a table operation that does not fit the table
inline constexpr ErrorCode kTextLockedError = 0x1D006;      // the story may not be changed
inline constexpr ErrorCode kImportFormatError = 0x1D007;    // a stream or file the import cannot read
