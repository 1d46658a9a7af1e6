// A story finds an object's anchor through places it keeps with every edit: after any run of
// edits each look-up answers what a walk over the anchors would.

#include "host/text/StoryContent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace anchorplacestest {

namespace {
// Objects are numbered 1 to 12 and reused. The checks start at 0, which is never given an anchor,
// so a look-up that must fail is part of every comparison.
constexpr uint32_t kObjects = 12;
constexpr TextAnchor::Kind kKinds[] = {TextAnchor::kElementStart, TextAnchor::kElementEnd, TextAnchor::kTable,
                                       TextAnchor::kInline};

// The reference answer: the first match in list order, or -1. The order matters because reused
// numbers can give an object several anchors of one kind.
TextIndex Walk(const StoryContent& c, UID object, TextAnchor::Kind kind) {
    for (const TextAnchor& anchor : c.GetAnchors())
        if (anchor.object == object && anchor.kind == kind)
            return anchor.index;
    return -1;
}

// Makes 13 * 4 = 52 look-ups. The first mismatch ends this helper but not the run of edits in the
// caller.
void ExpectLikeAWalk(const StoryContent& c, const std::string& step) {
    for (uint32_t object = 0; object <= kObjects; ++object)
        for (TextAnchor::Kind kind : kKinds)
            ASSERT_EQ(c.FindAnchor(UID(object), kind), Walk(c, UID(object), kind))
                << "after " << step << ", object " << object << " kind " << kind;
}

// A small deterministic generator, so that a failure repeats.
class Steps {
public:
    // Takes the upper 31 bits of the state, since the low bits of such a generator repeat in short
    // cycles. The result lies in 0 to below - 1, and below must not be zero.
    uint32_t Next(uint32_t below) {
        fState = fState * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(fState >> 33) % below;
    }

private:
    uint64_t fState = 7;
};

TEST(HostTextAnchorPlaces, EveryLookUpAnswersWhatAWalkWouldThroughARunOfEdits) {
    StoryContent c;
    c.Insert(0, U"The quick brown fox jumps over the lazy dog");
    Steps steps;
    uint32_t nextObject = 1;
    for (int round = 0; round < 600; ++round) {
        const TextIndex length = c.Length();
        std::string step;
        switch (steps.Next(7)) {
            case 0: {  // text before, inside or after the anchors
                step = "an insertion";
                c.Insert(static_cast<TextIndex>(steps.Next(static_cast<uint32_t>(length))), U"ab");
                break;
            }
            case 1: {  // an element over a range, its markers and anchors as the commands make them
                step = "a new element";
                // s is at most length - 1 and e lies between s and length - 1, so the range may be
                // empty.
                TextIndex s = static_cast<TextIndex>(steps.Next(static_cast<uint32_t>(length)));
                TextIndex e = s + static_cast<TextIndex>(steps.Next(static_cast<uint32_t>(length - s)));
                const UID object(nextObject++ % kObjects + 1);
                // The end marker goes in first, while e is still right; the start marker then
                // pushes it on by one. With s = 3 and e = 6 the markers end up at 3 and 7, hence
                // the e + 1 below.
                c.Insert(e, std::u32string(1, kTextChar_ZeroWidthNonbreakingSpace));
                c.Insert(s, std::u32string(1, kTextChar_ZeroWidthNonbreakingSpace));
                c.AddAnchor(TextAnchor{s, object, TextAnchor::kElementStart});
                c.AddAnchor(TextAnchor{e + 1, object, TextAnchor::kElementEnd});
                break;
            }
            case 2: {  // an inline item
                step = "a new inline";
                const TextIndex at = static_cast<TextIndex>(steps.Next(static_cast<uint32_t>(length)));
                // The character goes in before its anchor, so that the insertion cannot move the
                // new anchor off it.
                c.Insert(at, std::u32string(1, kTextChar_ObjectReplacementCharacter));
                c.AddAnchor(TextAnchor{at, UID(nextObject++ % kObjects + 1), TextAnchor::kInline});
                break;
            }
            case 3: {  // a deletion, which may take anchors and their elements' other markers
                step = "a deletion";
                // s is at most length - 2 and the end is capped at length - 1, so the range holds
                // one to four characters and leaves the last one of the story alone.
                const TextIndex s = static_cast<TextIndex>(steps.Next(static_cast<uint32_t>(length - 1)));
                const TextIndex e = std::min<TextIndex>(length - 1, s + 1 + static_cast<TextIndex>(steps.Next(4)));
                c.Delete(s, e);
                break;
            }
            case 4: {
                step = "an anchor removed";
                // The object may well have no anchor of this kind, and then the look-ups must
                // still agree.
                c.RemoveAnchor(UID(steps.Next(kObjects) + 1), kKinds[steps.Next(4)]);
                break;
            }
            case 5: {
                step = "an anchor handed to another object";
                // The two objects may be the same, or the second may already have anchors of the
                // same kinds.
                c.ReplaceAnchorObject(UID(steps.Next(kObjects) + 1), UID(steps.Next(kObjects) + 1));
                break;
            }
            default: {  // a range moved, as a table's text is: copied, deleted, pasted, anchored again
                step = "a move";
                const TextIndex s = static_cast<TextIndex>(steps.Next(static_cast<uint32_t>(length - 1)));
                const TextIndex e = std::min<TextIndex>(length - 1, s + 1 + static_cast<TextIndex>(steps.Next(6)));
                // A refused range leaves the story as it was; the break leaves the switch, and the
                // comparison below still runs.
                if (!c.CanCopy(s, e))
                    break;
                const TextScrap scrap = c.Copy(s, e);
                c.Delete(s, e);
                // The length is asked for again because the deletion has made the one taken at the
                // top of the round too large.
                const TextIndex to = static_cast<TextIndex>(steps.Next(static_cast<uint32_t>(c.Length())));
                c.Paste(to, scrap);
                // Anchors in a scrap count from its start: one at 2 in a scrap pasted at 10 is
                // added at 12.
                for (const TextAnchor& anchor : scrap.anchors)
                    c.AddAnchor(TextAnchor{to + anchor.index, anchor.object, anchor.kind});
                break;
            }
        }
        ExpectLikeAWalk(c, step);
        // Runs in rounds 49, 99 and so on to 599. The repaired copy replaces the story, so later
        // edits also build on places that went through a copy and a repair.
        if (round % 50 == 49) {
            StoryContent copy = c;
            copy.Repair();
            ExpectLikeAWalk(copy, "a repair");
            c = copy;
        }
    }
    // Without anchors every look-up would be -1 on both sides and the comparisons would prove
    // nothing.
    EXPECT_GT(c.GetAnchors().size(), 0u);
}
}  // namespace

}  // namespace anchorplacestest
