/*
 * Answers questions about page items: where they lie, what path they have, what they contain, how
 * they are filled, locked and adorned. Some answers come from stored fields, whose setters refuse
 * or skip a useless value and call PreDirty before they assign. Others are worked out on every
 * call from the object's class, its sibling interfaces or its children in the tree. Derived bounds
 * can recurse down through children or up to a parent frame, so both kinds share one depth counter
 * per thread. Each ReadWrite passes its fields to the stream in a fixed order.
 */
#include "host/doc/ItemImpls.h"

#include "host/core/IPMStream.h"
#include "host/core/ObjectModel.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocStream.h"
#include "host/doc/IMultiColumnTextFrame.h"
#include "host/doc/ISwatch.h"
#include "host/doc/ISwatchList.h"
#include "host/doc/ObjectTree.h"
#include "host/doc/SpreadLayout.h"

#include <algorithm>
#include <cmath>

namespace {
bool Finite(const PMMatrix& m) {
    return std::isfinite(m.A()) && std::isfinite(m.B()) && std::isfinite(m.C()) && std::isfinite(m.D()) &&
           std::isfinite(m.Tx()) && std::isfinite(m.Ty());
}

bool Finite(const PMRect& r) {
    return std::isfinite(r.Left()) && std::isfinite(r.Top()) && std::isfinite(r.Right()) && std::isfinite(r.Bottom());
}

// Bounds that follow from other objects' bounds: a damaged file may make them follow in a
// circle, which ends here with empty bounds.
class DerivedBoundsGuard {
public:
    // The counter goes up before TooDeep is asked, so the outermost call sees 1, the 256th nested
    // call still works and the 257th gives up. The destructor takes the count back on every return
    // path, and copying is deleted because a copy would lower it twice.
    DerivedBoundsGuard() { ++fDepth; }
    ~DerivedBoundsGuard() { --fDepth; }
    DerivedBoundsGuard(const DerivedBoundsGuard&) = delete;
    DerivedBoundsGuard& operator=(const DerivedBoundsGuard&) = delete;
    bool TooDeep() const { return fDepth > kMaxDepth; }

private:
    static constexpr int kMaxDepth = 256;
    // Shared by both derived geometry classes, so a circle that runs through the two of them is
    // counted as one chain. Being thread_local, it needs no lock.
    static inline thread_local int fDepth = 0;
};
}  // namespace

PMMatrix StoredTransformImpl::GetInnerToPasteboardMatrix() const {
    return SpreadLayout::GetInnerToPasteboard(GetDataBase(this), GetUID(this));
}

bool StoredTransformImpl::SetInnerToParentMatrix(const PMMatrix& matrix) {
    // Invert with a null target serves only as a test. A matrix that cannot be inverted is refused
    // because moving an item between parents needs the inverse of the parent's matrix.
    if (!Finite(matrix) || !matrix.Invert(nullptr))
        return false;
    // An unchanged matrix counts as success but does not mark the object dirty.
    if (matrix == fMatrix)
        return true;
    PreDirty();
    fMatrix = matrix;
    return true;
}

void StoredTransformImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferMatrix(stream, fMatrix);
}

bool StoredGeometryImpl::SetPathBoundingBox(const PMRect& bounds) {
    // Zero width or height is accepted, as a horizontal or vertical line needs it; a right edge
    // left of the left edge is not.
    if (!Finite(bounds) || bounds.Width() < 0 || bounds.Height() < 0)
        return false;
    if (bounds == fBounds)
        return true;
    PreDirty();
    fBounds = bounds;
    return true;
}

void StoredGeometryImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferRect(stream, fBounds);
}

PMRect ChildrenGeometryImpl::GetPathBoundingBox() const {
    const DerivedBoundsGuard guard;
    if (guard.TooDeep())
        return PMRect();
    const Database* db = GetDataBase(this);
    PMRect bounds;
    bool first = true;
    for (UID child : DocAccess::GetChildren(db, GetUID(this))) {
        // Children lacking either interface are skipped, since their bounds could not be brought
        // into this object's coordinates.
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(db, child);
        InterfacePtr<ITransform> transform = Query<ITransform>(db, child);
        if (!geometry || !transform)
            continue;
        // A container without children has no bounds to add.
        if (dynamic_cast<const ChildrenGeometryImpl*>(geometry.get()) && DocAccess::GetChildren(db, child).empty())
            continue;
        // The child's box is in its own inner coordinates and its matrix takes it into this
        // object's. A box from 0 to 10 across with a shift of 5 counts as 5 to 15.
        const PMRect childBounds = transform->GetInnerToParentMatrix().TransformBounds(geometry->GetPathBoundingBox());
        // The first usable child replaces the default rectangle instead of being united with it;
        // otherwise that default could stretch the result.
        bounds = first ? childBounds : bounds.Union(childBounds);
        first = false;
    }
    return bounds;
}

