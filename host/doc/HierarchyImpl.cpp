/*
 * Keeps the tree of objects: each one stores its parent and an ordered list of children, and both
 * are streamed. AddChild and RemoveChild are the calls that keep the two sides in step;
 * SetParentUID changes one side only and is what they use to finish the job. Deleting goes down to
 * the children and then unhooks from the parent, and copying replaces the children with their
 * copies.
 */
#include "host/doc/HierarchyImpl.h"

#include "host/core/HostObject.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocStream.h"
#include "host/doc/ObjectTree.h"

#include <algorithm>

// An index out of range, negative included, gives kInvalidUID.
UID HierarchyImpl::GetChildUID(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < fChildren.size() ? fChildren[static_cast<size_t>(index)]
                                                                       : kInvalidUID;
}

int32_t HierarchyImpl::GetChildIndex(UID child) const {
    // From the front: children are taken out from the end more often than elsewhere (the
    // front-most item, the pages after a spread's first when pages take their spreads).
    auto found = std::find(fChildren.rbegin(), fChildren.rend(), child);
    // Turns the reverse position into a forward index: with four children and a match at index 2,
    // rend() - found is 3, and less 1 is 2.
    return found == fChildren.rend() ? -1 : static_cast<int32_t>(fChildren.rend() - found) - 1;
}

UID HierarchyImpl::GetRootUID() const {
    const Database* db = GetDataBase(this);
    UID at = GetUID(this);
    // The object count bounds the climb, so damaged data with a loop of parents ends instead of
    // running forever. An object without a parent is its own root.
    size_t steps = db ? db->GetObjectCount() : 0;
    for (UID parent = fParent; parent.IsValid() && steps-- > 0; parent = DocAccess::GetParent(db, parent))
        at = parent;
    return at;
}

UID HierarchyImpl::GetSpreadUID() const {
    return DocAccess::GetSpreadOf(GetDataBase(this), GetUID(this));
}

UID HierarchyImpl::GetSpreadLayerUID() const {
    return DocAccess::GetSpreadLayerOf(GetDataBase(this), GetUID(this));
}

void HierarchyImpl::GetDescendants(UIDList* list, PMIID iid) const {
    if (list)
        CollectDescendants(list, iid, 0);
}

void HierarchyImpl::CollectDescendants(UIDList* list, PMIID iid, size_t depth) const {
    const Database* db = GetDataBase(this);
    // No branch can be deeper than the number of objects, so this stops the recursion if the
    // children ever form a loop.
    if (!db || depth > db->GetObjectCount())
        return;
    // The starting object is tested as well, so it can be in the result. IID_IUNKNOWN accepts
    // every object. Parents are listed before their children.
    if (iid == IID_IUNKNOWN || GetHostObject()->HasInterface(iid))
        list->Append(GetUID(this));
    for (UID child : fChildren) {
        InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(db, child);
        if (auto* impl = dynamic_cast<const HierarchyImpl*>(hierarchy.get()))
            impl->CollectDescendants(list, iid, depth + 1);
    }
}

void HierarchyImpl::AddChild(UID child, int32_t index) {
    const Database* db = GetDataBase(this);
    InterfacePtr<IHierarchy> childHierarchy = Query<IHierarchy>(db, child);
    // An object cannot hold itself or one of its ancestors.
    if (!childHierarchy || DocAccess::IsSelfOrAncestor(db, child, GetUID(this)))
        return;
    // The child leaves its former parent first, so it never has two. When that parent is this
    // object, the index counts the list after removal: in a, b, c, adding a at 1 gives b, a, c,
    // and adding it at 2 appends it.
    const UID former = childHierarchy->GetParentUID();
    if (former.IsValid())
        if (InterfacePtr<IHierarchy> formerParent = Query<IHierarchy>(db, former); formerParent)
            formerParent->RemoveChild(child);
    PreDirty();
    if (index < 0 || static_cast<size_t>(index) >= fChildren.size())
        fChildren.push_back(child);
    else
        fChildren.insert(fChildren.begin() + index, child);
    childHierarchy->SetParentUID(GetUID(this));
}

void HierarchyImpl::RemoveChild(UID child) {
    const int32_t index = GetChildIndex(child);
    if (index < 0)
        return;
    PreDirty();
    fChildren.erase(fChildren.begin() + index);
    // The child's parent is cleared only if it still names this object, so a parent set elsewhere
    // is not wiped.
    if (InterfacePtr<IHierarchy> childHierarchy = Query<IHierarchy>(GetDataBase(this), child);
        childHierarchy && childHierarchy->GetParentUID() == GetUID(this))
        childHierarchy->SetParentUID(kInvalidUID);
}

void HierarchyImpl::SetParentUID(UID parent) {
    if (parent == fParent)
        return;
    PreDirty();
    fParent = parent;
}

void HierarchyImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferUID(stream, fParent);
    DocStream::XferUIDs(stream, fChildren);
}

void HierarchyImpl::WillDelete(DeleteContext& context) {
    // Loops over a copy, so a change to fChildren during the deletions cannot invalidate the
    // iteration.
    const std::vector<UID> children = fChildren;
    for (UID child : children)
        context.DeleteObject(child);
    // A parent that is going too needs no tidying; one that stays must drop this child from its
    // list.
    if (fParent.IsValid() && !context.IsBeingDeleted(fParent))
        if (InterfacePtr<IHierarchy> parent = Query<IHierarchy>(context.GetDataBase(), fParent); parent)
            parent->RemoveChild(GetUID(this));
}

void HierarchyImpl::DidCopy(CopyContext& context) {
    std::vector<UID> copies;
    for (UID child : fChildren) {
        const UID copy = context.Copy(child);
        // Children that yield no valid copy are left out, so the new list has no empty entries.
        if (copy.IsValid())
            copies.push_back(copy);
    }
    PreDirty();
    fChildren = std::move(copies);
    // GetCopy only looks the parent up, where Copy above makes copies: copying a child does not
    // pull its parent along.
    fParent = context.GetCopy(fParent);
}
