/*
 * Walks the place elements under the structure's root, hands the items they tag to a visitor, and
 * builds from them the map of plan cells to mounted page items. In visitItems, processPlaceTag
 * chooses an element and processContent then takes its items one by one. MountedItemsBuilder
 * gathers their outermost frames in fItems, which getMountedCells afterwards groups by cell.
 * MountedItemsBuilderPlaceData also reads fItems while choosing, to settle on one section, so
 * there the order of the elements affects the result.
 */
#include "indesign/logicCode/inKARNPlaceTagVisitors.h"

#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpPlanMountRef.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/QueryUtils.h"
#include "host/text/IFrameList.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/ITextModel.h"
#include "host/text/IXMLTagList.h"
#include "host/text/IXMLUtils.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

// Returns the tag of that name and creates it when the document has none, so a call can change the
// document. An invalid UID reports failure.
UID acquireTag(Database* database, const std::wstring& name) {
    InterfacePtr<IXMLUtils> utils = QueryUtils<IXMLUtils>();
    InterfacePtr<IXMLTagList> tags(utils && database ? utils->QueryXMLTagList(database) : nullptr);
    if (!tags) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tagList");
        return kInvalidUID;
    }
    // The converted name serves both the search and the creation, so a tag made here is found by
    // the next call.
    const WideString tagName = inKARNCompatUtils::getXMLNameString(name);
    const UID found = tags->FindTag(tagName);
    if (found.IsValid()) return found;
    InterfacePtr<IXMLTagCommands> commands = QueryUtils<IXMLTagCommands>();
    if (!commands) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "tagCommands");
        return kInvalidUID;
    }
    UID made;
    if (!inKARNLogicUtils::chkSuccess(
            commands->CreateTag(UIDRef(database, database->GetRootUID()), tagName, -1, &made), "Error creating tag %d\n"))
        return kInvalidUID;
    return made;
}

InterfacePtr<IIDXMLElement> queryRootXMLElement(Database* database) {
    InterfacePtr<IXMLUtils> utils = QueryUtils<IXMLUtils>();
    InterfacePtr<IIDXMLElement> root(utils && database ? utils->QueryRootElement(database) : nullptr);
    if (!root) dtpAssert::method(__FILE__, __LINE__, __func__, "rootXMLElement");
    return root;
}

// Appends to frames in the order of the frame list and keeps what the vector already holds. On
// false nothing has been added.
bool getStoryFrames(const IPMUnknown* story, std::vector<UID>& frames) {
    InterfacePtr<ITextModel> model(story, IID_ITEXTMODEL);
    if (!model) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "textModel");
        return false;
    }
    InterfacePtr<IFrameList> frameList(model->QueryFrameList());
    if (!frameList) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "frameList");
        return false;
    }
    for (int32_t index = 0; index < frameList->GetFrameCount(); ++index) frames.push_back(frameList->GetNthFrameUID(index));
    return true;
}

// Looks up the place tag once for all walks of this visitor. Constructing a visitor may therefore
// add the tag to a document that lacks it.
AbstractPlaceTagVisitor::AbstractPlaceTagVisitor(const UIDRef& document)
    : fDatabase(document.GetDataBase()), fRoot(document.GetUID()),
      fPlaceTag(acquireTag(document.GetDataBase(), dtpKARNPlaceDataHolder::getTagName())) {}

// Ends with false at the first element, child or item that cannot be obtained. What processContent
// did before that point is not undone.
bool AbstractPlaceTagVisitor::visitItems() {
    InterfacePtr<IIDXMLElement> root = queryRootXMLElement(fDatabase);
    if (!root) return false;
    for (int32_t index = 0; index < root->GetChildCount(); ++index) {
        InterfacePtr<IIDXMLElement> element(root->GetNthChild(index), IID_IIDXMLELEMENT);
        if (!element) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "element");
            return false;
        }
        // The tag is compared first, so processPlaceTag, which may have to read the whole record,
        // is not called for other elements.
        if (element->GetTagUID() != fPlaceTag || !processPlaceTag(element)) continue;
        // Runs from the last child to the first, for three children 2, 1, 0. Should processContent
        // delete an item and its child element go with it, the indices still to come keep their
        // meaning.
        for (int32_t child = element->GetChildCount() - 1; child >= 0; --child) {
            InterfacePtr<IIDXMLElement> childElement(element->GetNthChild(child), IID_IIDXMLELEMENT);
            if (!childElement) {
                dtpAssert::method(__FILE__, __LINE__, __func__, "childElem");
                return false;
            }
            // A child that stands for something other than an item is passed over and is no
            // failure, unlike an item that cannot be queried below.
            if (childElement->GetContent().kind != XMLContent::kItem) continue;
            InterfacePtr<IPMUnknown> item;
            if (fDatabase != nullptr)
                item = InterfacePtr<IPMUnknown>(UIDRef(fDatabase, childElement->GetContentItem()), IID_IUNKNOWN);
            if (!item) {
                dtpAssert::method(__FILE__, __LINE__, __func__, "unknown");
                return false;
            }
            processContent(item, element);
        }
    }
    return true;
}

MountedItemsBuilder::MountedItemsBuilder(const UIDRef& document, const dtpKARNObjectRef& object)
    : AbstractPlaceTagVisitor(document), fObject(object) {}

