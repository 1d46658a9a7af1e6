// The commands on page items: making, grouping, deleting, copying, moving, resizing,
// stacking, filling and locking them.

#include "host/doc/CommandRegistry.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocCommand.h"
#include "host/doc/DocumentErrors.h"
#include "host/doc/DocumentStructure.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IGraphicStyle.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILockPosition.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/IPageItemAdornmentList.h"
#include "host/doc/IPathGeometry.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISwatchList.h"
#include "host/doc/ITransform.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/ItemOps.h"
#include "host/doc/ObjectTree.h"
#include "host/doc/SpreadLayout.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {
// Largest magnitude accepted, inclusive, for bounds, polygon vertices, gutters, insets, offsets
// and translations.
constexpr PMReal kMaxCoordinate = 1e7;

// Stricter than std::isfinite: besides NaN and infinity it turns down values beyond kMaxCoordinate
// on either side of zero.
bool Finite(PMReal v) {
    return std::isfinite(v) && std::abs(v) <= kMaxCoordinate;
}

// A rectangle without width or height passes, as a horizontal or vertical line needs one; a
// reversed rectangle does not.
bool FiniteRect(const PMRect& r) {
    return Finite(r.Left()) && Finite(r.Top()) && Finite(r.Right()) && Finite(r.Bottom()) && r.Width() >= 0 &&
           r.Height() >= 0;
}

// An empty list fails too, so commands that start with this check report an error instead of doing
// nothing, and may then rely on a database and at least one item. The whole list is tested before
// a command changes its first item.
bool AllPageItems(const Database* db, const UIDList& items) {
    if (!db || items.IsEmpty())
        return false;
    for (UID uid : items.GetUIDs())
        if (!DocAccess::IsPageItem(db, uid))
            return false;
    return true;
}

// An item without ILockPosition counts as unlocked. The lock checked here is the item's own;
// locked layers are the concern of AcceptsNewItems.
bool PositionLocked(const Database* db, UID item) {
    InterfacePtr<ILockPosition> lock = Query<ILockPosition>(db, item);
    return lock && lock->IsLocked();
}

// A parent that takes new items: a user layer's spread layer or a page item, in neither
// case on a locked layer. The invalid UID stands for no parent.
bool AcceptsNewItems(const Database* db, UID parent, std::string_view command) {
    if (!parent.IsValid())
        return true;
    const bool spreadLayer = DocAccess::IsSpreadLayer(db, parent);
    if (!spreadLayer && !DocAccess::IsPageItem(db, parent))
        return DocCommand::FailWith(kBadItemListError, std::string(command) + ": the parent takes no items");
    if (spreadLayer) {
        // The pages layer is also a spread layer of the spread, so it passes the test above and
        // has to be ruled out by comparison. A layer whose spread cannot be found is refused as
        // well.
        InterfacePtr<ISpread> spread = Query<ISpread>(db, DocAccess::GetSpreadOf(db, parent));
        if (!spread || spread->GetPagesLayerUID() == parent)
            return DocCommand::FailWith(kBadItemListError, std::string(command) + ": the pages layer takes no items");
    }
    // Tested for both kinds of parent. The error is already reported here, so callers just return
    // when the result is false.
    if (DocAccess::IsOnLockedLayer(db, parent))
        return DocCommand::FailWith(kLayerLockedError, std::string(command) + ": the layer is locked");
    return true;
}

// The matrix has to be invertible, as the outcome of Invert is not passed on to the caller.
PMMatrix Inverse(const PMMatrix& m) {
    PMMatrix inverse;
    m.Invert(&inverse);
    return inverse;
}

