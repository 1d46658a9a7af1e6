/*
 * Checks the iterator that scans a text for KARN tags, comparing the place, name, attributes and
 * content end of a tag with values worked out by hand. The table test goes through findAll, which
 * calls next until it reports NothingFound and copies the iterator's fields after each find,
 * because they describe the current tag alone. The other tests drive an iterator step by step,
 * since their results depend on the order of calls: a find, then edits it is told of, then a new
 * location or end before the next scan. ProbeIterator opens inner state to them.
 */
#include "generic/dtpKARNTextIterator.h"

#include "generic/dtpKARNStringUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpkarntextiteratortest {

namespace {

struct Found {
    std::int64_t location;
    std::int64_t length;
    std::wstring name;
    std::wstring firstAttribute;  // "key=value" of the first attribute, empty when none
    // Counts from the start of the tag, not of the text: the KARNREF at 7 in the first case has
    // 24, its open tag of 16 characters plus the 8 of "old text". It is -1 when the tag ended
    // without a close tag.
    std::int64_t contentEnd;
};

bool operator==(const Found& a, const Found& b) {
    return a.location == b.location && a.length == b.length && a.name == b.name &&
           a.firstAttribute == b.firstAttribute && a.contentEnd == b.contentEnd;
}

// GoogleTest finds this overload through the namespace of Found, so it must stay beside the
// struct; without it a failed comparison prints raw bytes. The wide strings become UTF-8 because
// the stream takes narrow text.
void PrintTo(const Found& f, std::ostream* out) {
    *out << "{at " << f.location << ", length " << f.length << ", " << dtpKARNStringUtils::toUTF8(f.name) << " "
         << dtpKARNStringUtils::toUTF8(f.firstAttribute) << ", contentEnd " << f.contentEnd << "}";
}

// Every tag the iterator finds in the text, in order.
std::vector<Found> findAll(const std::wstring& text) {
    std::vector<Found> found;
    dtpKARNTextIterator iterator(text);
    while (iterator.next() == dtpKARNTextIterator::TextTagFound) {
        std::wstring attribute;
        if (!iterator.attributes.empty()) {
            attribute = iterator.attributes.begin()->first + L"=" + iterator.attributes.begin()->second;
        }
        // Holds for every find, so the table needs to state only location and length; the end
        // follows from the two.
        EXPECT_EQ(iterator.getEndLocation() - iterator.getLocation(), iterator.getDataLength());
        found.push_back({iterator.getLocation(), iterator.getDataLength(), iterator.name, attribute,
                         iterator.contentEnd});
        // Stops a scan that keeps finding tags without moving on. The longest expected list has
        // two entries, so eleven already means a failure.
        if (found.size() > 10) break;
    }
    EXPECT_EQ(iterator.getState(), dtpKARNTextIterator::NothingFound);
    return found;
}

std::int64_t length(const wchar_t* text) {
    return static_cast<std::int64_t>(std::wstring(text).size());
}

// Sees the open tags of the base iterator and counts the edit reports it passes on.
struct ProbeIterator : dtpKARNTextIterator {
    using dtpKARNTextIterator::dtpKARNTextIterator;
    std::size_t openTags() const { return stack.size(); }
    void postChange(std::int64_t position) override { changedAt.push_back(position); }
    std::vector<std::int64_t> changedAt;
};

}  // namespace

