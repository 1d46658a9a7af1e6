// The page-item adapter's geometry: the point test with its tolerance and the items anchored
// in text, the text-frame test's warning, resizing and moving through the host's commands,
// layer and position locks, the page and spread of an item, rectangular paths, and the
// neutral answers when a host piece is missing.

#include "indesign/logicCode/inKARNPageItemHelper.h"

#include "host/core/HostObject.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IPageUtils.h"
#include "host/doc/IPathUtils.h"
#include "host/doc/QueryUtils.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/text/ITextModel.h"
#include "host/text/TextCmdData.h"
#include "host/text/TextIDs.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace inkarnpageitemhelpergeometrytest {

using logictest::LogicDocumentFixture;

namespace {

// Both page sizes are shared by the tests. The width also places an item beside the page in the
// page and spread test, so changing it moves that item too.
constexpr PMReal kPageWidth = 400;
constexpr PMReal kPageHeight = 600;
// The anchor character of an inline object.
const std::string kAnchor = "\xEF\xBF\xBC";
// Matched as a substring of the captured log, so it must stay the same, character for character,
// as the text the adapter writes.
const std::string kNotTextWarning = "IsTextFrame, but doesn't have the correct child type";

// Counts matches that do not overlap, since the search resumes behind the previous hit: "aa" is
// found twice in "aaaa". The part must not be empty, because an empty string is found at position
// 0 again and again and the loop would not end.
size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// Shared helpers for the tests below. Geometry is read through the adapter itself and commands
// through the processor's records, so a test can check both the resulting box and how many
// commands it took to get there.
class PageItemGeometryTest : public LogicDocumentFixture {
protected:
    // Reads the box anew from the item on each call, so a value saved before a change can be
    // compared with one taken after it.
    PMRect bounds(const UIDRef& item) const { return inKARNPageItemHelper::getLocation(item); }
    // Counts the commands recorded since the records were last cleared, whatever their class.
    // Building test items may add to it, so take the count afterwards and compare differences, or
    // clear the records first.
    size_t commandCount() { return processor().GetProcessedCommands().size(); }
    size_t commandsOf(ClassID cls) {
        size_t count = 0;
        for (const CommandRecord& record : processor().GetProcessedCommands())
            if (record.cls == cls) ++count;
        return count;
    }
    // Gives the raw database object, which the missing-piece test needs to hide an interface on
    // it. The result can be null, so check it before use.
    HostObject* object(const UIDRef& item) const { return db()->GetObject(item.GetUID()); }

    // Locks or unlocks through a host command and answers whether that succeeded. The result is
    // saved before the global error code is reset, so a failure shows in the return value and does
    // not linger into the next command.
    bool lockPosition(const UIDRef& item, bool locked) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetLockPositionCmdBoss));
        cmd->SetItemList(UIDList(item));
        QueryOn<IBoolData>(cmd)->Set(locked);
        const ErrorCode code = CmdUtils::ProcessCommand(cmd);
        ErrorUtils::ResetGlobalErrorCode();
        return code == kSuccess;
    }

    // A text frame whose first child is a rectangle, the frame's column item after it.
    UIDRef frameWithRectangleFirst(int32_t columns) {
        // The column count is passed on because the text test answers differently for one column
        // and for several when the first child is not a text item.
        const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 300, 200), "text", columns);
        InterfacePtr<IPathUtils> paths = QueryUtils<IPathUtils>();
        const UIDRef inside = paths->CreateRectangleSpline(frame, PMRect(0, 0, 10, 10));
        // A newly added child lies in front of the column item. Sending it to the back makes it
        // the first child, which is the one the text test looks at.
        EXPECT_EQ(run(kSendToBackCmdBoss, UIDList(inside)), kSuccess);
        return frame;
    }
};

}  // namespace

