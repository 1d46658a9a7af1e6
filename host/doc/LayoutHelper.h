#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/IDFile.h"
#include "host/db/UIDRef.h"
#include "host/doc/IDocFileHandler.h"
#include "host/doc/IStoryOptions.h"
#include "host/doc/OpenFileCmdData.h"
#include "host/doc/PMRect.h"

#include <cstdint>

// The layout services a plug-in calls in one step: each processes the commands behind it
// or goes through the document file handler.
class LayoutHelper {
public:
    // A text frame of the columns given under the parent (a spread layer or a page item),
    // the bounds in the parent's coordinates; the story made for it later takes the story
    // options. The null reference when the command fails.
    static UIDRef CreateTextFrame(const UIDRef& parent, const PMRect& bounds, int32_t columns = 1,
                                  const StoryOptions& storyOptions = {});
    // A rectangular spline frame, the bounds in the parent's coordinates.
    static UIDRef CreateRectangleFrame(const UIDRef& parent, const PMRect& bounds);
    // Processes the open command; the document's root, or the null reference.
    static UIDRef OpenDocument(const IDFile& file, OpenOption option = kOpenDefault);
    // One more window on the document; the after-open-window responders are told.
    static void OpenLayoutWindow(const UIDRef& document);
    static ErrorCode SaveDocumentAs(const UIDRef& document, const IDFile& file, int32_t uiFlags = 0);
    static ErrorCode CloseDocument(const UIDRef& document,
                                   IDocFileHandler::CloseCmdMode mode = IDocFileHandler::kProcess, int32_t uiFlags = 0);
};
