#pragma once

// What a story reports of each edit, kept as undo keeps it: the span the story does not hold
// now, swapped at each turn, so that the tests can take edits back and make them again.

#include "host/text/StoryContent.h"

#include <utility>
#include <vector>

namespace texttests {

struct RecordedStorySpan {
    TextIndex start = 0;
    TextIndex beforeLength = 0;
    TextIndex afterLength = 0;
    TextScrap absent;

    void Swap(StoryContent& content, bool forward) {
        const TextIndex present = forward ? beforeLength : afterLength;
        TextScrap leaving = content.Span(start, start + present);
        content.RestoreSpan(start, start + present, absent);
        absent = std::move(leaving);
    }
};

class StorySpanRecorder : public StoryContentListener {
public:
    void ContentReplaced(TextIndex start, TextScrap before, TextIndex afterLength) override {
        const auto beforeLength = static_cast<TextIndex>(before.text.size());
        spans.push_back(RecordedStorySpan{start, beforeLength, afterLength, std::move(before)});
    }
    std::vector<RecordedStorySpan> spans;
};

}  // namespace texttests