// The rows bracket the tolerance from both sides: 1e-8 outside an edge still counts as inside and
// 1e-6 does not. A tolerance changed to a value between the two would go unnoticed here.
TEST_F(PageItemGeometryTest, APointWithinTheToleranceOfAnEdgeIsInTheBox) {
    ASSERT_TRUE(builder.PageSize(kPageWidth, kPageHeight).Build().GetDataBase());
    const UIDRef rect = builder.Rectangle(0, PMRect(100, 100, 200, 150));
    const inKARNPageItemHelper helper(rect);
    // The test points are derived from the reported bounds and not from the rectangle handed to
    // the builder, as the box need not have the same coordinates as its page-relative input. The
    // width of 100 confirms that the size was kept.
    const PMRect b = bounds(rect);
    ASSERT_DOUBLE_EQ(b.Width(), 100);
    const double midX = (b.Left() + b.Right()) / 2;
    const double midY = (b.Top() + b.Bottom()) / 2;
    // The edge rows vary one coordinate and keep the other at the middle, so a failure points to a
    // single edge.
    const struct {
        const char* what;
        double x;
        double y;
        bool inside;
    } cases[] = {
        {"centre", midX, midY, true},
        {"top-left corner", b.Left(), b.Top(), true},
        {"bottom-right corner", b.Right(), b.Bottom(), true},
        {"1e-8 left", b.Left() - 1e-8, midY, true},
        {"1e-8 right", b.Right() + 1e-8, midY, true},
        {"1e-8 above", midX, b.Top() - 1e-8, true},
        {"1e-8 below", midX, b.Bottom() + 1e-8, true},
        {"1e-6 left", b.Left() - 1e-6, midY, false},
        {"1e-6 right", b.Right() + 1e-6, midY, false},
        {"1e-6 above", midX, b.Top() - 1e-6, false},
        {"1e-6 below", midX, b.Bottom() + 1e-6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(helper.isInItemBox(c.x, c.y), c.inside);
    }
    // The point 0, 0 would lie in an empty rectangle at the origin, so this shows that the null
    // reference is turned down before any box is compared.
    EXPECT_FALSE(inKARNPageItemHelper(UIDRef::gNull).isInItemBox(0, 0));
}

TEST_F(PageItemGeometryTest, APointOnAnInlineGraphicIsNotInItsTextFrame) {
    ASSERT_TRUE(builder.PageSize(kPageWidth, kPageHeight).Build().GetDataBase());
    // The anchor stands at text index 1, between "a" and "b", and that is the index at which the
    // inline item is attached below.
    const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 300, 200), "a" + kAnchor + "b");
    ASSERT_EQ(text.GetLastError(), "");
    const PMRect f = bounds(frame);
    // The inline's bounds as the host reports them, laid over the frame.
    const PMRect graphic(f.Left() + 20, f.Top() + 20, f.Left() + 40, f.Top() + 30);
    // The bounds are set directly, so the graphic covers 20 to 40 across and 20 to 30 down from
    // the frame's top-left corner, wherever the text layout would have put it.
    const UIDRef inlineGraphic = inlineAt(text.Story(frame), 1, graphic);
    ASSERT_EQ(bounds(inlineGraphic), graphic);

    const inKARNPageItemHelper helper(frame);
    EXPECT_TRUE(inKARNPageItemHelper(inlineGraphic).isInItemBox(f.Left() + 30, f.Top() + 25));
    // The same point, 30 across and 25 down, is inside the graphic and inside the frame's own
    // rectangle. The frame gives it up in favour of the anchored item.
    EXPECT_FALSE(helper.isInItemBox(f.Left() + 30, f.Top() + 25));
    // The graphic's corner belongs to the graphic as well, so its edges are cut out of the frame
    // along with its interior.
    EXPECT_FALSE(helper.isInItemBox(graphic.Right(), graphic.Bottom()));
    // At 60 across the point is right of the graphic, which ends at 40; at 50 down it is below it,
    // which ends at 30. The frame therefore loses the graphic's box and not the whole line or
    // column around it.
    EXPECT_TRUE(helper.isInItemBox(f.Left() + 60, f.Top() + 25));
    EXPECT_TRUE(helper.isInItemBox(f.Left() + 30, f.Top() + 50));
}

