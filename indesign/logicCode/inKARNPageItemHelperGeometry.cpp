/*
 * Answers where a page item lies (pasteboard bounds, layer, page index, spread number) and whether
 * it may be changed or moved, and moves or resizes it. Changes are set up as host commands and run
 * through inKARNLogicUtils::processCommand. The methods without an item argument work on
 * fReference and hand over to a static overload where there is one. A required host interface that
 * cannot be had is reported through dtpAssert and answered with an empty, false, zero or -1
 * result.
 */
#include "indesign/logicCode/inKARNPageItemHelper.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "host/cmd/CmdUtils.h"
#include "host/doc/CoordinateSpace.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentLayer.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IGeometryUtils.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ILayoutUtils.h"
#include "host/doc/ILockPosition.h"
#include "host/doc/IOwnedItem.h"
#include "host/doc/IPageList.h"
#include "host/doc/IPageUtils.h"
#include "host/doc/ISpreadLayer.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/QueryUtils.h"
#include "host/text/IFrameList.h"
#include "host/text/ITextModel.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemTableIterator.h"

#include <cmath>

DTP_LOG_AS_PART_OF("inKARNPageItemHelper.cpp");

namespace {

// The spread layer of the last frame of the story an owned (anchored) item sits in; null
// when the story shows in no frame.
ISpreadLayer* querySpreadLayerOfOwned(const UIDRef& owned) {
    // The item leads to its anchor story, the story to its frames, and the chosen frame back into
    // querySpreadLayer. If that frame is itself anchored in another story, the two functions call
    // each other again, one story further out each time, until a frame has a spread layer of its
    // own.
    InterfacePtr<IOwnedItem> ownedItem = Query<IOwnedItem>(owned);
    if (!ownedItem) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "ownedItem");
        return nullptr;
    }
    Database* database = owned.GetDataBase();
    InterfacePtr<ITextModel> textModel = Query<ITextModel>(database, ownedItem->GetAnchorStoryUID());
    if (!textModel) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textModel");
        return nullptr;
    }
    InterfacePtr<IFrameList> frames(textModel->QueryFrameList());
    if (!frames) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "frameList");
        return nullptr;
    }
    const int32_t count = frames->GetFrameCount();
    // A story without frames is answered with null but not reported as an error. The test also
    // keeps the index count - 1 below from becoming -1.
    if (count == 0) return nullptr;
    return inKARNPageItemHelper::querySpreadLayer(UIDRef(database, frames->GetNthFrameUID(count - 1)), false);
}

// Positions closer than this are the same position.
constexpr double kPositionTolerance = 1e-8;

// The difference is absolute and the limit itself still counts as equal: 100 and 100.000000005 are
// the same position, 100 and 100.0000001 are not.
bool samePosition(double a, double b) { return std::abs(a - b) <= kPositionTolerance; }

// notMade means that the command or its bounds data could not be had, so nothing ran; failed means
// that the command ran without success. setBottom tells the first from the rest, while setLocation
// accepts only done.
enum class Resize { notMade, failed, done };

// Gives the one item new bounds in the space through the set-bounding-box command.
Resize setBoundingBox(const UIDRef& item, const PMRect& bounds, CoordinateSpace space, const char* caller) {
    // The caller's name is handed in so that a report names the setter that was called and not
    // this helper.
    InterfacePtr<ICommand> setBBCmd(CmdUtils::CreateCommand(kSetBoundingBoxCmdBoss));
    if (!setBBCmd) {
        dtpAssert::method(__FILE__, __LINE__, caller, "setBBCmd");
        return Resize::notMade;
    }
    InterfacePtr<IBoundsData> setBBCmdData = QueryOn<IBoundsData>(setBBCmd.get());
    if (!setBBCmdData) {
        dtpAssert::method(__FILE__, __LINE__, caller, "setBBCmdData");
        return Resize::notMade;
    }
    // The rectangle must be expressed in the space named beside it: setBottom passes inner
    // coordinates, setTop and setLocation pasteboard ones. Mixing them would give the item wrong
    // bounds.
    setBBCmdData->Set(BoundsData{space, {bounds}});
    setBBCmd->SetItemList(UIDList(item));
    return inKARNLogicUtils::processCommand(setBBCmd) ? Resize::done : Resize::failed;
}

