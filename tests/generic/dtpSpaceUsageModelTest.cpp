/*
 * Checks the XML text that the space usage model writes for rectangles, usages, oversets, frames
 * and pages, and the shared page item filter. The records nest: a page writes its rectangles and
 * frames, a frame its usages and oversets, a usage its assets and rectangles, and each level adds
 * one tab to the indent it was given. Several attributes are left out when they hold nothing, so
 * some tests first print an empty record. The last test covers the filter, whose state outlives a
 * call.
 */
#include "generic/dtpSpaceUsageModel.h"

#include "generic/dtpPageItemFilter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace dtpspaceusagemodeltest {

namespace {

using Model = dtpSpaceUsageModel;
using Rect = dtpSpaceUsageModel::Rectangle;

// Exact comparison is enough here, as the expected sides are whole numbers taken over unchanged
// from one of the two rectangles.
bool sameRect(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST(dtpSpaceUsageModelTest, ExpandCoversTheGivenRectangle) {
    const struct {
        Rect start;
        Rect given;
        Rect expected;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 5, 5}, {0, 0, 10, 10}},
        {{0, 0, 10, 10}, {-1, 3, 12, 8}, {-1, 0, 12, 10}},
        {{0, 0, 10, 10}, {2, -4, 8, 15}, {0, -4, 10, 15}},
    };
    for (const auto& c : cases) {
        Rect rect = c.start;
        // Each side moves outward or not at all. In the second case left goes from 0 to -1 and
        // right from 10 to 12, while top stays 0 although 3 is given.
        rect.expand(c.given.left, c.given.top, c.given.right, c.given.bottom);
        EXPECT_TRUE(sameRect(rect, c.expected)) << rect.toString(L"", L"R").c_str();
    }
}

TEST(dtpSpaceUsageModelTest, RectanglesIntersectOnlyWhenTheirInteriorsOverlap) {
    const struct {
        Rect a;
        Rect b;
        bool intersect;
    } cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false},  // shared vertical edge
        {{0, 0, 10, 10}, {0, 10, 10, 20}, false},  // shared horizontal edge
        {{0, 0, 10, 10}, {10, 10, 20, 20}, false},  // shared corner
        {{0, 0, 10, 10}, {9, 9, 20, 20}, true},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, true},  // inside
        {{0, 0, 10, 10}, {-5, 4, 15, 6}, true},  // crossing
        {{0, 0, 10, 10}, {11, 0, 20, 10}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.intersects(c.b), c.intersect) << c.b.toString(L"", L"B").c_str();
        EXPECT_EQ(c.b.intersects(c.a), c.intersect) << "symmetric";
    }
}

TEST(dtpSpaceUsageModelTest, ARectangleIsOneLineWithAllFourValues) {
    EXPECT_EQ(Rect({10, 20, 110, 700}).toString(L"\t", L"Col"),
              L"\t<Col L=\"10\" T=\"20\" R=\"110\" B=\"700\" />\n");
    EXPECT_EQ(Rect().toString(L"", L"Rect"), L"<Rect L=\"0\" T=\"0\" R=\"0\" B=\"0\" />\n");
    // Six significant digits, the shorter of fixed and exponent form.
    EXPECT_EQ(Rect({595.2756, -0.5, 1.5e6, 1e-5}).toString(L"\t\t", L"Rect"),
              L"\t\t<Rect L=\"595.276\" T=\"-0.5\" R=\"1.5e+06\" B=\"1e-05\" />\n");

    std::ostringstream narrow;
    // With a precision of 2 taken over from the stream, 20.25 would come out as 20 and 595.2756 as
    // 6e+02.
    narrow.precision(2);  // the caller's settings do not change the numbers
    narrow << "x";
    // Unlike toString, dump takes a narrow tag name and adds neither indent nor line end.
    Rect({10, 20.25, 595.2756, 0}).dump(narrow, "Frame");
    EXPECT_EQ(narrow.str(), "x<Frame L=\"10\" T=\"20.25\" R=\"595.276\" B=\"0\" />");
}

