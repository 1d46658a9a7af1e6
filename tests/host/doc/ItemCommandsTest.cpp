/*
 * Checks the commands and utilities for page items: telling kinds apart, text frame options,
 * grouping, stacking, swatches, deletion, copying and inline items. Each test starts from a fresh
 * two-page document, makes items with the builder, changes them through Run or a utility, and
 * reads back the hierarchy, the bounds or a text dump. Child lists run from back to front, and
 * many expectations rest on that. UIDs and bounds that a change would make unreachable are read
 * before the change.
 */
#include "tests/host/doc/DocTestSupport.h"

#include "host/doc/IArrangeUtils.h"
#include "host/doc/IGeometryUtils.h"
#include "host/doc/IGraphicAttrUtils.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/IOwnedItem.h"
#include "host/doc/IPageItemTypeUtils.h"
#include "host/doc/IPathUtils.h"
#include "host/doc/ISwatchUtils.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/QueryUtils.h"

namespace itemcommandstest {

using namespace doctests;

namespace {
class HostDocItems : public DocFixture {
protected:
    void SetUp() override { ASSERT_TRUE(builder.Pages(2).Build().GetDataBase()) << builder.GetLastError(); }
    // Lists the direct children only, back to front; what lies inside a group needs a call of its
    // own.
    std::vector<UID> Children(const UIDRef& parent) { return DocAccess::GetChildren(DB(), parent.GetUID()); }
};

TEST_F(HostDocItems, KindsOfItemsAsTheTypeAndPathUtilitiesTellThem) {
    const UIDRef text = builder.TextFrame(0, PMRect(10, 10, 110, 60), 2);
    const UIDRef square = builder.Rectangle(0, PMRect(10, 100, 60, 150));
    const UIDRef oval = builder.Oval(0, PMRect(100, 100, 200, 150));
    InterfacePtr<IPathUtils> paths = QueryUtils<IPathUtils>();
    const UIDRef polygon =
        paths->CreatePolygonSpline(builder.GetSpreadLayer(0), PMRect(0, 0, 40, 40), {{0.5, 0}, {1, 1}, {0, 1}});
    // Grouping moves the square and the oval under the group, yet their UIDs stay valid and are
    // classified below.
    const UIDRef group = builder.Group({square, oval});
    InterfacePtr<IPageItemTypeUtils> types = QueryUtils<IPageItemTypeUtils>();
    EXPECT_TRUE(types->IsTextFrame(text));
    EXPECT_FALSE(types->IsGraphicFrame(text));
    EXPECT_TRUE(types->IsGraphicFrame(square));
    EXPECT_TRUE(types->IsGroup(group));
    // An invalid UID gets a plain false, so callers may ask without checking the reference first.
    EXPECT_FALSE(types->IsGroup(UIDRef(DB(), kInvalidUID)));
    // The proportions decide between the two kinds: this item is 50 by 50 and counts as a square,
    // while the text frame is 100 by 50 and counts as a rectangle.
    EXPECT_EQ(paths->ClassifyPath(square), IPathUtils::kSquarePath);
    EXPECT_EQ(paths->ClassifyPath(text), IPathUtils::kRectanglePath);
    EXPECT_EQ(paths->ClassifyPath(oval), IPathUtils::kOvalPath);
    EXPECT_EQ(paths->ClassifyPath(polygon), IPathUtils::kPolygonPath);
    // A group has no outline of its own, whatever its members are.
    EXPECT_EQ(paths->ClassifyPath(group), IPathUtils::kNoPath);
    // A polygon needs three vertices.
    EXPECT_FALSE(paths->CreatePolygonSpline(builder.GetSpreadLayer(0), PMRect(0, 0, 40, 40), {{0, 0}}).GetDataBase());
}

TEST_F(HostDocItems, TextFramesKeepColumnsInsetsAndAStorySlot) {
    const UIDRef text = LayoutHelper::CreateTextFrame(builder.GetSpreadLayer(0), PMRect(0, -300, 200, -200), 3);
    ASSERT_TRUE(text.GetDataBase());
    // Three columns still make a single child item; the count is a property of that child.
    ASSERT_EQ(Children(text).size(), 1u);
    // The column interface is queried on the child, not on the text frame itself.
    InterfacePtr<IMultiColumnTextFrame> columns = Query<IMultiColumnTextFrame>(DB(), Children(text)[0]);
    EXPECT_EQ(columns->GetColumnCount(), 3);
    // The slot for a story exists from the start but stays invalid, as no text has been put in.
    EXPECT_FALSE(columns->GetStoryUID().IsValid());
    // The rectangle serves as four insets: left 4, top 5, right 6, bottom 7. In a frame 200 wide
    // and 100 high the column item therefore runs from (4, 5) to (200 - 6, 100 - 7), which is
    // (194, 93).
    TextFrameOptions options{2, 6, PMRect(4, 5, 6, 7)};
    // The command is given the frame, and the options are read back from its column item.
    ASSERT_EQ(Run(kSetTextFrameOptionsCmdBoss, UIDList(text), With<ITextFrameOptionsData>(options)), kSuccess);
    EXPECT_EQ(columns->GetOptions(), options);
    // The column item lies inside the insets.
    EXPECT_EQ(QueryUtils<IGeometryUtils>()->GetParentBounds(UIDRef(DB(), Children(text)[0])), PMRect(4, 5, 194, 93));
    // Zero columns is invalid data on a proper text frame; the rectangle below is the other case,
    // valid data on an item of the wrong kind.
    options.columnCount = 0;
    EXPECT_EQ(Run(kSetTextFrameOptionsCmdBoss, UIDList(text), With<ITextFrameOptionsData>(options)), kInvalidDataError);
    EXPECT_EQ(Run(kSetTextFrameOptionsCmdBoss, UIDList(builder.Rectangle(0, PMRect(0, 0, 5, 5))),
                  With<ITextFrameOptionsData>(TextFrameOptions())),
              kBadItemListError);
}

TEST_F(HostDocItems, GroupsTakeThePlaceOfTheirFrontmostMember) {
    const UIDRef a = builder.Rectangle(0, PMRect(0, 0, 10, 10));
    const UIDRef b = builder.Rectangle(0, PMRect(20, 0, 30, 10));
    const UIDRef c = builder.Rectangle(0, PMRect(40, 0, 50, 10));
    const UIDRef d = builder.Rectangle(0, PMRect(60, 0, 70, 10));
    // The members are named front first on purpose, to show that the order of the request does not
    // matter.
    const UIDRef group = builder.Group({c, a});
    const UIDRef layer = builder.GetSpreadLayer(0);
    // From a, b, c, d the group takes the place of c, its frontmost member, so b now lies behind
    // it although b was in front of a.
    EXPECT_EQ(Children(layer), (std::vector<UID>{b.GetUID(), group.GetUID(), d.GetUID()}));
    EXPECT_EQ(Children(group), (std::vector<UID>{a.GetUID(), c.GetUID()}));
    // The bounds join 0 to 10 and 40 to 50 into 0 to 50. The rectangle b lies within that span
    // without being a member.
    EXPECT_EQ(QueryUtils<IGeometryUtils>()->GetPasteboardBounds(group), PMRect(0, 0, 50, 10));
    // Members of different parents do not group.
    EXPECT_EQ(Run(kGroupCmdBoss, Items({a, b})), kBadItemListError);
}

TEST_F(HostDocItems, ArrangingKeepsTheOrderAmongTheMovedItems) {
    const UIDRef a = builder.Rectangle(0, PMRect(0, 0, 10, 10));
    const UIDRef b = builder.Rectangle(0, PMRect(20, 0, 30, 10));
    const UIDRef c = builder.Rectangle(0, PMRect(40, 0, 50, 10));
    const UIDRef d = builder.Rectangle(0, PMRect(60, 0, 70, 10));
    const UIDRef layer = builder.GetSpreadLayer(0);
    InterfacePtr<IArrangeUtils> arrange = QueryUtils<IArrangeUtils>();
    // Both already lie at the very back, so there is nothing to do; c and b below still have a
    // behind them.
    EXPECT_FALSE(arrange->CanSendToBack(Items({a, b})));
    EXPECT_TRUE(arrange->CanSendToBack(Items({c, b})));
    // Given as d, c but placed as c, d: the moved items keep their stacking order among
    // themselves, and a, b keep theirs.
    ASSERT_EQ(arrange->SendToBack(Items({d, c})), kSuccess);
    EXPECT_EQ(Children(layer), (std::vector<UID>{c.GetUID(), d.GetUID(), a.GetUID(), b.GetUID()}));
    // After the move above the order is c, d, a, b, which puts a and b at the front already.
    EXPECT_FALSE(arrange->CanBringToFront(Items({a, b})));
    ASSERT_EQ(arrange->BringToFront(Items({d, c})), kSuccess);
    EXPECT_EQ(Children(layer), (std::vector<UID>{a.GetUID(), b.GetUID(), c.GetUID(), d.GetUID()}));
    UIDList unsorted = Items({d, a, c});
    // Sorts the list in place from back to front and leaves the document alone.
    arrange->SortByStacking(&unsorted);
    EXPECT_EQ(unsorted.GetUIDs(), (std::vector<UID>{a.GetUID(), c.GetUID(), d.GetUID()}));
}

TEST_F(HostDocItems, FillsTakeSwatchesOfTheDocumentAndTintsUpToAHundred) {
    const UIDRef item = builder.Rectangle(0, PMRect(0, 0, 10, 10));
    InterfacePtr<ISwatchUtils> swatches = QueryUtils<ISwatchUtils>();
    UIDRef red;
    ASSERT_EQ(swatches->CreateSwatch(builder.GetDocument(), PMString("Red", false),
                                     SwatchColor{SwatchColor::kRGB, {1, 0, 0, 0}}, &red),
              kSuccess);
    // The name alone causes the clash; the colour differs from that of the first Red.
    EXPECT_EQ(swatches->CreateSwatch(builder.GetDocument(), PMString("Red", false), SwatchColor(), nullptr),
              kNameInUseError);
    // A failure leaves the global error code for its caller to reset.
    EXPECT_EQ(ErrorUtils::GetGlobalErrorCode(), kNameInUseError);
    // Without this the old error code would still be set during the calls that follow.
    ErrorUtils::ResetGlobalErrorCode();
    InterfacePtr<IGraphicAttrUtils> fill = QueryUtils<IGraphicAttrUtils>();
    ASSERT_EQ(fill->ApplyFillSwatch(UIDList(item), red.GetUID()), kSuccess);
    ASSERT_EQ(fill->ApplyFillTint(UIDList(item), 40), kSuccess);
    // The tint of 40 set just before has to survive this refusal, as the dump further down shows.
    EXPECT_EQ(fill->ApplyFillTint(UIDList(item), 140), kInvalidDataError);
    ErrorUtils::ResetGlobalErrorCode();
    // The page is a real object of this document but no swatch, so existing in the database is not
    // enough.
    EXPECT_EQ(fill->ApplyFillSwatch(UIDList(item), builder.GetPage(0)), kBadItemListError);
    ErrorUtils::ResetGlobalErrorCode();
    // Red and 40 are the last accepted values; neither refused call has left a trace.
    EXPECT_NE(docfixture::DumpPage(DB(), 0).find("rectangle [0 0 10 10] fill=Red@40"), std::string::npos);
    EXPECT_EQ(swatches->FindSwatch(DB(), PMString("Black", false)).IsValid(), true);
}

TEST_F(HostDocItems, EveryDocumentHasADefaultAndANoneSwatch) {
    InterfacePtr<ISwatchUtils> swatches = QueryUtils<ISwatchUtils>();
    ASSERT_TRUE(swatches);
    const UID black = swatches->GetDefaultSwatchUID(DB());
    const UID none = swatches->GetNoneSwatchUID(DB());
    EXPECT_EQ(black, swatches->FindSwatch(DB(), PMString("Black", false)));
    EXPECT_EQ(none, swatches->FindSwatch(DB(), PMString("None", false)));
    EXPECT_TRUE(black.IsValid());
    EXPECT_TRUE(none.IsValid());
    EXPECT_NE(black, none);
    // Without a database the answer is the invalid UID and not a crash, and GetSwatchNames gives
    // an empty list in the same case.
    EXPECT_EQ(swatches->GetNoneSwatchUID(nullptr), kInvalidUID);
}

TEST_F(HostDocItems, TheSwatchNamesFollowTheSwatchList) {
    InterfacePtr<ISwatchUtils> swatches = QueryUtils<ISwatchUtils>();
    ASSERT_TRUE(swatches);
    UIDRef red;
    // The name alone matters here, so the colour is left at its default.
    ASSERT_EQ(swatches->CreateSwatch(builder.GetDocument(), PMString("Red", false), SwatchColor(), &red), kSuccess);
    std::vector<std::string> names;
    for (const PMString& name : swatches->GetSwatchNames(DB())) names.push_back(name.GetUTF8String());
    // A new swatch goes to the end, after the four that the document had from the start.
    EXPECT_EQ(names, (std::vector<std::string>{"None", "Paper", "Black", "Registration", "Red"}));
    EXPECT_TRUE(swatches->GetSwatchNames(nullptr).empty());
}

TEST_F(HostDocItems, DeletingAnItemDeletesWhatItHolds) {
    const UIDRef a = builder.Rectangle(0, PMRect(0, 0, 10, 10));
    const UIDRef text = builder.TextFrame(0, PMRect(20, 0, 30, 10));
    // Read now, because the column can no longer be reached through its parent once the frame is
    // gone.
    const UID column = Children(text)[0];
    const UIDRef group = builder.Group({a, text});
    // Naming the group is enough: deletion goes down two levels, from the group to the text frame
    // and on to its column item.
    ASSERT_EQ(Run(kDeleteCmdBoss, UIDList(group)), kSuccess);
    for (UID uid : {group.GetUID(), a.GetUID(), text.GetUID(), column})
        EXPECT_FALSE(DB()->GetObject(uid));
    EXPECT_TRUE(Children(builder.GetSpreadLayer(0)).empty());
    // Pages are not page items to this command, and it refuses them as a bad item list.
    EXPECT_EQ(Run(kDeleteCmdBoss, UIDList(UIDRef(DB(), builder.GetPage(0)))), kBadItemListError);
}

TEST_F(HostDocItems, ItemsLeaveTheHierarchyAndCopiesComeWithoutParent) {
    const UIDRef a = builder.Rectangle(1, PMRect(5, 5, 15, 15));
    // Taken while the item still hangs on its page's spread. Both the copy and the removed item
    // must report these same bounds without any parent to place them.
    const PMRect pasteboard = QueryUtils<IGeometryUtils>()->GetPasteboardBounds(a);
    UIDList copies;
    // The target is the document rather than a spread layer, which is why the copy ends up without
    // a parent.
    ASSERT_EQ(Run(kCopyToDocumentCmdBoss, UIDList(),
                  With<ICopyCmdData>(CopyCmdData{UIDList(a), builder.GetDocument(), {}, {}}), &copies),
              kSuccess);
    EXPECT_FALSE(DocAccess::GetParent(DB(), copies.At(0)).IsValid());
    EXPECT_EQ(QueryUtils<IGeometryUtils>()->GetPasteboardBounds(copies.GetRef(0)), pasteboard);
    // This detaches the item without deleting it: the object stays in the database and can be
    // measured or given a new parent.
    ASSERT_EQ(Run(kRemoveFromHierarchyCmdBoss, UIDList(a)), kSuccess);
    EXPECT_FALSE(DocAccess::GetParent(DB(), a.GetUID()).IsValid());
    EXPECT_EQ(QueryUtils<IGeometryUtils>()->GetPasteboardBounds(a), pasteboard);
}

TEST_F(HostDocItems, ACommandCollectionSucceedsOrFailsAsAWhole) {
    const UIDRef a = builder.Rectangle(0, PMRect(0, 0, 10, 10));
    const std::string before = Dump();
    // Prepares a command for the rectangle without running it; fill sets the data that differs
    // from one command to the next.
    auto command = [&](ClassID cls, const std::function<void(ICommand*)>& fill) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        cmd->SetItemList(UIDList(a));
        fill(cmd);
        return cmd;
    };
    // The order matters: the valid move comes first and the bad tint of -3 second, so the move has
    // to be taken back when the tint fails.
    std::vector<InterfacePtr<ICommand>> failing = {
        command(kTransformCmdBoss,
                With<ITransformCmdData>(TransformCmdData{PMMatrix::Translation(5, 5), kPasteboardSpace, {}})),
        command(kSetFillTintCmdBoss, With<IRealNumberData>(-3))};
    // The collection reports the error of the member that failed.
    EXPECT_EQ(Run(kCommandCollectionCmdBoss, UIDList(), With<ICommandList>(failing)), kInvalidDataError);
    EXPECT_EQ(Dump(), before);
    // Drops the tint and leaves the same move command, which now takes the rectangle from 0..10 to
    // 5..15.
    failing.pop_back();
    EXPECT_EQ(Run(kCommandCollectionCmdBoss, UIDList(), With<ICommandList>(failing)), kSuccess);
    EXPECT_EQ(QueryUtils<IGeometryUtils>()->GetPasteboardBounds(a), PMRect(5, 5, 15, 15));
}
}  // namespace

