// A story finds each object's anchor through an index that an edit changes only where it
// adds or removes anchors. After every kind of anchor edit, and after it is taken back and
// made again as undo and redo do, every look-up answers what a walk over the anchors would,
// also in a damaged list where an object has two anchors of one kind.

#include "host/core/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/db/MemoryXferBytes.h"
#include "host/db/StreamUtil.h"
#include "host/text/StoryContent.h"
#include "tests/host/text/StorySpanRecorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace storyanchorindextest {

namespace {
constexpr uint32_t kFirstElement = 100;
// The line is built with elements 100 to 123 and inline items 150 above their element's number, so
// 155, 161, 167 and 173. New objects start at 900, clear of both.
constexpr int kElements = 24;
constexpr uint32_t kTwinObject = kFirstElement + 4;
constexpr uint32_t kNewObject = 900;
// A kind missing here is never looked up by the checks, so a new anchor kind has to be added to
// this list too.
constexpr TextAnchor::Kind kAnchorKinds[] = {TextAnchor::kElementStart, TextAnchor::kElementEnd, TextAnchor::kTable,
                                             TextAnchor::kInline};

using SpanLog = texttests::StorySpanRecorder;

// The first match in list order wins, which settles the answer for twins. An object without an
// anchor of the kind gives -1, and the index must say the same.
TextIndex WalkTo(const StoryContent& c, UID object, TextAnchor::Kind kind) {
    for (const TextAnchor& anchor : c.GetAnchors())
        if (anchor.object == object && anchor.kind == kind)
            return anchor.index;
    return -1;
}

// Every object the story held or may hold, each kind.
void ExpectFoundAsByAWalk(const StoryContent& c, const std::string& when) {
    // Covers 100 to 173, the last being the inline item after element 23, and 900 to 959, which
    // takes in the forty objects 910 to 949 of one edit. Objects the story lacks stay in on
    // purpose: the index must not keep a removed anchor. An ASSERT here leaves only this function,
    // so the calling test goes on.
    std::vector<UID> objects;
    for (uint32_t i = 0; i < kElements + 50; ++i)
        objects.push_back(UID(kFirstElement + i));
    for (uint32_t i = 0; i < 60; ++i)
        objects.push_back(UID(kNewObject + i));
    for (UID object : objects)
        for (TextAnchor::Kind kind : kAnchorKinds)
            ASSERT_EQ(c.FindAnchor(object, kind), WalkTo(c, object, kind))
                << when << ": object " << object.Get() << " kind " << kind;
}

// A line of values, each in an element: "v00 v01 ..." with markers around each value, and an
// inline item after every sixth.
StoryContent TaggedLine() {
    StoryContent c;
    for (int i = 0; i < kElements; ++i) {
        // The place just before the story's closing return, which has to stay last.
        const TextIndex at = c.Length() - 1;
        std::u32string text = U"\uFEFFv";
        text += static_cast<char32_t>(U'0' + i / 10);
        text += static_cast<char32_t>(U'0' + i % 10);
        text += U"\uFEFF ";
        if (i % 6 == 5)
            text += U"\uFFFC";
        c.Insert(at, text);
        // Text goes in before its anchors, since an anchor's index names a character already
        // there. The start marker is at the insertion place, "v" and two digits follow, and the
        // end marker is 4 further on. Element 1 goes in at 6, so its anchors are at 6 and 10;
        // element 5 goes in at 30, and its inline item is at 36.
        c.AddAnchor(TextAnchor{at, UID(kFirstElement + i), TextAnchor::kElementStart});
        c.AddAnchor(TextAnchor{at + 4, UID(kFirstElement + i), TextAnchor::kElementEnd});
        if (i % 6 == 5)
            c.AddAnchor(TextAnchor{at + 6, UID(kFirstElement + 50 + i), TextAnchor::kInline});
    }
    return c;
}

TextIndex StartOf(const StoryContent& c, int element) {
    return c.FindAnchor(UID(kFirstElement + element), TextAnchor::kElementStart);
}

// Puts a second start anchor of one element on a marker of its own, as only a damaged list
// holds it.
void AddTwinAt(StoryContent& c, TextIndex at) {
    // Gives the twin a marker character of its own, moving whatever stood at this place one
    // further on.
    c.Insert(at, U"\uFEFF");
    c.AddAnchor(TextAnchor{at, UID(kTwinObject), TextAnchor::kElementStart});
}

struct AnchorEditCase {
    const char* name;
    std::function<void(StoryContent&)> edit;
};

// gtest prints a failing case through this operator; without it the report would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const AnchorEditCase& c) {
    return out << c.name;
}

