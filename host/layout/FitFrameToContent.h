#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/db/UIDRef.h"
#include "host/doc/PMPoint.h"

// Processes the fit command (kFitFrameToContentCmdBoss) on a text frame that ends its
// story's thread: its bottom moves so that the frame is just high enough for the rest of
// the story (the top and the sides stay), but no lower than the limit (a pasteboard y; a
// limit not below the frame's top is no limit); a story that does not fit even at the limit
// leaves the frame at the limit. Returns the command's error code (reset afterwards).
ErrorCode FitFrameToContent(const UIDRef& frame, PMReal bottomLimit);