// Checks all its data before the first NewUID, so that a refused command leaves no half-made item
// in the database. The new spline is handed back through the item list.
class NewPageItemCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("New Frame"); }
    void Do() override {
        const NewPageItemCmdData data = GetData<INewPageItemCmdData>();
        Database* db = data.parent.GetDataBase();
        // Fail returns a value; the cast to void lets a Do without result report the error and
        // leave in one statement.
        if (!db)
            return (void)Fail(kBadItemListError, "New Frame: no document");
        if (!AcceptsNewItems(db, data.parent.GetUID(), "New Frame"))
            return;
        if (!FiniteRect(data.bounds))
            return (void)Fail(kInvalidDataError, "New Frame: bounds out of range");
        if (data.kind == NewPageItemCmdData::kPolygon) {
            // Accepts 3 to 10000 vertices, both limits included. The other kinds skip this check.
            if (data.relativeVertices.size() < 3 || data.relativeVertices.size() > 10000)
                return (void)Fail(kInvalidDataError, "New Frame: a polygon needs three vertices");
            for (const PMPoint& v : data.relativeVertices)
                if (!Finite(v.x) || !Finite(v.y))
                    return (void)Fail(kInvalidDataError, "New Frame: a vertex is out of range");
        }
        const TextFrameOptions& options = data.textOptions;
        // The options matter only for a text frame; for the other kinds they are neither checked
        // nor used.
        if (data.kind == NewPageItemCmdData::kTextFrame && !ValidOptions(options))
            return (void)Fail(kInvalidDataError, "New Frame: text frame options out of range");

        const UID spline = db->NewUID(kSplineItemClass);
        // The inner box starts at (0, 0), and the position lies wholly in the matrix. Bounds from
        // (100, 50) to (300, 200) give an inner box of 200 by 150 and a translation by (100, 50).
        Query<IGeometry>(db, spline)->SetPathBoundingBox(PMRect(0, 0, data.bounds.Width(), data.bounds.Height()));
        Query<ITransform>(db, spline)->SetInnerToParentMatrix(
            PMMatrix::Translation(data.bounds.Left(), data.bounds.Top()));
        // A text frame has no path kind of its own and falls through to the rectangle.
        const IPathGeometry::PathKind kind = data.kind == NewPageItemCmdData::kOval      ? IPathGeometry::kOval
                                             : data.kind == NewPageItemCmdData::kPolygon ? IPathGeometry::kPolygon
                                             : data.kind == NewPageItemCmdData::kLine    ? IPathGeometry::kLine
                                                                                         : IPathGeometry::kRectangle;
        Query<IPathGeometry>(db, spline)->SetPath(kind, data.relativeVertices);
        // A text frame consists of two items: the spline with the outline and, as its child, a
        // column item with the text options. SetTextFrameOptionsCmd relies on this pairing to get
        // from one to the other.
        if (data.kind == NewPageItemCmdData::kTextFrame) {
            const UID column = db->NewUID(kMultiColumnItemClass);
            Query<IMultiColumnTextFrame>(db, column)->SetOptions(options);
            if (InterfacePtr<IStoryOptions> storyOptions = Query<IStoryOptions>(db, column); storyOptions)
                storyOptions->SetOptions(data.storyOptions);
            Query<IHierarchy>(db, spline)->AddChild(column, -1);
        }
        // The item joins its parent last, when it is complete. With the invalid UID it stays in
        // the database without a parent, which is a valid result.
        if (data.parent.GetUID().IsValid())
            Query<IHierarchy>(data.parent)->AddChild(spline, -1);
        SetItemList(UIDList(UIDRef(db, spline)));
    }

    // Public and static because SetTextFrameOptionsCmd applies the same limits. A gutter or inset
    // of zero is allowed, a negative one is not.
    static bool ValidOptions(const TextFrameOptions& o) {
        return o.columnCount >= 1 && o.columnCount <= 100 && Finite(o.gutter) && o.gutter >= 0 &&
               Finite(o.inset.Left()) && Finite(o.inset.Top()) && Finite(o.inset.Right()) && Finite(o.inset.Bottom()) &&
               o.inset.Left() >= 0 && o.inset.Top() >= 0 && o.inset.Right() >= 0 && o.inset.Bottom() >= 0;
    }
};

