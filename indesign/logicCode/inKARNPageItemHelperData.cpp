/*
 * Reads and writes the data attached to a page item, and copies, deletes and fills the item.
 * Changes to the item data, deletions and copies run as host commands through one shared routine.
 * The place record is instead kept as attributes of an XML element, sought from the item down
 * through its children and then up through the element's parents. Reads that fail end in a neutral
 * result: the empty holder, null or false.
 */
#include "indesign/logicCode/inKARNPageItemHelper.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpVersionedRef.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/ObjectModel.h"
#include "host/db/Database.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/IGraphicAttrUtils.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/ISwatchUtils.h"
#include "host/doc/ItemCmdData.h"
#include "host/doc/QueryUtils.h"
#include "host/session/Session.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/IXMLReferenceData.h"
#include "host/text/IXMLUtils.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNPageItemCompanion.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

#include <cmath>

DTP_LOG_AS_PART_OF("inKARNPageItemHelper.cpp");

namespace {

// Items that carry no data all answer with this one holder, made on first use and never
// changed.
const dtpKARNPageItemDataHolder& emptyPageItemData() {
    // Static because getKARNPageItemData hands out a reference, which must outlive the call.
    static const dtpKARNPageItemDataHolder empty;
    return empty;
}

// A companion that keeps data of its own about the item hears of the deletion first.
void noticeCompanionOfDestroy(const UIDRef& item) {
    InterfacePtr<IinKARNPageItemCompanion> companion(item, IID_IINKARNPAGEITEMCOMPANION);
    if (companion) companion->destroying();
}

// A copy lands where the host puts it; closer than this to its source counts as in place.
constexpr double kSamePositionTolerance = 1e-4;

// The object the host's copy command is made with.
InterfacePtr<IPMUnknown> makeDataExchangeHandler() {
    // Without a current session there is no object model to create from; the null result makes
    // duplicate give up before it creates a command.
    Session* session = Session::Current();
    if (session == nullptr) return InterfacePtr<IPMUnknown>();
    return InterfacePtr<IPMUnknown>(
        session->GetObjectModel().CreateObject(kDataExchangeHandlerClass, IID_IDATAEXCHANGEHANDLER));
}

// The tag name alone decides; the attributes are not looked at.
bool isPlaceElement(const IIDXMLElement* element) {
    return inKARNStringUtils::toStdWstring(element->GetTagString()) == dtpKARNPlaceDataHolder::getTagName();
}

}  // namespace

const dtpKARNPageItemDataHolder& inKARNPageItemHelper::getKARNPageItemData() const {
    InterfacePtr<IinKARNPageItemData> data(fReference, IID_IINKARNPAGEITEMDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "itemData");
        return emptyPageItemData();
    }
    // The holder lives with the item in its database, not with the interface pointer.
    return data->getData();
}

void inKARNPageItemHelper::setKARNPageItemData(const dtpKARNPageItemDataHolder& holder) {
    // An equal holder runs no command, so it leaves no undo step behind.
    if (getKARNPageItemData() == holder) return;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNSetPageItemDataCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setDataCmd");
        return;
    }
    // The new value travels on the command's own data interface and the item in its item list.
    // Both must be set before the command is processed.
    InterfacePtr<IinKARNPageItemData> data(command, IID_IINKARNPAGEITEMDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setData");
        return;
    }
    data->setData(holder);
    command->SetItemList(UIDList(fReference));
    inKARNLogicUtils::processCommand(command);
}

// After a successful deletion the adapter holds a default reference, and getFrameUIDRef hands that
// out instead of the deleted item.
void inKARNPageItemHelper::destroy() {
    noticeCompanionOfDestroy(fReference);
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "deleteCmd");
        return;
    }
    command->SetItemList(UIDList(fReference));
    // A refused deletion leaves the item in its document, and the adapter still names it.
    if (inKARNLogicUtils::processCommand(command)) fReference = UIDRef();
}

dtpKARNPlaceDataHolder inKARNPageItemHelper::getPlaceDataHolder() const { return getPlaceDataHolder(fReference); }