bool MountedItemsBuilder::processPlaceTag(InterfacePtr<IIDXMLElement>& placeElement) const {
    // An empty object places no restriction, so each place element is accepted without reading its
    // record.
    if (fObject.empty()) return true;
    return dtpKARNPlaceDataHolder(inKARNLogicUtils::makeElement(placeElement)).objectMatch(fObject);
}

namespace {

// The frame the user sees for a placed item: its spline item, or the outermost group that
// holds it.
UID outermostFrame(const UIDRef& item) {
    const UIDRef spline = inKARNLogicUtils::getSplineItem(item);
    if (spline.IsNull()) return kInvalidUID;
    Database* database = spline.GetDataBase();
    UID frame = spline.GetUID();
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(spline);
    // Climbs to the top of the hierarchy and remembers the last group met. For a spline in group A
    // inside group B the frame becomes A, then B. A parent of another class leaves it as it is but
    // does not end the climb, so a group farther out still counts.
    while (hierarchy) {
        const UID parent = hierarchy->GetParentUID();
        if (!parent.IsValid()) break;
        if (database->GetClass(parent) == kGroupItemClass) frame = parent;
        hierarchy = Query<IHierarchy>(database, parent);
    }
    return frame;
}

}  // namespace

void MountedItemsBuilder::processContent(InterfacePtr<IPMUnknown>& item, InterfacePtr<IIDXMLElement>&) {
    const UIDRef reference(GetDataBase(item), GetUID(item));
    if (reference.GetDataBase()->GetClass(reference.GetUID()) != kStoryClass) {
        if (const UID frame = outermostFrame(reference); frame.IsValid()) fItems.insert(frame);
        return;
    }
    std::vector<UID> frames;
    if (!getStoryFrames(item, frames)) return;
    // Frames of one story that sit in the same group all lead to that group's UID, which fItems
    // holds once.
    for (const UID uid : frames) {
        const UID frame = outermostFrame(UIDRef(reference.GetDataBase(), uid));
        if (frame.IsValid()) fItems.insert(frame);
    }
}

std::map<dtpCell, dtpMountedItemsModel::MountedItems> MountedItemsBuilder::getMountedCells() {
    std::map<dtpCell, dtpMountedItemsModel::MountedItems> cells;
    // Starts from an empty set, so a repeated call does not carry over frames that have since
    // gone. The derived processPlaceTag relies on this too: an empty fItems lets it choose a
    // section afresh.
    fItems.clear();
    visitItems();
    const std::wstring& furniture = dtpKARNObjectRef::Factory::createFurnitureObjectRef().objectTypeID;
    for (const UID uid : fItems) {
        const UIDRef reference(fDatabase, uid);
        const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(reference);
        if (!item) continue;
        const dtpKARNPlaceDataHolder record = item->getPlaceDataHolder();
        const dtpPlanMountRef mount = record.toPlanMountRef();
        // An item takes part when its record names a plan and at least one object, and the first
        // object is not furniture.
        if (mount.planID.empty() || mount.objects.empty() || mount.objects.front().objectTypeID == furniture)
            continue;
        // The first item of a cell sets its name, mount source and lock state; later ones add just
        // their ID. If a locked item comes first and an unlocked one follows, the cell is reported
        // as locked.
        auto entry = cells.find(mount.cell);
        if (entry == cells.end()) {
            dtpMountedItemsModel::MountedItems mounted;
            mounted.name = record.object.objectID;
            mounted.mountSource = dtpKARNStringSupport::getLocalisedString(
                mount.mountType == dtpPlaceData::SERVER_LAYOUT ? "0xa7b00kKARNMountSourcePickup"
                                                               : "0xa7b00kKARNMountSourceTemplate");
            mounted.locked = item->isLocked();
            mounted.selected = false;
            mounted.items.insert(dtpPageItemIDData(reference));
            cells.emplace(mount.cell, std::move(mounted));
        } else {
            entry->second.items.insert(dtpPageItemIDData(reference));
        }
    }
    return cells;
}

// Keeps a pointer to the request, so the request must outlive the builder.
MountedItemsBuilderPlaceData::MountedItemsBuilderPlaceData(const UIDRef& document, const dtpPlaceData& request)
    : MountedItemsBuilder(document, request.getObjectRef()), fRequest(&request) {}

// Limits the result to one section, preferring the requested one. With S2 requested and elements
// in the order S1, S2, S1, each with an item, the first S1 is collected, S2 discards it and takes
// over, and the last S1 is refused. If S2 does not occur, the section met first stays.
bool MountedItemsBuilderPlaceData::processPlaceTag(InterfacePtr<IIDXMLElement>& placeElement) const {
    const dtpKARNPlaceDataHolder record(inKARNLogicUtils::makeElement(placeElement));
    if (!record.objectMatch(fObject)) return false;
    // As long as no frame has been gathered the section is still open: an accepted element that
    // yields no frame does not bind the ones after it.
    if (fItems.empty()) {
        fSection = record.sectionID;
        return true;
    }
    if (record.sectionID == fSection) return true;
    if (record.sectionID == fRequest->sectionObjectID) {
        fSection = record.sectionID;
        // Drops the frames of the section used so far, as the result would otherwise mix two
        // sections.
        fItems.clear();
        return true;
    }
    return false;
}