TEST(dtpKARNTextIterator, FindsEachCompleteOutermostTag) {
    const std::wstring ref = L"<KARNREF id=\"7\">old text</KARNREF>";
    const std::wstring cond = L"<KARNCOND c=\"a\"/>";
    const struct {
        const char* what;
        std::wstring text;
        // Locations count from the start of the text. In the second case ref takes 34 characters
        // and ", " two more, so cond is found at 36 with length 17.
        std::vector<Found> found;
    } cases[] = {
        {"one tag amid words", L"Price: " + ref + L" only",
         {{7, static_cast<std::int64_t>(ref.size()), L"KARNREF", L"id=7", 24}}},
        {"two tags in a row", ref + L", " + cond,
         {{0, static_cast<std::int64_t>(ref.size()), L"KARNREF", L"id=7", 24},
          {static_cast<std::int64_t>(ref.size()) + 2, static_cast<std::int64_t>(cond.size()), L"KARNCOND", L"c=a", -1}}},
        {"a nested tag of the same name travels inside",
         L"x <KARNREF id=\"1\">a <KARNREF id=\"2\">b</KARNREF> c</KARNREF> y",
         {{2, length(L"<KARNREF id=\"1\">a <KARNREF id=\"2\">b</KARNREF> c</KARNREF>"), L"KARNREF", L"id=1",
           length(L"<KARNREF id=\"1\">a <KARNREF id=\"2\">b</KARNREF> c")}}},
        {"a nested tag of another name travels inside", L"<KARNTABLE t=\"1\"><KARNREF r=\"2\"/></KARNTABLE>",
         {{0, length(L"<KARNTABLE t=\"1\"><KARNREF r=\"2\"/></KARNTABLE>"), L"KARNTABLE", L"t=1",
           length(L"<KARNTABLE t=\"1\"><KARNREF r=\"2\"/>")}}},
        {"a self-closing tag ends at its >", L"a " + cond + L" b",
         {{2, static_cast<std::int64_t>(cond.size()), L"KARNCOND", L"c=a", -1}}},
        {"a / in an attribute value makes the tag self-closing", L"<KARNREF p=\"a/b\">text</KARNREF>",
         {{0, length(L"<KARNREF p=\"a/b\">"), L"KARNREF", L"p=a/b", -1}}},
        {"a close tag of another name does not close", L"<KARNREF id=\"1\">t</KARNOBJ> more", {}},
        {"a tag never closed", L"words <KARNREF id=\"1\">text", {}},
        {"a partial tag start at the end", L"words <KAR", {}},
        {"a tag start without name at the end", L"words <KARN", {}},
        {"plain text", L"no tags < here > at all", {}},
        {"empty text", L"", {}},
        // The name runs straight into ">": the start tag is not seen as done, so a later "/"
        // marks the tag as closing and the next ">" ends it.
        {"a name followed directly by >", L"<KARNREF>a/b c>d</KARNREF>",
         {{0, length(L"<KARNREF>a/b c>"), L"KARNREF", L"", -1}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(findAll(c.text), c.found) << c.what;
    }
}

TEST(dtpKARNTextIterator, ATagWrittenByTheElementWriterIsReadBack) {
    dtpXMLElement written;
    written.setElement(L"KARNREF", true);
    written.setAttrValue(L"objectid", std::wstring(L"4711"));
    written.setAttrValue(L"attrid", std::wstring(L"name & <title>"));
    const std::wstring tag = written.toString(dtpXMLElement::Hierarchy);
    // "Dear " puts the tag at 5 and ", welcome" leaves 9 characters behind it, so the two sides
    // can be told apart in the checks below.
    const std::wstring text = L"Dear " + tag + L", welcome";

    dtpKARNTextIterator iterator(text);
    ASSERT_EQ(iterator.next(), dtpKARNTextIterator::TextTagFound) << dtpKARNStringUtils::toUTF8(tag);
    EXPECT_EQ(iterator.name, L"KARNREF");
    // The value with "&" and angle brackets must come back as it was set, so what the writer
    // escapes has to be unescaped by the iterator, and no bracket inside a value may end the tag.
    EXPECT_EQ(iterator.attributes, written.attributes);
    EXPECT_EQ(iterator.getLocation(), 5);
    EXPECT_EQ(iterator.getEndLocation(), static_cast<std::int64_t>(5 + tag.size()));
    EXPECT_EQ(iterator.getDataLength(), static_cast<std::int64_t>(tag.size()));
    EXPECT_EQ(iterator.getMaxDeleteBefore(), 5);
    // This is 5 as well, although 9 characters follow the tag, so it does not measure the text up
    // to the end.
    EXPECT_EQ(iterator.getMaxDeleteAfter(), 5);
    EXPECT_EQ(iterator.next(), dtpKARNTextIterator::NothingFound);
    // A scan that finds nothing clears the name and attributes of the tag before. A caller that
    // still needs them must copy them before calling next.
    EXPECT_TRUE(iterator.name.empty());
    EXPECT_TRUE(iterator.attributes.empty());
    // With no further tag, the count covers the text from the end of the last tag to the end of
    // the text, which is 9 here.
    EXPECT_EQ(iterator.getMaxDeleteBefore(), static_cast<std::int64_t>(std::wstring(L", welcome").size()));
}

TEST(dtpKARNTextIterator, ATagStartPushesAnOpenTagEvenWithoutAName) {
    ProbeIterator partial(L"a <KAR");
    EXPECT_EQ(partial.next(), dtpKARNTextIterator::NothingFound);
    EXPECT_EQ(partial.openTags(), 0u);

    ProbeIterator start(L"a <KARN");
    EXPECT_EQ(start.next(), dtpKARNTextIterator::NothingFound);
    EXPECT_EQ(start.openTags(), 1u);
    // Scanning again from the start does not complete the earlier scan's open tag.
    start.setLocation(0);
    EXPECT_EQ(start.next(), dtpKARNTextIterator::NothingFound);
    // The count stays at 1 and does not grow to 2, although the second scan meets the same tag
    // start again.
    EXPECT_EQ(start.openTags(), 1u);
}

TEST(dtpKARNTextIterator, PositionsFollowTheEditsItIsTold) {
    const std::wstring text = L"ab <KARNREF id=\"1\"/> cd <KARNREF id=\"2\"/>";
    ProbeIterator iterator(text);
    ASSERT_EQ(iterator.next(), dtpKARNTextIterator::TextTagFound);
    const std::int64_t location = iterator.getLocation();
    // The first tag follows "ab " and has 17 characters, so location is 3 and endLocation is 20.
    const std::int64_t endLocation = iterator.getEndLocation();

    // Moves the end alone, from 20 to 23, as when the tag's text grew by three characters; the
    // start stays at 3.
    iterator.adjustPosition(3);
    EXPECT_EQ(iterator.getEndLocation(), endLocation + 3);
    EXPECT_EQ(iterator.getLocation(), location);
    // Does the same move with -3, which brings the end back to 20, and also reports position 42
    // through postChange. The plain adjustPosition above reported nothing, so changedAt holds one
    // entry.
    iterator.postChangeAdjusted(-3, 42);
    EXPECT_EQ(iterator.getEndLocation(), endLocation);
    EXPECT_EQ(iterator.changedAt, std::vector<std::int64_t>{42});

    // The length is measured back from the end, so a length of 1 puts the start at 19 while the
    // end stays at 20.
    iterator.setDataLength(1);
    EXPECT_EQ(iterator.getLocation(), endLocation - 1);
    iterator.setLocation(0);
    EXPECT_EQ(iterator.getDataLength(), 0);
    EXPECT_EQ(iterator.getLocation(), 0);
    ASSERT_EQ(iterator.next(), dtpKARNTextIterator::TextTagFound);
    EXPECT_EQ(iterator.getAttrValue(L"id"), L"1");

    // The scan stops at end, and continues once end moves on.
    iterator.setEnd(iterator.getEndLocation() + 5);
    // The end is now 25 and the second tag starts at 24, so just its first character is in range
    // and no tag can be completed.
    EXPECT_EQ(iterator.next(), dtpKARNTextIterator::NothingFound);
    // The scan has to go back to 20 to meet the start of the second tag at 24 again; the new end
    // of 41 then takes in the whole tag.
    iterator.setLocation(endLocation);
    iterator.setEnd(static_cast<std::int64_t>(text.size()));
    ASSERT_EQ(iterator.next(), dtpKARNTextIterator::TextTagFound);
    EXPECT_EQ(iterator.getAttrValue(L"id"), L"2");
    EXPECT_FALSE(iterator.currentInFrame());
}

TEST(dtpKARNTextIterator, PositionsOutsideTheTextFindNothing) {
    ProbeIterator beyond(L"<KARNREF id=\"1\"/>");
    beyond.setEnd(1000);
    EXPECT_EQ(beyond.next(), dtpKARNTextIterator::TextTagFound) << "the scan ends with the text";
    EXPECT_EQ(beyond.next(), dtpKARNTextIterator::NothingFound);

    ProbeIterator before(L"<KARNREF id=\"1\"/>");
    // A whole tag stands at 0, but a negative location is not moved up to the start of the text:
    // the scan finds nothing.
    before.setLocation(-4);
    EXPECT_EQ(before.next(), dtpKARNTextIterator::NothingFound);

    dtpKARNTextIterator empty;
    EXPECT_EQ(empty.next(), dtpKARNTextIterator::NothingFound);
}

}  // namespace dtpkarntextiteratortest
