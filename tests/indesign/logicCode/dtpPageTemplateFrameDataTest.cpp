/*
 * Builds small InDesign documents, marks page items with a role, an order and an identifier, and
 * checks the tree of nodes and the XML read back from a page. SetUp makes the document first; a
 * test then places items with millimetres(), marks them with marked() and calls tree(), which
 * reads the page as it stands at that moment, so the marking has to come before it. Expected
 * positions are millimetres from the page corner unless points are asked for. Page indexes count
 * from 0, page numbers and SpreadIndex from 1.
 */
#include "generic/dtpPageTemplateFrameData.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace dtppagetemplateframedatatest {

namespace {

using namespace logictest;

// An inch is 72 points or 25.4 mm, so a millimetre is about 2.8346 points and the A4 width of 210
// mm about 595.28 points.
constexpr double kPointsPerMillimetre = 72.0 / 25.4;
// The anchor character of an inline object.
const std::string kAnchor = "\xEF\xBF\xBC";

// PMRect takes four edges and not a size, so right and bottom are sums: (20, 30, 50, 40) has its
// edges at 20, 30, 70 and 70 mm, each then turned into points.
PMRect millimetres(double left, double top, double width, double height) {
    return PMRect(left * kPointsPerMillimetre, top * kPointsPerMillimetre, (left + width) * kPointsPerMillimetre,
                  (top + height) * kPointsPerMillimetre);
}

// An A4 page (210 by 297 mm) and a second page, whose frames are marked as a template's.
class dtpPageTemplateFrameDataTest : public LogicDataFixture {
protected:
    // "Back" is a second layer to choose by name; items placed without a layer name are expected
    // on "Layer 1".
    void SetUp() override {
        builder.PageSize(210 * kPointsPerMillimetre, 297 * kPointsPerMillimetre).Pages(2).Layer("Back").Build();
    }

    // Marks the item with a template role, a frame order and a frame identifier.
    UIDRef marked(const UIDRef& item, int role, int order, const std::wstring& id) {
        // An EXPECT and not an ASSERT, because an ASSERT can only be used in a function that
        // returns void. Either builder may have made the item, so both last errors are shown.
        EXPECT_TRUE(item.GetDataBase() != nullptr) << builder.GetLastError() << text.GetLastError();
        dtpKARNPageItemDataHolder data;
        data.frameType = static_cast<dtpKARNPageItemDataHolder::FrameType>(role);
        data.frameOrder = order;
        data.frameID = id;
        EXPECT_EQ(setPageItemData(data, listOf({item})), kSuccess);
        // Handing the item back lets a call be marked in place, and marked items be passed on to a
        // group.
        return item;
    }

    // The helper lives only for this call; the tree is returned by value and read after the helper
    // is gone.
    dtpPageTemplateFrameData tree(int pageIndex, bool points = false) const {
        const inKARNDocumentHelper helper(builder.GetDocument());
        return dtpPageTemplateFrameData::getPageTemplateFrameData(&helper, pageIndex, points);
    }
};

// Takes the direct children only, and puts a space after each identifier, the last one too, which
// is why the expected strings end in a space.
std::wstring idsOf(const dtpPageTemplateFrameData& node) {
    std::wstring ids;
    for (const dtpPageTemplateFrameData& child : node.children) ids += child.frameID + L" ";
    return ids;
}

}  // namespace

TEST_F(dtpPageTemplateFrameDataTest, AModuleFrameIsWrittenInMillimetresFromThePageCorner) {
    // Role 5 is written as Type "Module". The order 2 does not appear in the XML; it only places
    // the frame among its siblings.
    marked(text.TextFrame(1, millimetres(20, 30, 50, 40), "body"), 5, 2, L"F1");
    EXPECT_EQ(tree(1).getXML(),
              L"<PageTemplate FormatVersion=\"1.0\" Height=\"297\" PagesInSpread=\"2\" SpreadIndex=\"2\" Width=\"210\" >"
              L"<Container Height=\"40\" Id=\"F1\" Type=\"Module\" Width=\"50\" X=\"20\" Y=\"30\" layer=\"Layer 1\" />"
              L"</PageTemplate>");
    EXPECT_EQ(tree(0).getXML(),
              L"<PageTemplate FormatVersion=\"1.0\" Height=\"297\" PagesInSpread=\"2\" SpreadIndex=\"1\" Width=\"210\" />")
        << "the first page holds no frame";
}