// Items of one parent become a group that takes the place of the frontmost of them.
class GroupCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Group"); }
    void Do() override {
        Database* db = GetItemDataBase();
        if (!AllPageItems(db, GetItemList()))
            return (void)Fail(kBadItemListError, "Group: not page items");
        // The first item sets the parent; the loop below refuses the list if another item has a
        // different one.
        const UID parent = DocAccess::GetParent(db, GetItemList().At(0));
        InterfacePtr<IHierarchy> parentHierarchy = Query<IHierarchy>(db, parent);
        if (!parentHierarchy)
            return (void)Fail(kBadItemListError, "Group: the items have no parent");
        // With the child index first in each pair, plain sorting puts the items in stacking order
        // from the back.
        std::vector<std::pair<int32_t, UID>> ordered;
        for (UID item : GetItemList().GetUIDs()) {
            if (DocAccess::GetParent(db, item) != parent)
                return (void)Fail(kBadItemListError, "Group: the items have different parents");
            ordered.emplace_back(parentHierarchy->GetChildIndex(item), item);
        }
        std::sort(ordered.begin(), ordered.end());
        // An item listed twice yields two equal pairs, which sorting has made neighbours. They
        // must go, since the number of items enters into the place of the group.
        ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
        if (!AcceptsNewItems(db, parent, "Group"))
            return;
        // The frontmost index, less the grouped items behind it, because these leave the parent
        // before the group is inserted. With items at 1, 3 and 4 the place is 4 - 2 = 2: the
        // siblings from 0 and 2 stay behind the group, the one from 5 stays in front.
        const int32_t place = ordered.back().first - static_cast<int32_t>(ordered.size() - 1);
        const UID group = db->NewUID(kGroupItemClass);
        InterfacePtr<IHierarchy> groupHierarchy = Query<IHierarchy>(db, group);
        // Adding from back to front keeps the stacking order inside the group. This has to happen
        // before the group is inserted, as the place counts on the items having left the parent.
        for (const auto& [index, item] : ordered)
            groupHierarchy->AddChild(item, -1);
        parentHierarchy->AddChild(group, place);
        SetItemList(UIDList(UIDRef(db, group)));
    }
};

class DeleteCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Delete"); }
    // One context serves the whole list. It is also what owners such as AppearanceListImpl receive
    // in WillDelete to pass on the objects they own.
    void Do() override {
        Database* db = GetItemDataBase();
        if (!AllPageItems(db, GetItemList()))
            return (void)Fail(kBadItemListError, "Delete: not page items");
        DeleteContext context(db);
        for (UID item : GetItemList().GetUIDs())
            context.DeleteObject(item);
    }
};

// Copies under a parent (kCopyCmdBoss) or into a document without parent
// (kCopyToDocumentCmdBoss, whose target names the document).
template <bool WithParent>
class CopyCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Copy"); }
    void Do() override {
        const CopyCmdData data = GetData<ICopyCmdData>();
        // The items come from the command data and not from the command's item list, which serves
        // only for the result. Source and target may be different databases.
        const Database* source = data.items.GetDataBase();
        Database* target = data.target.GetDataBase();
        if (!target || !AllPageItems(source, data.items))
            return (void)Fail(kBadItemListError, "Copy: not page items");
        if (!Finite(data.offset.x) || !Finite(data.offset.y))
            return (void)Fail(kInvalidDataError, "Copy: offset out of range");
        // Without a parent only the database of the target counts; its UID and the offset are
        // ignored.
        const UID parent = WithParent ? data.target.GetUID() : kInvalidUID;
        // Needs its own check, because AcceptsNewItems takes the invalid UID as a wish for no
        // parent and lets it pass.
        if (WithParent && !parent.IsValid())
            return (void)Fail(kBadItemListError, "Copy: no target");
        if (!AcceptsNewItems(target, parent, "Copy"))
            return;
        // Shared by all items, so that references among them, such as the target
        // ShowStateBehaviorDataImpl remaps, are resolved in the same context whichever item is
        // copied first.
        CopyContext context(source, target);
        UIDList copies(target);
        for (UID item : data.items.GetUIDs())
            copies.Append(ItemOps::CopyItem(context, item, parent, WithParent ? data.offset : PMPoint()));
        // The copies stand in the order of the source items, so a caller can match them by index.
        SetItemList(copies);
    }
};

// Moves top-level items onto another spread, each onto its own layer there; they keep
// their position relative to the spread's origin.
class MoveToSpreadCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Move to Spread"); }
    void Do() override {
        Database* db = GetItemDataBase();
        const UIDRef target = GetData<IUIDData>();
        // The spread has to be in the database of the items, as they are reparented and not
        // copied. Otherwise the pointer stays null and the command fails below.
        InterfacePtr<ISpread> spread = target.GetDataBase() == db ? Query<ISpread>(target) : InterfacePtr<ISpread>();
        if (!db || !spread)
            return (void)Fail(kBadItemListError, "Move to Spread: no target spread");
        // An item nested in a group or frame is not its own top-level item and is refused. This
        // runs over the whole list before anything moves.
        for (UID item : GetItemList().GetUIDs())
            if (DocAccess::GetTopLevelItem(db, item) != item)
                return (void)Fail(kBadItemListError, "Move to Spread: not a top-level page item");
        for (UID item : GetItemList().GetUIDs()) {
            // Without this, an item already on the target spread would be taken out and appended
            // again, which could change its stacking order.
            if (DocAccess::GetSpreadOf(db, item) == target.GetUID())
                continue;
            // Looks up the target's layer that belongs to the same document layer, so the item
            // does not change layers by moving. If the target spread has no such layer, the item
            // stays where it is.
            const UID layer = spread->GetSpreadLayerUID(DocAccess::GetDocumentLayerOf(db, item));
            if (layer.IsValid())
                ItemOps::Reparent(db, item, layer, -1);
        }
    }
};

class RemoveFromHierarchyCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Remove from Hierarchy"); }
    // Unlike DeleteCmd it uses no delete context: the items are only detached from their parents.
    void Do() override {
        Database* db = GetItemDataBase();
        if (!AllPageItems(db, GetItemList()))
            return (void)Fail(kBadItemListError, "Remove from Hierarchy: not page items");
        for (UID item : GetItemList().GetUIDs())
            ItemOps::Detach(db, item);
    }
};

class TransformCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Transform"); }
    void Do() override {
        Database* db = GetItemDataBase();
        const TransformCmdData data = GetData<ITransformCmdData>();
        if (!AllPageItems(db, GetItemList()))
            return (void)Fail(kBadItemListError, "Transform: not page items");
        // Invert with a null result serves as a mere test. A matrix that cannot be inverted, such
        // as a scaling by 0, would flatten the item, and its coordinates could no longer be mapped
        // back from the parent.
        if (!data.matrix.Invert(nullptr) || !Finite(data.matrix.Tx()) || !Finite(data.matrix.Ty()) ||
            !Finite(data.reference.x) || !Finite(data.reference.y))
            return (void)Fail(kInvalidDataError, "Transform: the transformation cannot be applied");
        // A separate pass, so that one locked item stops the command before another has moved.
        for (UID item : GetItemList().GetUIDs())
            if (PositionLocked(db, item))
                return (void)Fail(kItemLockedError, "Transform: the item's position is locked");
        // Then applies the left matrix first: the reference point goes to the origin, the matrix
        // acts, and the point goes back. Scaling by 2 about x = 10 takes 15 to 5, 10 and finally
        // 20, while 10 itself stays. For a pure translation the reference cancels out.
        const PMMatrix about = PMMatrix::Translation(-data.reference.x, -data.reference.y)
                                   .Then(data.matrix)
                                   .Then(PMMatrix::Translation(data.reference.x, data.reference.y));
        for (UID item : GetItemList().GetUIDs()) {
            InterfacePtr<ITransform> transform = Query<ITransform>(db, item);
            const PMMatrix current = transform->GetInnerToParentMatrix();
            PMMatrix next;
            // The space decides where the change enters the chain from inner to parent
            // coordinates: before the current matrix for inner space, after it for parent space.
            if (data.space == kInnerSpace) {
                next = about.Then(current);
            } else if (data.space == kParentSpace) {
                next = current.Then(about);
            } else {
                // For the pasteboard the chain goes on through the parent, applies the change
                // there and returns, as only the matrix to the parent is stored. With a parent
                // scaled by 2, a move by 10 on the pasteboard becomes a move by 5 in the parent.
                const PMMatrix parent = SpreadLayout::GetInnerToPasteboard(db, DocAccess::GetParent(db, item));
                next = current.Then(parent).Then(about).Then(Inverse(parent));
            }
            if (!transform->SetInnerToParentMatrix(next))
                return (void)Fail(kInvalidDataError, "Transform: the result cannot be applied");
        }
    }
};

class SetBoundingBoxCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Resize"); }
    void Do() override {
        Database* db = GetItemDataBase();
        const BoundsData data = GetData<IBoundsData>();
        const UIDList& items = GetItemList();
        if (!AllPageItems(db, items))
            return (void)Fail(kBadItemListError, "Resize: not page items");
        // With three items, one or three rectangles are accepted, but not two.
        if (data.bounds.empty() || (data.bounds.size() != 1 && data.bounds.size() != static_cast<size_t>(items.Length())))
            return (void)Fail(kInvalidDataError, "Resize: one rectangle for all items or one for each");
        for (const PMRect& r : data.bounds)
            if (!FiniteRect(r))
                return (void)Fail(kInvalidDataError, "Resize: bounds out of range");
        for (UID item : items.GetUIDs())
            if (PositionLocked(db, item))
                return (void)Fail(kItemLockedError, "Resize: the item's position is locked");
        // Rectangles are matched to items by position in the list; a single one is used for all.
        for (int32_t i = 0; i < items.Length(); ++i)
            Resize(db, items.At(i), data.bounds.size() == 1 ? data.bounds[0] : data.bounds[static_cast<size_t>(i)],
                   data.space);
    }

