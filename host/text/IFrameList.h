#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/text/TextChars.h"
#include "host/text/TextIDs.h"

#include <cstdint>

// The text frames of a story in thread order (multi-column items), with what composition
// puts in each. Composition is done on demand: every answer reflects the story and its
// frames as they are now.
class IFrameList : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IFRAMELIST;

    virtual UID GetTextModelUID() const = 0;
    virtual int32_t GetFrameCount() const = 0;
    // The invalid UID outside the list.
    virtual UID GetNthFrameUID(int32_t index) const = 0;
    // -1 when the frame is not in the list.
    virtual int32_t GetFrameIndex(UID frame) const = 0;
    // The first story index a frame shows and how many characters it shows (0 and 0 for a
    // frame that shows nothing).
    virtual TextIndex GetTextStart(int32_t index) const = 0;
    virtual int32_t GetTextSpan(int32_t index) const = 0;
    // The frame that shows the index; -1 when none does (the index is overset).
    virtual int32_t GetFrameIndexForText(TextIndex index) const = 0;
    // Composition is never left damaged: always -1.
    virtual int32_t GetFirstDamagedFrameIndex() const = 0;
    // True when some of the story shows in no frame.
    virtual bool IsOverset() const = 0;
};
