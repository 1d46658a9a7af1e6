/*
 * Declares the implementations behind a page item's interfaces. Classes built on HostPersistImpl
 * own fields and transfer them in ReadWrite; those built on HostImpl have no fields and derive
 * each answer when asked, so they cannot go stale. The classes find one another through interface
 * queries on the same object or on its parent and children, not through pointers they hold.
 * Changing one stored value, such as the bounds, therefore shows at once in the path vertices and
 * in the bounds of enclosing containers.
 */
#pragma once

#include "host/core/HostImpl.h"
#include "host/doc/IFrameType.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/IGraphicStyle.h"
#include "host/doc/IItemLockData.h"
#include "host/doc/ILockPosition.h"
#include "host/doc/IPageItemAdornmentList.h"
#include "host/doc/IPathGeometry.h"
#include "host/doc/ITransform.h"
#include "host/doc/ObjectLifecycle.h"

// The transformation a page item carries.
class StoredTransformImpl : public HostPersistImpl<ITransform> {
public:
    using HostPersistImpl<ITransform>::HostPersistImpl;
    PMMatrix GetInnerToParentMatrix() const override { return fMatrix; }
    PMMatrix GetInnerToPasteboardMatrix() const override;
    bool SetInnerToParentMatrix(const PMMatrix& matrix) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    // Maps inner coordinates to the parent's, so it has to be recomputed when the item changes
    // parent. The setter admits only finite, invertible values; ReadWrite applies no such test.
    PMMatrix fMatrix;
};

// The bounds of a spline or a graphic.
class StoredGeometryImpl : public HostPersistImpl<IGeometry> {
public:
    using HostPersistImpl<IGeometry>::HostPersistImpl;
    PMRect GetPathBoundingBox() const override { return fBounds; }
    bool SetPathBoundingBox(const PMRect& bounds) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    // In the item's inner coordinates, before its transform. The setter keeps it finite with no
    // negative width or height.
    PMRect fBounds;
};

// The union of the children's bounds (groups, buttons, multi-state objects, states,
// inlines).
class ChildrenGeometryImpl : public HostImpl<IGeometry> {
public:
    using HostImpl<IGeometry>::HostImpl;
    PMRect GetPathBoundingBox() const override;
    // Refuses every value, because the bounds follow from the children; move or resize those
    // instead.
    bool SetPathBoundingBox(const PMRect&) override { return false; }
};

// The text column item lies inside its frame's insets.
class ColumnItemGeometryImpl : public HostImpl<IGeometry> {
public:
    using HostImpl<IGeometry>::HostImpl;
    PMRect GetPathBoundingBox() const override;
    // Always refused: the box changes through the parent frame's bounds or the insets.
    bool SetPathBoundingBox(const PMRect&) override { return false; }
};

// Keeps the shape apart from its size. The size comes from the IGeometry on the same object, and
// GetVertices joins the two.
class PathGeometryImpl : public HostPersistImpl<IPathGeometry> {
public:
    using HostPersistImpl<IPathGeometry>::HostPersistImpl;
    PathKind GetPathKind() const override { return fKind; }
    // Returns the stored fractions, not coordinates; GetVertices gives the points in inner
    // coordinates. Empty unless SetPath was given a polygon or the stream held points.
    std::vector<PMPoint> GetRelativeVertices() const override { return fVertices; }
    std::vector<PMPoint> GetVertices() const override;
    void SetPath(PathKind kind, const std::vector<PMPoint>& relativeVertices) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    PathKind fKind = kRectangle;
    // Fractions of the bounding box, where 0 is left or top and 1 is right or bottom. GetVertices
    // reads them only for kPolygon.
    std::vector<PMPoint> fVertices;
};

// Tells what a frame holds by searching its children for the text column interface. Nothing is
// cached, so adding or removing a child changes the answer at once.
class GraphicFrameDataImpl : public HostImpl<IGraphicFrameData> {
public:
    using HostImpl<IGraphicFrameData>::HostImpl;
    bool IsTextFrame() const override { return GetTextFrameUID().IsValid(); }
    UID GetTextFrameUID() const override;
    bool HasContent() const override { return GetContentUID().IsValid(); }
    UID GetContentUID() const override;
};

// A copy into another document takes the swatch of the same name there, made when
// missing.
class GraphicStyleImpl : public HostPersistImpl<IGraphicStyle>, public ObjectLifecycle {
public:
    using HostPersistImpl<IGraphicStyle>::HostPersistImpl;
    UID GetFillSwatchUID() const override { return fSwatch; }
    PMReal GetFillTint() const override { return fTint; }
    void SetFillSwatchUID(UID swatch) override;
    void SetFillTint(PMReal tint) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;
    // Works on the copy, whose fields still hold the source's values when it is called.
    void DidCopy(CopyContext& context) override;

private:
    // A UID of the database this object lives in, which is why a copy into another database has to
    // replace it. May be invalid, meaning no swatch.
    UID fSwatch;
    PMReal fTint = 100;
};

// Holds the item's lock flag, which ItemLockDataImpl reads through ILockPosition.
class LockPositionImpl : public HostPersistImpl<ILockPosition> {
public:
    using HostPersistImpl<ILockPosition>::HostPersistImpl;
    bool IsLocked() const override { return fLocked; }
    void SetLocked(bool locked) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    bool fLocked = false;
};

// Classifies an item from its class, path kind and frame content at the time of the call, so a
// frame's type changes when content is placed in it or taken out.
class FrameTypeImpl : public HostImpl<IFrameType> {
public:
    using HostImpl<IFrameType>::HostImpl;
    FrameType GetFrameType() const override;
};

// Stores adornments as class IDs only and creates the objects on request, so an adornment object
// cannot keep state here between calls.
class PageItemAdornmentListImpl : public HostPersistImpl<IPageItemAdornmentList> {
public:
    using HostPersistImpl<IPageItemAdornmentList>::HostPersistImpl;
    int32_t GetAdornmentCount() const override { return static_cast<int32_t>(fClasses.size()); }
    ClassID GetNthAdornmentClass(int32_t index) const override;
    bool HasAdornment(ClassID adornment) const override;
    IPMUnknown* QueryNthAdornment(int32_t index, PMIID iid) const override;
    void AddAdornment(ClassID adornment) override;
    void RemoveAdornment(ClassID adornment) override;
    void ReadWrite(IPMStream* stream, ImplementationID) override;

private:
    // In the order added, which is also the index order. Removing an entry shifts later indexes
    // down, so do not hold an index across RemoveAdornment.
    std::vector<ClassID> fClasses;
};

// Has no flag of its own: inserting is locked exactly when the same object's ILockPosition is
// locked, and never when it has none.
class ItemLockDataImpl : public HostImpl<IItemLockData> {
public:
    using HostImpl<IItemLockData>::HostImpl;
    bool GetInsertLock() const override;
};
