// The document dump over documents of the stand-in host: the sample price list against the
// dumps kept beside the tests, with and without identities, and a document with a table, an
// inline graphic, an overflowing story, a group and a layer whose name holds a double quote.

#include "generic/functionHandling/dtpDumpDocumentHandler.h"

#include "generic/dtpAssetDetail.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemIterator.h"
#include "host/core/HostObject.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/testsupport/TestImages.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNPageItemAssetHelper.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/TableFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace dtpdumpdocumenthandlertest {

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

namespace fs = std::filesystem;

const fs::path kPriceList = KARN_SAMPLE_PRICE_LIST;
const fs::path kExpected = KARN_DUMP_EXPECTED;

// The handler writes the whole dump while it is being constructed, so the text can be read as soon
// as the object exists and no other call is needed. The text is copied before the handler is
// destroyed.
std::string dumpOf(dtpDocument& document, bool withIdentities) {
    std::ostringstream out;
    dtpDumpDocumentHandler handler(out, withIdentities, document);
    return out.str();
}

// getline drops the line end and gives no empty last entry for text that ends in one: "a\nb\n"
// becomes two lines. The tests rely on this when they count back from the last line to find the
// closing elements.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Where the first line holding the text is; the line count when none does.
size_t lineWith(const std::vector<std::string>& lines, const std::string& text) {
    // The result is an index only when it is below lines.size(), so callers must assert that
    // before using it to reach into the list.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(text) != std::string::npos) return i;
    }
    return lines.size();
}

// Adds nothing to the fixture. It gives a suite name to the tests that open or build their own
// document, while MixedDocument builds one for its tests beforehand.
class DumpDocument : public logictest::TableFixture {};

TEST_F(DumpDocument, ThePriceListGivesTheKeptDumps)
{
    const std::unique_ptr<dtpDocument> document =
        dtpPageFactory::openDocument(dtpKARNStringUtils::fromUTF8(kPriceList.string()), true);
    // A fatal check, since the loop below dereferences the document.
    ASSERT_NE(document, nullptr);
    // Both dumps come from the same open document, the plain one first. The second comparison
    // would therefore also fail if writing the first dump had changed something that the dump
    // shows.
    for (const bool withIdentities : {false, true}) {
        const fs::path expected = kExpected / (withIdentities ? "price-list-ids.xml" : "price-list.xml");
        const std::string dump = dumpOf(*document, withIdentities);
        EXPECT_EQ(dump, logictest::readFile(expected)) << expected;
    }
}

// A layer whose name holds a double quote, a frame with a tagged server table and a graphic
// anchored in its text, a story above it that overflows its frame, and a group of two frames
// on the second page.
class MixedDocument : public logictest::TableFixture {
protected:
    static constexpr const char* kLayer = "Prices \"A\"";

    void SetUp() override {
        builder.Pages(2).Layer(kLayer);
        // A fatal check that fails in SetUp makes the test framework skip the test body, so no
        // test runs on a document that is only half built.
        ASSERT_NE(builder.Build().GetDataBase(), nullptr) << builder.GetLastError();
        // The text counts 8 characters: "Sizes " takes 0 to 5, the object replacement character
        // U+FFFC is one character of three UTF-8 bytes at 6, and a blank follows at 7. The graphic
        // is anchored at 6 and the table at 8, directly after the text. Both numbers come back as
        // ANCHOR values in the expected dump, so a change to this text has to be followed there.
        tableFrame = text.TextFrame(0, PMRect(20, 100, 300, 250), "Sizes \xEF\xBF\xBC ", 1, PMRect(), kLayer);
        graphic = inlineAt(text.Story(tableFrame), 6, PMRect(0, 0, 20, 10));
        // One row with two columns, which gives the cells 0,0 and 0,1 filled below.
        table = tableIn(tableFrame, 8, 1, 2);
        // The TT value comes back in the dump as the TYPE of the TABLE element.
        tag(table, {{u"C", u"EN"}, {u"O", u"P-1001"}, {u"OT", u"Product"}, {u"TT", u"A-Sizes"}, {u"W", u"Main"}});
        ASSERT_TRUE(text.CellText(table, 0, 0, "EU 42")) << text.GetLastError();
        ASSERT_TRUE(text.CellText(table, 0, 1, "EU 43")) << text.GetLastError();
        // Made after the frame below it: the walk's order is not the page's.
        overflowing = text.TextFrame(0, PMRect(20, 20, 120, 40),
                                     "First words fit. These words run on well past the bottom of the small frame.", 1,
                                     PMRect(), kLayer);
        // The only items on the second page, so the group is the last item in the dump. The text
        // frame is the left one of the two, and its block is expected first inside the group.
        group = builder.Group({text.TextFrame(1, PMRect(20, 300, 120, 340), "In the group", 1, PMRect(), kLayer),
                               builder.Rectangle(1, PMRect(150, 300, 200, 340), kLayer)});
        document = std::make_unique<dtpDocument>(new inKARNDocumentHelper(builder.GetDocument()));
    }

