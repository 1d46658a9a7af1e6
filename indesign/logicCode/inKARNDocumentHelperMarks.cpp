// Recording placements: the placed frames go under their placement's place element and
// take their layer's version information; pages keep the plan page they show.

#include "indesign/logicCode/inKARNDocumentHelper.h"

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpPlaceData.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IPageList.h"
#include "host/doc/QueryUtils.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/ITextModel.h"
#include "host/text/IXMLReferenceData.h"
#include "host/text/IXMLUtils.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNLogicPlaceDataHolder.h"
#include "indesign/logicCode/TaggablePageItem.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPlaceElementIndex.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNPageItemGroupIterator.h"
#include "indesign/logicCode/inKARNPlaceTagVisitors.h"

namespace {

// Whether the element lies anywhere below the referenced one.
bool isChildOf(const InterfacePtr<IIDXMLElement>& element, const XMLReference& reference) {
    // An object without an element counts as lying nowhere, so the answer is false. The climb
    // starts at the element's parent, which means an element is never reported as lying below
    // itself.
    if (!element) return false;
    XMLReference parent = element->GetParent();
    // The climb ends at the first invalid parent reference, which is the case above the root. The
    // depth limit ends it as well should the parents ever form a ring.
    for (int depth = 0; parent.IsValid() && depth < 100000; ++depth) {
        if (parent == reference) return true;
        InterfacePtr<IIDXMLElement> up(parent, IID_IIDXMLELEMENT);
        if (!up) return false;
        parent = up->GetParent();
    }
    return false;
}

// A new element of the place tag for the frame, at the insertion index.
void createItemElement(const UIDRef& frame, const XMLReference& placeElement, int& index) {
    // The index is where the next element goes. It is shared by reference through the whole
    // tagging of one item and moves on only when an element was really made, so a failed creation
    // leaves no gap for the following one.
    InterfacePtr<IXMLElementCommands> commands = QueryUtils<IXMLElementCommands>();
    if (!commands) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "xmlElementUtils");
        return;
    }
    XMLReference created;
    if (inKARNLogicUtils::chkSuccess(
            commands->CreateElement(inKARNStringUtils::toWideString(dtpKARNPlaceDataHolder::getTagName()), placeElement,
                                    index, &created, frame),
            "Error creating element %d\n"))
        ++index;
}

// Moves an element that tags the item's content under the place element, unless it is
// there already.
void moveUnder(const InterfacePtr<IIDXMLElement>& element, const XMLReference& placeElement, int& index) {
    // Any depth below the place element will do, not just a direct child. This makes tagging
    // repeatable: when two frames of one story are placed together, the first moves the story's
    // element and the second finds it here, moves nothing and leaves the index alone.
    if (isChildOf(element, placeElement)) return;
    InterfacePtr<IXMLElementCommands> commands = QueryUtils<IXMLElementCommands>();
    if (!commands) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "xmlElementUtils");
        return;
    }
    if (inKARNLogicUtils::chkSuccess(commands->MoveElement(element->GetXMLReference(), placeElement, index),
                                     "Error creating element %d\n"))
        ++index;
}

// A null result means that the object is not tagged: it either carries no XML reference data or
// holds an invalid reference. Callers test for null to decide between moving an existing element
// and making a new one.
InterfacePtr<IIDXMLElement> elementOf(const IPMUnknown* object) {
    InterfacePtr<IXMLReferenceData> data(object, IID_IXMLREFERENCEDATA);
    if (!data || !data->GetReference().IsValid()) return InterfacePtr<IIDXMLElement>();
    return InterfacePtr<IIDXMLElement>(data->GetReference(), IID_IIDXMLELEMENT);
}

// The frame's own element when it has one (a copied frame brings a copy of its source's
// along), else a new one.
void tagFrame(const UIDRef& frame, const XMLReference& placeElement, int& index) {
    InterfacePtr<IPMUnknown> object(frame, IID_IUNKNOWN);
    if (InterfacePtr<IIDXMLElement> element = elementOf(object); element) return moveUnder(element, placeElement, index);
    createItemElement(frame, placeElement, index);
}

// Declared ahead because the tagging is mutually recursive: a group or a graphic frame passes its
// content to tagMember, which wraps it as a page item and comes back to tagPageItem.
void tagPageItem(UID tag, dtpPageItem* item, const XMLReference& placeElement, int& index);