PMRect ColumnItemGeometryImpl::GetPathBoundingBox() const {
    const DerivedBoundsGuard guard;
    if (guard.TooDeep())
        return PMRect();
    const Database* db = GetDataBase(this);
    // The frame is the parent in the tree, while the insets come from this object's own
    // IMultiColumnTextFrame. Without a parent geometry the bounds are empty, and without the text
    // interface they are the frame's full bounds.
    InterfacePtr<IGeometry> frame = Query<IGeometry>(db, DocAccess::GetParent(db, GetUID(this)));
    InterfacePtr<IMultiColumnTextFrame> text = QueryOn<IMultiColumnTextFrame>(this);
    if (!frame)
        return PMRect();
    const PMRect outer = frame->GetPathBoundingBox();
    if (!text)
        return outer;
    // The PMRect holds four distances from the edges here, not a place.
    const PMRect inset = text->GetInset();
    return outer.Inset(inset.Left(), inset.Top(), inset.Right(), inset.Bottom());
}

std::vector<PMPoint> PathGeometryImpl::GetVertices() const {
    InterfacePtr<IGeometry> geometry = QueryOn<IGeometry>(this);
    const PMRect b = geometry ? geometry->GetPathBoundingBox() : PMRect();
    // A line runs from the left top to the right bottom corner of its box; other directions have
    // to come from the item's transform.
    if (fKind == kLine)
        return {b.LeftTop(), b.RightBottom()};
    // An oval also yields the four corners of its box, so a caller has to look at the kind before
    // drawing straight edges.
    if (fKind != kPolygon)
        return {b.LeftTop(), {b.Right(), b.Top()}, b.RightBottom(), {b.Left(), b.Bottom()}};
    std::vector<PMPoint> vertices;
    // Vertices are fractions of the box. With a left of 10 and a width of 200, an x of 0.25 lands
    // at 60, so resizing the box scales the polygon without touching fVertices.
    for (const PMPoint& v : fVertices)
        vertices.push_back({b.Left() + v.x * b.Width(), b.Top() + v.y * b.Height()});
    return vertices;
}

void PathGeometryImpl::SetPath(PathKind kind, const std::vector<PMPoint>& relativeVertices) {
    PreDirty();
    fKind = kind;
    // Vertices given with another kind are dropped, so none are left over from an earlier polygon.
    fVertices = kind == kPolygon ? relativeVertices : std::vector<PMPoint>();
}

void PathGeometryImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    int32_t kind = fKind;
    stream->XferInt32(kind);
    // A number that matches no known kind becomes kRectangle, so fKind holds a valid enumerator
    // after a damaged read. The points are transferred for every kind, which keeps the stream
    // layout the same.
    fKind = kind == kOval ? kOval : kind == kPolygon ? kPolygon : kind == kLine ? kLine : kRectangle;
    DocStream::XferPoints(stream, fVertices);
}

UID GraphicFrameDataImpl::GetTextFrameUID() const {
    const Database* db = GetDataBase(this);
    // The first child with the text interface wins; GetContentUID takes the first child without
    // it. One frame can therefore answer both.
    for (UID child : DocAccess::GetChildren(db, GetUID(this)))
        if (DocAccess::Has(db, child, IID_IMULTICOLUMNTEXTFRAME))
            return child;
    return kInvalidUID;
}

UID GraphicFrameDataImpl::GetContentUID() const {
    const Database* db = GetDataBase(this);
    for (UID child : DocAccess::GetChildren(db, GetUID(this)))
        if (!DocAccess::Has(db, child, IID_IMULTICOLUMNTEXTFRAME))
            return child;
    return kInvalidUID;
}

void GraphicStyleImpl::SetFillSwatchUID(UID swatch) {
    if (swatch == fSwatch)
        return;
    PreDirty();
    fSwatch = swatch;
}

void GraphicStyleImpl::SetFillTint(PMReal tint) {
    // NaN compares unequal to everything, so the equality test lets it through and isfinite has to
    // stop it.
    if (tint == fTint || !std::isfinite(tint))
        return;
    PreDirty();
    fTint = tint;
}

void GraphicStyleImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferUID(stream, fSwatch);
    stream->XferReal(fTint);
}

void GraphicStyleImpl::DidCopy(CopyContext& context) {
    // Within one database the copied UID still names the same swatch, so nothing needs to change.
    if (!context.IsCrossDatabase() || !fSwatch.IsValid())
        return;
    // fSwatch still holds a UID of the source database at this point, so it must be looked up
    // there.
    InterfacePtr<ISwatch> source = Query<ISwatch>(context.GetSource(), fSwatch);
    InterfacePtr<ISwatchList> targetList = Query<ISwatchList>(DocAccess::GetDocWorkspace(context.GetTarget()));
    UID swatch;
    if (source && targetList) {
        // Matching goes by name. If the source swatch is called Red and the target's Red has UID
        // 40, the copy ends with 40; a new swatch is copied and listed only when the name is not
        // found.
        swatch = targetList->FindSwatch(source->GetName());
        if (!swatch.IsValid()) {
            swatch = context.Copy(fSwatch);
            targetList->AddSwatch(swatch);
        }
    }
    PreDirty();
    // Assigned even when no swatch was found, because the old UID could name an unrelated object
    // in the target database.
    fSwatch = swatch;
}

void LockPositionImpl::SetLocked(bool locked) {
    if (locked == fLocked)
        return;
    PreDirty();
    fLocked = locked;
}

void LockPositionImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    stream->XferBool(fLocked);
}

bool ItemLockDataImpl::GetInsertLock() const {
    InterfacePtr<ILockPosition> lock = QueryOn<ILockPosition>(this);
    return lock && lock->IsLocked();
}

IFrameType::FrameType FrameTypeImpl::GetFrameType() const {
    // The class decides first, and only spline items go on to the path and content tests. Their
    // order matters: a line reports kLine even if it has children, and text wins over other
    // content.
    const ClassID cls = GetHostObject()->GetClass();
    if (cls == kGroupItemClass)
        return kGroup;
    if (cls == kButtonClass || cls == kMultiStateObjectClass)
        return kInteractive;
    if (cls != kSplineItemClass)
        return kOtherType;
    InterfacePtr<IPathGeometry> path = QueryOn<IPathGeometry>(this);
    if (path && path->GetPathKind() == IPathGeometry::kLine)
        return kLine;
    InterfacePtr<IGraphicFrameData> frame = QueryOn<IGraphicFrameData>(this);
    if (frame && frame->IsTextFrame())
        return kTextFrame;
    return frame && frame->HasContent() ? kGraphicFrame : kUnassignedFrame;
}

ClassID PageItemAdornmentListImpl::GetNthAdornmentClass(int32_t index) const {
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    return index >= 0 && index < GetAdornmentCount() ? fClasses[static_cast<size_t>(index)] : kInvalidClass;
}

bool PageItemAdornmentListImpl::HasAdornment(ClassID adornment) const {
    return std::find(fClasses.begin(), fClasses.end(), adornment) != fClasses.end();
}

IPMUnknown* PageItemAdornmentListImpl::QueryNthAdornment(int32_t index, PMIID iid) const {
    const ClassID adornment = GetNthAdornmentClass(index);
    // A new object is made on each call and nothing here keeps it. An index out of range gives
    // null.
    return adornment.IsValid() ? GetHostObject()->GetObjectModel().CreateObject(adornment, iid) : nullptr;
}

void PageItemAdornmentListImpl::AddAdornment(ClassID adornment) {
    if (!adornment.IsValid() || HasAdornment(adornment))
        return;
    PreDirty();
    fClasses.push_back(adornment);
}

void PageItemAdornmentListImpl::RemoveAdornment(ClassID adornment) {
    if (!HasAdornment(adornment))
        return;
    PreDirty();
    // Removes every equal entry, not just the first; AddAdornment bars duplicates, but a list read
    // from a stream is not checked for them.
    std::erase(fClasses, adornment);
}

void PageItemAdornmentListImpl::ReadWrite(IPMStream* stream, ImplementationID) {
    DocStream::XferList(stream, fClasses, [](IPMStream* s, ClassID& cls) {
        // The class travels through a local number that is assigned back afterwards, so one
        // function serves both reading and writing.
        uint32_t value = cls.Get();
        s->XferUInt32(value);
        cls = ClassID(value);
    });
}