    // Top at 20 on the first page, so it belongs before tableFrame, whose top is 100, although it
    // was made later. The references are kept so that tests can work out the expected identities
    // and build their own walks.
    UIDRef overflowing;
    UIDRef tableFrame;
    UIDRef graphic;
    UIDRef table;
    UIDRef group;
    std::unique_ptr<dtpDocument> document;
};

// Yields the host items in the order given, each with its page index; a null reference gives
// no page item.
class ListedItems : public dtpPageItemIterator {
public:
    explicit ListedItems(std::vector<std::pair<UIDRef, int>> items) : fItems(std::move(items)) {}
    // Each call moves on by one, so it has to be called exactly once before each item is read.
    // With four items, calls one to four give true and the fifth raises fNext to 5 and gives
    // false. The getters index with fNext - 1 and must not be used before the first call or after
    // a false one.
    bool hasNext() override { return ++fNext <= fItems.size(); }
    // The page index serves as the spread number as well, so both give the same order of pages.
    int getSpreadNumber() const override { return fItems[fNext - 1].second; }
    int getPageIndex() const override { return fItems[fNext - 1].second; }
    // Builds a new page item from the current reference at each call and hands it to the caller.
    // The iterator itself holds only references.
    std::unique_ptr<dtpPageItem> get() override {
        return dtpPageFactory::getPageItem(dtpPageItemIDData(fItems[fNext - 1].first), -1);
    }

private:
    std::vector<std::pair<UIDRef, int>> fItems;
    // The number of the current item counted from one; 0 means that the walk has not started.
    size_t fNext = 0;
};