private:
    // Brings the wanted rectangle into parent coordinates whatever its space, then into inner
    // coordinates for the geometry. Only if the geometry refuses new bounds does the item's matrix
    // change.
    static void Resize(Database* db, UID item, const PMRect& wanted, CoordinateSpace space) {
        InterfacePtr<ITransform> transform = Query<ITransform>(db, item);
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(db, item);
        if (!transform || !geometry)
            return;
        const PMMatrix toParent = transform->GetInnerToParentMatrix();
        // Parent space needs no conversion, so the rectangle is used as it stands unless one of
        // the branches below applies.
        PMRect inParent = wanted;
        if (space == kInnerSpace)
            inParent = toParent.TransformBounds(wanted);
        else if (space == kPasteboardSpace)
            inParent = Inverse(SpreadLayout::GetInnerToPasteboard(db, DocAccess::GetParent(db, item))).TransformBounds(wanted);
        // Splines and graphics take new bounds; the others scale to them.
        if (geometry->SetPathBoundingBox(Inverse(toParent).TransformBounds(inParent)))
            return;
        // From here on the item keeps its inner bounds. Its present box in the parent is the
        // starting point for the scaling.
        const PMRect current = toParent.TransformBounds(geometry->GetPathBoundingBox());
        // A box without width cannot be stretched to one, and dividing by it must be avoided, so
        // the factor is 1. A present width of 50 and a wanted one of 100 give 2.
        const PMReal sx = current.Width() > 0 ? inParent.Width() / current.Width() : 1;
        const PMReal sy = current.Height() > 0 ? inParent.Height() / current.Height() : 1;
        // Moves the top-left corner to the origin, scales, then moves it to the wanted corner. An
        // item from 20 to 70 that should reach from 10 to 110 goes to 0 and 50, then 0 and 100,
        // then 10 and 110. A factor of 0, from a wanted size of 0, is replaced by 1 to keep the
        // matrix invertible.
        transform->SetInnerToParentMatrix(toParent.Then(PMMatrix::Translation(-current.Left(), -current.Top()))
                                              .Then(PMMatrix::Scale(sx > 0 ? sx : 1, sy > 0 ? sy : 1))
                                              .Then(PMMatrix::Translation(inParent.Left(), inParent.Top())));
    }
};

// The listed items grouped by parent, each group by child index from the back, once each.
std::map<UID, std::vector<std::pair<int32_t, UID>>> ItemsByParent(Database* db, const UIDList& list) {
    // The indexes are those at the time of the call and are not updated, so callers must allow for
    // the moves they make themselves.
    std::map<UID, std::vector<std::pair<int32_t, UID>>> byParent;
    for (UID item : list.GetUIDs()) {
        const UID parent = DocAccess::GetParent(db, item);
        InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(db, parent);
        // An item without a parent has no siblings to be ordered among and is left out without an
        // error.
        if (hierarchy)
            byParent[parent].emplace_back(hierarchy->GetChildIndex(item), item);
    }
    for (auto& [parent, items] : byParent) {
        // As in GroupCmd, sorting brings repeated entries together so that unique can drop them;
        // otherwise an item listed twice would be moved twice.
        std::sort(items.begin(), items.end());
        items.erase(std::unique(items.begin(), items.end()), items.end());
    }
    return byParent;
}

// Moves items to the back (or front) of their siblings, keeping their order among
// themselves.
template <bool ToFront>
class ArrangeCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name(ToFront ? "Bring to Front" : "Send to Back"); }
    void Do() override {
        Database* db = GetItemDataBase();
        if (!AllPageItems(db, GetItemList()))
            return (void)Fail(kBadItemListError, "Arrange: not page items");
        for (const auto& [parent, items] : ItemsByParent(db, GetItemList())) {
            InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(db, parent);
            // Each item added at the end lands in front of those before it, so going from the back
            // keeps their order. With siblings A B C D, bringing A and C to the front gives B C D
            // A and then B D A C.
            if (ToFront) {
                for (const auto& entry : items)
                    hierarchy->AddChild(entry.second, -1);
            } else {
                // Insertion at 0 reverses the order of adding, hence the walk from the front. With
                // A B C D, sending B and D back gives D A B C and then B D A C.
                for (auto entry = items.rbegin(); entry != items.rend(); ++entry)
                    hierarchy->AddChild(entry->second, 0);
            }
        }
    }
};