namespace {
TEST_F(HostDocItems, InlinesHoldTheirItemAndKeepTheirAnchorWithinTheDocument) {
    // The text model makes inlines; here one is made by hand around a frame.
    const UID story(4242);
    const UIDRef frame = builder.Rectangle(0, PMRect(0, 0, 30, 20));
    // An object made straight from the database belongs to no parent and holds nothing until the
    // steps below.
    const UID inlineItem = DB()->NewUID(kInlineClass);
    // The frame must leave its spread layer before the inline adopts it, or two parents would list
    // the same child.
    ASSERT_EQ(Run(kRemoveFromHierarchyCmdBoss, UIDList(frame)), kSuccess);
    Query<IHierarchy>(DB(), inlineItem)->AddChild(frame.GetUID(), -1);
    // The story number is made up; the test merely compares the stored value and never opens a
    // story.
    Query<IOwnedItem>(DB(), inlineItem)->SetAnchor(story, 17);
    const UIDRef inlineRef(DB(), inlineItem);
    EXPECT_TRUE(QueryUtils<IPageItemTypeUtils>()->IsInline(inlineRef));
    // The inline takes its width from the frame it holds, 30 here.
    EXPECT_EQ(QueryUtils<IGeometryUtils>()->GetPasteboardBounds(inlineRef).Width(), 30);
    UIDList copies;
    ASSERT_EQ(Run(kCopyToDocumentCmdBoss, UIDList(),
                  With<ICopyCmdData>(CopyCmdData{UIDList(inlineRef), builder.GetDocument(), {}, {}}), &copies),
              kSuccess);
    EXPECT_EQ(Query<IOwnedItem>(copies.GetRef(0))->GetAnchorStoryUID(), story);
    EXPECT_EQ(Query<IOwnedItem>(copies.GetRef(0))->GetTextIndex(), 17);
    EXPECT_EQ(DocAccess::GetChildren(DB(), copies.At(0)).size(), 1u);
    // Into another document the anchor does not travel.
    DocumentBuilder other;
    ASSERT_TRUE(other.Pages(1).Build().GetDataBase());
    ASSERT_EQ(Run(kCopyToDocumentCmdBoss, UIDList(),
                  With<ICopyCmdData>(CopyCmdData{UIDList(inlineRef), other.GetDocument(), {}, {}}), &copies),
              kSuccess);
    // A UID has meaning only within its own database, so the number kept here would point at
    // nothing or at some unrelated object.
    EXPECT_FALSE(Query<IOwnedItem>(copies.GetRef(0))->GetAnchorStoryUID().IsValid());
}

TEST_F(HostDocItems, AnEmptyGroupAddsNothingToItsParentsBounds) {
    const UIDRef a = builder.Rectangle(0, PMRect(100, 100, 110, 110));
    const UIDRef b = builder.Rectangle(0, PMRect(200, 100, 210, 110));
    const UIDRef inner = builder.Group({b});
    // Nested on purpose: deleting b leaves inner empty while it still sits inside outer.
    const UIDRef outer = builder.Group({a, inner});
    ASSERT_EQ(Run(kDeleteCmdBoss, UIDList(b)), kSuccess);
    // If the empty group counted as a rectangle at the origin, the result would stretch back to
    // (0, 0).
    EXPECT_EQ(QueryUtils<IGeometryUtils>()->GetPasteboardBounds(outer), PMRect(100, 100, 110, 110));
}
}  // namespace

}  // namespace itemcommandstest
