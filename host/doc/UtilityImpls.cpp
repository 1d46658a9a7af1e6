/*
 * Answers questions about page items, pages, swatches, sections and links, and starts the commands
 * that change them. The questions read the model directly, through interface queries, DocAccess
 * and SpreadLayout, and mostly give an empty value, false or an invalid UID when an object lacks
 * the interface. The changes go through Process, which makes a command, gives it items and data,
 * runs it and can hand back the item list it leaves, which is how callers learn of new objects.
 * The stacking methods rest on one convention: a parent's children are listed from back to front.
 * The registration at the end puts the utilities on a single class.
 */
#include "host/doc/UtilityImpls.h"

#include "host/cmd/CmdUtils.h"
#include "host/cmd/IStringData.h"
#include "host/db/Database.h"
#include "host/doc/CommandRegistry.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentFiles.h"
#include "host/doc/DocumentImplIDs.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IAppearanceList.h"
#include "host/doc/IDataLink.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IGraphicFrameData.h"
#include "host/doc/ILink.h"
#include "host/doc/IPathGeometry.h"
#include "host/doc/ISection.h"
#include "host/doc/ISectionList.h"
#include "host/doc/ISwatchList.h"
#include "host/doc/ITransform.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/MasterItemUtils.h"
#include "host/doc/SpreadLayout.h"
#include "host/session/SessionIDs.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace {
// A reference without a database has the invalid class, so the type tests built on this answer
// false for it. They compare for the exact class.
ClassID ClassOf(const UIDRef& item) {
    return item.GetDataBase() ? item.GetDataBase()->GetClass(item.GetUID()) : kInvalidClass;
}

// Makes a command of the class with the items, lets the caller fill its data, processes
// it and hands back its item list afterwards.
ErrorCode Process(ClassID cls, const UIDList& items, const std::function<void(ICommand*)>& fill,
                  UIDList* result = nullptr) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (!cmd)
        return kFailure;
    cmd->SetItemList(items);
    // SendToBack and others pass nullptr, which makes an empty std::function; calling that would
    // throw, hence the test.
    if (fill)
        fill(cmd);
    const ErrorCode code = CmdUtils::ProcessCommand(cmd);
    // The list is read after processing, because a creating command leaves its new objects there.
    // On failure `result` keeps what the caller had in it.
    if (code == kSuccess && result)
        *result = cmd->GetItemList();
    return code;
}

// D cannot be deduced from `typename D::Data`, so callers name the interface, as in
// Fill<IUIDData>; the value then converts to that interface's own data type.
template <class D>
void Fill(ICommand* cmd, const typename D::Data& value) {
    if (InterfacePtr<D> data = QueryOn<D>(cmd); data)
        data->Set(value);
}

// The command starts with an empty item list: parent, kind and shape travel in its data, and the
// new item is read back from the list. A failed command and one that leaves no item both give an
// empty UIDRef.
UIDRef NewSpline(const UIDRef& parent, NewPageItemCmdData::Kind kind, const PMRect& bounds,
                 const std::vector<PMPoint>& vertices) {
    UIDList made;
    NewPageItemCmdData data;
    data.parent = parent;
    data.kind = kind;
    data.bounds = bounds;
    data.relativeVertices = vertices;
    if (Process(kNewPageItemCmdBoss, UIDList(), [&](ICommand* cmd) { Fill<INewPageItemCmdData>(cmd, data); }, &made) !=
            kSuccess ||
        made.IsEmpty())
        return UIDRef();
    return made.GetRef(0);
}

