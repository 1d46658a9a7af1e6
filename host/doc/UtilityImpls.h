/*
 * Declares the classes behind the document model's utility interfaces, one class to an interface.
 * They declare no fields and their methods are const, so what a call works on comes in through its
 * arguments: a UIDRef or UIDList, which carry their database, or a Database pointer. Answers come
 * back as the return value; where a method also reports an ErrorCode or a bool, the answer goes
 * through a pointer instead. Several lookups return a bare UID, which has meaning just in the
 * database it was asked of and must be paired with it again to make a UIDRef.
 */
#pragma once

#include "host/core/HostImpl.h"
#include "host/doc/IAppearanceItemFacade.h"
#include "host/doc/IArrangeUtils.h"
#include "host/doc/IGeometryUtils.h"
#include "host/doc/IGraphicAttrUtils.h"
#include "host/doc/ILayoutUtils.h"
#include "host/doc/ILinkUtils.h"
#include "host/doc/IPageItemTypeUtils.h"
#include "host/doc/IPageUtils.h"
#include "host/doc/IPathUtils.h"
#include "host/doc/IRelinkUtils.h"
#include "host/doc/ISectionUtils.h"
#include "host/doc/ISwatchUtils.h"
#include "host/doc/ITransformFacade.h"

// The utilities of the document model on the session's utilities object. Those that
// change documents process the model's commands.

class PageItemTypeUtilsImpl : public HostImpl<IPageItemTypeUtils> {
public:
    using HostImpl<IPageItemTypeUtils>::HostImpl;
    bool IsTextFrame(const UIDRef& item) const override;
    bool IsGroup(const UIDRef& item) const override;
    bool IsButton(const UIDRef& item) const override;
    bool IsMultiStateObject(const UIDRef& item) const override;
    bool IsGraphicFrame(const UIDRef& item) const override;
    bool IsGraphic(const UIDRef& item) const override;
    bool IsInline(const UIDRef& item) const override;
};

// The creators return the new spline's reference and no error code, so a caller has that reference
// to go by.
class PathUtilsImpl : public HostImpl<IPathUtils> {
public:
    using HostImpl<IPathUtils>::HostImpl;
    UIDRef CreateRectangleSpline(const UIDRef& parent, const PMRect& bounds) const override;
    UIDRef CreateOvalSpline(const UIDRef& parent, const PMRect& bounds) const override;
    UIDRef CreatePolygonSpline(const UIDRef& parent, const PMRect& bounds,
                               const std::vector<PMPoint>& relativeVertices) const override;
    PathClass ClassifyPath(const UIDRef& item) const override;
};

class GeometryUtilsImpl : public HostImpl<IGeometryUtils> {
public:
    using HostImpl<IGeometryUtils>::HostImpl;
    PMRect GetPasteboardBounds(const UIDRef& item) const override;
    PMRect GetParentBounds(const UIDRef& item) const override;
};

class TransformFacadeImpl : public HostImpl<ITransformFacade> {
public:
    using HostImpl<ITransformFacade>::HostImpl;
    // The scales come back through the two pointers and the bool stands apart from them, so read
    // it before using them.
    bool GetItemScale(const UIDRef& item, PMReal* xScale, PMReal* yScale) const override;
};

class LayoutUtilsImpl : public HostImpl<ILayoutUtils> {
public:
    using HostImpl<ILayoutUtils>::HostImpl;
    UID GetSpreadLayerUID(const UIDRef& item) const override;
    UID GetDocumentLayerUID(const UIDRef& item) const override;
    bool PassesLayoutTest(const UIDList& items) const override;
};

class PageUtilsImpl : public HostImpl<IPageUtils> {
public:
    using HostImpl<IPageUtils>::HostImpl;
    UID GetOwnerPageUID(const UIDRef& item) const override;
    PageSide GetPageSide(const UIDRef& page) const override;
    PMRect GetPageBounds(const UIDRef& page) const override;
};

class ArrangeUtilsImpl : public HostImpl<IArrangeUtils> {
public:
    using HostImpl<IArrangeUtils>::HostImpl;
    // Works on the caller's own list through the pointer, while the four methods after it take the
    // list as const.
    void SortByStacking(UIDList* items) const override;
    bool CanSendToBack(const UIDList& items) const override;
    bool CanBringToFront(const UIDList& items) const override;
    ErrorCode SendToBack(const UIDList& items) const override;
    ErrorCode BringToFront(const UIDList& items) const override;
};

class AppearanceItemFacadeImpl : public HostImpl<IAppearanceItemFacade> {
public:
    using HostImpl<IAppearanceItemFacade>::HostImpl;
    ErrorCode CreateAppearanceItem(ClassID cls, const UIDList& items, UIDList* created) const override;
    // A state is addressed by its key, the number GetStateName takes too, and not by its position
    // in the object.
    ErrorCode AddState(const UIDRef& object, int32_t key, const UIDList& items, const PMString& name) const override;
    PMString GetStateName(const UIDRef& object, int32_t key) const override;
};

class SwatchUtilsImpl : public HostImpl<ISwatchUtils> {
public:
    using HostImpl<ISwatchUtils>::HostImpl;
    UID FindSwatch(const Database* db, const PMString& name) const override;
    PMString GetSwatchName(const UIDRef& swatch) const override;
    std::vector<PMString> GetSwatchNames(const Database* db) const override;
    UID GetDefaultSwatchUID(const Database* db) const override;
    UID GetNoneSwatchUID(const Database* db) const override;
    // Gives two results: the error code as the return value, and the new swatch through the
    // pointer as a full reference, where FindSwatch gives a bare UID.
    ErrorCode CreateSwatch(const UIDRef& document, const PMString& name, const SwatchColor& color,
                           UIDRef* swatch) const override;
};

class GraphicAttrUtilsImpl : public HostImpl<IGraphicAttrUtils> {
public:
    using HostImpl<IGraphicAttrUtils>::HostImpl;
    // The swatch comes as a bare UID without a database, so it has to belong to the same document
    // as the items.
    ErrorCode ApplyFillSwatch(const UIDList& items, UID swatch) const override;
    ErrorCode ApplyFillTint(const UIDList& items, PMReal tint) const override;
};

class SectionUtilsImpl : public HostImpl<ISectionUtils> {
public:
    using HostImpl<ISectionUtils>::HostImpl;
    std::vector<PMString> GetSectionNames(const UIDRef& document) const override;
};

class LinkUtilsImpl : public HostImpl<ILinkUtils> {
public:
    using HostImpl<ILinkUtils>::HostImpl;
    IDFile GetLinkFile(const UIDRef& link) const override;
    bool LinkFileExists(const UIDRef& link) const override;
    // Leads from an item to its link. Join the UID with the item's database before passing it to
    // GetLinkFile, LinkFileExists or RelinkLink, which start from the link.
    UID GetLinkOfItem(const UIDRef& item) const override;
};

class RelinkUtilsImpl : public HostImpl<IRelinkUtils> {
public:
    using HostImpl<IRelinkUtils>::HostImpl;
    ErrorCode RelinkLink(const UIDRef& link, const IDFile& file) const override;
};
