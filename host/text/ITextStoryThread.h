#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/text/TextChars.h"
#include "host/text/TextIDs.h"

class ITextModel;

// The objects that own text in a story, in story order: its tables. NextUID of the story's
// own UID is the first, and of the last the invalid UID.
class ITextStoryThreadDictHier : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITEXTSTORYTHREADDICTHIER;
    virtual UID NextUID(UID current) const = 0;
};

// A thread of text in a story: a table cell's text, its end character included.
class ITextStoryThread : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITEXTSTORYTHREAD;

    virtual TextIndex GetTextStart() const = 0;
    virtual int32_t GetTextSpan() const = 0;
    // The story, with a reference for the caller.
    virtual ITextModel* QueryTextModel() const = 0;
};