TEST(dtpSpaceUsageModelTest, UsageRecordsWriteWhatTheyHold) {
    {
        SCOPED_TRACE("a plain text run: no object or attribute, one line per rectangle");
        // The text kind writes no T, and the less-than sign in the text has to be escaped to keep
        // the attribute readable as XML.
        const Model::UsageInfo usage(Model::USAGE_TEXT, {{1, 2, 3, 4}, {5, 6, 7, 8}}, L"a<b");
        EXPECT_EQ(usage.toString(L"\t"), L"\t<Usage TC=\"a&lt;b\" >\n"
                                         L"\t\t<Rect L=\"1\" T=\"2\" R=\"3\" B=\"4\" />\n"
                                         L"\t\t<Rect L=\"5\" T=\"6\" R=\"7\" B=\"8\" />\n"
                                         L"\t</Usage>\n");
    }
    {
        SCOPED_TRACE("an image bound to an asset attribute: its assets before its rectangle");
        Model::UsageInfo usage(Model::USAGE_ASSET, {{0, 0, 50, 40}}, L"");
        usage.object = dtpKARNObjectRef(L"P-1001", L"Product");
        usage.attribute = dtpAttribID(L"A-Image");
        dtpAssetDetail second;
        second.object = dtpKARNObjectRef(L"AS-2", L"Asset");
        dtpAssetDetail first;
        first.object = dtpKARNObjectRef(L"AS-1", L"Asset");
        // Given in reverse: the output follows the order of the assets, here by object identifier,
        // since AS-1 and AS-2 differ in nothing else.
        usage.assetDetails = {second, first};
        EXPECT_EQ(usage.toString(L""), L"<Usage A=\"A-Image\" O=\"P-1001\" OT=\"Product\" T=\"3\" >\n"
                                       L"\t<AssetDetail O=\"AS-1\" OT=\"Asset\" />\n"
                                       L"\t<AssetDetail O=\"AS-2\" OT=\"Asset\" />\n"
                                       L"\t<Rect L=\"0\" T=\"0\" R=\"50\" B=\"40\" />\n"
                                       L"</Usage>\n");
    }
    {
        SCOPED_TRACE("an attribute with more than its id is written in its full form");
        Model::UsageInfo usage(Model::USAGE_ATTRIBUTE, {}, L"9.90");
        // The second argument is what makes this more than a simple identifier; the assertion
        // below stops the test if that no longer holds, as the search would then prove nothing.
        usage.attribute = dtpAttribID(L"A-Price", 2);
        ASSERT_FALSE(usage.attribute.isSimpleAttribID());
        const std::wstring text = usage.toString(L"");
        EXPECT_NE(text.find(L" A=\"" + dtpXMLElement::toEntity(usage.attribute.toString()) + L"\" "),
                  std::wstring::npos)
            << text.c_str();
        EXPECT_EQ(text.find(L"A=\"A-Price\""), std::wstring::npos);
    }
}

TEST(dtpSpaceUsageModelTest, AnOversetRecordIsAStartAndAnEndTag) {
    Model::OversetInfo overset(Model::USAGE_ATTRIBUTE, L"Leather");
    overset.object = dtpKARNObjectRef(L"P-1001", L"Product");
    overset.attribute = dtpAttribID(L"A-Name");
    EXPECT_EQ(overset.toString(L"\t"), L"\t<Overset A=\"A-Name\" O=\"P-1001\" OT=\"Product\" T=\"1\" TC=\"Leather\" >\n"
                                       L"\t</Overset>\n");
    // With the text kind and an empty text there is no attribute left to write, yet the end tag
    // still stands on its own line.
    EXPECT_EQ(Model::OversetInfo(Model::USAGE_TEXT, L"").toString(L""), L"<Overset >\n</Overset>\n")
        << "never one complete element, even when empty";
}

TEST(dtpSpaceUsageModelTest, AFrameIsItsPlaceRecordRenamedWithItsRectangleAndContent) {
    Model::FrameInfo frame;
    EXPECT_EQ(frame.toString(L"\t"), L"\t<Frame >\n\t\t<Rect L=\"0\" T=\"0\" R=\"0\" B=\"0\" />\n\t</Frame>\n");

    frame.rectangle = {10, 20, 300, 200};
    frame.placeDataHolder.object = dtpKARNObjectRef(L"P-1001", L"Product");
    // Attributes come out in code point order, capitals first, which puts layer after X whatever
    // order the fields are set in.
    frame.placeDataHolder.x = 12.5;
    frame.placeDataHolder.sectionID = L"S-1";
    frame.frameType = 3;
    frame.layer = L"Prices";
    // The usage's rectangle ends up two tabs deep, one for the frame and one for the usage.
    frame.usages.emplace_back(Model::USAGE_TEXT, std::vector<Rect>{{10, 20, 60, 30}}, L"Boot");
    frame.oversets.emplace_back(Model::USAGE_TEXT, L"more");
    EXPECT_EQ(frame.toString(L""),
              L"<Frame FT=\"3\" O=\"P-1001\" OT=\"Product\" S=\"S-1\" X=\"12.5\" layer=\"Prices\" >\n"
              L"\t<Rect L=\"10\" T=\"20\" R=\"300\" B=\"200\" />\n"
              L"\t<Usage TC=\"Boot\" >\n"
              L"\t\t<Rect L=\"10\" T=\"20\" R=\"60\" B=\"30\" />\n"
              L"\t</Usage>\n"
              L"\t<Overset TC=\"more\" >\n"
              L"\t</Overset>\n"
              L"</Frame>\n");
}