TEST_F(MixedDocument, WritesEveryKindWithItsContent)
{
    const std::string dump = dumpOf(*document, false);
    const std::vector<std::string> lines = linesOf(dump);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], R"(<?xml version="1.0" encoding="UTF-8" ?>)");
    EXPECT_EQ(lines[1], R"(<DOCUMENT TYPE="InDesign" PAGES="2">)");
    EXPECT_EQ(lines[2], R"(<LAYER NAME="Layer 1"/>)");
    EXPECT_EQ(lines[3], R"(<LAYER NAME="Prices "A""/>)") << "the name is written unescaped";
    EXPECT_EQ(lines.back(), "</DOCUMENT>");
    // The second page is 400 by 400 with its top at 472. The margins lie 36 inside it: 0 + 36 =
    // 36, 472 + 36 = 508, 400 - 36 = 364 and 872 - 36 = 836. The single column fills the same
    // rectangle.
    EXPECT_THAT(dump, HasSubstr("<PAGE NUMBER=\"2\">\n"
                                "<LOCATION L=\"0\" T=\"472\" R=\"400\" B=\"872\" />\n"
                                "<MARGINS L=\"36\" T=\"508\" R=\"364\" B=\"836\" />\n"
                                "<COLUMN L=\"36\" T=\"508\" R=\"364\" B=\"836\" />\n"
                                "</PAGE>\n"));

    // The story that does not fit: its visible text, then the rest as overset.
    EXPECT_THAT(dump, HasSubstr("<PAGEITEM TYPE=\"TEXT\" >\n"
                                "<LOCATION L=\"20\" T=\"20\" R=\"120\" B=\"40\" LAYER=\"Prices \"A\"\" />\n"
                                "<KARNPAGEDATA AS=\"100\" ASO=\"4\" />\n"
                                "<KARNPLACE />\n"
                                "<STATICTEXT>&lt;pstyle:[Basic Paragraph]&gt;First words fit. </STATICTEXT>\n"
                                "<OVERSET>\n"
                                "<STATICTEXT>&lt;pstyle:[Basic Paragraph]&gt;These words run on well past the "
                                "bottom of the small frame.</STATICTEXT>\n"
                                "</OVERSET>\n"
                                "</PAGEITEM>\n"));
    // The table and the graphic anchored in the frame's text, inside the frame's item.
    EXPECT_THAT(dump, HasSubstr("<PAGEITEM TYPE=\"TABLE\" ANCHOR=\"8\" >\n"));
    // The table block closes directly before the graphic opens, so the table at anchor 8 is
    // expected ahead of the graphic at anchor 6: anchored items do not follow their position in
    // the text. The graphic's bounds are its own 20 by 10 rectangle, not a place on the page.
    EXPECT_THAT(dump, HasSubstr("<TABLE TYPE=\"A-Sizes\"/>"
                                "<CELL R=\"0\" C=\"0\"><STATICTEXT>&lt;pstyle:[Basic Paragraph]&gt;EU 42</STATICTEXT>\n"
                                "</CELL>\n"
                                "<CELL R=\"0\" C=\"1\"><STATICTEXT>&lt;pstyle:[Basic Paragraph]&gt;EU 43</STATICTEXT>\n"
                                "</CELL>\n"
                                "</PAGEITEM>\n"
                                "<PAGEITEM TYPE=\"ASSET\" ANCHOR=\"6\" >\n"
                                "<LOCATION L=\"0\" T=\"0\" R=\"20\" B=\"10\" LAYER=\"Prices \"A\"\" />\n"));
    // The group's members are written inside it, sorted, and nowhere else.
    const size_t groupLine = lineWith(lines, "<PAGEITEM TYPE=\"GROUP\" >");
    const size_t memberText = lineWith(lines, "In the group");
    // Needed before the comparison: were the member's text missing, memberText would be the line
    // count and the group would wrongly seem to come before it.
    ASSERT_LT(groupLine, lines.size());
    ASSERT_LT(memberText, lines.size());
    EXPECT_LT(groupLine, memberText);
    // The first and the last find are the same place only if the text occurs once, so a member
    // that was also written as an item of its own would fail here.
    EXPECT_EQ(dump.find("In the group"), dump.rfind("In the group"));
    ASSERT_GE(lines.size(), groupLine + 8);
    // Three lines lie between the group's opening element and that of its first member.
    EXPECT_EQ(lines[groupLine + 4], "<PAGEITEM TYPE=\"TEXT\" >");
    // Counted from the end: -1 closes the document, -2 the group and -3 its last member. This
    // holds because the group is on the last page and is therefore written last.
    EXPECT_EQ(lines.end()[-2], "</PAGEITEM>") << "the group ends after its members";
    EXPECT_EQ(lines.end()[-3], "</PAGEITEM>");
}

TEST_F(MixedDocument, IdentitiesAreWrittenOnlyWhenAsked)
{
    const std::string without = dumpOf(*document, false);
    // The leading blank makes the search hit an attribute called ID and not a longer name that
    // ends in those letters.
    EXPECT_THAT(without, Not(HasSubstr(" ID=")));
    EXPECT_THAT(without, Not(HasSubstr("<LINK")));

    const std::string with = dumpOf(*document, true);
    // The expected identity is made with the same conversion that gives an item its text form, so
    // the test does not depend on how that form looks.
    const std::string tableFrameID = dtpKARNStringUtils::toUTF8(dtpPageItemIDData(tableFrame).toString());
    EXPECT_THAT(with, HasSubstr("<PAGEITEM ID=\"" + tableFrameID + "\" TYPE=\"TEXT\" >\n"));
    const std::string graphicID = dtpKARNStringUtils::toUTF8(dtpPageItemIDData(graphic).toString());
    EXPECT_THAT(with, HasSubstr("<PAGEITEM ID=\"" + graphicID + "\" TYPE=\"ASSET\" ANCHOR=\"6\" >\n"));
}