// The page item made here lives for this call and tagPageItem merely borrows it. A member for
// which no page item can be made is skipped, and the remaining members are still tagged.
void tagMember(UID tag, const UIDRef& member, const XMLReference& placeElement, int& index) {
    const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(member);
    if (item) tagPageItem(tag, item.get(), placeElement, index);
}

// Decides which object's element stands for a graphic frame. An empty frame is tagged itself. A
// frame holding exactly one asset item leaves the tagging to that item. Otherwise an element
// already present on a child is used, and the frame is tagged itself if no child has one.
void tagGraphicFrame(UID tag, const UIDRef& frame, const XMLReference& placeElement, int& index) {
    InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(frame);
    if (!hierarchy) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "hier");
        return;
    }
    const int32_t count = hierarchy->GetChildCount();
    if (count == 0) return tagFrame(frame, placeElement, index);
    const UIDRef first(frame.GetDataBase(), hierarchy->GetChildUID(0));
    if (count == 1 && inKARNPageItemHelper(first).isAssetItem()) return tagMember(tag, first, placeElement, index);
    // The first tagged child ends the search. With three children of which the second and third
    // have elements, the second's element is moved and the third's stays where it is.
    for (int32_t child = 0; child < count; ++child) {
        InterfacePtr<IPMUnknown> object(UIDRef(frame.GetDataBase(), hierarchy->GetChildUID(child)), IID_IUNKNOWN);
        if (InterfacePtr<IIDXMLElement> element = elementOf(object); element)
            return moveUnder(element, placeElement, index);
    }
    tagFrame(frame, placeElement, index);
}

// Puts the item's element under the place element at the insertion index.
void tagPageItem(UID tag, dtpPageItem* item, const XMLReference& placeElement, int& index) {
    const TaggablePageItem taggable(item);
    dtpPageItem* target = taggable.get();
    // The tag is tested for validity only; elements are created by the tag's name. An item that
    // yields no taggable target is passed over without a message.
    if (!tag.IsValid() || target == nullptr) return;
    auto* helper = dynamic_cast<inKARNPageItemHelper*>(target->getPageItemHelper());
    if (helper == nullptr) return;
    const UIDRef frame = helper->getFrameUIDRef();
    if (helper->isTextItem()) {
        dtpPageItemTextHelper* textHelper = target->getPageItemTextHelper();
        if (textHelper == nullptr) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "Should never have a null page item text helper.....\n");
            return;
        }
        InterfacePtr<ITextModel> model(textHelper->getTextModel());
        if (!model) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "textModel");
            return;
        }
        // A copied frame brings a copy of its source's own element along, which is read before
        // its story's: it goes under the place element as well, or the copy would read as placed
        // from nowhere.
        InterfacePtr<IPMUnknown> object(frame, IID_IUNKNOWN);
        if (InterfacePtr<IIDXMLElement> own = elementOf(object); own) moveUnder(own, placeElement, index);
        // The frame's text is tagged through its story, whose element then stands for every
        // frame of the story.
        if (InterfacePtr<IIDXMLElement> story = elementOf(model); story) return moveUnder(story, placeElement, index);
        // Reached when the story has no element. If the frame's own element was moved just above,
        // tagFrame finds it again below the place element and adds nothing, so the frame does not
        // end up with two. A frame with no element at all gets a new one here.
        return tagFrame(frame, placeElement, index);
    }
    if (helper->isGroupItem(0)) {
        dtpPageItemFilter filter = dtpPageItemFilter::none();
        // Groups are descended into and not returned themselves, so the members of nested groups
        // become direct children of the same place element and the group frame gets no element.
        filter.includeText = filter.includeGraphics = filter.descendGroups = filter.oneEntryPerTable = true;
        inKARNPageItemGroupIterator members(filter);
        members.setParentGroup(frame);
        while (members.hasNext()) tagMember(tag, members.getCurrent(), placeElement, index);
        return;
    }
    if (helper->isAssetItem()) return tagGraphicFrame(tag, frame, placeElement, index);
    tagFrame(frame, placeElement, index);
}