// The document of the item's database, or null (reported) when there is none.
InterfacePtr<IDocument> queryDocument(const UIDRef& item, const char* caller) {
    // The document is the root object of the database, so the database has to be tested for null
    // before its root is asked for.
    Database* database = item.GetDataBase();
    InterfacePtr<IDocument> document =
        database != nullptr ? Query<IDocument>(database, database->GetRootUID()) : InterfacePtr<IDocument>();
    if (!document) dtpAssert::method(__FILE__, __LINE__, caller, "doc");
    return document;
}

}  // namespace

std::wstring inKARNPageItemHelper::getLayerName() const { return getLayerName(fReference); }

bool inKARNPageItemHelper::getLocation(double& left, double& top, double& right, double& bottom) const {
    // A null reference is not singled out here: the edges are then those of a default PMRect.
    const PMRect bounds = getLocation(fReference);
    left = bounds.Left();
    top = bounds.Top();
    right = bounds.Right();
    bottom = bounds.Bottom();
    return true;
}

PMRect inKARNPageItemHelper::getLocation(const UIDRef& item) {
    if (item.IsNull()) return PMRect();
    InterfacePtr<IGeometryUtils> utils = QueryUtils<IGeometryUtils>();
    if (!utils) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "geometryUtils");
        return PMRect();
    }
    return utils->GetPasteboardBounds(item);
}

// Goes from the item to its spread layer and from there to the document layer, which holds the
// name. For an item inside text this is the layer of the text. The name is empty when either layer
// cannot be found.
std::wstring inKARNPageItemHelper::getLayerName(const UIDRef& item) {
    InterfacePtr<ISpreadLayer> spreadLayer(querySpreadLayer(item, false));
    if (!spreadLayer) return {};
    InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(item.GetDataBase(), spreadLayer->GetDocLayerUID());
    if (!layer) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "docLayer");
        return {};
    }
    return inKARNStringUtils::toStdWstring(layer->GetName(), false);
}

// Tries the item's own spread layer first and then falls back on the text that holds it. The
// result is a raw pointer that carries a reference, so the receiver has to release it;
// getLayerName and canModify do so by taking it straight into an InterfacePtr.
ISpreadLayer* inKARNPageItemHelper::querySpreadLayer(const UIDRef& item, bool) {
    if (item.IsNull()) return nullptr;
    InterfacePtr<ILayoutUtils> layout = QueryUtils<ILayoutUtils>();
    if (!layout) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "layoutUtils");
        return nullptr;
    }
    Database* database = item.GetDataBase();
    const UID spreadLayerUID = layout->GetSpreadLayerUID(item);
    if (spreadLayerUID.IsValid()) {
        InterfacePtr<ISpreadLayer> spreadLayer = Query<ISpreadLayer>(database, spreadLayerUID);
        if (!spreadLayer) dtpAssert::method(__FILE__, __LINE__, __func__, "spreadLayer");
        // forget() gives up the smart pointer's hold without releasing it, which passes the
        // reference to the caller. Returning the bare pointer instead would let the destructor
        // release it first.
        return spreadLayer.forget();
    }
    // An item inside text lies on no spread layer of its own: the layer is that of the
    // text that holds it. The item that the text anchors is the item itself (a table's
    // frame) or else its outermost ancestor.
    if (InterfacePtr<IOwnedItem> anchored = Query<IOwnedItem>(item); anchored) return querySpreadLayerOfOwned(item);
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(item);
    if (!hierarchy) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "itemHier");
        return nullptr;
    }
    // If the outermost ancestor is not anchored in text either, the helper reports that and
    // returns null.
    return querySpreadLayerOfOwned(UIDRef(database, hierarchy->GetRootUID()));
}

