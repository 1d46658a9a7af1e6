#pragma once

#include "host/cmd/ErrorCode.h"
#include "host/core/IPMUnknown.h"
#include "host/db/UIDList.h"
#include "host/db/UIDRef.h"
#include "host/text/TextChars.h"
#include "host/text/TextIDs.h"

class ITextModel;

// Stories and their frames, on the session's utilities object.
class ITextUtils : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITEXTUTILS;

    // The inline items anchored in [start, end] of the story, in text order.
    virtual void CollectAnchoredItems(const ITextModel* model, TextIndex start, TextIndex end,
                                      UIDList* items) const = 0;
    // The story a text frame (spline or multi-column item) shows, made (processing the
    // new-story command) when it has none; the null reference when the item is no text frame.
    virtual UIDRef EnsureStory(const UIDRef& frame) const = 0;
    // Processes the text-link command: the second frame follows the first in its story.
    virtual ErrorCode LinkFrames(const UIDRef& before, const UIDRef& after) const = 0;
};