TEST_F(MixedDocument, ItemsOfALaterPageComeAfterWhateverTheWalksOrder)
{
    std::ostringstream out;
    dtpDumpDocumentHandler handler(out, true, *document);
    // Constructing the handler has already written a full dump into the stream. Emptying it leaves
    // only what doPageItems writes for the list below.
    out.str("");
    // The walk gives the later page first, and on the first page the lower frame first; a
    // missing item is left out.
    ListedItems walk({{group, 1}, {UIDRef::gNull, 0}, {tableFrame, 0}, {overflowing, 0}});
    const std::string logged = loggedWhile([&] { handler.doPageItems(&walk); });
    const std::vector<std::string> lines = linesOf(out.str());
    std::vector<std::string> items;
    for (const std::string& line : lines) {
        // A search backwards from position 0 can only match at the start, so this keeps lines that
        // begin with the text. Anchored items and graphics are dropped. What remains are the two
        // frames, the group and the text frame inside the group, hence the four expected below.
        if (line.rfind("<PAGEITEM ID=", 0) == 0 && line.find("ANCHOR") == std::string::npos &&
            line.find("TYPE=\"ASSET\"") == std::string::npos)
            items.push_back(line.substr(0, line.find(" TYPE=")));
    }
    // Ends with the closing quote of the identity, just as the collected lines are cut before
    // their TYPE.
    auto idLine = [](const UIDRef& item) {
        return "<PAGEITEM ID=\"" + dtpKARNStringUtils::toUTF8(dtpPageItemIDData(item).toString()) + "\"";
    };
    ASSERT_EQ(items.size(), 4u) << out.str();
    EXPECT_EQ(items[0], idLine(overflowing));
    EXPECT_EQ(items[1], idLine(tableFrame));
    EXPECT_EQ(items[2], idLine(group));
    // Comparing a null item logs an invalid value, as TheOrderIsStrict shows. A log without these
    // messages means that the missing item was dropped before the sorting began.
    EXPECT_THAT(logged, Not(HasSubstr("contract failure")));
    EXPECT_THAT(logged, Not(HasSubstr("invalid value")));
}

