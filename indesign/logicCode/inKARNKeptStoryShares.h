#pragma once

// The shares of a threaded story's frames, taken from one composition while an update
// rewrites the frames last first. An edit made in a frame lies at or after that frame's
// start, so it cannot move the frames before it but through the text that decides where
// the frame before it ends: from its end up to the next paragraph end. Each frame's share is
// therefore answered from the kept composition as long as that text still decides the same
// end, and asked of the host (which composes the story) otherwise. A frame that asked for its
// share may have edited its own text since: its later questions, and those of the frames
// after it, go to the host.

#include "host/db/UIDRef.h"

#include <cstdint>
#include <optional>

class IFrameList;
class ITextModel;

class inKARNKeptStoryShares {
public:
    struct Share {
        long start = 0;
        long end = 0;
        long storyEnd = 0;
    };

    // Holds the story's shares until as many releases as holds; the last release leaves the
    // story composed, as the last question of its walk did when every frame asked the host.
    static void hold(const UIDRef& story);
    static void release(const UIDRef& story, const IFrameList* frames);
    static bool isHeld(const UIDRef& story);

    // The share of the frame at `index` of the held story, for that frame: from the kept
    // composition while it still gives what the host would; none otherwise.
    static std::optional<Share> find(const UIDRef& story, const ITextModel& model, const IFrameList& frames,
                                     int32_t index);
    // Keeps the shares of every frame as the host composed them now, asked by the frame at
    // `index`.
    static void keep(const UIDRef& story, const ITextModel& model, const IFrameList& frames, int32_t index);
};
