#include "indesign/logicCode/inKARNKeptStoryShares.h"

#include "generic/dtpProcessReset.h"
#include "host/db/Database.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IGeometry.h"
#include "host/text/IFrameList.h"
#include "host/text/ITextModel.h"
#include "host/text/StoryContent.h"
#include "host/text/TextChars.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// A paragraph longer than this after a frame's end is not compared: the host is asked.
constexpr TextIndex kKeptShareWindowLimit = 4096;

// The text from a frame's end through the paragraph end after it, as far as the composition
// of that frame and of the frames before it reads it: past a paragraph end no line of theirs
// looks. A table that ends the paragraph is placed after the lines before it, which alone
// decide whether they fit; a frame that ends at a table's start or inside a table is left to
// the host, as its table's rows decide where it ends.
struct KeptShareWindow {
    bool usable = false;
    // The last index the window's text was read to (usable or not): edits before it may change it.
    TextIndex reach = 0;
    // The frame ends at a line end: the next line takes nothing from it, and it stays out of
    // the frame as long as it is as high and its paragraph breaks the same way.
    bool afterLineEnd = false;
    std::u32string text;
    int32_t paragraph = 0;  // the index of the paragraph the window ends
    TextFormat paragraphFormat;
    std::vector<CharRun> runs;  // the character formats of the window's text
    std::vector<TextAnchor> anchors;
    std::vector<std::pair<PMReal, PMReal>> inlineSizes;  // width and height of each inline anchor
    // The run just before the one holding the window's start, and where it starts. Edits at or
    // after the window's start leave that run's place in the list and its start as they are,
    // so a later read of the window starts its walk of the runs there, not at the story's start.
    size_t runBefore = 0;
    TextIndex runBeforeStart = 0;
};

struct KeptStory {
    int holds = 0;
    bool asked = false;  // the host was asked for a share while held
    bool kept = false;
    // The lowest frame that asked since the composition was kept: it and the frames after it
    // may have edited the story.
    int32_t lowestAsked = 0;
    int32_t frameCount = 0;  // the thread's frames when kept
    // The frames from the first through the one that kept last: no later frame is answered
    // from here before it asks the host again.
    std::vector<UID> frames;
    std::vector<TextIndex> starts;
    std::vector<int32_t> spans;
    std::vector<KeptShareWindow> windows;  // after each kept frame but the last
};

// By the database's serial, not its address: a later document at the address of a closed
// one must not find the shares of the closed one's story.
using KeptStoryKey = std::pair<uint64_t, uint32_t>;

std::map<KeptStoryKey, KeptStory>& keptStories() {
    static std::map<KeptStoryKey, KeptStory> stories;
    return stories;
}

// A walk cut short (an exception past its scope) leaves no held story behind for the next.
const dtpProcessReset::Registration kResetKeptStoryShares([] { keptStories().clear(); });

KeptStoryKey keptStoryKey(const UIDRef& story) {
    const Database* db = story.GetDataBase();
    return {db ? db->GetSerial() : 0, story.GetUID().Get()};
}

bool keptShareRunsAreOneFormat(const std::vector<CharRun>& runs) {
    for (const CharRun& run : runs) {
        if (!(run.format == runs.front().format)) return false;
    }
    return !runs.empty();
}

bool keptShareHasInline(const KeptShareWindow& window) {
    for (const TextAnchor& anchor : window.anchors) {
        if (anchor.kind == TextAnchor::kInline) return true;
    }
    return false;
}

// Reads the windows after frames' ends, at positions that never decrease, with one walk over
// the story's character runs for all of them.
class KeptShareWindowReader {
public:
    KeptShareWindowReader(const ITextModel& model, const Database* db) : fContent(model.GetContent()), fDb(db) {}
    // A reader whose walk of the runs starts at a run known to start at runStart.
    KeptShareWindowReader(const ITextModel& model, const Database* db, size_t run, TextIndex runStart)
        : fContent(model.GetContent()), fDb(db), fRun(run), fRunStart(runStart) {}