TEST_F(MixedDocument, TheOrderIsStrict)
{
    std::ostringstream out;
    // Only its comparison is wanted here; the dump that construction writes into the stream is
    // ignored.
    dtpDumpDocumentHandler handler(out, false, *document);
    const std::unique_ptr<dtpPageItem> first = dtpPageFactory::getPageItem(dtpPageItemIDData(overflowing), -1);
    const std::unique_ptr<dtpPageItem> second = dtpPageFactory::getPageItem(dtpPageItemIDData(tableFrame), -1);
    const std::unique_ptr<dtpPageItem> later = dtpPageFactory::getPageItem(dtpPageItemIDData(group), -1);
    ASSERT_TRUE(first && second && later);
    // The pointers are borrowed from the page items above, which have to outlive the table.
    struct Case {
        const dtpPageItem* a;
        const dtpPageItem* b;
        bool aAboveB;
    };
    // What a sort needs from its comparison: swapping the two items of a pair turns true into
    // false, and an item never comes before itself. The item of the later page loses to the ones
    // of the first page. A null on either side gives false.
    const std::vector<Case> cases = {
        {first.get(), second.get(), true},   {second.get(), first.get(), false},
        {second.get(), later.get(), true},   {later.get(), first.get(), false},
        {first.get(), first.get(), false},   {nullptr, first.get(), false},
        {first.get(), nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(handler.isItemAAboveB(c.a, c.b), c.aAboveB) << c.a << " " << c.b;
    }
    // A null item is logged as an invalid value, while comparing an item with itself is an
    // ordinary case that must not log a contract failure.
    EXPECT_THAT(loggedWhile([&] { handler.isItemAAboveB(nullptr, first.get()); }), HasSubstr("invalid value pA:0"));
    EXPECT_THAT(loggedWhile([&] { handler.isItemAAboveB(first.get(), first.get()); }),
                Not(HasSubstr("contract failure")));
}

TEST_F(DumpDocument, ADocumentWithoutPagesHasNoPageBlock)
{
    ASSERT_NE(builder.Pages(1).Build().GetDataBase(), nullptr) << builder.GetLastError();
    text.TextFrame(0, PMRect(20, 20, 120, 40), "Kept");
    dtpDocument document(new inKARNDocumentHelper(builder.GetDocument()));
    // The host never leaves a document without pages; without its page list it has none.
    db()->GetObject(db()->GetRootUID())->HideInterface(IID_IPAGELIST);
    std::string dump;
    // The log is captured but not looked at; only the dump text counts here.
    loggedWhile([&] { dump = dumpOf(document, false); });
    EXPECT_THAT(dump, HasSubstr("<DOCUMENT TYPE=\"InDesign\" PAGES=\"0\">\n"));
    // The blank after PAGE keeps this from matching the PAGEITEM elements, which are still
    // expected.
    EXPECT_THAT(dump, Not(HasSubstr("<PAGE ")));
    EXPECT_THAT(dump, HasSubstr("Kept</STATICTEXT>")) << "the items are still written";
}

TEST_F(DumpDocument, ALowerItemOfTheLeftPageComesBeforeAHigherOneOfTheRightPage)
{
    // With facing pages the first page stands alone, and indices 1 and 2 are the left and right
    // page of one spread.
    ASSERT_NE(builder.Facing().Pages(3).Build().GetDataBase(), nullptr) << builder.GetLastError();
    // Made first and placed higher, at 40 against 200, so neither the order of creation nor the
    // vertical position alone would put the left page's frame first.
    text.TextFrame(2, PMRect(40, 40, 140, 60), "Right page");
    text.TextFrame(1, PMRect(40, 200, 140, 220), "Left page");
    dtpDocument document(new inKARNDocumentHelper(builder.GetDocument()));

    const std::vector<std::string> lines = linesOf(dumpOf(document, false));
    const size_t left = lineWith(lines, "Left page");
    const size_t right = lineWith(lines, "Right page");
    // Only the right position needs this guard. If the left text were missing, its position would
    // be the line count and the comparison below would fail by itself.
    ASSERT_LT(right, lines.size());
    EXPECT_LT(left, right);
}

TEST_F(DumpDocument, AGraphicFrameNamesTheServerObjectOfEachImage)
{
    ASSERT_NE(builder.Pages(1).Build().GetDataBase(), nullptr) << builder.GetLastError();
    const UIDRef frame = builder.Rectangle(0, PMRect(50, 50, 350, 350));
    dtpKARNPageItemDataHolder binding;
    binding.attribID = dtpAttribID(L"PIC");
    inKARNPageItemHelper(frame).setKARNPageItemData(binding);
    const std::string image = (fs::path(home) / "image.png").string();
    ASSERT_TRUE(docfixture::WritePNG(image, 100, 50));
    std::vector<dtpAssetDetail> assets;
    // Mounted as IMG-2 and then IMG-1, whereas the dump is expected to name IMG-1 first, so a dump
    // in the order of this list would fail.
    for (const wchar_t* id : {L"IMG-2", L"IMG-1"}) {
        dtpAssetDetail& asset = assets.emplace_back();
        asset.name = std::wstring(id) + L".png";
        asset.object = dtpKARNObjectRef(id, L"Image");
        asset.objectVersion = L"1";
        // The temporary stream lives until the end of the whole statement, so its buffer is still
        // there while the bytes are copied. Taking the iterator in a statement of its own would
        // leave it pointing to a destroyed buffer.
        asset.content.assign(std::istreambuf_iterator<char>(std::ifstream(image, std::ios::binary).rdbuf()),
                             std::istreambuf_iterator<char>());
    }
    ASSERT_TRUE(inKARNPageItemAssetHelper(frame).mountAssets(assets, binding, nullptr, false, false));
    dtpDocument document(new inKARNDocumentHelper(builder.GetDocument()));

    EXPECT_THAT(dumpOf(document, false), HasSubstr("<KARNPLACE />\n"
                                                   "<ASSET ID=\"IMG-1\"/><ASSET ID=\"IMG-2\"/></PAGEITEM>\n"));
}

TEST(DumpPageItemInfo, AnAnchoredItemWithoutBoundsIsOverset)
{
    struct Case {
        // The values are given in the order of the structure: the first is not written by dump,
        // then come left, top, right and bottom.
        dtpDumpDocumentHandler::PageItemInfo info;
        bool anchored;
        std::string line;
    };
    // Only an anchored item whose four bounds are all zero is written as overset; the same bounds
    // without an anchor, or a right edge of 5 with one, give a location. Numbers keep the stream's
    // default of six significant digits, so 1234567.5 comes out as 1.23457e+06.
    const std::vector<Case> cases = {
        {{0, 0, 0, 0, 0}, true, "<OVERSET LAYER=\"L \"1\"\" />\n"},
        {{0, 0, 0, 0, 0}, false, "<LOCATION L=\"0\" T=\"0\" R=\"0\" B=\"0\" LAYER=\"L \"1\"\" />\n"},
        {{0, 0, 0, 5, 0}, true, "<LOCATION L=\"0\" T=\"0\" R=\"5\" B=\"0\" LAYER=\"L \"1\"\" />\n"},
        {{3, 10.5, 20.25, 1234567.5, 40}, false,
         "<LOCATION L=\"10.5\" T=\"20.25\" R=\"1.23457e+06\" B=\"40\" LAYER=\"L \"1\"\" />\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        c.info.dump(out, L"L \"1\"", c.anchored);
        EXPECT_EQ(out.str(), c.line);
    }
}

}  // namespace

}  // namespace dtpdumpdocumenthandlertest