TEST_F(dtpPageTemplateFrameDataTest, TheNodesHoldTheItemsIdentityOrderAndLayer) {
    const UIDRef frame = marked(builder.Rectangle(1, millimetres(20, 30, 50, 40), "Back"), 4, 7, L"A1");
    const dtpPageTemplateFrameData page = tree(1);
    EXPECT_EQ(page.kind, dtpPageTemplateFrameData::PAGE);
    EXPECT_EQ(page.pageCount, 2);
    EXPECT_EQ(page.pageNumber, 2);
    // The root stands for the page itself, so it has no page item of its own.
    EXPECT_TRUE(page.pageItem.isEmpty());
    ASSERT_EQ(page.children.size(), 1u);
    const dtpPageTemplateFrameData& node = page.children[0];
    EXPECT_EQ(node.kind, dtpPageTemplateFrameData::FRAME);
    EXPECT_EQ(node.pageItem, dtpPageItemIDData(frame));
    // The node keeps the role as a plain number; its name is needed only when the XML is written.
    EXPECT_EQ(node.frameType, 4);
    EXPECT_EQ(node.frameOrder, 7);
    EXPECT_EQ(node.layer, L"Back");
    EXPECT_NEAR(node.x, 20, 1e-9);
    EXPECT_NEAR(node.height, 40, 1e-9);

    // In points the nodes keep the absolute pasteboard coordinates.
    const dtpPageTemplateFrameData inPoints = tree(1, true);
    ASSERT_EQ(inPoints.children.size(), 1u);
    // Both values are absolute here, so the page's own position has to be taken off to get the 20
    // mm from the page corner.
    EXPECT_NEAR(inPoints.children[0].x - inPoints.x, 20 * kPointsPerMillimetre, 1e-9);
    EXPECT_NEAR(inPoints.children[0].width, 50 * kPointsPerMillimetre, 1e-9);
    EXPECT_NEAR(inPoints.width, 210 * kPointsPerMillimetre, 1e-9);
    EXPECT_NEAR(inPoints.children[0].y - inPoints.y, 30 * kPointsPerMillimetre, 1e-9);
    EXPECT_FALSE(inPoints.x == 0 && inPoints.y == 0) << "the second page lies away from the pasteboard's origin";
}

TEST_F(dtpPageTemplateFrameDataTest, FramesAreWrittenInFrameOrder) {
    // Orders 3, 1, 2 go to frames standing from left to right, so neither the order of creation
    // nor the position on the page could give the expected sequence by chance.
    marked(builder.Rectangle(0, millimetres(10, 10, 20, 20)), 6, 3, L"third");
    marked(text.TextFrame(0, millimetres(40, 10, 20, 20), "x"), 6, 1, L"first");
    marked(builder.Rectangle(0, millimetres(70, 10, 20, 20)), 6, 2, L"second");
    const dtpPageTemplateFrameData page = tree(0);
    EXPECT_EQ(idsOf(page), L"first second third ");
    const std::wstring xml = page.getXML();
    EXPECT_LT(xml.find(L"\"first\""), xml.find(L"\"second\""));
    EXPECT_LT(xml.find(L"\"second\""), xml.find(L"\"third\""));
}

TEST_F(dtpPageTemplateFrameDataTest, AGroupHoldsItsMembersInTheirOwnOrder) {
    const UIDRef a = marked(builder.Rectangle(0, millimetres(10, 10, 20, 20)), 4, 5, L"a");
    const UIDRef b = marked(builder.Rectangle(0, millimetres(40, 10, 20, 20)), 6, 4, L"b");
    // The group's own order 2 puts it between "before" (1) and "after" (3). The members' orders 5
    // and 4 count only inside the group: b comes before a, and neither is compared with the page's
    // other frames.
    marked(builder.Group({a, b}), 0, 2, L"g");
    marked(builder.Rectangle(0, millimetres(10, 50, 20, 20)), 1, 3, L"after");
    marked(builder.Rectangle(0, millimetres(40, 50, 20, 20)), 1, 1, L"before");

    const dtpPageTemplateFrameData page = tree(0);
    EXPECT_EQ(idsOf(page), L"before g after ");
    ASSERT_EQ(page.children.size(), 3u);
    const dtpPageTemplateFrameData& group = page.children[1];
    EXPECT_EQ(group.kind, dtpPageTemplateFrameData::GROUP);
    EXPECT_EQ(idsOf(group), L"b a ");
    EXPECT_NEAR(group.children[0].x, 40, 1e-9) << "members are placed relative to the page, not the group";
    // The group spans its members, from 10 mm to 40 + 20 = 60 mm, hence Width 50. Its element has
    // neither a Type nor a layer; those stand on the containers inside it.
    EXPECT_EQ(page.getXML(),
              L"<PageTemplate FormatVersion=\"1.0\" Height=\"297\" PagesInSpread=\"2\" SpreadIndex=\"1\" Width=\"210\" >"
              L"<Container Height=\"20\" Id=\"before\" Type=\"Furniture\" Width=\"20\" X=\"40\" Y=\"50\" layer=\"Layer 1\" />"
              L"<Group Height=\"20\" Id=\"g\" Width=\"50\" X=\"10\" Y=\"10\" >"
              L"<Container Height=\"20\" Id=\"b\" Type=\"Text\" Width=\"20\" X=\"40\" Y=\"10\" layer=\"Layer 1\" />"
              L"<Container Height=\"20\" Id=\"a\" Type=\"Asset\" Width=\"20\" X=\"10\" Y=\"10\" layer=\"Layer 1\" />"
              L"</Group>"
              L"<Container Height=\"20\" Id=\"after\" Type=\"Furniture\" Width=\"20\" X=\"10\" Y=\"50\" layer=\"Layer 1\" />"
              L"</PageTemplate>");
}