    // The window after a frame's end `at` as the story holds it now; `paragraph` is the index
    // of the paragraph that holds `at`.
    KeptShareWindow read(TextIndex at, int32_t paragraph) {
        KeptShareWindow window;
        const std::u32string& text = fContent.GetText();
        const auto length = static_cast<TextIndex>(text.size());
        TextIndex end = at;
        while (end < length && end - at < kKeptShareWindowLimit &&
               !StoryContent::IsParagraphEnd(text[static_cast<size_t>(end)])) {
            ++end;
        }
        window.reach = end;
        const UTF32TextChar last = end < length ? text[static_cast<size_t>(end)] : 0;
        const bool linesBeforeTable = last == kTextChar_TableStart && end > at;
        if (at <= 0 || end >= length || !StoryContent::IsParagraphEnd(last) ||
            (TextChar::IsTableChar(last) && !linesBeforeTable)) {
            return window;
        }
        window.text = text.substr(static_cast<size_t>(at), static_cast<size_t>(end - at + 1));
        window.paragraph = paragraph;
        window.paragraphFormat = fContent.GetParagraphFormat(paragraph);
        window.runs = runsIn(at, end + 1);
        if (fRun > 0 && fRun <= fContent.GetCharRuns().size()) {
            window.runBefore = fRun - 1;
            window.runBeforeStart = fRunStart - fContent.GetCharRuns()[fRun - 1].length;
        }
        const std::vector<TextAnchor>& anchors = fContent.GetAnchors();
        auto anchor = std::lower_bound(anchors.begin(), anchors.end(), at,
                                       [](const TextAnchor& each, TextIndex index) { return each.index < index; });
        for (; anchor != anchors.end() && anchor->index <= end; ++anchor) {
            window.anchors.push_back(*anchor);
            if (anchor->kind != TextAnchor::kInline) continue;
            InterfacePtr<IGeometry> geometry = Query<IGeometry>(fDb, anchor->object);
            const PMRect box = geometry ? geometry->GetPathBoundingBox() : PMRect();
            window.inlineSizes.emplace_back(box.Width(), box.Height());
        }
        const UTF32TextChar before = text[static_cast<size_t>(at - 1)];
        window.afterLineEnd = (TextChar::IsLineEnd(before) || before == kTextChar_TableEnd) &&
                              keptShareRunsAreOneFormat(window.runs) && !keptShareHasInline(window);
        window.usable = true;
        return window;
    }

private:
    // The character formats of [start, end), one entry per run it touches.
    std::vector<CharRun> runsIn(TextIndex start, TextIndex end) {
        const std::vector<CharRun>& runs = fContent.GetCharRuns();
        // A start the walk is already past is found again from the story's start.
        if (fRun > runs.size() || fRunStart > start) {
            fRun = 0;
            fRunStart = 0;
        }
        while (fRun < runs.size() && fRunStart + runs[fRun].length <= start) fRunStart += runs[fRun++].length;
        std::vector<CharRun> clipped;
        TextIndex at = fRunStart;
        for (size_t run = fRun; run < runs.size() && at < end; ++run) {
            const TextIndex runEnd = at + runs[run].length;
            clipped.push_back(CharRun{std::min(runEnd, end) - std::max(at, start), runs[run].format});
            at = runEnd;
        }
        return clipped;
    }

    const StoryContent& fContent;
    const Database* fDb;
    size_t fRun = 0;
    TextIndex fRunStart = 0;
};

// Whether the text after the frame's end still decides the same end for the frame, and the
// same start for the next one. The text before the window is as it was when kept: every
// edit since lies in a frame after the one asking.
bool keptShareWindowHolds(const ITextModel& model, const Database* db, TextIndex at, const KeptShareWindow& kept) {
    if (!kept.usable) return false;
    const KeptShareWindow now =
        KeptShareWindowReader(model, db, kept.runBefore, kept.runBeforeStart).read(at, kept.paragraph);
    if (!now.usable || !(now.paragraphFormat == kept.paragraphFormat)) return false;
    if (kept.afterLineEnd) {
        // Every character of the line after the frame has the one format it had, so the line is
        // as high as it was and still does not fit; what the line holds does not matter.
        return now.afterLineEnd && now.runs.front().format == kept.runs.front().format;
    }
    return now.text == kept.text && now.runs == kept.runs && now.anchors == kept.anchors &&
           now.inlineSizes == kept.inlineSizes;
}

}  // namespace

void inKARNKeptStoryShares::hold(const UIDRef& story) {
    ++keptStories()[keptStoryKey(story)].holds;
}

void inKARNKeptStoryShares::release(const UIDRef& story, const IFrameList* frames) {
    const auto found = keptStories().find(keptStoryKey(story));
    if (found == keptStories().end()) return;
    if (--found->second.holds > 0) return;
    const bool asked = found->second.asked;
    keptStories().erase(found);
    // Reading a share composes the story if an edit left it uncomposed.
    if (asked && frames != nullptr && frames->GetFrameCount() > 0) (void)frames->GetTextStart(0);
}

