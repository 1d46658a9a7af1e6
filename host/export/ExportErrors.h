#pragma once

#include "host/cmd/ErrorCode.h"

// Error codes of snapshots and their export.
inline constexpr ErrorCode kSnapshotAreaError = 0x1F801;   // no object to draw, or an empty area
inline constexpr ErrorCode kSnapshotSizeError = 0x1F802;   // more pixels than an image may have
inline constexpr ErrorCode kStreamWriteError = 0x1F803;    // the stream took fewer bytes than written

// Error codes of the PDF export command.
inline constexpr ErrorCode kPDFNoPagesError = 0x1F804;        // no output pages, or pages of no document
inline constexpr ErrorCode kPDFTargetFileError = 0x1F805;     // no target file, or it cannot be written
inline constexpr ErrorCode kPDFSecurityUnsupported = 0x1F806; // security asked for: this host cannot encrypt