// The indices of the items among their siblings, by parent.
std::map<UID, std::vector<int32_t>> IndicesByParent(const UIDList& items, std::map<UID, int32_t>* counts) {
    // Positions count from 0 in the parent's list of children. `counts` receives the number of
    // children for each parent that gets an entry here and must not be null.
    std::map<UID, std::vector<int32_t>> byParent;
    const Database* db = items.GetDataBase();
    for (UID item : items.GetUIDs()) {
        const UID parent = DocAccess::GetParent(db, item);
        const std::vector<UID> children = DocAccess::GetChildren(db, parent);
        auto found = std::find(children.begin(), children.end(), item);
        // An item that its parent does not list has no position; it is left out and adds no count.
        if (found == children.end())
            continue;
        byParent[parent].push_back(static_cast<int32_t>(found - children.begin()));
        (*counts)[parent] = static_cast<int32_t>(children.size());
    }
    // The callers compare these positions with an unbroken run, so they must be ascending and free
    // of repeats: an item listed twice, giving 3, 1, 3, becomes 1, 3.
    for (auto& [parent, indices] : byParent) {
        std::sort(indices.begin(), indices.end());
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    }
    return byParent;
}
}  // namespace

// The frame data alone does not decide: the item must also be a spline, so an item of another
// class is no text frame whatever its data says.
bool PageItemTypeUtilsImpl::IsTextFrame(const UIDRef& item) const {
    InterfacePtr<IGraphicFrameData> frame = Query<IGraphicFrameData>(item);
    return ClassOf(item) == kSplineItemClass && frame && frame->IsTextFrame();
}

bool PageItemTypeUtilsImpl::IsGroup(const UIDRef& item) const {
    return ClassOf(item) == kGroupItemClass;
}

bool PageItemTypeUtilsImpl::IsButton(const UIDRef& item) const {
    return ClassOf(item) == kButtonClass;
}

bool PageItemTypeUtilsImpl::IsMultiStateObject(const UIDRef& item) const {
    return ClassOf(item) == kMultiStateObjectClass;
}

// The complement of IsTextFrame among splines: a spline without frame data counts as a graphic
// frame too.
bool PageItemTypeUtilsImpl::IsGraphicFrame(const UIDRef& item) const {
    return ClassOf(item) == kSplineItemClass && !IsTextFrame(item);
}

bool PageItemTypeUtilsImpl::IsGraphic(const UIDRef& item) const {
    return ClassOf(item) == kImageItemClass;
}

bool PageItemTypeUtilsImpl::IsInline(const UIDRef& item) const {
    return ClassOf(item) == kInlineClass;
}

UIDRef PathUtilsImpl::CreateRectangleSpline(const UIDRef& parent, const PMRect& bounds) const {
    return NewSpline(parent, NewPageItemCmdData::kRectangle, bounds, {});
}

UIDRef PathUtilsImpl::CreateOvalSpline(const UIDRef& parent, const PMRect& bounds) const {
    return NewSpline(parent, NewPageItemCmdData::kOval, bounds, {});
}

UIDRef PathUtilsImpl::CreatePolygonSpline(const UIDRef& parent, const PMRect& bounds,
                                          const std::vector<PMPoint>& relativeVertices) const {
    return NewSpline(parent, NewPageItemCmdData::kPolygon, bounds, relativeVertices);
}

// The stored path kind settles ovals, polygons and lines, whatever their proportions; only a
// rectangle is measured. Without either interface the item has no path.
IPathUtils::PathClass PathUtilsImpl::ClassifyPath(const UIDRef& item) const {
    InterfacePtr<IPathGeometry> path = Query<IPathGeometry>(item);
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(item);
    if (!path || !geometry)
        return kNoPath;
    switch (path->GetPathKind()) {
    case IPathGeometry::kOval:
        return kOvalPath;
    case IPathGeometry::kPolygon:
        return kPolygonPath;
    case IPathGeometry::kLine:
        return kLinePath;
    case IPathGeometry::kRectangle:
        break;
    }
    // The box is in the item's inner coordinates, so its transformation plays no part: a 10 by 10
    // rectangle scaled to look 20 by 10 is still a square. The tolerance absorbs rounding: sides
    // that differ by 1e-9 are equal, by 0.001 not.
    const PMRect bounds = geometry->GetPathBoundingBox();
    return std::abs(bounds.Width() - bounds.Height()) < 1e-8 ? kSquarePath : kRectanglePath;
}