bool inKARNKeptStoryShares::isHeld(const UIDRef& story) {
    return keptStories().contains(keptStoryKey(story));
}

std::optional<inKARNKeptStoryShares::Share> inKARNKeptStoryShares::find(const UIDRef& story, const ITextModel& model,
                                                                        const IFrameList& frames, int32_t index) {
    const auto found = keptStories().find(keptStoryKey(story));
    if (found == keptStories().end()) return std::nullopt;
    KeptStory& kept = found->second;
    if (!kept.kept || index < 0 || index >= kept.lowestAsked) return std::nullopt;
    const int32_t count = kept.frameCount;
    const auto at = static_cast<size_t>(index);
    // The frame and the one after it (whose start ends this one) are among those kept.
    if (at + 1 >= kept.starts.size() || frames.GetFrameCount() != count ||
        frames.GetNthFrameUID(index) != kept.frames[at]) {
        return std::nullopt;
    }
    const Database* db = story.GetDataBase();
    if (index > 0 && !keptShareWindowHolds(model, db, kept.starts[at], kept.windows[at - 1])) return std::nullopt;
    if (index + 1 < count && !keptShareWindowHolds(model, db, kept.starts[at + 1], kept.windows[at])) {
        return std::nullopt;
    }
    Share share;
    share.start = kept.starts[at];
    share.storyEnd = share.end = model.TotalLength() - 1;
    // The frame holding the last columns of the thread also owns whatever did not fit.
    if (share.start < share.storyEnd && index + 1 != count) share.end = share.start + kept.spans[at];
    kept.lowestAsked = index;
    return share;
}

void inKARNKeptStoryShares::keep(const UIDRef& story, const ITextModel& model, const IFrameList& frames,
                                 int32_t index) {
    const auto found = keptStories().find(keptStoryKey(story));
    if (found == keptStories().end()) return;
    KeptStory& kept = found->second;
    // Every edit since the last keep lies at or after the start of the lowest frame that asked
    // since (or this one): what was read before that start, and the frames and windows read
    // from it, hold as they were; the rest is read again.
    const int32_t count = frames.GetFrameCount();
    const int32_t editedFrom = kept.asked ? std::min(kept.lowestAsked, index) : index;
    size_t reused = 0;
    if (kept.kept && kept.frameCount == count && editedFrom >= 0 &&
        static_cast<size_t>(editedFrom) < kept.starts.size()) {
        const TextIndex editsFrom = kept.starts[static_cast<size_t>(editedFrom)];
        reused = static_cast<size_t>(std::max(editedFrom - 1, 0));
        while (reused > 0 && kept.windows[reused - 1].reach >= editsFrom) --reused;
    }
    // A frame after one that asked before it may ask in the middle of the earlier frame's walk:
    // the earlier frame may edit after this composition, so it still goes to the host.
    kept.lowestAsked = editedFrom;
    kept.asked = true;
    kept.kept = false;
    kept.frameCount = count;
    kept.frames.resize(reused);
    kept.starts.resize(reused);
    kept.spans.resize(reused);
    kept.windows.resize(reused);
    if (index < 0 || index >= count) return;
    for (auto i = static_cast<int32_t>(reused); i <= index; ++i) {
        const TextIndex start = frames.GetTextStart(i);
        const int32_t span = frames.GetTextSpan(i);
        // Only frames that each show text and follow one another are answered from here.
        if (span <= 0 || (i > 0 && start != kept.starts.back() + kept.spans.back())) {
            kept.frames.clear();
            kept.starts.clear();
            kept.spans.clear();
            kept.windows.clear();
            return;
        }
        kept.frames.push_back(frames.GetNthFrameUID(i));
        kept.starts.push_back(start);
        kept.spans.push_back(span);
    }
    const StoryContent& content = model.GetContent();
    // The walk of the runs starts at the run before the last window kept, which no edit moved.
    KeptShareWindowReader reader =
        reused > 0 ? KeptShareWindowReader(model, story.GetDataBase(), kept.windows[reused - 1].runBefore,
                                           kept.windows[reused - 1].runBeforeStart)
                   : KeptShareWindowReader(model, story.GetDataBase());
    for (auto i = static_cast<int32_t>(reused); i < index; ++i) {
        const TextIndex at = kept.starts[static_cast<size_t>(i + 1)];
        kept.windows.push_back(reader.read(at, content.GetParagraphIndex(at)));
    }
    kept.kept = true;
}