// Moves each item one step back among its siblings (behind the sibling just behind it); an
// item already at the back stays. Items of one parent move from the back one first, so that
// their order among themselves is kept unless one passes another.
class SendBackwardCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Send Backward"); }
    void Do() override {
        Database* db = GetItemDataBase();
        if (!AllPageItems(db, GetItemList()))
            return (void)Fail(kBadItemListError, "Send Backward: not page items");
        for (const auto& [parent, items] : ItemsByParent(db, GetItemList())) {
            InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(db, parent);
            int32_t floor = 0;  // no item passes one already moved
            // The stored indexes stay right during the loop: a move by one step back shifts only
            // the sibling passed, and nothing in front of the item.
            for (const auto& [index, item] : items) {
                // With items at 0, 1 and 3, the first stays at 0 and raises the floor to 1, the
                // second is held at 1 by it, and the third moves from 3 to 2. Without the floor
                // the second would slip behind the first.
                const int32_t to = std::max(floor, index - 1);
                if (to != index)
                    hierarchy->AddChild(item, to);
                floor = to + 1;
            }
        }
    }
};

class SetFillSwatchCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Fill"); }
    void Do() override {
        Database* db = GetItemDataBase();
        if (!AllPageItems(db, GetItemList()))
            return (void)Fail(kBadItemListError, "Fill: not page items");
        const UIDRef swatch = GetData<IUIDData>();
        // The invalid UID is accepted and set as it is, without being looked up. A UID means
        // something only within its own database, so a swatch from another one is refused even if
        // the number occurs here.
        if (swatch.GetUID().IsValid() && (swatch.GetDataBase() != db || !IsSwatch(db, swatch.GetUID())))
            return (void)Fail(kBadItemListError, "Fill: not a swatch of the document");
        // Items without a graphic style are passed over and do not make the command fail.
        for (UID item : GetItemList().GetUIDs())
            if (InterfacePtr<IGraphicStyle> style = Query<IGraphicStyle>(db, item); style)
                style->SetFillSwatchUID(swatch.GetUID());
    }

private:
    // Membership in the swatch list of the document's workspace decides, so the UID of some other
    // object in the same database is not taken for a swatch.
    static bool IsSwatch(const Database* db, UID uid) {
        InterfacePtr<ISwatchList> list = Query<ISwatchList>(DocAccess::GetDocWorkspace(db));
        if (!list)
            return false;
        for (int32_t i = 0; i < list->GetSwatchCount(); ++i)
            if (list->GetNthSwatchUID(i) == uid)
                return true;
        return false;
    }
};

class SetFillTintCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Fill Tint"); }
    void Do() override {
        Database* db = GetItemDataBase();
        if (!AllPageItems(db, GetItemList()))
            return (void)Fail(kBadItemListError, "Fill Tint: not page items");
        const PMReal tint = GetData<IRealNumberData>();
        // Both ends are allowed. NaN would slip through the two comparisons, which are false for
        // it, and is caught by isfinite.
        if (!std::isfinite(tint) || tint < 0 || tint > 100)
            return (void)Fail(kInvalidDataError, "Fill Tint: the tint runs from 0 to 100");
        for (UID item : GetItemList().GetUIDs())
            if (InterfacePtr<IGraphicStyle> style = Query<IGraphicStyle>(db, item); style)
                style->SetFillTint(tint);
    }
};

// Text frames (splines or their column items) take new columns and insets.
class SetTextFrameOptionsCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Text Frame Options"); }
    void Do() override {
        Database* db = GetItemDataBase();
        const TextFrameOptions options = GetData<ITextFrameOptionsData>();
        // AllPageItems is not used here, because the list may name column items directly;
        // ColumnItem below decides what is accepted.
        if (!db || GetItemList().IsEmpty())
            return (void)Fail(kBadItemListError, "Text Frame Options: no text frames");
        if (!NewPageItemCmd::ValidOptions(options))
            return (void)Fail(kInvalidDataError, "Text Frame Options: options out of range");
        // Columns are gathered first and changed afterwards, so one item that is no text frame
        // leaves all the others as they were. If a spline and its column are both listed, the same
        // options are just set twice.
        std::vector<UID> columns;
        for (UID item : GetItemList().GetUIDs()) {
            const UID column = ColumnItem(db, item);
            if (!column.IsValid())
                return (void)Fail(kBadItemListError, "Text Frame Options: not a text frame");
            columns.push_back(column);
        }
        for (UID column : columns)
            Query<IMultiColumnTextFrame>(db, column)->SetOptions(options);
    }

