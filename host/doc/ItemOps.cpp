/*
 * Moves and copies page items through the tree while keeping their place on the spread or
 * pasteboard. Each operation expresses the item's matrix in a common space, changes the tree or
 * the offset, then multiplies by the inverse of the parent's matrix to get the value to store.
 * Matrices joined by Then apply from left to right.
 */
#include "host/doc/ItemOps.h"

#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ITransform.h"
#include "host/doc/ObjectTree.h"
#include "host/doc/SpreadLayout.h"

namespace ItemOps {
namespace {
PMMatrix InverseOf(const PMMatrix& m) {
    PMMatrix inverse;
    m.Invert(&inverse);
    return inverse;
}

void SetMatrix(Database* db, UID item, const PMMatrix& matrix) {
    if (InterfacePtr<ITransform> transform = Query<ITransform>(db, item); transform)
        transform->SetInnerToParentMatrix(matrix);
}
}  // namespace

void Reparent(Database* db, UID item, UID parent, int32_t index) {
    InterfacePtr<IHierarchy> target = Query<IHierarchy>(db, parent);
    if (!target)
        return;
    // Must be read before AddChild, while the old parents still define it. An item at 100 on its
    // spread, put in a parent at 40, is stored as 60. The place on the spread is kept, not that on
    // the pasteboard.
    const PMMatrix relative = SpreadLayout::GetInnerToSpread(db, item);
    target->AddChild(item, index);
    SetMatrix(db, item, relative.Then(InverseOf(SpreadLayout::GetInnerToSpread(db, parent))));
}

void Detach(Database* db, UID item) {
    // Taken before RemoveChild, which cuts the item off from the parents that place it.
    const PMMatrix onPasteboard = SpreadLayout::GetInnerToPasteboard(db, item);
    const UID parent = DocAccess::GetParent(db, item);
    if (InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(db, parent); hierarchy)
        hierarchy->RemoveChild(item);
    SetMatrix(db, item, onPasteboard);
}

void Translate(Database* db, UID item, PMReal dx, PMReal dy) {
    InterfacePtr<ITransform> transform = Query<ITransform>(db, item);
    if (!transform)
        return;
    // The offset is the pasteboard's; the item's parent may scale.
    const UID parent = DocAccess::GetParent(db, item);
    const PMMatrix parentToPasteboard = SpreadLayout::GetInnerToPasteboard(db, parent);
    const PMMatrix toPasteboard = transform->GetInnerToParentMatrix().Then(parentToPasteboard);
    // If the parent scales by 2, a dx of 10 changes the stored matrix by 5.
    transform->SetInnerToParentMatrix(
        toPasteboard.Then(PMMatrix::Translation(dx, dy)).Then(InverseOf(parentToPasteboard)));
}

UID CopyItem(CopyContext& context, UID item, UID targetParent, PMPoint offset, int32_t index) {
    // The offset is applied in this same space: the spread's when there is a target parent,
    // otherwise the pasteboard's, where index is unused.
    const PMMatrix relative = targetParent.IsValid() ? SpreadLayout::GetInnerToSpread(context.GetSource(), item)
                                                     : SpreadLayout::GetInnerToPasteboard(context.GetSource(), item);
    const UID copy = context.Copy(item);
    if (!copy.IsValid())
        return kInvalidUID;
    Database* db = context.GetTarget();
    PMMatrix placed = relative.Then(PMMatrix::Translation(offset.x, offset.y));
    if (targetParent.IsValid()) {
        if (InterfacePtr<IHierarchy> parent = Query<IHierarchy>(db, targetParent); parent)
            parent->AddChild(copy, index);
        // An item at 30 with an offset of 10, under a parent at 25, is stored at 15.
        placed = placed.Then(InverseOf(SpreadLayout::GetInnerToSpread(db, targetParent)));
    }
    SetMatrix(db, copy, placed);
    return copy;
}
}  // namespace ItemOps