// Carries the inner path box through the whole chain of parents to the pasteboard, unlike
// GetParentBounds, which takes one step.
PMRect GeometryUtilsImpl::GetPasteboardBounds(const UIDRef& item) const {
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(item);
    return geometry ? SpreadLayout::GetInnerToPasteboard(item.GetDataBase(), item.GetUID())
                          .TransformBounds(geometry->GetPathBoundingBox())
                    : PMRect();
}

// Applies only the item's own matrix, so for an item in a group the result is in the group's
// coordinates. It needs the transformation as well as the geometry, else the rectangle is empty.
PMRect GeometryUtilsImpl::GetParentBounds(const UIDRef& item) const {
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(item);
    InterfacePtr<ITransform> transform = Query<ITransform>(item);
    return geometry && transform ? transform->GetInnerToParentMatrix().TransformBounds(geometry->GetPathBoundingBox())
                                 : PMRect();
}

// Reads the item's own matrix only: an item scaled by 2 inside a group scaled by 0.5 reports 2.
// Either pointer may be null, and when the result is false neither value is written.
bool TransformFacadeImpl::GetItemScale(const UIDRef& item, PMReal* xScale, PMReal* yScale) const {
    InterfacePtr<ITransform> transform = Query<ITransform>(item);
    if (!transform)
        return false;
    const PMMatrix m = transform->GetInnerToParentMatrix();
    if (xScale)
        *xScale = m.GetXScale();
    if (yScale)
        *yScale = m.GetYScale();
    return true;
}

UID LayoutUtilsImpl::GetSpreadLayerUID(const UIDRef& item) const {
    return DocAccess::GetSpreadLayerOf(item.GetDataBase(), item.GetUID());
}

UID LayoutUtilsImpl::GetDocumentLayerUID(const UIDRef& item) const {
    return DocAccess::GetDocumentLayerOf(item.GetDataBase(), item.GetUID());
}

// One item on a hidden layer, or on no document layer, fails the whole list.
bool LayoutUtilsImpl::PassesLayoutTest(const UIDList& items) const {
    const Database* db = items.GetDataBase();
    for (UID item : items.GetUIDs()) {
        InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(db, DocAccess::GetDocumentLayerOf(db, item));
        if (!layer || !layer->IsVisible())
            return false;
    }
    // Reached with no item refused: an empty list passes if it has a database and fails if it has
    // none.
    return db != nullptr;
}

UID PageUtilsImpl::GetOwnerPageUID(const UIDRef& item) const {
    return SpreadLayout::GetOwnerPage(item.GetDataBase(), item.GetUID());
}

IPageUtils::PageSide PageUtilsImpl::GetPageSide(const UIDRef& page) const {
    return SpreadLayout::GetPageSide(page.GetDataBase(), page.GetUID());
}

// Starts from the page's size in its own inner coordinates and moves that to the pasteboard.
// Anything that is not a page gives an empty rectangle before its size is asked for.
PMRect PageUtilsImpl::GetPageBounds(const UIDRef& page) const {
    if (!DocAccess::IsPage(page.GetDataBase(), page.GetUID()))
        return PMRect();
    return SpreadLayout::GetInnerToPasteboard(page.GetDataBase(), page.GetUID())
        .TransformBounds(SpreadLayout::GetPageSize(page.GetDataBase(), page.GetUID()));
}

void ArrangeUtilsImpl::SortByStacking(UIDList* items) const {
    if (!items)
        return;
    const Database* db = items->GetDataBase();
    // The key is the parent, then the place among its children, then the item itself, which is
    // only carried along and not compared.
    std::vector<std::tuple<UID, int32_t, UID>> keyed;
    for (UID item : items->GetUIDs()) {
        const UID parent = DocAccess::GetParent(db, item);
        const std::vector<UID> children = DocAccess::GetChildren(db, parent);
        const auto found = std::find(children.begin(), children.end(), item);
        // For an item its parent does not list, `found` is the end, so it gets the number of
        // children as its place: with 4 children that is 4, after the last sibling at 3.
        keyed.emplace_back(parent, static_cast<int32_t>(found - children.begin()), item);
    }
    // Items are grouped by parent in the order of the parents' UIDs, which says nothing of how the
    // parents themselves are stacked; within a parent they run from back to front. The sort is
    // stable, so equal keys, such as an item listed twice, keep their order, and repeats stay in
    // the list.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return std::get<0>(a) != std::get<0>(b) ? std::get<0>(a) < std::get<0>(b) : std::get<1>(a) < std::get<1>(b);
    });
    UIDList sorted(items->GetDataBase());
    for (const auto& entry : keyed)
        sorted.Append(std::get<2>(entry));
    *items = sorted;
}