// Writes the layer's version information into the item's data, and first into the data of
// what it holds.
void setAllPageItemDataHolders(dtpPageItem* item, const dtpDocumentNS::LayerData& layer,
                               const dtpWorkspaceID& workspace) {
    // What the item holds first: a group's members, a text frame's tables and inline items.
    if (item->isGroupItem() || item->getPageItemTextHelper() != nullptr) {
        // Groups are asked for as entries here, unlike in the tagging, because a nested group must
        // receive the version data too. The recursion then opens it and reaches its members.
        dtpPageItemFilter filter = dtpPageItemFilter::none();
        filter.includeText = filter.includeGraphics = filter.includeGroups = filter.oneEntryPerTable = true;
        const std::unique_ptr<dtpPageItemIterator> children = dtpPageFactory::createChildIterator(filter, item);
        while (children && children->hasNext())
            if (const std::unique_ptr<dtpPageItem> child = children->get(); child)
                setAllPageItemDataHolders(child.get(), layer, workspace);
    }
    // This is a local copy which is changed and written back as a whole at the end. Fields not set
    // here, such as an override workspace when the given workspace is empty, keep the values the
    // item had.
    dtpKARNPageItemDataHolder data = item->getKARNPageItemData();
    data.masterVersionObjectID = layer.versionID;
    data.setMasterVersionContextID(layer.context);
    data.setWorkspaceID(layer.workspace);
    if (!workspace.empty()) data.setOverrideWorkspaceID(workspace);
    data.versionSet = layer.versionObjectIDs;
    item->setKARNPageItemData(data);
}

// Reports a missing page list itself, so callers can simply return on null.
InterfacePtr<IPageList> queryPageList(const UIDRef& document) {
    InterfacePtr<IPageList> pages = Query<IPageList>(document);
    if (!pages) dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
    return pages;
}

// Stores the record on the page through the set-place-data-holder command.
void writePageRecord(const UIDRef& page, const dtpKARNPlaceDataHolder& record) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNLogicSetPlaceDataHolderCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setDataCmd");
        return;
    }
    InterfacePtr<IinKARNLogicPlaceDataHolder> data(command, IID_IINKARNLOGICPLACEDATAHOLDER);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setData");
        return;
    }
    data->setData(record);
    command->SetItemList(UIDList(page));
    inKARNLogicUtils::processCommand(command);
}

}  // namespace

void inKARNDocumentHelper::markPlacedItems(const dtpPlaceData& request, const std::vector<dtpPageItem*>& items,
                                           const std::map<std::wstring, dtpDocumentNS::LayerData>& layers) {
    // The zero deltas just fill the record. The false passed on below tells the look-up of the
    // place element that no offset was given.
    dtpKARNPlaceDataHolder record(request, 0, 0);
    markPlacedItems(request, items, layers, record, false);
}

void inKARNDocumentHelper::markPlacedItems(const dtpPlaceData& request, const std::vector<dtpPageItem*>& items,
                                           const std::map<std::wstring, dtpDocumentNS::LayerData>& layers,
                                           double deltaX, double deltaY) {
    // The true flag goes along even when both deltas are 0, so an explicit offset of 0, 0 stays
    // distinguishable from the overload without an offset.
    dtpKARNPlaceDataHolder record(request, deltaX, deltaY);
    markPlacedItems(request, items, layers, record, true);
}