dtpKARNPlaceDataHolder inKARNPageItemHelper::getPlaceDataHolder(const UIDRef& item) {
    // The smart pointer takes over the reference that findXMLElement returns and releases it on
    // leaving. Without an element the caller gets a default record.
    InterfacePtr<IIDXMLElement> element(findXMLElement(item));
    if (!element) return {};
    return dtpKARNPlaceDataHolder(inKARNLogicUtils::makeElement(element));
}

// Works in two phases: it finds an element tied to the item or to something inside it, then climbs
// from there to the root. Null means that there was no valid reference or no place element on the
// way up.
IIDXMLElement* inKARNPageItemHelper::findXMLElement(const UIDRef& item) {
    std::set<UID> visited;
    InterfacePtr<IXMLReferenceData> data(queryXMLReferenceData(item, visited));
    if (!data || !data->GetReference().IsValid()) {
        DTP_LOG_DEBUG("Can't find valid XML Reference on frame");
        return nullptr;
    }
    InterfacePtr<IIDXMLElement> element(data->GetReference(), IID_IIDXMLELEMENT);
    if (!element) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "elem");
        return nullptr;
    }
    // A placement may be recorded inside another one; the outermost place element is the
    // item's.
    InterfacePtr<IIDXMLElement> outermost;
    while (element) {
        // Each match replaces the one before, so the last one met, nearest the root, wins:
        // starting in place element B, which lies inside place element A, the climb ends with A.
        if (isPlaceElement(element)) outermost = element;
        const XMLReference parent = element->GetParent();
        if (!parent.IsValid()) break;
        element = InterfacePtr<IIDXMLElement>(parent, IID_IIDXMLELEMENT);
    }
    // Gives up the pointer's hold without releasing it, so the reference passes to the caller.
    return outermost.forget();
}

// The item's own valid reference wins; otherwise the children are searched in order and the first
// valid one ends the search. If none is valid, the item's own data is returned, which may be null
// or carry an invalid reference, so callers must check for both.
IXMLReferenceData* inKARNPageItemHelper::queryXMLReferenceData(const UIDRef& item, std::set<UID>& visited) {
    // Marks the item before its children are searched, so no item is searched twice and the
    // recursion ends. The set is keyed by UID alone and thus serves one database.
    if (item.IsNull() || !visited.insert(item.GetUID()).second) return nullptr;
    InterfacePtr<IXMLUtils> utils = QueryUtils<IXMLUtils>();
    if (!utils) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "xmlUtils");
        return nullptr;
    }
    InterfacePtr<IXMLReferenceData> own(utils->QueryXMLReferenceData(item));
    if (own && own->GetReference().IsValid()) return own.forget();
    if (InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(item); hierarchy) {
        for (int32_t index = 0; index < hierarchy->GetChildCount(); ++index) {
            InterfacePtr<IXMLReferenceData> child(
                queryXMLReferenceData(UIDRef(item.GetDataBase(), hierarchy->GetChildUID(index)), visited));
            if (child && child->GetReference().IsValid()) return child.forget();
        }
    }
    return own.forget();
}

dtpVersionedRef inKARNPageItemHelper::getVersionedRef() const {
    return dtpVersionedRef(getKARNPageItemData());
}

// Database and UID are checked first because the class lookup goes through the database pointer. A
// UID that looks valid but no longer has an object is recognised by its invalid class.
bool inKARNPageItemHelper::existsInDatabase() {
    Database* database = fReference.GetDataBase();
    if (database == nullptr || !fReference.GetUID().IsValid()) return false;
    return database->GetClass(fReference.GetUID()) != kInvalidClass;
}

void inKARNPageItemHelper::adjust() {
    InterfacePtr<IinKARNPageItemCompanion> companion(fReference, IID_IINKARNPAGEITEMCOMPANION);
    // Only an item that has a companion and can be moved is adjusted; for others the call does
    // nothing.
    if (!companion || !canMove()) return;
    const dtpKARNPageItemDataHolder& data = getKARNPageItemData();
    // The split setting is not a plain flag, so any value other than 0 is passed on as true.
    companion->adjusting(data.getCanSplit() != 0, data.fitHeightToContent);
}