// Tests the point against the pasteboard bounding box, so x and y must be pasteboard coordinates.
// The edges belong to the box and are widened by the tolerance: with a right edge at 200, an x of
// 200.000000005 is still inside.
bool inKARNPageItemHelper::isInItemBox(double x, double y) const {
    if (fReference.IsNull()) return false;
    const PMRect bounds = getLocation(fReference);
    if (x < bounds.Left() - kPositionTolerance || x > bounds.Right() + kPositionTolerance ||
        y < bounds.Top() - kPositionTolerance || y > bounds.Bottom() + kPositionTolerance)
        return false;
    if (!isTextItem()) return true;
    // A point on a table or an inline item of the text belongs to that item, not to the text.
    const dtpPageItemFilter filter;
    inKARNPageItemTableIterator anchored(filter);
    anchored.setParentTextItem(fReference);
    while (anchored.hasNext()) {
        const std::unique_ptr<dtpPageItem> item = anchored.get();
        // Each inline item decides through its own isInItemBox, and the first one that claims the
        // point settles the answer. An entry for which no page item could be made is passed over.
        if (item && item->isInItemBox(x, y)) return false;
    }
    return true;
}

PMRect inKARNPageItemHelper::getLocation() const {
    return getLocation(fReference);
}

bool inKARNPageItemHelper::move(double dx, double dy) {
    return move(fReference, dx, dy, false);
}

bool inKARNPageItemHelper::move(const UIDRef& item, double dx, double dy, bool inParent) {
    if (item.IsNull()) return false;
    return moveItems(UIDList(item), dx, dy, inParent);
}

// Moves all the items with a single transform command, so there is one result for the whole list
// and not one for each item.
bool inKARNPageItemHelper::moveItems(const UIDList& items, double dx, double dy, bool inParent) {
    InterfacePtr<ICommand> moveRelCmd(CmdUtils::CreateCommand(kTransformCmdBoss));
    if (!moveRelCmd) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "moveRelCmd");
        return false;
    }
    InterfacePtr<ITransformCmdData> moveRelCmdData = QueryOn<ITransformCmdData>(moveRelCmd.get());
    if (!moveRelCmdData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "moveRelCmdData");
        return false;
    }
    TransformCmdData translation;
    // The first four values are the identity, so size and rotation stay as they are and only the
    // offset acts: dx 10 and dy -5 take the point (100, 200) to (110, 195).
    translation.matrix = PMMatrix(1, 0, 0, 1, dx, dy);
    // The space decides how the offset is measured. In parent space a parent scaled to 200% turns
    // a dx of 10 into 20 on the pasteboard; in pasteboard space it stays 10.
    translation.space = inParent ? kParentSpace : kPasteboardSpace;
    moveRelCmdData->Set(translation);
    moveRelCmd->SetItemList(items);
    return inKARNLogicUtils::processCommand(moveRelCmd);
}

// Moves only the bottom edge, given in pasteboard coordinates, and returns the bottom from before.
// The result is 0 for a null reference, for missing geometry or when the command could not be
// made; a command that ran but failed still gives the previous bottom.
double inKARNPageItemHelper::setBottom(double bottom) {
    if (fReference.IsNull()) return 0;
    InterfacePtr<IGeometry> itemGeom = Query<IGeometry>(fReference);
    if (!itemGeom) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "itemGeom");
        return 0;
    }
    PMRect inner = itemGeom->GetPathBoundingBox();
    // Two copies are kept: inner is changed and written back, pasteboard serves only to compare
    // with the wanted bottom and to return the old one.
    PMRect pasteboard = inner;
    inKARNCompatUtils::InnerToPasteboard(itemGeom.get(), &pasteboard);
    const double previous = pasteboard.Bottom();
    // No command is made when the edge is already in place, so the document is left untouched.
    if (samePosition(previous, bottom)) return previous;
    // The wanted bottom taken back into the item's own space, through its whole matrix: an
    // offset alone from the top would miss any scale that the item or its ancestors carry.
    PMPoint wanted(inner.Left(), bottom);
    inKARNCompatUtils::PasteboardToInner(itemGeom.get(), &wanted);
    // With a vertical scale of 2, an inner box from 0 to 50 and its top at 100 on the pasteboard,
    // the bottom lies at 200. A wanted bottom of 240 becomes an inner y of (240 - 100) / 2 = 70.
    // Adding the difference of 40 to 50 would give 90 and put the edge at 280.
    inner.Bottom(wanted.y);
    return setBoundingBox(fReference, inner, kInnerSpace, __func__) == Resize::notMade ? 0 : previous;
}