void inKARNDocumentHelper::markPlacedItems(const dtpPlaceData& request, const std::vector<dtpPageItem*>& items,
                                           const std::map<std::wstring, dtpDocumentNS::LayerData>& layers,
                                           dtpKARNPlaceDataHolder& record, bool keepDeltas) {
    const UID tag = acquireTag(fDocument.GetDataBase(), dtpKARNPlaceDataHolder::getTagName());
    // The place element has to exist before any item is touched. Leaving here on failure also
    // comes before the layers are made visible, so their visibility needs no restoring.
    InterfacePtr<IIDXMLElement> placeElement(queryPlaceElement(tag, record, keepDeltas));
    if (!placeElement) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "placeElement");
        return;
    }
    // The index of place elements is in step after the look-up. Tagging gives the place
    // element children, made there or moved there; the root's children stay as they were
    // unless an element is moved from the root, which the index then reads again for.
    inKARNPlaceElementIndex* placements = inKARNPlaceElementIndex::ifInStep(fDocument.GetDataBase(), tag);
    InterfacePtr<IIDXMLElement> root;
    if (placements != nullptr) root = queryRootXMLElement(fDocument.GetDataBase());
    // With no index in step, or no root, this is -1 and root is null. The test at the end then
    // fails on root, which also keeps placements from being used while null.
    const int32_t rootChildren = root ? root->GetChildCount() : -1;
    // Frames on hidden layers are tagged and written like the others.
    const std::set<std::wstring> visible = getLayers(true);
    setVisibleLayers(getLayers(false));
    const XMLReference placeReference = placeElement->GetXMLReference();
    for (dtpPageItem* item : items) {
        if (item == nullptr) continue;
        // Read anew for each item, since the item before may have added children; new ones go
        // behind the existing ones. With 3 children, a group of two untagged members takes
        // positions 3 and 4, and the next item starts at 5.
        int index = placeElement->GetChildCount();
        const auto layer = layers.find(item->getLayerName());
        tagPageItem(tag, item, placeReference, index);
        // An entry for the item's own layer wins. Without one, the request's version detail is
        // used provided it has layer mappings. If neither applies, the item is tagged but its data
        // stays as it was.
        if (layer != layers.end()) {
            setAllPageItemDataHolders(item, layer->second, request.workspace);
        } else if (!request.versionDetail.layerMappings.empty()) {
            setAllPageItemDataHolders(item, dtpDocumentNS::LayerData(request.versionDetail), request.workspace);
        }
    }
    setVisibleLayers(visible);
    // An equal count shows that no element left the root. With 12 children before and 11 after, a
    // moved element came from the root, so the index is not declared in step.
    if (root && root->GetChildCount() == rootChildren) placements->keepInStep();
}

void inKARNDocumentHelper::markPage(int pageNumber, const dtpPlaceData& request) {
    InterfacePtr<IPageList> pages = queryPageList(fDocument);
    if (!pages) return;
    const int count = pages->GetPageCount();
    // The pages are taken to be numbered in sequence from the first one. With 4 pages starting at
    // number 5, number 7 gives index 2, while 9 gives index 4 and is refused. An empty document
    // refuses every number.
    const int first = count > 0 ? getPageNumber(0) : 0;
    const int index = pageNumber - first;
    if (index < 0 || index >= count) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Invalid page number requested %d (%d - %d)\n", pageNumber,
                             first, first + count);
        return;
    }
    writePageRecord(UIDRef(fDocument.GetDataBase(), pages->GetNthPageUID(index)), dtpKARNPlaceDataHolder(request, 0, 0));
}

void inKARNDocumentHelper::addPageMarkings(dtpDocumentNS::DocumentToPlanMap& map) const {
    InterfacePtr<IPageList> pages = queryPageList(fDocument);
    if (!pages) return;
    // Pages that show no plan page add nothing to the map. A page without the record interface
    // ends the pass, and what earlier pages added stays in the map.
    for (int index = 0; index < pages->GetPageCount(); ++index) {
        const UIDRef page(fDocument.GetDataBase(), pages->GetNthPageUID(index));
        InterfacePtr<IinKARNLogicPlaceDataHolder> data(page, IID_IINKARNLOGICPLACEDATAHOLDER);
        if (!data) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "karnPlaceDataHolder");
            return;
        }
        const std::wstring& plan = data->getData().plannedPageID;
        if (!plan.empty()) map.addCount(pages->GetPageNumber(page.GetUID()), plan);
    }
}

// Takes a page index counted from 0, whereas markPage takes a page number.
void inKARNDocumentHelper::updatePlanMarking(int pageIndex, const std::wstring& planID) {
    InterfacePtr<IPageList> pages = queryPageList(fDocument);
    if (!pages) return;
    if (pageIndex < 0 || pageIndex >= pages->GetPageCount()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Invalid page index requested %d (%d)\n", pageIndex,
                             pages->GetPageCount());
        return;
    }
    const UIDRef page(fDocument.GetDataBase(), pages->GetNthPageUID(pageIndex));
    InterfacePtr<IinKARNLogicPlaceDataHolder> data(page, IID_IINKARNLOGICPLACEDATAHOLDER);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "karnPlaceDataHolder");
        return;
    }
    dtpKARNPlaceDataHolder record = data->getData();
    // An unchanged plan page runs no command, so repeating the call leaves the document untouched.
    if (record.plannedPageID == planID) return;
    record.plannedPageID = planID;
    writePageRecord(page, record);
}
