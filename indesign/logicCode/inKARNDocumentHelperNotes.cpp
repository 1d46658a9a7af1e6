// The placements of one page: its note frames and the server objects placed on it.

#include "indesign/logicCode/inKARNDocumentHelper.h"

#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemFilter.h"
#include "host/db/Database.h"
#include "host/db/UIDList.h"
#include "host/doc/DocQuery.h"
#include "host/doc/ISpread.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/TextIDs.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemIterator.h"
#include "indesign/logicCode/inKARNPageNoteVisitors.h"
#include "indesign/logicCode/inKARNPlaceTagVisitors.h"

#include <optional>

namespace {

// The spline items of the page's top-level items.
std::vector<UIDRef> pageItems(const inKARNDocumentHelper& document, int pageIndex) {
    std::vector<UIDRef> items;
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

bool isSplineIn(const UIDRef& item, const std::set<UID>& frames) {
    const UIDRef spline = inKARNLogicUtils::getSplineItem(item);
    return !spline.IsNull() && frames.contains(spline.GetUID());
}

// Whether an item element's content shows on one of the frames; nothing when the structure
// cannot be read.
std::optional<bool> showsOn(const IIDXMLElement* child, Database* database, const std::set<UID>& frames) {
    const UIDRef item(database, child->GetContentItem());
    InterfacePtr<IPMUnknown> object;
    if (database != nullptr) object = InterfacePtr<IPMUnknown>(item, IID_IUNKNOWN);
    if (!object) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "unknown");
        return std::nullopt;
    }
    if (database->GetClass(item.GetUID()) != kTextStoryBoss) return isSplineIn(item, frames);
    std::vector<UID> storyFrames;
    if (!getStoryFrames(object, storyFrames)) return std::nullopt;
    for (auto frame = storyFrames.rbegin(); frame != storyFrames.rend(); ++frame)
        if (isSplineIn(UIDRef(database, *frame), frames)) return true;
    return false;
}

}  // namespace

std::set<UID> inKARNDocumentHelper::getItemsOnPage(int pageIndex) const {
    std::set<UID> frames;
    for (const UIDRef& item : pageItems(*this, pageIndex)) {
        const UIDRef spline = inKARNLogicUtils::getSplineItem(item);
        if (!spline.IsNull()) frames.insert(spline.GetUID());
    }
    return frames;
}

std::vector<dtpKARNObjectRef> inKARNDocumentHelper::getPlacedItems(int pageNumber) const {
    Database* database = fDocument.GetDataBase();
    const int pageIndex = getPageIndex(pageNumber);
    // The text and graphic frames of the page, also inside groups.
    dtpPageItemFilter filter = dtpPageItemFilter::none();
    filter.includeText = filter.includeGraphics = filter.descendGroups = filter.oneEntryPerTable = true;
    std::set<UID> frames;
    inKARNPageItemIterator items(filter, this);
    while (items.hasNext()) {
        if (items.getPageIndex() != pageIndex) continue;
        const UIDRef spline = inKARNLogicUtils::getSplineItem(items.getCurrent());
        if (!spline.IsNull()) frames.insert(spline.GetUID());
    }
    InterfacePtr<IIDXMLElement> root = queryRootXMLElement(database);
    if (!root) return {};
    const UID placeTag = acquireTag(database, dtpKARNPlaceDataHolder::getTagName());
    std::set<dtpKARNObjectRef> objects;
    for (int32_t index = 0; index < root->GetChildCount(); ++index) {
        InterfacePtr<IIDXMLElement> element(root->GetNthChild(index), IID_IIDXMLELEMENT);
        if (!element) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "element");
            return {};
        }
        if (element->GetTagUID() != placeTag) continue;
        for (int32_t child = element->GetChildCount() - 1; child >= 0; --child) {
            InterfacePtr<IIDXMLElement> childElement(element->GetNthChild(child), IID_IIDXMLELEMENT);
            if (!childElement) {
                dtpAssert::method(__FILE__, __LINE__, __func__, "childElem");
                return {};
            }
            if (childElement->GetContent().kind != XMLContent::kItem) continue;
            const std::optional<bool> shown = showsOn(childElement, database, frames);
            if (!shown) return {};
            if (*shown) {
                objects.insert(dtpKARNPlaceDataHolder(inKARNLogicUtils::makeElement(element)).object);
                break;
            }
        }
    }
    return std::vector<dtpKARNObjectRef>(objects.begin(), objects.end());
}

std::vector<dtpObjectWriteDetail::NoteSetting> inKARNDocumentHelper::getNoteChanges(int pageIndex) {
    return NoteChangesVisitor(fDocument, getItemsOnPage(pageIndex)).getChanges();
}

void inKARNDocumentHelper::clearNotesFromPageLayer(int pageNumber, const std::wstring& layer) {
    NoteDeleteVisitor(fDocument, getItemsOnPage(getPageIndex(pageNumber)), layer).visitItems();
}