TEST_F(PageItemGeometryTest, ATextFrameWhoseFirstChildIsNoTextItemWarnsOnce) {
    ASSERT_TRUE(builder.PageSize(kPageWidth, kPageHeight).Build().GetDataBase());
    // The warning and the answer are independent. With a rectangle as first child the warning
    // appears in both rows, yet the frame with two columns still counts as a text item while the
    // one with a single column does not.
    const struct {
        const char* what;
        UIDRef frame;
        bool textItem;
        size_t warnings;
    } cases[] = {
        {"column item first", text.TextFrame(0, PMRect(10, 300, 300, 400), "text"), true, 0},
        {"one column after a rectangle", frameWithRectangleFirst(1), false, 1},
        {"two columns after a rectangle", frameWithRectangleFirst(2), true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as the opposite of the expected answer, so the check fails if the call below
        // never assigns it.
        bool answer = !c.textItem;
        const std::string logged = loggedWhile([&] { answer = inKARNPageItemHelper(c.frame).isTextItem(); });
        EXPECT_EQ(answer, c.textItem);
        // Compares the exact number of warnings, so a second one from the same call fails as well
        // as a missing one.
        EXPECT_EQ(occurrences(logged, kNotTextWarning), c.warnings) << logged;
    }
}

TEST_F(PageItemGeometryTest, SetTopAndSetBottomMoveOneEdgeAndAnswerThePreviousValue) {
    ASSERT_TRUE(builder.PageSize(kPageWidth, kPageHeight).Build().GetDataBase());
    // A negative shift moves an edge up, as y grows downwards: "top up" with -15 makes the box 15
    // higher, and "bottom up" with -10 makes it 10 lower in height.
    const struct {
        const char* what;
        bool top;
        double shift;
    } cases[] = {
        {"top unchanged", true, 0},    {"top up", true, -15},       {"top down", true, 20},
        {"bottom unchanged", false, 0}, {"bottom down", false, 25}, {"bottom up", false, -10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef rect = builder.Rectangle(0, PMRect(100, 100, 200, 150));
        inKARNPageItemHelper helper(rect);
        const PMRect before = bounds(rect);
        const double edge = c.top ? before.Top() : before.Bottom();
        // Taken after the rectangle is built, so the commands that created it do not enter the
        // difference.
        const size_t commands = commandCount();
        const double previous = c.top ? helper.setTop(edge + c.shift) : helper.setBottom(edge + c.shift);
        EXPECT_DOUBLE_EQ(previous, edge);
        // Setting an edge to the value it already has must run no command at all, which keeps a
        // needless step out of the host's command sequence. A real change costs exactly one.
        EXPECT_EQ(commandCount() - commands, c.shift == 0 ? 0u : 1u);
        EXPECT_EQ(commandsOf(kSetBoundingBoxCmdBoss), c.shift == 0 ? 0u : 1u);
        // The opposite edge and both sides must stay put: the setter changes the box's height and
        // does not shift the box.
        const PMRect after = bounds(rect);
        EXPECT_DOUBLE_EQ(after.Top(), before.Top() + (c.top ? c.shift : 0));
        EXPECT_DOUBLE_EQ(after.Bottom(), before.Bottom() + (c.top ? 0 : c.shift));
        EXPECT_DOUBLE_EQ(after.Left(), before.Left());
        EXPECT_DOUBLE_EQ(after.Right(), before.Right());
        // The count by class above runs over all records, so they must be emptied before the next
        // row, or a command from this row would be counted again.
        processor().ClearRecords();
    }
}

// A group takes new bounds by scaling; a second resize must reckon with that scale.
TEST_F(PageItemGeometryTest, SetBottomReachesTheAskedBottomOfAScaledGroup) {
    ASSERT_TRUE(builder.PageSize(kPageWidth, kPageHeight).Build().GetDataBase());
    // The two members span 100 to 300 in height, so the group starts 200 high. The resizes below
    // bring it to 300, 350 and 400.
    const UIDRef group = builder.Group({builder.Rectangle(0, PMRect(100, 100, 200, 150)),
                                        builder.Rectangle(0, PMRect(100, 200, 200, 300))});
    inKARNPageItemHelper helper(group);
    const PMRect before = bounds(group);
    EXPECT_DOUBLE_EQ(helper.setBottom(before.Bottom() + 100), before.Bottom());
    EXPECT_DOUBLE_EQ(bounds(group).Bottom(), before.Bottom() + 100);
    // The group is already scaled by 1.5 at this point, and the asked height of 350 calls for 1.75
    // of the original. Applying a size in pasteboard units without regard to the existing scale
    // would miss the asked bottom.
    EXPECT_DOUBLE_EQ(helper.setBottom(before.Bottom() + 150), before.Bottom() + 100);
    EXPECT_DOUBLE_EQ(bounds(group).Bottom(), before.Bottom() + 150);
    EXPECT_DOUBLE_EQ(bounds(group).Top(), before.Top());
    // Now the top edge moves on the scaled group, from a height of 350 to 400, and the bottom
    // reached before must hold.
    EXPECT_DOUBLE_EQ(helper.setTop(before.Top() - 50), before.Top());
    EXPECT_DOUBLE_EQ(bounds(group).Top(), before.Top() - 50);
    EXPECT_DOUBLE_EQ(bounds(group).Bottom(), before.Bottom() + 150);
}

TEST_F(PageItemGeometryTest, SetLocationGivesTheWholeRectangle) {
    ASSERT_TRUE(builder.PageSize(kPageWidth, kPageHeight).Build().GetDataBase());
    const UIDRef rect = builder.Rectangle(0, PMRect(100, 100, 200, 150));
    inKARNPageItemHelper helper(rect);
    const PMRect b = bounds(rect);
    // The four edges change by different amounts, 5, -5, 50 and 7, so swapped or ignored edges
    // cannot cancel out.
    const PMRect wanted(b.Left() + 5, b.Top() - 5, b.Right() + 50, b.Bottom() + 7);
    EXPECT_TRUE(helper.setLocation(wanted));
    EXPECT_EQ(helper.getLocation(), wanted);
    double left = 0, top = 0, right = 0, bottom = 0;
    // The overload with four output values must agree with the one that returns a rectangle, in
    // the order left, top, right, bottom.
    EXPECT_TRUE(helper.getLocation(left, top, right, bottom));
    EXPECT_EQ(PMRect(left, top, right, bottom), wanted);

    ASSERT_TRUE(lockPosition(rect, true));
    // The original bounds differ from the current ones, so a resize that slipped past the lock
    // would show in the next check.
    loggedWhile([&] { EXPECT_FALSE(helper.setLocation(b)); });
    EXPECT_EQ(helper.getLocation(), wanted);
}

// Moving a member of a group scaled twice in height: in its parent's space a step counts
// twice on the pasteboard.
TEST_F(PageItemGeometryTest, MoveIsRelativeInPasteboardOrParentSpace) {
    ASSERT_TRUE(builder.PageSize(kPageWidth, kPageHeight).Build().GetDataBase());
    const UIDRef member = builder.Rectangle(0, PMRect(100, 100, 200, 150));
    const UIDRef group = builder.Group({member, builder.Rectangle(0, PMRect(100, 200, 200, 300))});
    const PMRect groupBounds = bounds(group);
    // Doubles the height and keeps the width, so the group's content is scaled by 1 across and by
    // 2 down. The different factors let the table tell the two axes apart.
    ASSERT_TRUE(inKARNPageItemHelper(group).setLocation(
        PMRect(groupBounds.Left(), groupBounds.Top(), groupBounds.Right(), groupBounds.Top() + 2 * groupBounds.Height())));
    // With 10, 10 in the parent's space the member moves 10 across and 20 down on the pasteboard.
    // The group itself has no scaled parent, so its own -5, 7 comes out unchanged.
    const struct {
        const char* what;
        bool member;
        bool inParent;
        double dx;
        double dy;
        double pasteboardDx;
        double pasteboardDy;
    } cases[] = {
        {"member in pasteboard space", true, false, 10, 10, 10, 10},
        {"member in parent space", true, true, 10, 10, 10, 20},
        {"group in parent space", false, true, -5, 7, -5, 7},
        {"no offset", true, true, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef item = c.member ? member : group;
        // Read again for each row because the moves add up; the rows check the distance covered
        // and not a final position.
        const PMRect before = bounds(item);
        EXPECT_TRUE(inKARNPageItemHelper::move(item, c.dx, c.dy, c.inParent));
        const PMRect after = bounds(item);
        // Compared with a small margin because the offsets pass through the scaling matrices and
        // may pick up rounding errors.
        EXPECT_NEAR(after.Left() - before.Left(), c.pasteboardDx, 1e-9);
        EXPECT_NEAR(after.Top() - before.Top(), c.pasteboardDy, 1e-9);
        EXPECT_NEAR(after.Height(), before.Height(), 1e-9);
    }
    processor().ClearRecords();
    inKARNPageItemHelper helper(member);
    const PMRect before = bounds(member);
    // Without the third argument the offset is in pasteboard space: the member goes up by 4, where
    // the scaled parent's space would give 8.
    EXPECT_TRUE(helper.move(3, -4));
    EXPECT_EQ(commandsOf(kTransformCmdBoss), 1u);
    EXPECT_NEAR(bounds(member).Left() - before.Left(), 3, 1e-9);
    EXPECT_NEAR(bounds(member).Top() - before.Top(), -4, 1e-9);

    // A locked position refuses the move; the null reference runs no command.
    ASSERT_TRUE(lockPosition(member, true));
    loggedWhile([&] { EXPECT_FALSE(helper.move(1, 1)); });
    // The refused move may have left a record, so the list is emptied before checking that the
    // null reference adds none.
    processor().ClearRecords();
    EXPECT_FALSE(inKARNPageItemHelper(UIDRef::gNull).move(1, 1));
    EXPECT_EQ(commandCount(), 0u);
}

TEST_F(PageItemGeometryTest, CanModifyFollowsTheLockOfTheItemsLayer) {
    ASSERT_TRUE(builder.PageSize(kPageWidth, kPageHeight).Layer("locked").Layer("open").Build().GetDataBase());
    const UIDRef onLocked = builder.Rectangle(0, PMRect(10, 10, 50, 50), "locked");
    const UIDRef onOpen = builder.Rectangle(0, PMRect(60, 10, 100, 50), "open");
    // The frame lies on the layer that is locked later, and its text carries the inline graphic
    // and the table. Neither of these is placed on a layer by itself.
    const UIDRef frame = text.TextFrame(0, PMRect(10, 100, 300, 200), "a" + kAnchor + "b", 1, PMRect(), "locked");
    const UIDRef story = text.Story(frame);
    const UIDRef inlineGraphic = inlineAt(story, 1, PMRect(0, 0, 20, 10));
    // Inserted just before the story's last character. That is behind the anchor at index 1, so
    // the inline graphic added above keeps its place.
    const UIDRef table = text.Table(story, Query<ITextModel>(story)->TotalLength() - 1, 0, 1, 0, 1);
    ASSERT_EQ(text.GetLastError(), "");
    InterfacePtr<ITableLayout> tableLayout = Query<ITableLayout>(table);
    ASSERT_TRUE(tableLayout);
    // The layout lists the frames that show the table. It must be exactly one here, as the first
    // entry is used as the item under test.
    const std::vector<TablePart> parts = tableLayout->GetFrames();
    ASSERT_EQ(parts.size(), 1u);
    const UIDRef tableFrame(db(), parts[0].tableFrame);
    // Locked after the items are in place, so the lock bears on the adapter's answers and not on
    // the building of the document.
    ASSERT_TRUE(builder.LockLayer("locked"));
    // The anchored items answer with the layer of the frame that holds their text, both for the
    // lock and for the name. The null reference cannot be modified and has an empty layer name.
    const struct {
        const char* what;
        UIDRef item;
        bool canModify;
        std::wstring layer;
    } cases[] = {
        {"locked layer", onLocked, false, L"locked"},
        {"open layer", onOpen, true, L"open"},
        {"inline in a frame on the locked layer", inlineGraphic, false, L"locked"},
        {"table frame in a frame on the locked layer", tableFrame, false, L"locked"},
        {"null reference", UIDRef::gNull, false, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const inKARNPageItemHelper helper(c.item);
        EXPECT_EQ(helper.canModify(), c.canModify);
        EXPECT_EQ(helper.getLayerName(), c.layer);
    }
    // Unlocking the layer makes the same inline graphic modifiable, which shows that the layer's
    // lock, and not being anchored, caused the earlier refusal.
    ASSERT_TRUE(builder.LockLayer("locked", false));
    EXPECT_TRUE(inKARNPageItemHelper(inlineGraphic).canModify());
}

TEST_F(PageItemGeometryTest, CanMoveIsFalseWhenTheItemOrAnAncestorIsLocked) {
    ASSERT_TRUE(builder.PageSize(kPageWidth, kPageHeight).Build().GetDataBase());
    // Three levels: the member is in the inner group, and the inner group in the outer one, so a
    // lock can sit on the item, its parent or its grandparent.
    const UIDRef member = builder.Rectangle(0, PMRect(10, 10, 50, 50));
    const UIDRef inner = builder.Group({member, builder.Rectangle(0, PMRect(60, 10, 100, 50))});
    const UIDRef outer = builder.Group({inner, builder.Rectangle(0, PMRect(10, 60, 50, 100))});
    // A lock works downwards. Locking the inner group stops the member but leaves the outer group
    // movable; locking the outer group stops both.
    const struct {
        const char* what;
        UIDRef locked;
        bool memberCanMove;
        bool outerCanMove;
    } cases[] = {
        {"nothing locked", UIDRef::gNull, true, true},
        {"the member", member, false, true},
        {"its parent group", inner, false, true},
        {"the outermost group", outer, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.locked.IsNull()) {
            ASSERT_TRUE(lockPosition(c.locked, true));
        }
        EXPECT_EQ(inKARNPageItemHelper(member).canMove(), c.memberCanMove);
        EXPECT_EQ(inKARNPageItemHelper(outer).canMove(), c.outerCanMove);
        if (!c.locked.IsNull()) {
            // Each row must start with nothing locked. A lock left over from this one would make
            // the next row fail or pass for the wrong reason.
            ASSERT_TRUE(lockPosition(c.locked, false));
        }
    }
    EXPECT_FALSE(inKARNPageItemHelper(UIDRef::gNull).canMove());
}

TEST_F(PageItemGeometryTest, PageIndexAndSpreadNumberOfAnItem) {
    // Page 0 alone on spread 0, pages 1 and 2 on spread 1.
    ASSERT_TRUE(builder.PageSize(kPageWidth, kPageHeight).Pages(3).Facing().Build().GetDataBase());
    // Page indexes run through the whole document, so the right page of spread 1 is 2 and not 1.
    // The pasteboard item reaches from x = -520 to -420, while page 1 begins at -400: it lies on
    // no page, giving -1, but still has its spread.
    const struct {
        const char* what;
        UIDRef item;
        int pageIndex;
        int spreadNumber;
    } cases[] = {
        {"first page", builder.Rectangle(0, PMRect(10, 10, 50, 50)), 0, 0},
        {"left page of spread 1", builder.Rectangle(1, PMRect(10, 10, 50, 50)), 1, 1},
        {"right page of spread 1", builder.Rectangle(2, PMRect(10, 10, 50, 50)), 2, 1},
        // Spread coordinates: x = 0 at the spine; this lies left of page 1.
        {"pasteboard of spread 1", builder.SpreadRectangle(1, PMRect(-kPageWidth - 120, 0, -kPageWidth - 20, 50)), -1,
         1},
        {"null reference", UIDRef::gNull, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const inKARNPageItemHelper helper(c.item);
        EXPECT_EQ(helper.getPageIndex(), c.pageIndex);
        EXPECT_EQ(helper.getSpreadNumber(), c.spreadNumber);
    }
}

TEST_F(PageItemGeometryTest, OnlyRectanglesAndSquaresAreRectangularBoxes) {
    ASSERT_TRUE(builder.PageSize(kPageWidth, kPageHeight).Build().GetDataBase());
    InterfacePtr<IPathUtils> paths = QueryUtils<IPathUtils>();
    // The polygon is created through the host's path utilities and needs a parent item, for which
    // the first spread's layer serves.
    const UIDRef layer = builder.GetSpreadLayer(0);
    // The oval, line and triangle all have rectangular bounds, so the test has to judge the path
    // itself. A text frame passes because its outline is a rectangle too, whatever it contains.
    const struct {
        const char* what;
        UIDRef item;
        bool rectangular;
    } cases[] = {
        {"rectangle", builder.Rectangle(0, PMRect(10, 10, 50, 30)), true},
        {"square", builder.Rectangle(0, PMRect(10, 40, 30, 60)), true},
        {"text frame", text.TextFrame(0, PMRect(10, 70, 200, 100), "text"), true},
        {"oval", builder.Oval(0, PMRect(10, 110, 50, 130)), false},
        {"line", builder.Line(0, PMRect(10, 140, 50, 160)), false},
        {"polygon", paths->CreatePolygonSpline(layer, PMRect(10, 170, 50, 210), {{0, 0}, {1, 0}, {0.5, 1}}), false},
        {"null reference", UIDRef::gNull, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(inKARNPageItemHelper(c.item).isRectangularBox(), c.rectangular);
    }
}

// Each missing piece gives the neutral answer and names itself.
TEST_F(PageItemGeometryTest, MissingHostPiecesGiveNeutralAnswers) {
    ASSERT_TRUE(builder.PageSize(kPageWidth, kPageHeight).Build().GetDataBase());
    const UIDRef rect = builder.Rectangle(0, PMRect(100, 100, 200, 150));
    const PMRect b = bounds(rect);
    // The page list, the spread list and the document interface sit on the document's object and
    // not on the item, so the rows below hide them there.
    HostObject* document = db()->GetObject(builder.GetDocument().GetUID());
    ASSERT_NE(document, nullptr);
    // Each row names the object, the interface hidden on it, a call that must give the neutral
    // answer, and the end of the logged line. That text names the method and the missing piece, so
    // renaming either in the adapter's log breaks the row.
    const struct {
        const char* what;
        HostObject* holder;
        PMIID hidden;
        std::function<bool(inKARNPageItemHelper&)> neutral;
        const char* assertion;
    } cases[] = {
        {"geometry: setBottom 0", object(rect), IID_IGEOMETRY,
         [&](inKARNPageItemHelper& h) { return h.setBottom(b.Bottom() + 10) == 0; }, ", setBottom, itemGeom\n"},
        {"path geometry: no rectangle", object(rect), IID_IPATHGEOMETRY,
         [](inKARNPageItemHelper& h) { return !h.isRectangularBox(); }, ", isRectangularBox, pathGeo\n"},
        {"lock position: cannot move", object(rect), IID_ILOCKPOSITION,
         [](inKARNPageItemHelper& h) { return !h.canMove(); }, ", canMove, lockPosition\n"},
        {"hierarchy: no spread", object(rect), IID_IHIERARCHY,
         [](inKARNPageItemHelper& h) { return h.getSpreadNumber() == -1; }, ", getSpreadNumber, itemHier\n"},
        {"page list: no page", document, IID_IPAGELIST,
         [](inKARNPageItemHelper& h) { return h.getPageIndex() == -1; }, ", getPageIndex, pageList\n"},
        {"spread list: no spread", document, IID_ISPREADLIST,
         [](inKARNPageItemHelper& h) { return h.getSpreadNumber() == -1; }, ", getSpreadNumber, spreadList\n"},
        {"document: no page", document, IID_IDOCUMENT,
         [](inKARNPageItemHelper& h) { return h.getPageIndex() == -1; }, ", getPageIndex, doc\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.holder, nullptr);
        // Built while the interface is still there, so the gap is met by the method under test and
        // not by the constructor.
        inKARNPageItemHelper helper(rect);
        c.holder->HideInterface(c.hidden);
        bool neutral = false;
        const std::string logged = loggedWhile([&] { neutral = c.neutral(helper); });
        // Revealed before the checks, so the next row and the final reading of the bounds find the
        // object whole again.
        c.holder->RevealInterface(c.hidden);
        EXPECT_TRUE(neutral);
        EXPECT_NE(logged.find(c.assertion), std::string::npos) << logged;
    }
    // The setBottom row asked for a bottom 10 lower, so unchanged bounds show that it gave up
    // before altering the item.
    EXPECT_EQ(bounds(rect), b);
}

TEST_F(PageItemGeometryTest, CommandsThatCannotBeMadeChangeNothing) {
    ASSERT_TRUE(builder.PageSize(kPageWidth, kPageHeight).Build().GetDataBase());
    const UIDRef rect = builder.Rectangle(0, PMRect(100, 100, 200, 150));
    const PMRect b = bounds(rect);
    inKARNPageItemHelper helper(rect);
    // The setters answer differently when their command cannot be made: setBottom gives 0, while
    // setTop gives the previous top. The move is logged under moveItems, the place where its
    // command is created.
    const struct {
        const char* what;
        ClassID refused;
        std::function<bool()> neutral;
        const char* assertion;
    } cases[] = {
        {"setBottom answers 0", kSetBoundingBoxCmdBoss, [&] { return helper.setBottom(b.Bottom() + 10) == 0; },
         ", setBottom, setBBCmd\n"},
        {"setTop answers the previous top", kSetBoundingBoxCmdBoss,
         [&] { return helper.setTop(b.Top() - 10) == b.Top(); }, ", setTop, setBBCmd\n"},
        {"setLocation fails", kSetBoundingBoxCmdBoss, [&] { return !helper.setLocation(PMRect(0, 0, 10, 10)); },
         ", setLocation, setBBCmd\n"},
        {"move fails", kTransformCmdBoss, [&] { return !helper.move(5, 5); }, ", moveItems, moveRelCmd\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The refusal is armed for the next command of this class, so it must be renewed in each
        // row, directly before the call it is meant for.
        processor().RefuseNextCreation(c.refused);
        bool neutral = false;
        const std::string logged = loggedWhile([&] { neutral = c.neutral(); });
        EXPECT_TRUE(neutral);
        EXPECT_NE(logged.find(c.assertion), std::string::npos) << logged;
        // The values asked for differ from the current bounds in every row, so an unchanged box
        // proves that nothing was applied.
        EXPECT_EQ(bounds(rect), b);
    }
}

// A host group is a group; so is an item made of nothing but groups, unless flag 1 asks for
// host groups only.
TEST_F(PageItemGeometryTest, GroupItemsByHostKindOrByStructure) {
    ASSERT_TRUE(builder.PageSize(kPageWidth, kPageHeight).Build().GetDataBase());
    const UIDRef group = builder.Group({builder.Rectangle(0, PMRect(10, 10, 20, 20)),
                                        builder.Rectangle(0, PMRect(30, 10, 40, 20))});
    // A button is not a host group, but its single child is one. That makes it a group by
    // structure and not by kind.
    const UIDRef groupsOnly = builder.Button({builder.Group({builder.Rectangle(0, PMRect(10, 50, 20, 60)),
                                                             builder.Rectangle(0, PMRect(30, 50, 40, 60))})});
    // The plain rectangle beside the group is enough to deny the button group status, even with
    // flag 0.
    const UIDRef mixed = builder.Button({builder.Group({builder.Rectangle(0, PMRect(10, 90, 20, 100)),
                                                        builder.Rectangle(0, PMRect(30, 90, 40, 100))}),
                                         builder.Rectangle(0, PMRect(50, 90, 60, 100))});
    // The two expectations are for flag 0 and flag 1. They differ in one row, the button holding
    // nothing but a group. An item without children is no group, although it has no child that
    // speaks against it.
    const struct {
        const char* what;
        UIDRef item;
        bool byDefault;
        bool hostOnly;
    } cases[] = {
        {"host group", group, true, true},
        {"made of groups only", groupsOnly, true, false},
        {"a group and a rectangle", mixed, false, false},
        {"rectangle without children", builder.Rectangle(0, PMRect(10, 200, 20, 210)), false, false},
        {"null reference", UIDRef::gNull, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Building errors are kept as text and do not stop the test, so a document that failed to
        // build is reported here and not as a wrong answer from the adapter.
        ASSERT_EQ(builder.GetLastError(), "");
        EXPECT_EQ(inKARNPageItemHelper(c.item).isGroupItem(0), c.byDefault);
        EXPECT_EQ(inKARNPageItemHelper(c.item).isGroupItem(1), c.hostOnly);
    }
}

}  // namespace inkarnpageitemhelpergeometrytest