// Works in pasteboard space throughout. Only the top edge changes, so the height changes with it:
// bounds from 100 to 200 with a new top of 80 become 120 high. The result is the top from before,
// or 0 for a null reference.
double inKARNPageItemHelper::setTop(double top) {
    if (fReference.IsNull()) return 0;
    PMRect bounds = getLocation(fReference);
    const double previous = bounds.Top();
    if (samePosition(previous, top)) return previous;
    bounds.Top(top);
    setBoundingBox(fReference, bounds, kPasteboardSpace, __func__);
    return previous;
}

// The host keeps a frame's width where it is.
void inKARNPageItemHelper::setWidth(double) {}

bool inKARNPageItemHelper::setLocation(const PMRect& bounds) {
    if (fReference.IsNull()) return false;
    return setBoundingBox(fReference, bounds, kPasteboardSpace, __func__) == Resize::done;
}

// Asks only whether the document layer is locked; locks on the item or its ancestors are the
// business of canMove. An item whose layer cannot be found, a null reference included, counts as
// not modifiable.
bool inKARNPageItemHelper::canModify() const {
    InterfacePtr<ISpreadLayer> spreadLayer(querySpreadLayer(fReference, false));
    if (!spreadLayer) return false;
    InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(fReference.GetDataBase(), spreadLayer->GetDocLayerUID());
    if (!layer) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "docLayer");
        return false;
    }
    return !layer->IsLocked();
}

// The item can move only if neither it nor any ancestor is locked, so an unlocked frame inside a
// locked group gives false. Unlike its ancestors, the item itself must have a lock interface.
bool inKARNPageItemHelper::canMove() const {
    if (fReference.IsNull()) return false;
    InterfacePtr<ILockPosition> lockPosition = Query<ILockPosition>(fReference);
    if (!lockPosition) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "lockPosition");
        return false;
    }
    if (lockPosition->IsLocked()) return false;
    Database* database = fReference.GetDataBase();
    InterfacePtr<IHierarchy> itemHier = Query<IHierarchy>(fReference);
    while (itemHier) {
        const UID parent = itemHier->GetParentUID();
        // Having no parent means the top was reached without meeting a lock, which is the only way
        // to a true result. If the item or an ancestor has no hierarchy, the loop ends instead and
        // the answer is false.
        if (!parent.IsValid()) return true;
        // Spreads and their layers carry no lock of their own.
        InterfacePtr<ILockPosition> parentLock = Query<ILockPosition>(database, parent);
        if (parentLock && parentLock->IsLocked()) return false;
        itemHier = Query<IHierarchy>(database, parent);
    }
    dtpAssert::method(__FILE__, __LINE__, __func__, "itemHier");
    return false;
}

int inKARNPageItemHelper::getPageIndex() const {
    if (fReference.IsNull()) return -1;
    InterfacePtr<IPageUtils> pageUtils = QueryUtils<IPageUtils>();
    if (!pageUtils) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageUtils");
        return -1;
    }
    const UID page = pageUtils->GetOwnerPageUID(fReference);
    // An item that no page owns gets -1 without a report, as this is not treated as an error.
    if (!page.IsValid()) return -1;
    InterfacePtr<IDocument> document = queryDocument(fReference, __func__);
    if (!document) return -1;
    InterfacePtr<IPageList> pageList = QueryOn<IPageList>(document.get());
    if (!pageList) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return -1;
    }
    return pageList->GetPageIndex(page);
}

// Takes the spread from the hierarchy and not from the owner page, so an item that belongs to no
// page can still have a spread number. The result is the index in the document's spread list, or
// -1 when a step on the way fails.
int inKARNPageItemHelper::getSpreadNumber() const {
    if (fReference.IsNull()) return -1;
    InterfacePtr<IHierarchy> itemHier = Query<IHierarchy>(fReference);
    if (!itemHier) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "itemHier");
        return -1;
    }
    const UID spread = itemHier->GetSpreadUID();
    if (!spread.IsValid()) return -1;
    InterfacePtr<IDocument> document = queryDocument(fReference, __func__);
    if (!document) return -1;
    InterfacePtr<ISpreadList> spreadList = QueryOn<ISpreadList>(document.get());
    if (!spreadList) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "spreadList");
        return -1;
    }
    return spreadList->GetSpreadIndex(spread);
}
