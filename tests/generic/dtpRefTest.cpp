// The reference tag base: the walk over nested tags and who decides for them, processing of
// a range, removal of an empty tag with its surroundings and their return, and the text
// conversions of separators and story text.

#include "generic/dtpRef.h"

#include "tests/generic/LoggedOutput.h"
#include "tests/generic/TagTestSupport.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <set>
#include <string>
#include <vector>

namespace dtpreftest {

using tagtest::RecordingTag;
using tagtest::StoryFrame;
using tagtest::Visit;

namespace {

// The tag object of the first tag of the frame's story, at the top level.
RecordingTag topTag(StoryFrame& frame, const dtpKARNTextIterator& iterator) {
    // A null parent makes this the top tag, and the frame's own visit list is handed over, so that
    // what the tag records can be read from the frame.
    return RecordingTag(iterator, nullptr, frame.visits);
}

std::vector<std::wstring> describe(const std::vector<Visit>& visits) {
    std::vector<std::wstring> lines;
    for (const Visit& v : visits) lines.push_back(v.what + L" " + v.tag);
    return lines;
}

// A plain tag for the text conversions.
class PlainTag : public dtpRef {
public:
    PlainTag() : dtpRef(nullptr) {}
    std::wstring getOpenTagText() override { return std::wstring(); }
    std::wstring getCloseTagText() override { return std::wstring(); }
    bool isValid() const override { return true; }
};

}  // namespace

TEST(dtpRefWalkTest, AQueryWalkHandsTagsThreeDeepToTheTopTagsHolder) {
    StoryFrame frame(L"x<KARNT id=\"A\"><KARNT id=\"B\">b<KARNT id=\"C\"/>b</KARNT></KARNT>y");
    auto iterator = frame.onFirstTag();
    RecordingTag top = topTag(frame, *iterator);
    dtpQueryHolder holder;

    // The qualified call runs the walk of dtpRef itself and bypasses an override in RecordingTag,
    // so A adds no visit of its own and only the nested tags are recorded.
    top.dtpRef::addDBQueryTo(holder, iterator, &frame, false);

    // C is handed on while B is walked for A, and again when B's own entry walks it.
    ASSERT_EQ(frame.visits.size(), 3u);
    EXPECT_EQ(describe(frame.visits), (std::vector<std::wstring>{L"query C", L"query B", L"query C"}));
    for (const Visit& v : frame.visits) EXPECT_EQ(v.target, &holder) << "tag " << std::string(v.tag.begin(), v.tag.end());
    // Every nested tag walks its own content knowing the holder, for tags that read into it
    // while they walk.
    ASSERT_EQ(frame.walks.size(), 6u);
    for (const Visit& v : frame.walks) EXPECT_EQ(v.target, &holder) << "tag " << std::string(v.tag.begin(), v.tag.end());
}

TEST(dtpRefWalkTest, APlacedObjectsWalkCollectsEveryNestedTagIntoTheTopTagsSet) {
    StoryFrame frame(L"<KARNT id=\"A\"><KARNT id=\"B\"/>and<KARNT id=\"C\"><KARNT id=\"D\"/></KARNT></KARNT>");
    auto iterator = frame.onFirstTag();
    RecordingTag top = topTag(frame, *iterator);
    std::set<dtpKARNObjectRef> placed;

    top.dtpRef::addPlacedObjects(placed, iterator, &frame);

    // A is absent because the walk covers what is nested in the tag, while B, C and, one level
    // deeper, D are all collected.
    const std::set<dtpKARNObjectRef> expected{dtpKARNObjectRef(L"B", L"Product"), dtpKARNObjectRef(L"C", L"Product"),
                                              dtpKARNObjectRef(L"D", L"Product")};
    EXPECT_EQ(placed, expected);
    for (const Visit& v : frame.visits) EXPECT_EQ(v.target, &placed);
}

TEST(dtpRefWalkTest, ATagWithoutContentWalksNothingAndALeftOutElementCountsAsResolved) {
    {
        StoryFrame frame(L"<KARNT id=\"A\"/><KARNT id=\"B\"/>");
        auto iterator = frame.onFirstTag();
        RecordingTag top = topTag(frame, *iterator);
        dtpQueryHolder holder;
        top.dtpRef::addDBQueryTo(holder, iterator, &frame, false);
        EXPECT_TRUE(frame.visits.empty()) << "the tag after an empty tag is not its content";
        EXPECT_FALSE(top.isResolved());
    }
    {
        // KARNX is not handed on as a tag, hence no visits, yet passing over it is enough to mark
        // A as resolved.
        StoryFrame frame(L"<KARNT id=\"A\">a<KARNX/>b</KARNT>");
        auto iterator = frame.onFirstTag();
        RecordingTag top = topTag(frame, *iterator);
        dtpQueryHolder holder;
        top.dtpRef::addDBQueryTo(holder, iterator, &frame, false);
        EXPECT_TRUE(frame.visits.empty());
        EXPECT_TRUE(top.isResolved());
    }
}

TEST(dtpRefWalkTest, PerformActionGoesUpToTheTopTagAndNeedsAFrameThere) {
    StoryFrame frame(L"<KARNT id=\"A\"/>");
    RecordingTag top(dtpXMLElement(), nullptr, frame.visits);
    top.setAttrValue(L"id", std::wstring(L"top"));
    RecordingTag middle(dtpXMLElement(), &top, frame.visits);
    middle.setAttrValue(L"id", std::wstring(L"middle"));
    RecordingTag inner(dtpXMLElement(), &middle, frame.visits);
    inner.setAttrValue(L"id", std::wstring(L"inner"));

    // Each level passes the call to its parent and leaves the acting tag unchanged, so the target
    // stays inner on all three levels. The top tag has no parent left and would need a frame; with
    // null it answers false, and that comes back through the levels.
    EXPECT_FALSE(inner.performAction(nullptr, &inner, false));
    EXPECT_EQ(describe(frame.visits),
              (std::vector<std::wstring>{L"performAction inner", L"performAction middle", L"performAction top"}));
    for (const Visit& v : frame.visits) EXPECT_EQ(v.target, &inner);
}

TEST(dtpRefProcessRangeTest, WithoutAFrameItReportsAndAnswersFalse) {
    PlainTag tag;
    bool result = true;
    const std::string logged = loggedWhile([&] { result = tag.processRange(0, 10, nullptr); });
    EXPECT_FALSE(result);
    EXPECT_NE(logged.find("ERR "), std::string::npos) << logged;
    EXPECT_NE(logged.find("processRange"), std::string::npos) << logged;
    EXPECT_NE(logged.find("dtpRef::processRange - invalid argument(s)"), std::string::npos) << logged;
}

TEST(dtpRefProcessRangeTest, ProcessesTheTagsOfTheRangeAndGathersTheirResolvedFlags) {
    // One resolved tag or left-out element is enough for the flag: in the whole story tags 1 and 3
    // do not resolve, while 2 and 4 carry R and make it true. The first tag is 15 characters long
    // and fills positions 1 to 15, so the range 0 to 16 ends right behind it; the range 0 to 1
    // holds just the letter a.
    const std::wstring story =
        L"a<KARNT id=\"1\"/>b<KARNT id=\"2\" R=\"1\"/>c<KARNX/>d<KARNT id=\"3\"/><KARNT id=\"4\" R=\"1\"/>";
    const std::size_t third = story.find(L"<KARNT id=\"3\"");
    const std::size_t leftOut = story.find(L"<KARNX");
    const struct {
        const char* what;
        long start;
        long end;
        std::vector<std::wstring> processed;
        bool resolved;
    } cases[] = {
        {"the whole story", 0, static_cast<long>(story.size()), {L"process 1", L"process 2", L"process 3", L"process 4"},
         true},
        {"only the first tag, which does not resolve", 0, 16, {L"process 1"}, false},
        {"a left-out element alone", static_cast<long>(leftOut), static_cast<long>(third), {}, true},
        {"nothing", 0, 1, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoryFrame frame(story);
        RecordingTag top(dtpXMLElement(), nullptr, frame.visits);
        // The answer is true also for a range without tags; whether something resolved is told
        // only by the flag.
        EXPECT_TRUE(top.processRange(c.start, c.end, &frame));
        EXPECT_EQ(describe(frame.visits), c.processed);
        EXPECT_EQ(top.isResolved(), c.resolved);
    }
}

class dtpRefDeleteTest : public ::testing::Test {
protected:
    // A tag before the tested one, so that two characters lie between them; three after it.
    static constexpr const wchar_t* kBefore = L"<KARNT id=\"0\"/>ab";
    static constexpr const wchar_t* kAfter = L"xyz";

    // The keys are pasted in directly behind the id, so a non-empty argument has to begin with a
    // space.
    static std::wstring tagText(const std::wstring& keys) {
        return L"<KARNT id=\"1\"" + keys + L">val</KARNT>";
    }

    // The iterator on the tested tag.
    static std::unique_ptr<dtpKARNTextIterator> onSecondTag(StoryFrame& frame) {
        auto iterator = frame.onFirstTag();
        iterator->next();
        return iterator;
    }

    // kBefore, the tested tag with the keys, kAfter: the story, the iterator on the tested tag,
    // the tag read there and where it starts.
    struct TestedTag {
        explicit TestedTag(const std::wstring& keys)
            : text(tagText(keys)),
              frame(std::wstring(kBefore) + text + kAfter),
              iterator(onSecondTag(frame)),
              ref(*iterator, nullptr, frame.visits),
              location(static_cast<long>(iterator->getLocation())) {}

        // The order of these members matters: C++ initialises them in the order of declaration,
        // and frame needs text, iterator needs frame, and ref and location need the iterator.
        std::wstring text;
        StoryFrame frame;
        std::unique_ptr<dtpKARNTextIterator> iterator;
        RecordingTag ref;
        long location;
    };
};

// DB counts characters before the tag and DA those after it. For DB 5 and DA 1 the tag starts at
// 17 and is 39 characters long. Only a and b lie between it and the tag before, so the range
// starts at 15 and not 12; it ends at 17 + 39 + 1 = 57.
TEST_F(dtpRefDeleteTest, TheDeleteRangeIsClippedToWhatTheIteratorAllows) {
    const struct {
        const char* what;
        std::wstring keys;
        bool found;
        long before;  // characters before the tag that go
        long after;   // characters after the tag that go
    } cases[] = {
        {"no counts", L"", false, 0, 0},
        {"zero counts", L" DB=\"0\" DA=\"0\"", false, 0, 0},
        {"five before, of which two are there", L" DB=\"5\"", true, 2, 0},
        {"one before", L" DB=\"1\"", true, 1, 0},
        {"two after", L" DA=\"2\"", true, 0, 2},
        {"nine after, of which three are there", L" DA=\"9\"", true, 0, 3},
        {"both", L" DB=\"5\" DA=\"1\"", true, 2, 1},
        {"below 0 counts as none", L" DB=\"-3\" DA=\"-1\"", false, 0, 0},
        {"below 0 before, two after", L" DB=\"-3\" DA=\"2\"", true, 0, 2},
        {"one before, below 0 after", L" DB=\"1\" DA=\"-2\"", true, 1, 0},
        {"not numbers count as none", L" DB=\"all\" DA=\"x\"", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestedTag tested(c.keys);
        const std::wstring& tag = tested.text;
        auto& iterator = tested.iterator;
        const long location = tested.location;
        // A value no location can have, to see that the outputs stay untouched when there is
        // nothing to delete.
        long from = -7;
        long to = -7;
        EXPECT_EQ(tested.ref.getDeleteRange(iterator, from, to), c.found);
        if (!c.found) {
            EXPECT_EQ(from, -7);
            EXPECT_EQ(to, -7);
            continue;
        }
        EXPECT_EQ(from, location - c.before);
        EXPECT_EQ(to, location + static_cast<long>(tag.size()) + c.after);
        EXPECT_EQ(iterator->getEndLocation(), location + static_cast<long>(tag.size()))
            << "the iterator is put back behind the tag";
    }
}

// A count below 0 takes nothing: it must not reach into the tag itself.
TEST_F(dtpRefDeleteTest, AnEmptyTagTakesItsSurroundingsIntoDELT) {
    const struct {
        const char* what;
        std::wstring keys;
        std::wstring before;  // the characters before the tag that go
    } cases[] = {
        {"five before, of which two are there", L" DB=\"5\" DA=\"2\"", L"ab"},
        {"below 0 before", L" DB=\"-3\" DA=\"2\"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestedTag tested(c.keys);
        const std::wstring& tag = tested.text;
        RecordingTag& ref = tested.ref;
        StoryFrame& frame = tested.frame;
        const long location = tested.location;

        ASSERT_TRUE(ref.handleDeleteAction(location, tested.iterator, &frame.helper()));

        // The kept text holds the removed characters of both sides and, between the o marks, the
        // whole tag with its content, so the three parts stay distinguishable.
        EXPECT_EQ(ref.getTextDeleted(), c.before + L"<o>" + tag + L"</o>xy");
        const std::wstring kept = std::wstring(kBefore).substr(0, std::wcslen(kBefore) - c.before.size());
        // In the story the tag remains as an empty element that carries the kept text in its keys.
        // DA 2 takes x and y, so z follows it directly.
        EXPECT_EQ(frame.story(), kept + ref.toString(dtpXMLElement::EmptyElement) + L"z");
        // One insertion is begun, at the first removed character: 17 - 2 = 15 in the first case,
        // 17 in the second.
        EXPECT_EQ(frame.helper().beganInsertAt,
                  (std::vector<long>{location - static_cast<long>(c.before.size())}));
    }
}

TEST_F(dtpRefDeleteTest, NothingIsRemovedForAResolvedTagAFailTextOrOneAlreadyRemoved) {
    const struct {
        const char* what;
        std::wstring keys;
        bool resolved;
        // True does not mean that this call changed the story: a tag that already carries DELT
        // answers true too, and its story stays as it was.
        bool result;
    } cases[] = {
        {"no counts", L"", false, false},
        {"a fail text", L" DB=\"2\" TF=\"n/a\"", false, false},
        {"resolved", L" DB=\"2\"", true, false},
        {"already removed", L" DB=\"2\" DELT=\"ab\"", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestedTag tested(c.keys);
        const std::wstring story = std::wstring(kBefore) + tested.text + kAfter;
        tested.ref.setResolved(c.resolved);
        EXPECT_EQ(tested.ref.handleDeleteAction(tested.location, tested.iterator, &tested.frame.helper()), c.result);
        EXPECT_EQ(tested.frame.story(), story);
    }
    // DB 2 would allow a removal here, so only the null helper can be the reason for the answer.
    TestedTag tested(L" DB=\"2\"");
    EXPECT_FALSE(tested.ref.handleDeleteAction(tested.location, tested.iterator, nullptr)) << "no helper";
}

TEST_F(dtpRefDeleteTest, TheKeptTextComesBackAndItsTagsAreProcessedWhenAsked) {
    for (const bool processNested : {true, false}) {
        SCOPED_TRACE(processNested ? "nested tags processed" : "nested tags left");
        // The tag built with this list only serves to write the story text; its visits are kept
        // out of the frame's record.
        std::vector<Visit> unused;
        RecordingTag removed(dtpXMLElement(), nullptr, unused);
        removed.setElement(L"KARNT", false);
        removed.setAttrValue(L"id", std::wstring(L"1"));
        removed.setTextDeleted(L"ab<KARNT id=\"9\" R=\"1\"/>cd");
        // The removed tag stands in the story as an empty element with its kept text as a key, the
        // same form that a removal leaves behind.
        StoryFrame frame(L"x" + removed.toString(dtpXMLElement::EmptyElement) + L"y<KARNT id=\"2\"/>");
        auto iterator = frame.onFirstTag();
        RecordingTag ref(*iterator, nullptr, frame.visits);

        ASSERT_TRUE(ref.replaceDeletedContent(1, iterator, &frame, processNested));

        EXPECT_EQ(frame.story(), L"xab<KARNT id=\"9\" R=\"1\"/>cdy<KARNT id=\"2\"/>");
        EXPECT_FALSE(ref.hasAttrKey(dtpRef::TEXTDELETED_KEY));
        // The flag comes from the returned text: tag 9 carries R and is processed only when asked.
        // Tag 2 lies behind that text and is left alone in both runs.
        EXPECT_EQ(ref.isResolved(), processNested);
        EXPECT_EQ(describe(frame.visits),
                  processNested ? std::vector<std::wstring>{L"process 9"} : std::vector<std::wstring>{});
    }
}

TEST_F(dtpRefDeleteTest, WithoutKeptTextNothingComesBack) {
    // Without DELT the tag is an ordinary empty tag. The answer is false and the story stays as it
    // is, even though nested processing is asked for.
    const std::wstring story = L"x<KARNT id=\"1\"/>y";
    StoryFrame frame(story);
    auto iterator = frame.onFirstTag();
    RecordingTag ref(*iterator, nullptr, frame.visits);
    EXPECT_FALSE(ref.replaceDeletedContent(1, iterator, &frame, true));
    EXPECT_EQ(frame.story(), story);
}

// The text is read once from left to right, and a backslash takes the next character with it. n
// and r both give a carriage return, t a tab, and another character stands for itself, so
// backslash x becomes x. Three backslashes and an n give one backslash and a carriage return. A
// backslash at the end has nothing to take and disappears.
TEST(dtpRefTextTest, SeparatorEscapesBecomeTheirCharacters) {
    const struct {
        std::wstring text;
        std::wstring converted;
    } cases[] = {
        {L"a\\nb", L"a\rb"},        {L"a\\rb", L"a\rb"},  {L"a\\tb", L"a\tb"},    {L"\\\\", L"\\"},
        {L"\\\\n", L"\\n"},         {L"\\x\\,", L"x,"},   {L"n r t", L"n r t"},   {L"end\\", L"end"},
        {L"\\\\\\n", L"\\\r"},      {L"", L""},           {L"\\", L""},
    };
    PlainTag tag;
    for (const auto& c : cases) {
        EXPECT_EQ(tag.getConvertedRepeatText(c.text), c.converted) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(dtpRefTextTest, AngleBracketsAreEscapedForTheStory) {
    EXPECT_EQ(dtpRef::getTextForDTP(L"a<b>c"), L"a\\<b\\>c");
    // Angle brackets get a backslash, but one already in the text is not doubled.
    EXPECT_EQ(dtpRef::getTextForDTP(L"plain \\ text"), L"plain \\ text");
}

TEST(dtpRefTextTest, SetTextDeletedTracesAndAnEmptyTextErasesTheKey) {
    PlainTag tag;
    tag.setTextDeleted(L"kept");
    EXPECT_EQ(tag.getTextDeleted(), L"kept");
    // An empty text removes the key instead of storing an empty value, so the presence of the key
    // alone tells whether text is kept.
    tag.setTextDeleted(L"");
    EXPECT_FALSE(tag.hasAttrKey(dtpRef::TEXTDELETED_KEY));
}

TEST(dtpRefPlaceDataTest, ThePlaceRequestsFailTextAndCountsBecomeKeysAndComeBack) {
    dtpPlaceData place;
    place.setAttrDefaultText(L"n/a");
    // The count after the tag is not set, which covers the 0 case: no key is written, and reading
    // back without the key gives 0 again.
    place.setDeleteBefore(3);
    class FromPlace : public dtpRef {
    public:
        explicit FromPlace(const dtpPlaceData& p) : dtpRef(p, nullptr) {}
        std::wstring getOpenTagText() override { return std::wstring(); }
        std::wstring getCloseTagText() override { return std::wstring(); }
        bool isValid() const override { return true; }
    };
    FromPlace ref(place);
    EXPECT_EQ(ref.getAttrValue(dtpRef::FAIL_KEY), L"n/a");
    EXPECT_EQ(ref.getAttrValue(dtpRef::DELETEBEFORE_KEY), L"3");
    EXPECT_FALSE(ref.hasAttrKey(dtpRef::DELETEAFTER_KEY)) << "0 writes no key";

    const dtpPlaceData back = ref.getAsDtpPlaceData();
    EXPECT_EQ(back.getAttrDefaultText(), L"n/a");
    EXPECT_EQ(back.getDeleteBefore(), 3);
    EXPECT_EQ(back.getDeleteAfter(), 0);
}

}  // namespace dtpreftest
