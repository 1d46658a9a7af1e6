/*
 * Checks where page items end up when they are copied, moved, scaled or resized, in spread and
 * pasteboard coordinates. The tests run the same commands a plug-in would and compare the bounds
 * before and after. The rule behind the copy and move tests is that an item keeps its place
 * relative to its spread's origin, plus the offset given; the two pickup tests compute offsets
 * from that rule. The later tests cover the coordinate space of a transform, the effect of
 * resizing on group members, and the refusal of bad data and locked items.
 */
#include "tests/host/doc/DocTestSupport.h"

#include "host/doc/IGeometryUtils.h"
#include "host/doc/IMargins.h"
#include "host/doc/IPageUtils.h"
#include "host/doc/ISpread.h"
#include "host/doc/QueryUtils.h"
#include "host/doc/SpreadLayout.h"

namespace geometrytest {

using namespace doctests;

namespace {
// Pasteboard gives positions common to the whole document, InSpread positions from the item's own
// spread. Comparing both shows whether an item moved in its spread or the spread lies elsewhere.
class HostDocGeometry : public DocFixture {
protected:
    PMRect Pasteboard(const UIDRef& item) { return QueryUtils<IGeometryUtils>()->GetPasteboardBounds(item); }
    PMRect InSpread(const UIDRef& item) { return SpreadLayout::GetBoundsInSpread(item.GetDataBase(), item.GetUID()); }
    PMRect PageRect(const Database* db, UID page) {
        // UIDRef takes a database that may be changed, while the callers hold a const one; the
        // cast just bridges this, as the bounds are only read.
        return QueryUtils<IPageUtils>()->GetPageBounds(UIDRef(const_cast<Database*>(db), page));
    }
    // The page's bounds drawn in by its four margins, in pasteboard coordinates, so two pages'
    // margin boxes can be subtracted directly.
    PMRect MarginBox(const Database* db, UID page) {
        PMReal l, t, r, b;
        Query<IMargins>(db, page)->GetMargins(&l, &t, &r, &b);
        return PageRect(db, page).Inset(l, t, r, b);
    }
    // Checks with EXPECT, because a fatal assertion cannot be used in a function that returns a
    // value. After a failure it hands back an empty reference, and callers assert on its database.
    UIDRef CopyOnto(const UIDRef& item, const UIDRef& spreadLayer, PMPoint offset) {
        UIDList copies;
        EXPECT_EQ(Run(kCopyCmdBoss, UIDList(item),
                      With<ICopyCmdData>(CopyCmdData{UIDList(item), spreadLayer, offset, {}}), &copies),
                  kSuccess)
            << lastError;
        return copies.IsEmpty() ? UIDRef() : copies.GetRef(0);
    }
    // The point to transform about matters for scaling and is left at its default for the
    // translations.
    ErrorCode Transform(const UIDRef& item, const PMMatrix& m, CoordinateSpace space, PMPoint about = PMPoint()) {
        return Run(kTransformCmdBoss, UIDList(item), With<ITransformCmdData>(TransformCmdData{m, space, about}));
    }
};

TEST_F(HostDocGeometry, ACopyOnAnotherSpreadKeepsItsPlaceRelativeToTheSpreadOrigin) {
    ASSERT_TRUE(builder.Pages(3).Facing().PageSize(600, 800).Build().GetDataBase());
    const UIDRef frame = builder.Rectangle(0, PMRect(50, 60, 150, 160));
    // The second offset has a negative part and differs in x and y, so a swapped axis or a lost
    // sign would show.
    for (const PMPoint offset : {PMPoint(0, 0), PMPoint(10, -20)}) {
        const UIDRef copy = CopyOnto(frame, builder.GetSpreadLayer(1), offset);
        ASSERT_TRUE(copy.GetDataBase());
        EXPECT_EQ(DocAccess::GetSpreadOf(DB(), copy.GetUID()), builder.GetSpread(1));
        EXPECT_EQ(InSpread(copy), InSpread(frame).Offset(offset.x, offset.y));
        // Spread 1 lies 872 points further down the pasteboard.
        EXPECT_EQ(Pasteboard(copy), Pasteboard(frame).Offset(offset.x, 872 + offset.y));
    }
}

TEST_F(HostDocGeometry, MovingToAnotherSpreadKeepsThePlaceRelativeToTheSpreadOrigin) {
    ASSERT_TRUE(builder.Pages(4).Facing().PageSize(600, 800).Layer("Text").Build().GetDataBase());
    const UIDRef frame = builder.Rectangle(0, PMRect(50, 60, 150, 160), "Text");
    ASSERT_TRUE(frame.GetDataBase()) << builder.GetLastError();
    const PMRect before = InSpread(frame);
    // The command is told the spread but no layer. The item must land on the target spread's part
    // of the same document layer, "Text", which is checked below.
    ASSERT_EQ(Run(kMoveToSpreadCmdBoss, UIDList(frame), With<IUIDData>(UIDRef(DB(), builder.GetSpread(2)))), kSuccess)
        << lastError;
    EXPECT_EQ(DocAccess::GetSpreadOf(DB(), frame.GetUID()), builder.GetSpread(2));
    EXPECT_EQ(DocAccess::GetDocumentLayerOf(DB(), frame.GetUID()), builder.GetLayer("Text"));
    EXPECT_EQ(InSpread(frame), before);
}

// Layout pickup: the offsets that put a template frame's top-left at the place point.
TEST_F(HostDocGeometry, TemplateFramesLandAtThePlacePoint) {
    DocumentBuilder source;
    ASSERT_TRUE(source.Pages(1).PageSize(500, 700).Build().GetDataBase());
    const UIDRef frame = source.TextFrame(0, PMRect(40, 100, 240, 300));
    ASSERT_TRUE(builder.Pages(3).Facing().PageSize(600, 800).Build().GetDataBase());
    const PMRect bounds = Pasteboard(frame);
    const PMRect sourcePage = PageRect(source.GetDataBase(), source.GetPage(0));
    const PMRect destPage = PageRect(DB(), builder.GetPage(2));
    const PMPoint place(destPage.Left() + 72, destPage.Top() + 144);
    const PMReal dx = place.x - bounds.Left();
    // The copy keeps its distance from the spread origin, which lies level with the page centre,
    // so the two centres have to be taken into account. The frame's top is 100 on a page 700 high,
    // 250 above the centre; the place point is 144 on a page 800 high, 256 above. That makes dy
    // -6.
    const PMReal dy = (place.y - bounds.Top()) + (sourcePage.GetCenter().y - destPage.GetCenter().y);
    const UIDRef copy = CopyOnto(frame, builder.GetSpreadLayer(2), PMPoint(dx, dy));
    ASSERT_TRUE(copy.GetDataBase());
    EXPECT_EQ(Pasteboard(copy).LeftTop(), place);
    // From 40 to 240: the copy moves to a page of another size without being scaled.
    EXPECT_EQ(Pasteboard(copy).Width(), 200);
}

// Page pickup: the offsets that make the copied page's margins line up.
TEST_F(HostDocGeometry, PickupPagesAlignMargins) {
    DocumentBuilder source;
    ASSERT_TRUE(source.Pages(2).Facing().PageSize(600, 820).Margins(40, 50, 30, 30).Build().GetDataBase());
    const UIDRef frame = source.Rectangle(1, PMRect(70, 90, 170, 190));
    ASSERT_TRUE(builder.Pages(2).Facing().PageSize(600, 800).Margins(36, 36, 36, 36).Build().GetDataBase());
    const UID sourcePage = source.GetPage(1);
    const UID destPage = builder.GetPage(1);
    const PMRect ps = PageRect(source.GetDataBase(), sourcePage), ms = MarginBox(source.GetDataBase(), sourcePage);
    const PMRect pd = PageRect(DB(), destPage), md = MarginBox(DB(), destPage);
    const PMReal dx = md.Left() - ms.Left();
    // Page tops lie half a page height above the spread origin, so pages of 820 and 800 differ by
    // (820 - 800) * 0.5 = 10 points at the top. The second term then adds the difference between
    // the two top margins, each measured from its own page.
    const PMReal dy = (ps.Height() - pd.Height()) * 0.5 + ((md.Top() - pd.Top()) - (ms.Top() - ps.Top()));
    const UIDRef copy = CopyOnto(frame, builder.GetSpreadLayer(1), PMPoint(dx, dy));
    ASSERT_TRUE(copy.GetDataBase());
    // Distances from the corner of the margins are compared, not positions, since the two
    // documents have pages of different height.
    EXPECT_EQ(Pasteboard(copy).LeftTop() - md.LeftTop(), Pasteboard(frame).LeftTop() - ms.LeftTop());
}

TEST_F(HostDocGeometry, TranslationsAreInTheSpaceGivenAndScalingKeepsItsPoint) {
    ASSERT_TRUE(builder.Pages(1).Build().GetDataBase());
    const UIDRef a = builder.Rectangle(0, PMRect(100, 100, 200, 150));
    const UIDRef b = builder.Rectangle(0, PMRect(300, 100, 400, 150));
    const UIDRef group = builder.Group({a, b});
    // The group is scaled to half its size about its top-left: its members shrink with it.
    ASSERT_EQ(Transform(group, PMMatrix::Scale(0.5, 0.5), kPasteboardSpace, Pasteboard(group).LeftTop()), kSuccess);
    // The group spans 100 to 400 across and 100 to 150 down. Halved about (100, 100), its 300 by
    // 50 become 150 by 25.
    EXPECT_EQ(Pasteboard(group), PMRect(100, 100, 250, 125));
    // The left edge of b was 200 from the fixed point and is now 100 from it, and its width of 100
    // becomes 50.
    EXPECT_EQ(Pasteboard(b), PMRect(200, 100, 250, 125));
    // A member moved in pasteboard space moves by the points given, whatever its parent's scale.
    ASSERT_EQ(Transform(b, PMMatrix::Translation(10, 20), kPasteboardSpace), kSuccess) << lastError;
    EXPECT_EQ(Pasteboard(b), PMRect(210, 120, 260, 145));
    // In its own space, the offset is scaled by the parent.
    ASSERT_EQ(Transform(b, PMMatrix::Translation(10, 0), kParentSpace), kSuccess);
    // The parent is scaled by 0.5, so a move of 10 in its space is 5 on the pasteboard: 210
    // becomes 215, and the height stays where it was.
    EXPECT_EQ(Pasteboard(b), PMRect(215, 120, 265, 145));
}

TEST_F(HostDocGeometry, ResizingSetsASplinesBoundsAndScalesAGroup) {
    ASSERT_TRUE(builder.Pages(1).Build().GetDataBase());
    const UIDRef frame = builder.Rectangle(0, PMRect(100, 100, 200, 200));
    ASSERT_EQ(Run(kSetBoundingBoxCmdBoss, UIDList(frame),
                  With<IBoundsData>(BoundsData{kPasteboardSpace, {PMRect(50, 60, 250, 160)}})),
              kSuccess);
    EXPECT_EQ(Pasteboard(frame), PMRect(50, 60, 250, 160));
    const UIDRef other = builder.Rectangle(0, PMRect(300, 300, 400, 400));
    const UIDRef group = builder.Group({frame, other});
    ASSERT_EQ(Run(kSetBoundingBoxCmdBoss, UIDList(group),
                  With<IBoundsData>(BoundsData{kPasteboardSpace, {PMRect(0, 0, 175, 170)}})),
              kSuccess);
    EXPECT_EQ(Pasteboard(group), PMRect(0, 0, 175, 170));
    // The group was 350 by 340 with its corner at (50, 60), so the new bounds are half the size.
    // The left edge of this member becomes (300 - 50) / 2 = 125 and its top (300 - 60) / 2 = 120.
    EXPECT_EQ(Pasteboard(other), PMRect(125, 120, 175, 170));
    // One item but two rectangles: the counts must match, or the command would not know which
    // bounds to use.
    EXPECT_EQ(Run(kSetBoundingBoxCmdBoss, UIDList(frame),
                  With<IBoundsData>(BoundsData{kPasteboardSpace, {PMRect(0, 0, 1, 1), PMRect()}})),
              kInvalidDataError);
}

// The lock is checked by the commands that move and resize, and a refusal must leave the bounds
// untouched.
TEST_F(HostDocGeometry, ALockedPositionRefusesMovesAndResizes) {
    ASSERT_TRUE(builder.Pages(1).Build().GetDataBase());
    const UIDRef frame = builder.Rectangle(0, PMRect(100, 100, 200, 200));
    ASSERT_EQ(Run(kSetLockPositionCmdBoss, UIDList(frame), With<IBoolData>(true)), kSuccess);
    EXPECT_EQ(Transform(frame, PMMatrix::Translation(5, 5), kPasteboardSpace), kItemLockedError);
    EXPECT_EQ(Run(kSetBoundingBoxCmdBoss, UIDList(frame),
                  With<IBoundsData>(BoundsData{kPasteboardSpace, {PMRect(0, 0, 10, 10)}})),
              kItemLockedError);
    EXPECT_EQ(Pasteboard(frame), PMRect(100, 100, 200, 200));
    // The frame is still locked, yet the answer is the invalid data: a scale of 0 would flatten
    // the item and could not be reversed, and this is found before the lock is looked at.
    EXPECT_EQ(Transform(frame, PMMatrix::Scale(0, 1), kParentSpace), kInvalidDataError);
}
}  // namespace

}  // namespace geometrytest