private:
    // Looks at the item and its direct children only: a frame inside a group is not found through
    // the group. The first matching child wins.
    static UID ColumnItem(const Database* db, UID item) {
        if (DocAccess::Has(db, item, IID_IMULTICOLUMNTEXTFRAME))
            return item;
        for (UID child : DocAccess::GetChildren(db, item))
            if (DocAccess::Has(db, child, IID_IMULTICOLUMNTEXTFRAME))
                return child;
        return kInvalidUID;
    }
};

class SetLockPositionCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Lock Position"); }
    void Do() override {
        Database* db = GetItemDataBase();
        if (!AllPageItems(db, GetItemList()))
            return (void)Fail(kBadItemListError, "Lock Position: not page items");
        // The flag of the command data decides, so the same command locks and unlocks. In this
        // group of commands TransformCmd and SetBoundingBoxCmd heed the position lock; stacking,
        // filling and deleting do not ask for it.
        for (UID item : GetItemList().GetUIDs())
            Query<ILockPosition>(db, item)->SetLocked(GetData<IBoolData>());
    }
};

// Adds the adornment class of the class-ID data to each page item of the list
// (kAddPageItemAdornmentCmdBoss) or removes it (kRemovePageItemAdornmentCmdBoss).
template <bool Add>
class PageItemAdornmentCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name(Add ? "Add Adornment" : "Remove Adornment"); }
    void Do() override {
        Database* db = GetItemDataBase();
        const ClassID adornment = GetData<IClassIDData>();
        if (!AllPageItems(db, GetItemList()))
            return (void)Fail(kBadItemListError, "Adornment: not page items");
        if (!adornment.IsValid())
            return (void)Fail(kInvalidDataError, "Adornment: no adornment class");
        // Makes sure that each item has an adornment list before the first list is changed, so the
        // command does not stop halfway through the items.
        for (UID item : GetItemList().GetUIDs())
            if (!Query<IPageItemAdornmentList>(db, item))
                return (void)Fail(kBadItemListError, "Adornment: an item keeps no adornments");
        for (UID item : GetItemList().GetUIDs()) {
            InterfacePtr<IPageItemAdornmentList> list = Query<IPageItemAdornmentList>(db, item);
            if (Add)
                list->AddAdornment(adornment);
            else
                list->RemoveAdornment(adornment);
        }
    }
};

class NewSwatchCmd : public DocCommand {
public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("New Swatch"); }
    void Do() override {
        const SwatchCmdData data = GetData<ISwatchCmdData>();
        Database* db = data.document.GetDataBase();
        // The workspace is asked for only if there is a database; otherwise the null list leads to
        // the error below.
        InterfacePtr<ISwatchList> list = db ? Query<ISwatchList>(DocAccess::GetDocWorkspace(db)) : InterfacePtr<ISwatchList>();
        if (!list)
            return (void)Fail(kBadItemListError, "New Swatch: no document");
        if (data.name.IsEmpty())
            return (void)Fail(kInvalidDataError, "New Swatch: no name");
        // Swatches are looked up by name, so a second one of the same name could not be told apart
        // from the first.
        if (list->FindSwatch(data.name).IsValid())
            return (void)Fail(kNameInUseError, "New Swatch: another swatch has that name");
        // Components are fractions from 0 to 1, unlike the tint of SetFillTintCmd, which runs to
        // 100. As there, isfinite is what stops NaN.
        for (PMReal c : data.color.components)
            if (!std::isfinite(c) || c < 0 || c > 1)
                return (void)Fail(kInvalidDataError, "New Swatch: components run from 0 to 1");
        // The item list carries the UID of the new swatch back to the caller.
        SetItemList(UIDList(UIDRef(db, DocumentStructure::NewSwatch(db, data.name, data.color))));
    }
};
}  // namespace

