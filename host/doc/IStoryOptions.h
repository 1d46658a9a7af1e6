#pragma once

#include "host/core/IPMUnknown.h"
#include "host/doc/DocumentIDs.h"

// Options a story keeps for itself, apart from its text and its frames' columns. On a story,
// and on a text frame's column item for the story that will be made for the frame; the
// story takes them when it is made. Composition does not read them.
struct StoryOptions {
    bool trackChanges = false;

    friend bool operator==(const StoryOptions&, const StoryOptions&) = default;
};

class IStoryOptions : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_ISTORYOPTIONS;

    virtual const StoryOptions& GetOptions() const = 0;
    virtual void SetOptions(const StoryOptions& options) = 0;
};