// Each edit gets a fresh tagged line and looks its places up when it runs, as earlier insertions
// move them. An edit must report at least one span, or the undo test fails.
const AnchorEditCase kAnchorEdits[] = {
    {"an anchor added before all others",
     [](StoryContent& c) {
         // Every existing anchor moves up by one, though none is added or removed among them.
         c.Insert(0, U"\uFFFC");
         c.AddAnchor(TextAnchor{0, UID(kNewObject), TextAnchor::kInline});
     }},
    {"an anchor added in the middle",
     [](StoryContent& c) {
         const TextIndex at = StartOf(c, kElements / 2) + 2;
         c.Insert(at, U"\uFFFC");
         c.AddAnchor(TextAnchor{at, UID(kNewObject), TextAnchor::kInline});
     }},
    {"an anchor added after all others",
     [](StoryContent& c) {
         const TextIndex at = c.Length() - 1;
         c.Insert(at, U"\uFFFC");
         c.AddAnchor(TextAnchor{at, UID(kNewObject), TextAnchor::kInline});
     }},
    {"an element's anchors removed", [](StoryContent& c) { c.Delete(StartOf(c, 3), StartOf(c, 3) + 1); }},
    {"one anchor removed alone", [](StoryContent& c) { c.RemoveAnchor(UID(kFirstElement + 7), TextAnchor::kElementEnd); }},
    {"a range removed across several elements and an inline item",
     [](StoryContent& c) { c.Delete(StartOf(c, 4) + 2, StartOf(c, 9) + 3); }},
    {"an element handed to another object",
     [](StoryContent& c) { c.ReplaceAnchorObject(UID(kFirstElement + 10), UID(kNewObject)); }},
    {"formats changed across elements, their anchors staying",
     [](StoryContent& c) {
         c.ChangeCharFormats(StartOf(c, 2), StartOf(c, 8), [](TextFormat& f) { f.style = UID(77); });
     }},
    {"text put in inside an element and before others",
     [](StoryContent& c) {
         // The later element is edited first; the second look-up must then still find element 1
         // unmoved.
         c.Insert(StartOf(c, 12) + 2, U"more");
         c.Insert(StartOf(c, 1), U"lead ");
     }},
    {"forty anchors put in at one place, closer each time",
     [](StoryContent& c) {
         // The place stays fixed, so each new item pushes the earlier ones right and lands
         // directly after element 6's start marker. The list ends with object 949 first and 910
         // last.
         const TextIndex at = StartOf(c, 6) + 1;
         for (uint32_t i = 0; i < 40; ++i) {
             c.Insert(at, U"\uFFFC");
             c.AddAnchor(TextAnchor{at, UID(kNewObject + 10 + i), TextAnchor::kInline});
         }
     }},
    {"an element handed to an object that has one, making twins",
     [](StoryContent& c) { c.ReplaceAnchorObject(UID(kFirstElement + 15), UID(kFirstElement + 2)); }},
    {"a twin after the first, then the first removed",
     [](StoryContent& c) {
         AddTwinAt(c, StartOf(c, 20));
         c.Delete(StartOf(c, 4), StartOf(c, 4) + 1);
     }},
    {"a twin before the first, then a range across both removed",
     [](StoryContent& c) {
         AddTwinAt(c, StartOf(c, 1));
         c.Delete(StartOf(c, 1), StartOf(c, 5));
     }},
    {"a twin, then the object's anchors of that kind removed",
     [](StoryContent& c) {
         AddTwinAt(c, StartOf(c, 18));
         c.RemoveAnchor(UID(kTwinObject), TextAnchor::kElementStart);
     }},
    {"a twin, then the twins handed to another object",
     [](StoryContent& c) {
         AddTwinAt(c, StartOf(c, 18));
         c.ReplaceAnchorObject(UID(kTwinObject), UID(kNewObject));
     }},
};

class HostTextStoryAnchorIndex : public testing::TestWithParam<AnchorEditCase> {};
}  // namespace

TEST_P(HostTextStoryAnchorIndex, EveryLookUpAnswersAsAWalkAfterTheEditItsUndoAndItsRedo) {
    const StoryContent original = TaggedLine();
    StoryContent edited = original;
    SpanLog log;
    // Set after the line is built, so the log holds the spans of this edit alone.
    edited.SetListener(&log);
    GetParam().edit(edited);
    edited.SetListener(nullptr);
    ASSERT_FALSE(log.spans.empty());
    ExpectFoundAsByAWalk(edited, "after the edit");

    // Look-ups are checked on the way back as well, so a fault that a later span would cover up
    // still shows.
    const StoryContent undone =
        log.TakeBack(edited, [](const StoryContent& c) { ExpectFoundAsByAWalk(c, "during the undo"); });
    EXPECT_EQ(undone, original);
    const StoryContent redone =
        log.MakeAgain(undone, [](const StoryContent& c) { ExpectFoundAsByAWalk(c, "during the redo"); });
    EXPECT_EQ(redone, edited);
}

TEST_P(HostTextStoryAnchorIndex, ACopyAndAStoryReadBackFindEveryAnchorAsAWalk) {
    StoryContent edited = TaggedLine();
    GetParam().edit(edited);
    const StoryContent copy = edited;
    ExpectFoundAsByAWalk(copy, "in a copy");
    StoryContent assigned;
    // Assigning to a story that already exists takes the assignment operator, not the copy
    // constructor used above.
    assigned = edited;
    ExpectFoundAsByAWalk(assigned, "in an assigned story");

    MemoryXferBytes bytes;
    {
        InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite(&bytes));
        // ReadWrite serves both directions and is not const, so a copy is written and the edited
        // story stays as the yardstick.
        StoryContent written = edited;
        written.ReadWrite(out);
    }
    // The reading side works from a pointer to this vector, which must therefore outlive the
    // stream.
    std::vector<uint8_t> copied = bytes.GetBytes();
    MemoryXferBytes in(&copied);
    InterfacePtr<IPMStream> stream(StreamUtil::CreateMemoryStreamRead(&in));
    StoryContent read;
    read.ReadWrite(stream);
    ExpectFoundAsByAWalk(read, "read back");
    // A sound story reads back as it was written; a damaged one loses its twins.
    StoryContent repaired = edited;
    // The walk sees only the list that was read, so it can't notice an anchor lost on the way;
    // this comparison can.
    repaired.Repair();
    EXPECT_EQ(read, repaired);
}

// Cases are numbered, not named, because gtest names can't hold the spaces and apostrophes of
// these descriptions.
INSTANTIATE_TEST_SUITE_P(AnchorEdits, HostTextStoryAnchorIndex, testing::ValuesIn(kAnchorEdits));

}  // namespace storyanchorindextest
