#include "host/layout/Composer.h"

#include "host/db/ChangeJournal.h"
#include "host/db/Database.h"
#include "host/doc/SpreadLayoutStamp.h"
#include "host/layout/StoryComposer.h"
#include "host/text/TextAccess.h"
#include "host/text/TextImpls.h"

#include <algorithm>
#include <list>
#include <unordered_map>

namespace {
bool IsWhite(UTF32TextChar c) {
    return c == kTextChar_Space || c == kTextChar_Tab || TextChar::IsLineEnd(c) || c == kTextChar_CellEnd ||
           c == kTextChar_ZeroWidthNonbreakingSpace;
}
}  // namespace

PMReal WaxLine::GetVisibleWidth(const std::u32string& text) const {
    PMReal width = this->width;
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        for (int32_t i = run->span - 1; i >= 0; --i) {
            const size_t at = static_cast<size_t>(run->start + i);
            if (at >= text.size() || !IsWhite(text[at]))
                return width;
            width -= run->widths[static_cast<size_t>(i)];
        }
    }
    return width;
}

int32_t StoryComposition::FrameOf(TextIndex index) const {
    // The frames show the text one after another: the frame holding the index is the last
    // frame showing text that starts at or before it.
    const auto begin = frames.begin();
    auto at = std::upper_bound(begin, begin + std::clamp<int32_t>(framesComposed, 0, static_cast<int32_t>(frames.size())),
                               index, [](TextIndex i, const FrameComposition& f) { return i < f.textStart; });
    while (at != begin) {
        --at;
        if (at->textSpan > 0)
            return index < at->textStart + at->textSpan ? static_cast<int32_t>(at - begin) : -1;
    }
    return -1;
}

int32_t StoryComposition::ParcelOf(TextIndex index) const {
    // A cell's parcel and the columns holding the index lie in the frame showing it: its
    // parcels are searched, in parcel order; every parcel only when no frame shows the index.
    const int32_t frame = FrameOf(index);
    auto holds = [&](int32_t p) {
        const Parcel& parcel = parcels[static_cast<size_t>(p)];
        return index >= parcel.textStart && index < parcel.textStart + parcel.textSpan;
    };
    int32_t column = -1;
    auto look = [&](int32_t p) {
        if (!holds(p))
            return false;
        if (parcels[static_cast<size_t>(p)].table.IsValid())
            return true;
        if (column < 0)
            column = p;
        return false;
    };
    if (frame >= 0) {
        for (int32_t p : ParcelsIn(frames[static_cast<size_t>(frame)].frame))
            if (look(p))
                return p;
        return column;
    }
    for (size_t p = 0; p < parcels.size(); ++p)
        if (look(static_cast<int32_t>(p)))
            return static_cast<int32_t>(p);
    return column;
}

int32_t StoryComposition::LineOf(TextIndex index) const {
    auto at = std::upper_bound(lines.begin(), lines.end(), index,
                               [](TextIndex i, const WaxLine& line) { return i < line.start; });
    if (at == lines.begin())
        return -1;
    --at;
    return index < at->start + at->span ? static_cast<int32_t>(at - lines.begin()) : -1;
}

int32_t StoryComposition::FrameIndexOf(UID frame) const {
    auto found = frameIndices.find(frame.Get());
    return found == frameIndices.end() ? -1 : found->second;
}

namespace {
const std::vector<int32_t>& IndicesOf(const std::unordered_map<uint32_t, std::vector<int32_t>>& byFrame, UID frame) {
    static const std::vector<int32_t> kNone;
    auto found = byFrame.find(frame.Get());
    return found == byFrame.end() ? kNone : found->second;
}
}  // namespace

const std::vector<int32_t>& StoryComposition::ParcelsIn(UID frame) const {
    return IndicesOf(parcelsByFrame, frame);
}

const std::vector<int32_t>& StoryComposition::TablePartsIn(UID frame) const {
    return IndicesOf(partsByFrame, frame);
}

int32_t StoryComposition::TablePartOf(UID tableFrame) const {
    auto found = partsByTableFrame.find(tableFrame.Get());
    return found == partsByTableFrame.end() ? -1 : found->second;
}

