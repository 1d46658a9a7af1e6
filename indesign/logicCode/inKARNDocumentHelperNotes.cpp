// The placements of one page: its note frames and the server objects placed on it.

#include "indesign/logicCode/inKARNDocumentHelper.h"

#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemFilter.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/db/UIDList.h"
#include "host/doc/DocQuery.h"
#include "host/doc/ISpread.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/ITextModel.h"
#include "host/text/IXMLReferenceData.h"
#include "host/text/TextIDs.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemIterator.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "indesign/logicCode/inKARNPageNoteVisitors.h"
#include "indesign/logicCode/inKARNPlaceTagVisitors.h"


namespace {

// The spline items of the page's top-level items.
std::vector<UIDRef> pageItems(const inKARNDocumentHelper& document, int pageIndex) {
    std::vector<UIDRef> items;
    // The look-up changes its argument: it goes in as the index in the document and comes back as
    // the position in the spread. For a spread that begins at page index 3, page index 4 becomes
    // position 1. The copy keeps the caller's index intact.
    int position = pageIndex;
    InterfacePtr<ISpread> spread(document.queryISpreadForPageIndex(position));
    if (!spread) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "spread");
        return items;
    }
    if (position >= spread->GetNumPages()) return items;
    UIDList onPage(document.getDocumentUIDRef().GetDataBase());
    spread->GetItemsOnPage(position, &onPage, false);
    for (int32_t index = 0; index < onPage.Length(); ++index) items.push_back(onPage.GetRef(index));
    return items;
}

}  // namespace

// Gives the frames as a set of UIDs, the form in which the note visitors below take them. Items
// without a spline are left out, and two items that lead to the same spline count once.
std::set<UID> inKARNDocumentHelper::getItemsOnPage(int pageIndex) const {
    std::set<UID> frames;
    for (const UIDRef& item : pageItems(*this, pageIndex)) {
        const UIDRef spline = inKARNLogicUtils::getSplineItem(item);
        if (!spline.IsNull()) frames.insert(spline.GetUID());
    }
    return frames;
}

// Asked while pages fill during pagination, so it reads only the page's own items: each
// item and story knows the element that tags it, and a place element of the root above that
// element names the placed object.
std::vector<dtpKARNObjectRef> inKARNDocumentHelper::getPlacedItems(int pageNumber) const {
    Database* database = fDocument.GetDataBase();
    const int pageIndex = getPageIndex(pageNumber);
    InterfacePtr<IIDXMLElement> root = queryRootXMLElement(database);
    if (!root || pageIndex < 0 || pageIndex >= getNumPages()) return {};
    const XMLReference rootReference = root->GetXMLReference();
    const UID placeTag = acquireTag(database, dtpKARNPlaceDataHolder::getTagName());

    // The set makes the result sorted and free of repeats: an object placed with a picture and a
    // caption on this page is returned once.
    std::set<dtpKARNObjectRef> objects;
    std::set<UID> seen;
    const auto addPlacement = [&](const UIDRef& item) {
        // Frames and stories share the one set of seen UIDs. A story that runs through three
        // frames of the page is therefore looked up on the first and skipped on the other two.
        if (item.IsNull() || !seen.insert(item.GetUID()).second) return;
        InterfacePtr<IXMLReferenceData> tagged(item, IID_IXMLREFERENCEDATA);
        if (!tagged) return;
        const XMLReference reference = tagged->GetReference();
        if (!reference.IsValid()) return;
        InterfacePtr<IIDXMLElement> element(reference, IID_IIDXMLELEMENT);
        if (!element || element->GetContent().kind != XMLContent::kItem) return;
        InterfacePtr<IIDXMLElement> place(element->GetParent(), IID_IIDXMLELEMENT);
        // The place element must be the direct parent and must itself hang directly below the
        // root. An element nested deeper, or under an element of another tag, names no placement
        // here.
        if (!place || place->GetTagUID() != placeTag || place->GetParent() != rootReference) return;
        objects.insert(dtpKARNPlaceDataHolder(inKARNLogicUtils::makeElement(place)).object);
    };

    // The text and graphic frames of the page, also inside groups.
    dtpPageItemFilter filter = dtpPageItemFilter::none();
    filter.includeText = filter.includeGraphics = filter.descendGroups = filter.oneEntryPerTable = true;
    UIDList onPage(database);
    for (const UIDRef& item : pageItems(*this, pageIndex)) onPage.Append(item.GetUID());
    inKARNPageItemIterator items(filter, onPage);
    while (items.hasNext()) {
        const UIDRef spline = inKARNLogicUtils::getSplineItem(items.getCurrent());
        if (spline.IsNull()) continue;
        // Both are asked because either may carry the element: text is tagged through its story
        // when that has an element, and otherwise through the frame.
        addPlacement(spline);
        InterfacePtr<ITextModel> story(inKARNPageItemTextHelper(spline).getTextModel());
        if (story) addPlacement(::GetUIDRef(story.get()));
    }
    return std::vector<dtpKARNObjectRef>(objects.begin(), objects.end());
}

std::vector<dtpObjectWriteDetail::NoteSetting> inKARNDocumentHelper::getNoteChanges(int pageIndex) {
    return NoteChangesVisitor(fDocument, getItemsOnPage(pageIndex)).getChanges();
}

// Takes a page number and converts it, while getNoteChanges above takes the index directly. Mixing
// the two up would address another page as soon as the numbering does not start at 0.
void inKARNDocumentHelper::clearNotesFromPageLayer(int pageNumber, const std::wstring& layer) {
    NoteDeleteVisitor(fDocument, getItemsOnPage(getPageIndex(pageNumber)), layer).visitItems();
}