// The items of a parent are at the back when their sorted positions are exactly 0, 1, 2 and so on.
// Positions 0, 1 leave nothing to do; 0, 2 do, since the second should be 1. One parent with
// something to move is enough, and an empty list gives false.
bool ArrangeUtilsImpl::CanSendToBack(const UIDList& items) const {
    std::map<UID, int32_t> counts;
    for (const auto& [parent, indices] : IndicesByParent(items, &counts))
        for (size_t i = 0; i < indices.size(); ++i)
            if (indices[i] != static_cast<int32_t>(i))
                return true;
    return false;
}

bool ArrangeUtilsImpl::CanBringToFront(const UIDList& items) const {
    std::map<UID, int32_t> counts;
    for (const auto& [parent, indices] : IndicesByParent(items, &counts)) {
        // The position the lowest item has when all of them are in front: with 5 children and 2
        // items it is 3, so positions 3, 4 are done and 2, 4 are not. This relies on repeats
        // having been removed, as they would make the run too long.
        const int32_t first = counts[parent] - static_cast<int32_t>(indices.size());
        for (size_t i = 0; i < indices.size(); ++i)
            if (indices[i] != first + static_cast<int32_t>(i))
                return true;
    }
    return false;
}

// Runs the command without asking CanSendToBack; a caller that wants to know beforehand whether
// something would move asks that itself.
ErrorCode ArrangeUtilsImpl::SendToBack(const UIDList& items) const {
    return Process(kSendToBackCmdBoss, items, nullptr);
}

ErrorCode ArrangeUtilsImpl::BringToFront(const UIDList& items) const {
    return Process(kBringToFrontCmdBoss, items, nullptr);
}

ErrorCode AppearanceItemFacadeImpl::CreateAppearanceItem(ClassID cls, const UIDList& items, UIDList* created) const {
    // Only these two classes have a creating command here; any other fails before a command is
    // made.
    if (cls != kButtonClass && cls != kMultiStateObjectClass)
        return kFailure;
    UIDList made;
    const ErrorCode code =
        Process(cls == kButtonClass ? kCreateButtonCmdBoss : kCreateMultiStateCmdBoss, items, nullptr, &made);
    // The new objects are added behind what the caller's list already holds, and only when the
    // command succeeded.
    if (code == kSuccess && created)
        for (UID uid : made.GetUIDs())
            created->Append(UIDRef(made.GetDataBase(), uid));
    return code;
}

// The object that gains the state is the command's item; the items that make up the state travel
// in the data with its key and name.
ErrorCode AppearanceItemFacadeImpl::AddState(const UIDRef& object, int32_t key, const UIDList& items,
                                             const PMString& name) const {
    return Process(kAddStateCmdBoss, UIDList(object),
                   [&](ICommand* cmd) { Fill<IStateCmdData>(cmd, StateCmdData{key, items, name}); });
}

PMString AppearanceItemFacadeImpl::GetStateName(const UIDRef& object, int32_t key) const {
    InterfacePtr<IAppearanceList> states = Query<IAppearanceList>(object);
    return states ? states->GetStateName(key) : PMString();
}

// The swatch list belongs to the document's workspace, not to the document object. Without a list
// the result is the invalid UID.
UID SwatchUtilsImpl::FindSwatch(const Database* db, const PMString& name) const {
    InterfacePtr<ISwatchList> list = Query<ISwatchList>(DocAccess::GetDocWorkspace(db));
    return list ? list->FindSwatch(name) : kInvalidUID;
}