TEST(dtpSpaceUsageModelTest, APageWritesItsNumberRectanglesFramesAndPreview) {
    Model::PageInfo page;
    // An unset page number prints as -1, while 0 further down is the value that leaves N out.
    EXPECT_EQ(page.toString(nullptr), L"<Page N=\"-1\" >\n"
                                      L"\t<Rect L=\"0\" T=\"0\" R=\"0\" B=\"0\" />\n"
                                      L"\t<Margin L=\"0\" T=\"0\" R=\"0\" B=\"0\" />\n"
                                      L"</Page>\n");

    page.pageNumber = 0;
    page.page = {0, 0, 595.2756, 841.8898};
    page.margin = {36, 36, 559.2756, 805.8898};
    page.columns = {{36, 36, 290, 805.8898}, {305.2756, 36, 559.2756, 805.8898}};
    page.frames.emplace_back();
    page.frames.back().layer = L"Layer 1";
    const std::wstring body = L"\t<Rect L=\"0\" T=\"0\" R=\"595.276\" B=\"841.89\" />\n"
                              L"\t<Margin L=\"36\" T=\"36\" R=\"559.276\" B=\"805.89\" />\n"
                              L"\t<Col L=\"36\" T=\"36\" R=\"290\" B=\"805.89\" />\n"
                              L"\t<Col L=\"305.276\" T=\"36\" R=\"559.276\" B=\"805.89\" />\n"
                              L"\t<Frame layer=\"Layer 1\" >\n"
                              L"\t\t<Rect L=\"0\" T=\"0\" R=\"0\" B=\"0\" />\n"
                              L"\t</Frame>\n";
    EXPECT_EQ(page.toString(nullptr), L"<Page >\n" + body + L"</Page>\n") << "page number 0 writes no N";

    // A null pointer writes no preview, whereas an empty vector writes an empty Preview element.
    const std::vector<unsigned char> none;
    EXPECT_EQ(page.toString(&none), L"<Page >\n" + body + L"\t<Preview />\n</Page>\n");
    // Four bytes make two Base64 groups: abc gives YWJj, and the lone d gives ZA== with two
    // padding signs.
    const std::vector<unsigned char> bytes = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(page.toString(&bytes), L"<Page >\n" + body + L"\t<Preview P=\"YWJjZA==\" />\n</Page>\n");
}

TEST(dtpSpaceUsageModelTest, TheFilterIsSharedAndGivesWholeItemsOnEveryCall) {
    dtpPageItemFilter& filter = Model::getPageItemFilter();
    EXPECT_TRUE(filter.includeText && filter.includeGraphics && filter.includeGroups);
    EXPECT_FALSE(filter.includeTables || filter.descendGroups || filter.hostLayoutTest || filter.oneEntryPerTable);
    EXPECT_FALSE(filter.includeMasterSpreads || filter.allInlineItems || filter.directChildrenOnly);

    // Of the five flags set here the next call puts back the first four and leaves
    // includeMasterSpreads alone.
    filter.descendGroups = true;
    filter.includeTables = true;
    filter.hostLayoutTest = true;
    filter.oneEntryPerTable = true;
    filter.includeMasterSpreads = true;
    dtpPageItemFilter& again = Model::getPageItemFilter();
    // Both names refer to one object, so the call also changes what filter shows; a caller must
    // not keep it across another call and expect its settings to stand.
    EXPECT_EQ(&again, &filter);
    EXPECT_FALSE(again.descendGroups || again.includeTables || again.hostLayoutTest || again.oneEntryPerTable);
    EXPECT_TRUE(again.includeMasterSpreads) << "the other flags stay as the last caller left them";
    // The filter lives on after this test, and the next user in the process would otherwise find
    // master spreads included.
    again.includeMasterSpreads = false;
}

}  // namespace dtpspaceusagemodeltest
