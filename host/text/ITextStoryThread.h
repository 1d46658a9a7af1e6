#pragma once

#include "host/core/IPMUnknown.h"
#include "host/db/UID.h"
#include "host/text/TextChars.h"
#include "host/text/TextIDs.h"

#include <vector>

class ITextModel;
class ITextStoryThread;

// The objects that own text in a story, in story order: its tables. NextUID of the story's
// own UID is the first, and of the last the invalid UID.
class ITextStoryThreadDictHier : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITEXTSTORYTHREADDICTHIER;
    virtual UID NextUID(UID current) const = 0;
    // The first table anchored at or after the index; the invalid UID when none.
    virtual UID FirstUIDFrom(TextIndex index) const = 0;
    // The tables whose text meets [start, end), in story order: those anchored in it, and the
    // one begun before start whose text reaches it.
    virtual std::vector<UID> GetUIDsMeeting(TextIndex start, TextIndex end) const = 0;
};

// The threads of text an object owns in its story (on a table model: its cells' texts, in
// the order of the cells' anchors).
class ITextStoryThreadDict : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ITEXTSTORYTHREADDICT;

    virtual int32_t GetThreadCount() const = 0;
    // With a reference for the caller; null outside.
    virtual ITextStoryThread* QueryThread(int32_t index) const = 0;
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