namespace Composer {
namespace {
uint64_t gCompositions = 0;
// The kind under which a database keeps its stories' compositions.
constexpr char kKeptComposition = 0;

// A story's composition kept with its database, as far as it was composed, and the change
// count it was last brought up to date at. Kept under a stamp that never moves, so that it
// lives as long as the database; it follows the changes itself.
struct KeptComposer {
    mutable std::unique_ptr<StoryComposer> composer;
    mutable uint64_t seen = 0;
};

// The stories whose compositions a database keeps, the last asked first. A pass over a
// document asks each story in turn and rarely comes back to it before the next pass: keeping
// every story's composition would hold the whole document's in memory for nothing.
constexpr size_t kMostStoriesKept = 64;
constexpr char kKeptStoryOrder = 0;

struct KeptStoryOrder {
    mutable std::list<uint32_t> stories;
    mutable std::unordered_map<uint32_t, std::list<uint32_t>::iterator> places;
};

std::shared_ptr<const KeptComposer> KeptComposerOf(const Database* db, uint32_t story) {
    return db->Derive<KeptComposer>(&kKeptComposition, story, [] { return uint64_t{0}; },
                                    [] { return KeptComposer(); });
}

// Puts the story first; lets the composition of the story asked longest ago go when more
// are kept than the most.
void NoteStoryAsked(const Database* db, uint32_t story) {
    const std::shared_ptr<const KeptStoryOrder> order = db->Derive<KeptStoryOrder>(
        &kKeptStoryOrder, 0, [] { return uint64_t{0}; }, [] { return KeptStoryOrder(); });
    if (auto found = order->places.find(story); found != order->places.end()) {
        order->stories.splice(order->stories.begin(), order->stories, found->second);
        return;
    }
    order->stories.push_front(story);
    order->places.emplace(story, order->stories.begin());
    if (order->stories.size() <= kMostStoriesKept)
        return;
    const uint32_t oldest = order->stories.back();
    order->stories.pop_back();
    order->places.erase(oldest);
    KeptComposerOf(db, oldest)->composer.reset();
}

// Brings the kept composition in line with the changes since it was last asked; false when it
// must be made anew: the journal no longer reaches back, a frame or the page layout changed,
// or the story cannot say where it changed.
bool CatchUp(const Database* db, const StoryImpl& story, UID storyUID, StoryComposer& composer, uint64_t seen,
             uint64_t pageLayoutSeen) {
    if (composer.ListsAFrameTwice() || SpreadLayout::PageLayoutStamp(db) != pageLayoutSeen)
        return false;
    std::vector<UID> changed;
    if (!ChangeJournal::ChangedSince(*db, seen, changed))
        return false;
    std::optional<size_t> back;
    std::optional<TextIndex> textFrom;
    for (UID uid : changed) {
        if (uid == storyUID) {
            const std::optional<TextIndex> from = story.ChangedSince(seen);
            if (!from || *from < 0)
                return false;
            textFrom = textFrom ? std::min(*textFrom, *from) : *from;
            continue;
        }
        if (composer.PlacesFrames(uid))
            return false;
        if (const std::optional<size_t> checkpoint = composer.CheckpointBeforeReading(uid))
            back = back ? std::min(*back, *checkpoint) : *checkpoint;
    }
    if (back)
        composer.RollBackTo(*back);
    if (textFrom)
        composer.TextChanged(*textFrom);
    return true;
}
}  // namespace

uint64_t GetCompositionCount() {
    return gCompositions;
}

uint64_t GetFramesComposedCount() {
    return StoryComposer::GetFramesEntered();
}

StoryComposition Compose(const Database* db, UID story, std::optional<FrameOverride> override) {
    ++gCompositions;
    StoryImpl* impl = TextAccess::GetStory(db, story);
    if (!impl)
        return StoryComposition{};
    StoryComposer composer(db, *impl, override);
    composer.ComposeThrough(Reach::Whole());
    return composer.Release();
}

std::shared_ptr<const StoryComposition> GetComposition(const Database* db, UID story, const Reach& reach) {
    if (!db)
        return std::make_shared<const StoryComposition>(Compose(db, story));
    const StoryImpl* impl = TextAccess::GetStory(db, story);
    if (!impl) {
        static const std::shared_ptr<const StoryComposition> kNothing = std::make_shared<const StoryComposition>();
        return kNothing;  // nothing to compose
    }
    NoteStoryAsked(db, story.Get());
    const std::shared_ptr<const KeptComposer> kept = KeptComposerOf(db, story.Get());
    const uint64_t now = db->GetChangeCount();
    // Reading what changed costs as much as the changes since; past what composing the story
    // anew costs, the story is composed anew: a story asked once per pass over a document with
    // many others does not read every change the pass made to them.
    const uint64_t catchUpLimit =
        4 * (static_cast<uint64_t>(impl->GetContent().Length()) + impl->GetFrameUIDs().size()) + 256;
    if (kept->composer && kept->seen != now) {
        const uint64_t takenBack = kept->composer->GetTakeBackCount();
        if (kept->composer->GetStory() != impl || now - kept->seen > catchUpLimit ||
            !CatchUp(db, *impl, story, *kept->composer, kept->seen, kept->composer->GetPageLayoutStamp()))
            kept->composer.reset();
        else if (kept->composer->GetTakeBackCount() != takenBack)
            ++gCompositions;
    }
    if (!kept->composer) {
        ++gCompositions;
        kept->composer = std::make_unique<StoryComposer>(db, *impl, std::nullopt);
    }
    kept->seen = now;
    kept->composer->ComposeThrough(reach);
    return kept->composer->Share();
}
}  // namespace Composer