// Found by name like any other swatch, so the result depends on the document's list holding one
// called Black; the UID is not fixed and should not be carried over to another database.
UID SwatchUtilsImpl::GetDefaultSwatchUID(const Database* db) const {
    return FindSwatch(db, PMString("Black"));
}

UID SwatchUtilsImpl::GetNoneSwatchUID(const Database* db) const {
    return FindSwatch(db, PMString("None"));
}

std::vector<PMString> SwatchUtilsImpl::GetSwatchNames(const Database* db) const {
    std::vector<PMString> names;
    InterfacePtr<ISwatchList> list = Query<ISwatchList>(DocAccess::GetDocWorkspace(db));
    if (!list) return names;
    // Names come in the order of the list, and a swatch that cannot be queried adds an empty name,
    // so an index into the result is also an index into the list. The const_cast is there because
    // UIDRef takes a non-const database; it is only used to read the name.
    for (int32_t index = 0; index < list->GetSwatchCount(); ++index)
        names.push_back(GetSwatchName(UIDRef(const_cast<Database*>(db), list->GetNthSwatchUID(index))));
    return names;
}

PMString SwatchUtilsImpl::GetSwatchName(const UIDRef& swatch) const {
    InterfacePtr<ISwatch> s = Query<ISwatch>(swatch);
    return s ? s->GetName() : PMString();
}

// The document goes in the data because the item list starts empty and is used to bring the new
// swatch back.
ErrorCode SwatchUtilsImpl::CreateSwatch(const UIDRef& document, const PMString& name, const SwatchColor& color,
                                        UIDRef* swatch) const {
    UIDList made;
    const ErrorCode code = Process(
        kNewSwatchCmdBoss, UIDList(),
        [&](ICommand* cmd) { Fill<ISwatchCmdData>(cmd, SwatchCmdData{document, name, color}); }, &made);
    // `swatch` may be null, and it is written only when the command succeeded and left an object
    // in its list.
    if (code == kSuccess && swatch && !made.IsEmpty())
        *swatch = made.GetRef(0);
    return code;
}

// The bare UID is paired with the items' database, so the swatch must come from the same document
// as the items.
ErrorCode GraphicAttrUtilsImpl::ApplyFillSwatch(const UIDList& items, UID swatch) const {
    return Process(kSetFillSwatchCmdBoss, items,
                   [&](ICommand* cmd) { Fill<IUIDData>(cmd, UIDRef(items.GetDataBase(), swatch)); });
}

ErrorCode GraphicAttrUtilsImpl::ApplyFillTint(const UIDList& items, PMReal tint) const {
    return Process(kSetFillTintCmdBoss, items, [&](ICommand* cmd) { Fill<IRealNumberData>(cmd, tint); });
}

// Gives each name once, at the place of its first section, and skips sections without a name: A,
// unnamed, B, A gives A, B. The result may thus be shorter than the section list, and its indices
// are not section indices.
std::vector<PMString> SectionUtilsImpl::GetSectionNames(const UIDRef& document) const {
    std::vector<PMString> names;
    InterfacePtr<ISectionList> list = Query<ISectionList>(document);
    if (!list)
        return names;
    for (UID uid : list->GetSections()) {
        InterfacePtr<ISection> section = Query<ISection>(document.GetDataBase(), uid);
        if (!section || section->GetName().IsEmpty())
            continue;
        if (std::find(names.begin(), names.end(), section->GetName()) == names.end())
            names.push_back(section->GetName());
    }
    return names;
}

IDFile LinkUtilsImpl::GetLinkFile(const UIDRef& link) const {
    InterfacePtr<ILink> l = Query<ILink>(link);
    return l ? l->GetFile() : IDFile();
}

// False covers both a reference that is no link and a link whose file is not there; a caller that
// must tell them apart has to query the link itself.
bool LinkUtilsImpl::LinkFileExists(const UIDRef& link) const {
    InterfacePtr<ILink> l = Query<ILink>(link);
    return l && l->FileExists();
}