// Runs the host's copy command and wraps the item it made. A failure up to that point gives null,
// whereas a position that cannot be read still returns the copy, left where it landed.
std::unique_ptr<dtpPageItem> inKARNPageItemHelper::duplicate() const {
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(fReference);
    if (!hierarchy) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "itemHier");
        return nullptr;
    }
    InterfacePtr<IPMUnknown> handler = makeDataExchangeHandler();
    if (!handler) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "dataExchangeHandler");
        return nullptr;
    }
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kCopyCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "copyCmd");
        return nullptr;
    }
    InterfacePtr<ICopyCmdData> data = QueryOn<ICopyCmdData>(command.get());
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "copyCmdData");
        return nullptr;
    }
    CopyCmdData copy;
    copy.items = UIDList(fReference);
    // The target is the source's own parent, which makes the copy a sibling of the source.
    copy.target = UIDRef(fReference.GetDataBase(), hierarchy->GetParentUID());
    copy.handler = handler;
    data->Set(copy);
    // A failed copy is reported where it is processed.
    if (!inKARNLogicUtils::processCommand(command)) return nullptr;

    // Once processed, the command's item list names what was made. One item went in, so exactly
    // one must come out.
    const UIDList& made = command->GetItemList();
    if (made.Length() != 1) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Wrong number of items created for a duplicate %d",
                             static_cast<int>(made.Length()));
        return nullptr;
    }
    std::unique_ptr<dtpPageItem> duplicate = inKARNLogicUtils::createPageItem(made.GetRef(0));
    if (!duplicate) return nullptr;
    // The copy should lie exactly over its source; the host may have placed it elsewhere.
    double left = 0, top = 0, right = 0, bottom = 0;
    double copyLeft = 0, copyTop = 0, copyRight = 0, copyBottom = 0;
    const dtpPageItemHelper* copied = duplicate->getPageItemHelper();
    if (copied != nullptr && getLocation(left, top, right, bottom) &&
        copied->getLocation(copyLeft, copyTop, copyRight, copyBottom)) {
        // The offset leads from the copy back to the source: with the source at left 100, top 50
        // and the copy at 112, 62, the copy moves by -12, -12. Only left and top count, and an
        // offset of 0.00005 on both axes is left alone.
        const double dx = left - copyLeft;
        const double dy = top - copyTop;
        if (std::fabs(dx) > kSamePositionTolerance || std::fabs(dy) > kSamePositionTolerance)
            duplicate->move(dx, dy);
    }
    return duplicate;
}

// Writes to an element that is already there and creates none; false means that the item has no
// place element.
bool inKARNPageItemHelper::setPlaceDataHolder(const dtpKARNPlaceDataHolder& holder) {
    InterfacePtr<IIDXMLElement> element(findXMLElement(fReference));
    if (!element) return false;
    inKARNLogicUtils::setElementAttributes(element, holder.toXMLElement());
    return true;
}

// Applies the swatch first and the tint second, as separate steps. A known swatch with tint 100
// sets the swatch only; an unknown name with tint 50 sets the tint only; an unknown name with tint
// 100 changes nothing.
void inKARNPageItemHelper::setFillColour(const std::wstring& swatch, double tint) {
    if (fReference.IsNull()) return;
    InterfacePtr<ISwatchUtils> swatches = QueryUtils<ISwatchUtils>();
    if (!swatches) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "swatchUtils");
        return;
    }
    InterfacePtr<IGraphicAttrUtils> fill = QueryUtils<IGraphicAttrUtils>();
    if (!fill) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "graphicAttrUtils");
        return;
    }
    const UIDList items(fReference);
    const UID found = swatches->FindSwatch(fReference.GetDataBase(), inKARNStringUtils::toPMString(swatch));
    if (found.IsValid()) inKARNLogicUtils::chkSuccess(fill->ApplyFillSwatch(items, found), "ApplyFillSwatch %d\n");
    // The tint goes on even without the swatch: it then tints the fill the item has.
    if (tint != 100) inKARNLogicUtils::chkSuccess(fill->ApplyFillTint(items, tint), "ApplyFillTint %d\n");
}