// Each row ties a command boss to its implementation ID, name, factory and the interfaces of its
// command data. The interface listed has to match the type that Do passes to GetData; rows with
// empty braces are commands that work from the item list alone. The template commands appear
// twice, once for each value of their flag, so a change to one of them affects two bosses.
void RegisterItemCommands(ObjectModel& model) {
    RegisterCommands(
        model,
        {
            {kNewPageItemCmdBoss, ImplementationID(0x1CD3), "kNewPageItemCmdBoss", &MakeImplementation<NewPageItemCmd>,
             {IID_INEWPAGEITEMCMDDATA}},
            {kGroupCmdBoss, ImplementationID(0x1CD4), "kGroupCmdBoss", &MakeImplementation<GroupCmd>, {}},
            {kDeleteCmdBoss, ImplementationID(0x1CD5), "kDeleteCmdBoss", &MakeImplementation<DeleteCmd>, {}},
            {kCopyCmdBoss, ImplementationID(0x1CD6), "kCopyCmdBoss", &MakeImplementation<CopyCmd<true>>,
             {IID_ICOPYCMDDATA}},
            {kCopyToDocumentCmdBoss, ImplementationID(0x1CD7), "kCopyToDocumentCmdBoss",
             &MakeImplementation<CopyCmd<false>>, {IID_ICOPYCMDDATA}},
            {kMoveToSpreadCmdBoss, ImplementationID(0x1CD8), "kMoveToSpreadCmdBoss", &MakeImplementation<MoveToSpreadCmd>,
             {IID_IUIDDATA}},
            {kRemoveFromHierarchyCmdBoss, ImplementationID(0x1CD9), "kRemoveFromHierarchyCmdBoss",
             &MakeImplementation<RemoveFromHierarchyCmd>, {}},
            {kTransformCmdBoss, ImplementationID(0x1CDA), "kTransformCmdBoss", &MakeImplementation<TransformCmd>,
             {IID_ITRANSFORMCMDDATA}},
            {kSetBoundingBoxCmdBoss, ImplementationID(0x1CDB), "kSetBoundingBoxCmdBoss",
             &MakeImplementation<SetBoundingBoxCmd>, {IID_IBOUNDSDATA}},
            {kSendBackwardCmdBoss, ImplementationID(0x1C9F), "kSendBackwardCmdBoss",
             &MakeImplementation<SendBackwardCmd>, {}},
            {kSendToBackCmdBoss, ImplementationID(0x1CDC), "kSendToBackCmdBoss", &MakeImplementation<ArrangeCmd<false>>, {}},
            {kBringToFrontCmdBoss, ImplementationID(0x1CDD), "kBringToFrontCmdBoss", &MakeImplementation<ArrangeCmd<true>>,
             {}},
            {kSetFillSwatchCmdBoss, ImplementationID(0x1CDE), "kSetFillSwatchCmdBoss",
             &MakeImplementation<SetFillSwatchCmd>, {IID_IUIDDATA}},
            {kSetFillTintCmdBoss, ImplementationID(0x1CDF), "kSetFillTintCmdBoss", &MakeImplementation<SetFillTintCmd>,
             {IID_IREALNUMBERDATA}},
            {kSetTextFrameOptionsCmdBoss, ImplementationID(0x1CE0), "kSetTextFrameOptionsCmdBoss",
             &MakeImplementation<SetTextFrameOptionsCmd>, {IID_ITEXTFRAMEOPTIONSDATA}},
            {kSetLockPositionCmdBoss, ImplementationID(0x1CE1), "kSetLockPositionCmdBoss",
             &MakeImplementation<SetLockPositionCmd>, {IID_IBOOLDATA}},
            {kNewSwatchCmdBoss, ImplementationID(0x1CE2), "kNewSwatchCmdBoss", &MakeImplementation<NewSwatchCmd>,
             {IID_ISWATCHCMDDATA}},
            {kAddPageItemAdornmentCmdBoss, ImplementationID(0x1CEE), "kAddPageItemAdornmentCmdBoss",
             &MakeImplementation<PageItemAdornmentCmd<true>>, {IID_ICLASSIDDATA}},
            {kRemovePageItemAdornmentCmdBoss, ImplementationID(0x1CEF), "kRemovePageItemAdornmentCmdBoss",
             &MakeImplementation<PageItemAdornmentCmd<false>>, {IID_ICLASSIDDATA}},
        });
}