// The UID comes without its database: pair it with the item's to ask GetLinkFile or LinkFileExists
// about it. It is invalid for an item without link data.
UID LinkUtilsImpl::GetLinkOfItem(const UIDRef& item) const {
    InterfacePtr<IDataLink> data = Query<IDataLink>(item);
    return data ? data->GetLinkUID() : kInvalidUID;
}

// The link is the command's item, and of the file only its path is handed over, as a string.
ErrorCode RelinkUtilsImpl::RelinkLink(const UIDRef& link, const IDFile& file) const {
    return Process(kRelinkCmdBoss, UIDList(link), [&](ICommand* cmd) {
        if (InterfacePtr<IStringData> path = InterfacePtr<IStringData>(cmd, IID_ISTRINGDATA); path)
            path->Set(PMString(file.GetPath(), false));
    });
}

// The interfaces all go on kUtilsClass, where the text-wrap utilities are added too, so neither an
// interface nor an implementation ID may be repeated. The IDs here run without a gap from 0x1CF0
// to 0x1CFF; a further utility needs one outside that run.
void RegisterDocumentUtilities(ObjectModel& model) {
    model.AddImplementedInterfaces(kUtilsClass, {
        {IID_IPAGEITEMTYPEUTILS, ImplementationID(0x1CF0), "kPageItemTypeUtilsImpl",
         &MakeImplementation<PageItemTypeUtilsImpl>},
        {IID_IPATHUTILS, ImplementationID(0x1CF1), "kPathUtilsImpl", &MakeImplementation<PathUtilsImpl>},
        {IID_IGEOMETRYUTILS, ImplementationID(0x1CF2), "kGeometryUtilsImpl", &MakeImplementation<GeometryUtilsImpl>},
        {IID_ITRANSFORMFACADE, ImplementationID(0x1CF3), "kTransformFacadeImpl",
         &MakeImplementation<TransformFacadeImpl>},
        {IID_ILAYOUTUTILS, ImplementationID(0x1CF4), "kLayoutUtilsImpl", &MakeImplementation<LayoutUtilsImpl>},
        {IID_IPAGEUTILS, ImplementationID(0x1CF5), "kPageUtilsImpl", &MakeImplementation<PageUtilsImpl>},
        {IID_IARRANGEUTILS, ImplementationID(0x1CF6), "kArrangeUtilsImpl", &MakeImplementation<ArrangeUtilsImpl>},
        {IID_IAPPEARANCEITEMFACADE, ImplementationID(0x1CF7), "kAppearanceItemFacadeImpl",
         &MakeImplementation<AppearanceItemFacadeImpl>},
        {IID_ISWATCHUTILS, ImplementationID(0x1CF8), "kSwatchUtilsImpl", &MakeImplementation<SwatchUtilsImpl>},
        {IID_IGRAPHICATTRUTILS, ImplementationID(0x1CF9), "kGraphicAttrUtilsImpl",
         &MakeImplementation<GraphicAttrUtilsImpl>},
        {IID_ISECTIONUTILS, ImplementationID(0x1CFA), "kSectionUtilsImpl", &MakeImplementation<SectionUtilsImpl>},
        {IID_ILINKUTILS, ImplementationID(0x1CFB), "kLinkUtilsImpl", &MakeImplementation<LinkUtilsImpl>},
        {IID_IRELINKUTILS, ImplementationID(0x1CFC), "kRelinkUtilsImpl", &MakeImplementation<RelinkUtilsImpl>},
        {IID_IDOCUMENTUTILS, ImplementationID(0x1CFD), "kDocumentUtilsImpl", &MakeImplementation<DocumentUtilsImpl>},
        {IID_IDOCFILEHANDLER, ImplementationID(0x1CFE), "kDocFileHandlerImpl", &MakeImplementation<DocFileHandlerImpl>},
        {IID_IMASTERITEMUTILS, ImplementationID(0x1CFF), "kMasterItemUtilsImpl", &MakeImplementation<MasterItemUtilsImpl>},
    });
}
