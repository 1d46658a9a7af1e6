// The host's scan of a text frame's story for references: KARN XML elements at their markers,
// tags written as text, the frame's range and where the scan may run past it, and the
// position kept across an edit of the story.

#include "indesign/logicCode/inKARNTextIterator.h"

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPageFactory.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace inkarntextiteratortest {

using logictest::LogicDocumentFixture;
using ::testing::HasSubstr;

namespace {

struct Found {
    int state;
    std::int64_t location;
    std::int64_t endLocation;
    std::string name;
    std::string attributes;  // "key=value" in key order, separated by blanks
};

bool operator==(const Found& a, const Found& b) {
    return a.state == b.state && a.location == b.location && a.endLocation == b.endLocation && a.name == b.name &&
           a.attributes == b.attributes;
}

void PrintTo(const Found& f, std::ostream* out) {
    *out << "{state " << f.state << ", at " << f.location << ", to " << f.endLocation << ", " << f.name << " ["
         << f.attributes << "]}";
}

Found current(const dtpKARNTextIterator& iterator) {
    std::string attributes;
    for (const auto& [key, value] : iterator.attributes) {
        if (!attributes.empty()) attributes += ' ';
        attributes += dtpKARNStringUtils::toUTF8(key) + "=" + dtpKARNStringUtils::toUTF8(value);
    }
    return {iterator.getState(), iterator.getLocation(), iterator.getEndLocation(),
            dtpKARNStringUtils::toUTF8(iterator.name), attributes};
}

// Every reference the iterator finds, in order.
std::vector<Found> findAll(dtpKARNTextIterator& iterator) {
    std::vector<Found> found;
    while (iterator.next() != dtpKARNTextIterator::NothingFound && found.size() < 10) {
        found.push_back(current(iterator));
    }
    EXPECT_EQ(iterator.getState(), dtpKARNTextIterator::NothingFound);
    EXPECT_TRUE(iterator.name.empty());
    return found;
}

struct Tagging {
    TextIndex start;
    TextIndex end;
    std::string tag;
    std::vector<std::pair<std::string, std::string>> attributes;
};

// Two lines of 12 points fit in a frame 30 points high, 31 characters wide.
const PMRect kTwoLines(10, 10, 200, 40);
const PMRect kBelow(10, 100, 200, 130);

class inKARNTextIteratorTest : public LogicDocumentFixture {
protected:
    inKARNTextIteratorTest() { builder.Build(); }

    // A frame with the text, tagged in the order given (each tagging's indices count the
    // markers of those before it).
    UIDRef frameWith(const std::string& content, const std::vector<Tagging>& taggings = {}) {
        const UIDRef frame = text.TextFrame(0, kTwoLines, content);
        for (const Tagging& t : taggings) text.Tag(text.Story(frame), t.start, t.end, t.tag, t.attributes);
        EXPECT_EQ(text.GetLastError(), "");
        return frame;
    }

    static std::unique_ptr<dtpKARNTextIterator> iteratorOver(dtpPageItemTextHelper& helper) {
        return dtpPageFactory::createKARNTextIterator(&helper);
    }
};

}  // namespace

TEST_F(inKARNTextIteratorTest, FindsKARNElementsAtTheirMarkersAndTagsWrittenAsText) {
    const struct {
        const char* what;
        std::string text;
        std::vector<Tagging> taggings;
        const char* story;  // readable (a return is "\\r"), to check the indices below
        std::vector<Found> found;
    } cases[] = {
        {"an element, then a tag as text",
         "Price: 12 EUR <KARNCOND c=\"a\"/> end",
         {{7, 9, "KARNREF", {{"type", "price"}, {"objectid", "7"}}}},
         "Price: {12} EUR <KARNCOND c=\"a\"/> end\\r",
         {{1, 7, 11, "KARNREF", "objectid=7 type=price"}, {2, 16, 33, "KARNCOND", "c=a"}}},
        {"the markers of another element are text",
         "ab cd <KARNREF id=\"1\"/>",
         {{0, 2, "Para", {{"id", "9"}}}},
         "{ab} cd <KARNREF id=\"1\"/>\\r",
         {{2, 8, 25, "KARNREF", "id=1"}}},
        {"an element inside an element is found with it",
         "one two three",
         {{4, 7, "KARNREF", {{"id", "inner"}}}, {0, 9, "KARNOBJ", {{"id", "outer"}}}},
         "{one {two}} three\\r",
         {{1, 0, 11, "KARNOBJ", "id=outer"}}},
        {"an element inside a tag as text travels with the tag",
         "<KARNREF id=\"1\">price</KARNREF> after",
         {{16, 21, "KARNOBJ", {{"id", "2"}}}},
         "<KARNREF id=\"1\">{price}</KARNREF> after\\r",
         {{2, 0, 33, "KARNREF", "id=1"}}},
        {"no references", "plain text", {}, "plain text\\r", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef frame = frameWith(c.text, c.taggings);
        ASSERT_EQ(docfixture::StoryText(text.Story(frame)), c.story);
        inKARNPageItemTextHelper helper(frame);
        const std::unique_ptr<dtpKARNTextIterator> iterator = iteratorOver(helper);
        ASSERT_NE(dynamic_cast<inKARNTextIterator*>(iterator.get()), nullptr);
        EXPECT_EQ(findAll(*iterator), c.found);
    }
}

TEST_F(inKARNTextIteratorTest, TheMarkersOfAnotherElementAreCountedAsTextAndTraced) {
    const UIDRef frame = frameWith("ab cd <KARNREF id=\"1\"/>", {{0, 2, "Para", {{"id", "9"}}}});
    inKARNPageItemTextHelper helper(frame);
    const std::unique_ptr<dtpKARNTextIterator> iterator = iteratorOver(helper);
    int state = 0;
    const std::string logged = loggedWhile([&] { state = iterator->next(); });
    ASSERT_EQ(state, dtpKARNTextIterator::TextTagFound);
    // "{ab} cd " lies before the tag, both markers included.
    EXPECT_EQ(iterator->getMaxDeleteBefore(), 8);
    EXPECT_THAT(logged, HasSubstr("inKARNLogic::inKARNTextIterator("));
    EXPECT_THAT(logged, HasSubstr("getXMLAtLocation() returning true [<Para id=\"9\" >] len 4 at 0\n"));
    EXPECT_THAT(logged, HasSubstr("next() no KARN Data[0]\n"));
    EXPECT_THAT(logged, HasSubstr("next() no KARN Data[3]\n"));
    EXPECT_EQ(logged.find("software assert"), std::string::npos) << logged;
}

TEST_F(inKARNTextIteratorTest, ATagThatCrossesTheFramesEndIsReadToItsEnd) {
    // The first frame shows "one\r<KARNREF id=\"1\">x\r" (22 characters); the tag runs on
    // into the second frame, which also holds a tag of its own.
    const UIDRef first = text.TextFrame(0, kTwoLines, "one\r<KARNREF id=\"1\">x\ry</KARNREF>\rzz <KARNREF id=\"2\"/>");
    const UIDRef second = builder.TextFrame(0, kBelow);
    ASSERT_TRUE(text.Thread({first, second})) << text.GetLastError();
    ASSERT_EQ(docfixture::FrameText(first), "one\\r<KARNREF id=\"1\">x\\r");

    inKARNPageItemTextHelper firstHelper(first);
    const std::unique_ptr<dtpKARNTextIterator> inFirst = iteratorOver(firstHelper);
    EXPECT_EQ(findAll(*inFirst), (std::vector<Found>{{2, 4, 33, "KARNREF", "id=1"}}));

    inKARNPageItemTextHelper secondHelper(second);
    const std::unique_ptr<dtpKARNTextIterator> inSecond = iteratorOver(secondHelper);
    EXPECT_EQ(findAll(*inSecond), (std::vector<Found>{{2, 37, 54, "KARNREF", "id=2"}}));
}

TEST_F(inKARNTextIteratorTest, AnEndBeyondTheStoryScansToTheStoryEnd) {
    // "one\rtwo\r" in the first frame, the tag in the second.
    const UIDRef first = text.TextFrame(0, kTwoLines, "one\rtwo\rthree <KARNREF id=\"1\"/>");
    const UIDRef second = builder.TextFrame(0, kBelow);
    ASSERT_TRUE(text.Thread({first, second})) << text.GetLastError();
    const Found tag{2, 14, 31, "KARNREF", "id=1"};

    const struct {
        const char* what;
        std::int64_t end;  // -1: none set
        std::vector<Found> found;
    } cases[] = {
        {"the frame's range", -1, {}},
        {"beyond the story", 1000, {tag}},
        {"at the story end", 31, {tag}},
        {"within the tag", 30, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        inKARNPageItemTextHelper helper(first);
        const std::unique_ptr<dtpKARNTextIterator> iterator = iteratorOver(helper);
        if (c.end >= 0) iterator->setEnd(c.end);
        EXPECT_EQ(findAll(*iterator), c.found);
    }
}

TEST_F(inKARNTextIteratorTest, AnEditBetweenPreChangeAndPostChangeMovesThePositionWithTheStory) {
    // "Price: {12} EUR <KARNCOND c=\"a\"/> end\r"
    const UIDRef frame = frameWith("Price: 12 EUR <KARNCOND c=\"a\"/> end", {{7, 9, "KARNREF", {{"id", "1"}}}});
    const UIDRef story = text.Story(frame);
    inKARNPageItemTextHelper helper(frame);
    const std::unique_ptr<dtpKARNTextIterator> iterator = iteratorOver(helper);
    ASSERT_EQ(iterator->next(), dtpKARNTextIterator::MarkerFound);
    ASSERT_EQ(iterator->getLocation(), 7);
    ASSERT_EQ(iterator->getEndLocation(), 11);
    ASSERT_EQ(iterator->getDataLength(), 4);

    const std::string logged = loggedWhile([&] { iterator->preChange(); });
    EXPECT_THAT(logged, HasSubstr("deleteIterator() ["));
    // Without its host iterator it stands nowhere and finds nothing.
    EXPECT_EQ(iterator->getLocation(), 0);
    EXPECT_EQ(iterator->getEndLocation(), 0);
    EXPECT_EQ(iterator->next(), dtpKARNTextIterator::NothingFound);

    // Five characters into the element's content.
    ASSERT_TRUE(text.Insert(story, 8, "12345"));
    iterator->postChange(-1);
    EXPECT_EQ(iterator->getLocation(), 7);
    EXPECT_EQ(iterator->getEndLocation(), 16);
    EXPECT_EQ(iterator->getDataLength(), 9);
    // A second postChange finds its host iterator and leaves everything as it is.
    iterator->postChange(0);
    EXPECT_EQ(iterator->getEndLocation(), 16);

    // The scan goes on to the tag as text, five characters further on.
    EXPECT_EQ(findAll(*iterator), (std::vector<Found>{{2, 21, 38, "KARNCOND", "c=a"}}));
}

TEST_F(inKARNTextIteratorTest, ControlCharactersLimitWhatMayBeDeletedAroundATag) {
    const struct {
        const char* what;
        std::string text;
        std::int64_t before;
        std::int64_t after;
    } cases[] = {
        // The characters between the U+0016 and the tag; the offset of the U+0016.
        {"with a U+0016", "ab\x16x<KARNREF id=\"1\"/>", 1, 2},
        // Both the characters before the tag.
        {"without", "ab<KARNREF id=\"1\"/>", 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        inKARNPageItemTextHelper helper(frameWith(c.text));
        const std::unique_ptr<dtpKARNTextIterator> iterator = iteratorOver(helper);
        ASSERT_EQ(iterator->next(), dtpKARNTextIterator::TextTagFound);
        EXPECT_EQ(iterator->getMaxDeleteBefore(), c.before);
        EXPECT_EQ(iterator->getMaxDeleteAfter(), c.after);
    }
}

TEST_F(inKARNTextIteratorTest, PositionsStayInsideTheStory) {
    // "Price: {12} EUR <KARNCOND c=\"a\"/> end\r": the story's last index is 37.
    const UIDRef frame = frameWith("Price: 12 EUR <KARNCOND c=\"a\"/> end", {{7, 9, "KARNREF", {{"id", "1"}}}});
    inKARNPageItemTextHelper helper(frame);
    const std::unique_ptr<dtpKARNTextIterator> iterator = iteratorOver(helper);

    iterator->setLocation(500);
    EXPECT_EQ(iterator->getEndLocation(), 37);
    EXPECT_EQ(iterator->next(), dtpKARNTextIterator::NothingFound);

    // Restarting inside the element reads its end marker as text.
    iterator->startFrom(8);
    EXPECT_EQ(findAll(*iterator), (std::vector<Found>{{2, 16, 33, "KARNCOND", "c=a"}}));
    iterator->startFrom(0);
    ASSERT_EQ(iterator->next(), dtpKARNTextIterator::MarkerFound);
    EXPECT_TRUE(iterator->currentInFrame());
    iterator->adjustPosition(3);
    EXPECT_EQ(iterator->getEndLocation(), 14);
    EXPECT_EQ(iterator->getLocation(), 7);

    // A restart past the story stops at its end; one while the story is being edited (no
    // host iterator) makes the scan anew from where it is asked.
    iterator->startFrom(500);
    EXPECT_EQ(iterator->getEndLocation(), 37);
    EXPECT_EQ(iterator->next(), dtpKARNTextIterator::NothingFound);
    iterator->preChange();
    iterator->startFrom(14);
    EXPECT_EQ(findAll(*iterator), (std::vector<Found>{{2, 16, 33, "KARNCOND", "c=a"}}));

    // Without a text helper there is nothing to scan.
    inKARNTextIterator none(nullptr);
    EXPECT_EQ(none.next(), dtpKARNTextIterator::NothingFound);
    EXPECT_EQ(none.getLocation(), 0);
    EXPECT_FALSE(none.currentInFrame());
}

// The story's elements are found among many siblings, also when one is tagged before the
// others after they were made, and when one lies inside another.
TEST_F(inKARNTextIteratorTest, ElementsAreFoundAmongManySiblingsAlsoWhenOneIsTaggedBeforeThem) {
    // Twelve words of two letters: "w0 w1 ... wb".
    std::string content;
    for (int word = 0; word < 12; ++word) content += std::string(word == 0 ? "" : " ") + "w" + "0123456789ab"[word];
    const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 400, 300), content);
    const UIDRef story = text.Story(frame);
    // Words 2 to 11 first, each tagging moving the later words by two markers.
    for (int word = 2; word < 12; ++word) {
        const TextIndex start = 3 * word + 2 * (word - 2);
        text.Tag(story, start, start + 2, "KARNREF", {{"id", std::to_string(word)}});
    }
    // Then word 1, before all of them, and the middle of word 6 inside its element.
    text.Tag(story, 3, 5, "KARNREF", {{"id", "1"}});
    const TextIndex six = 3 * 6 + 2 * 5 + 2;
    text.Tag(story, six, six + 1, "KARNOBJ", {{"id", "6b"}});
    ASSERT_EQ(text.GetLastError(), "");
    ASSERT_EQ(docfixture::StoryText(story),
              "w0 {w1} {w2} {w3} {w4} {w5} {w{6}} {w7} {w8} {w9} {wa} {wb}\\r");

    inKARNPageItemTextHelper helper(frame);
    const std::unique_ptr<dtpKARNTextIterator> iterator = iteratorOver(helper);
    std::vector<Found> expected;
    TextIndex at = 3;
    for (int word = 1; word < 12; ++word) {
        const TextIndex length = word == 6 ? 6 : 4;
        expected.push_back({1, at, at + length, "KARNREF", "id=" + std::to_string(word)});
        at += length + 1;
    }
    std::vector<Found> found;
    while (iterator->next() != dtpKARNTextIterator::NothingFound && found.size() < 20) found.push_back(current(*iterator));
    EXPECT_EQ(found, expected);

    // The inner element is found from its own marker.
    iterator->startFrom(six);
    ASSERT_EQ(iterator->next(), 1);
    EXPECT_EQ(current(*iterator), (Found{1, six, six + 3, "KARNOBJ", "id=6b"}));
}

}  // namespace inkarntextiteratortest