TEST_F(dtpPageTemplateFrameDataTest, ZeroValuesAndRolesWithoutNameAreLeftOut) {
    // A frame at the page corner has x and y of 0, so both X and Y are missing from its element.
    // Role 0 gives no Type, and neither does role 12 below, whose empty identifier also drops Id.
    marked(builder.Rectangle(0, millimetres(0, 0, 30, 30)), 0, 1, L"corner");
    marked(builder.Rectangle(0, millimetres(50, 0, 30, 30)), 12, 2, L"");
    const std::wstring xml = tree(0).getXML();
    EXPECT_NE(xml.find(L"<Container Height=\"30\" Id=\"corner\" Width=\"30\" layer=\"Layer 1\" />"), std::wstring::npos)
        << xml;
    EXPECT_NE(xml.find(L"<Container Height=\"30\" Width=\"30\" X=\"50\" layer=\"Layer 1\" />"), std::wstring::npos)
        << xml;
    EXPECT_EQ(xml.find(L"Type="), std::wstring::npos) << xml;
}

TEST_F(dtpPageTemplateFrameDataTest, ATableOfATextFrameIsItsChild) {
    const UIDRef frame = marked(text.TextFrame(0, millimetres(20, 20, 100, 50), "ab"), 6, 1, L"t");
    const UIDRef story = text.Story(frame);
    // The table itself is never marked; it enters the tree through the text frame that holds it,
    // with a page item identity of its own.
    ASSERT_TRUE(text.Table(story, 1, 0, 2, 0, 2).GetDataBase() != nullptr) << text.GetLastError();
    const dtpPageTemplateFrameData page = tree(0);
    ASSERT_EQ(page.children.size(), 1u) << page.getXML();
    ASSERT_EQ(page.children[0].children.size(), 1u) << page.getXML();
    const dtpPageTemplateFrameData& table = page.children[0].children[0];
    EXPECT_EQ(table.kind, dtpPageTemplateFrameData::FRAME);
    EXPECT_FALSE(table.pageItem.isEmpty());
    EXPECT_GT(table.width, 0);
}

TEST_F(dtpPageTemplateFrameDataTest, AnInlineItemOfATextFrameIsItsChild) {
    const UIDRef frame = marked(text.TextFrame(0, millimetres(20, 20, 100, 50), "a" + kAnchor + "b"), 6, 1, L"t");
    const PMRect at = inKARNPageItemHelper::getLocation(frame);
    // Index 1 is the anchor character behind "a". The rectangle is given in points from the
    // frame's corner, so the expected x mixes units: 20 mm plus 10 points, about 3.53 mm, makes
    // 23.53 mm.
    const UIDRef graphic = inlineAt(text.Story(frame), 1, PMRect(at.Left() + 10, at.Top() + 10, at.Left() + 30,
                                                                  at.Top() + 20));
    marked(graphic, 4, 1, L"inline");
    const dtpPageTemplateFrameData page = tree(0);
    ASSERT_EQ(page.children.size(), 1u) << "the inline item is written once, under its frame: " << page.getXML();
    EXPECT_EQ(idsOf(page.children[0]), L"inline ") << page.getXML();
    EXPECT_NEAR(page.children[0].children[0].x, 20 + 10 / kPointsPerMillimetre, 1e-9);
}

TEST_F(dtpPageTemplateFrameDataTest, WithoutDocumentOrPageTheTreeIsAnEmptyRoot) {
    // With no helper there is nothing to measure, so the root's size and page attributes are left
    // out and only the format version remains.
    const dtpPageTemplateFrameData none = dtpPageTemplateFrameData::getPageTemplateFrameData(nullptr, 0, false);
    EXPECT_TRUE(none.children.empty());
    EXPECT_EQ(none.getXML(), L"<PageTemplate FormatVersion=\"1.0\" />");

    marked(builder.Rectangle(0, millimetres(10, 10, 20, 20)), 6, 1, L"x");
    // Index 5 lies past the two pages, yet the root still takes its number from the index, 5 + 1 =
    // 6.
    const dtpPageTemplateFrameData past = tree(5);
    EXPECT_TRUE(past.children.empty());
    EXPECT_EQ(past.pageNumber, 6);
}

}  // namespace dtppagetemplateframedatatest
