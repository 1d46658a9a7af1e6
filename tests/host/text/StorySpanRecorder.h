#pragma once

// What a story reports of each edit, kept as undo keeps it: the span the story does not hold
// now, swapped at each turn, so that the tests can take edits back and make them again.

#include "host/text/StoryContent.h"

#include <functional>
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
    // The story with every recorded edit taken back, the last first; each is checked once taken back.
    StoryContent TakeBack(StoryContent content, const std::function<void(const StoryContent&)>& check = {}) {
        for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
            span->Swap(content, false);
            if (check)
                check(content);
        }
        return content;
    }
    // The story with every recorded edit made again, in order; each is checked once made.
    StoryContent MakeAgain(StoryContent content, const std::function<void(const StoryContent&)>& check = {}) {
        for (RecordedStorySpan& span : spans) {
            span.Swap(content, true);
            if (check)
                check(content);
        }
        return content;
    }

    std::vector<RecordedStorySpan> spans;
};

}  // namespace texttests
