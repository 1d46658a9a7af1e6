#include "indesign/logicCode/inKARNPageItemTableIterator.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IOwnedItem.h"
#include "host/doc/QueryUtils.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/IItemStrand.h"
#include "host/text/ITableModel.h"
#include "host/text/ITableTextContainer.h"
#include "host/text/ITextModel.h"
#include "host/text/ITextStoryThread.h"
#include "host/text/IXMLReferenceData.h"
#include "host/text/IXMLUtils.h"
#include "host/text/StoryContent.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/inKARNElementChildren.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"

namespace {

void missing(const char* function, const char* what) {
    dtpAssert::method(__FILE__, __LINE__, function, what);
}

// What finding the ranges of the KARN elements directly below the story's element needs: that
// element, with a reference for the caller, and the structure utilities; false when a piece of
// the structure is missing. A story without structure gives a null element.
bool karnElementRanges(const ITextModel* model, InterfacePtr<IIDXMLElement>& storyElement,
                       InterfacePtr<IXMLUtils>& xmlUtils) {
    InterfacePtr<IXMLReferenceData> referenceData = QueryOn<IXMLReferenceData>(model);
    if (!referenceData) {
        missing(__func__, "referenceData");
        return false;
    }
    const XMLReference storyReference = referenceData->GetReference();
    if (!storyReference.IsValid()) return true;
    storyElement = InterfacePtr<IIDXMLElement>(storyReference, IID_IIDXMLELEMENT);
    if (!storyElement) {
        missing(__func__, "frameElement");
        return false;
    }
    xmlUtils = QueryUtils<IXMLUtils>();
    if (!xmlUtils) {
        missing(__func__, "xmlUtils");
        return false;
    }
    return true;
}

// Whether the index lies in a KARN element directly below the story's element: the child of
// the story's element that holds it, found by halving, is one.
bool insideKARNElement(const IXMLUtils* xmlUtils, const IIDXMLElement* storyElement, TextIndex index) {
    if (!storyElement) return false;
    const int32_t holding = inKARNElementChildren::holding(xmlUtils, storyElement, index);
    if (holding < 0) return false;
    InterfacePtr<IIDXMLElement> child(storyElement->GetNthChild(holding), IID_IIDXMLELEMENT);
    return child && inKARNStringUtils::toStdWstring(child->GetTagString()).starts_with(L"KARN");
}

// Whether a table of the story is anchored at or after the index; a table whose anchor
// cannot be read counts as one. The story is asked for its tables from the index on, not walked
// from its first: a long story has a table in many frames.
bool tableAnchoredFrom(const ITextModel* model, const ITextStoryThreadDictHier& dictionary, TextIndex index) {
    Database* database = ::GetDataBase(model);
    for (UID uid = dictionary.FirstUIDFrom(index); uid.IsValid(); uid = dictionary.NextUID(uid)) {
        InterfacePtr<ITableModel> table = Query<ITableModel>(database, uid);
        if (!table) continue;
        InterfacePtr<ITableTextContainer> container = QueryOn<ITableTextContainer>(table);
        if (!container || container->GetTextIndex() >= index) return true;
    }
    return false;
}

// The item's range for the look-up of the inline items anchored in it. While its walk keeps its
// range, that range, moved by the walk's growth, is the item's share as its own edits left it,
// for the walk edited its own text only. But a table's tag may split its table over the next
// frames, which moves text out of the item other than by growth: where a table is anchored at
// or after the item's start, the host is asked.
void anchoringTextRange(const inKARNPageItemBaseTextHelper& textHelper, const ITextModel* model, long& start,
                        long& end, long& storyEnd) {
    textHelper.getTextRange(start, end, storyEnd);
    InterfacePtr<ITextStoryThreadDictHier> dictionary;
    if (model) dictionary = QueryOn<ITextStoryThreadDictHier>(model);
    if (dictionary && tableAnchoredFrom(model, *dictionary, static_cast<TextIndex>(start))) {
        textHelper.getComposedTextRange(start, end, storyEnd);
    }
}

}  // namespace

void inKARNPageItemTableIterator::setParentTextItem(const UIDRef& textItem) {
    if (textItem.IsNull()) {
        fEntries.clear();
        return;
    }
    const inKARNPageItemTextHelper textHelper(textItem);
    setParentTextItem(&textHelper);
}

void inKARNPageItemTableIterator::setParentTextItem(const inKARNPageItemBaseTextHelper* textHelper) {
    fEntries.clear();
    if (textHelper == nullptr) return;
    if (fFilter.includeTables) addTablesToUIDList(*textHelper);
    if (fFilter.includeText || fFilter.includeGraphics) addInlineItemsToUIDList(*textHelper);
    fIndex = 0;
    fFirst = true;
}

void inKARNPageItemTableIterator::addTablesToUIDList(const inKARNPageItemBaseTextHelper& textHelper) {
    InterfacePtr<ITextModel> model(textHelper.getTextModel());
    if (!model) {
        missing(__func__, "textModel");
        return;
    }
    InterfacePtr<ITextStoryThreadDictHier> dictionary = QueryOn<ITextStoryThreadDictHier>(model);
    if (!dictionary) {
        missing(__func__, "textStoryDictHier");
        return;
    }
    // A story without tables has none in the item: its range, which may cost a composition
    // after an edit, is not needed.
    if (!dictionary->NextUID(::GetUID(model)).IsValid()) return;
    long start = 0;
    long end = 0;
    long storyEnd = 0;
    // A kept range starts where the host would start the item, or before: its walk's edits
    // can only pull the item's first line into the frame before. A table anchored before it
    // is none of the item's, and asking where each table lies would compose the story.
    textHelper.getTextRange(start, end, storyEnd);
    if (!tableAnchoredFrom(model, *dictionary, static_cast<TextIndex>(start))) return;
    textHelper.getComposedTextRange(start, end, storyEnd);
    Database* database = ::GetDataBase(model);
    // Only a table anchored in the item's range gives an entry; the tables whose text meets
    // the range hold them all, without a look at every table of a long story.
    for (const UID uid : dictionary->GetUIDsMeeting(static_cast<TextIndex>(start), static_cast<TextIndex>(end))) {
        InterfacePtr<ITextStoryThreadDict> threads = Query<ITextStoryThreadDict>(database, uid);
        if (!threads) {
            missing(__func__, "tstd");
            return;
        }
        InterfacePtr<ITableModel> table = QueryOn<ITableModel>(threads);
        if (!table) continue;
        InterfacePtr<ITableLayout> layout = QueryOn<ITableLayout>(table);
        if (!layout) {
            missing(__func__, "tableLayout");
            return;
        }
        for (const TablePart& frame : layout->GetFrames()) {
            if (!frame.tableFrame.IsValid()) {
                missing(__func__, "tableFrame");
                return;
            }
            InterfacePtr<IOwnedItem> anchor = Query<IOwnedItem>(database, frame.tableFrame);
            if (!anchor) {
                missing(__func__, "ownedItem");
                return;
            }
            const int32_t index = anchor->GetTextIndex();
            const UIDRef item = fFilter.oneEntryPerTable ? ::GetUIDRef(table) : UIDRef(database, frame.tableFrame);
            if (index >= start && index < end) fEntries.emplace_back(item, index);
            if (fFilter.oneEntryPerTable) break;
        }
    }
}

void inKARNPageItemTableIterator::addInlineItemsToUIDList(const inKARNPageItemBaseTextHelper& textHelper) {
    InterfacePtr<ITextModel> model(textHelper.getTextModel());
    InterfacePtr<IItemStrand> strand = model ? QueryOn<IItemStrand>(model) : InterfacePtr<IItemStrand>();
    // A story without inline items has none in the item: its range, which may cost a
    // composition after an edit, is not needed.
    if (strand && model->GetContent().CountAnchors(TextAnchor::kInline) == 0) return;
    long start = 0;
    long end = 0;
    long storyEnd = 0;
    anchoringTextRange(textHelper, model, start, end, storyEnd);
    if (start >= end) return;
    // Inline items in the text of table cells belong to the cells' own items.
    if (!fFilter.allInlineItems && !textHelper.getTableCellOrigins().empty()) return;
    if (!model) {
        missing(__func__, "textModel");
        return;
    }
    if (!strand) {
        missing(__func__, "itemStrand");
        return;
    }
    std::vector<IItemStrand::OwnedItemData> owned;
    strand->CollectOwnedItems(static_cast<TextIndex>(start), static_cast<int32_t>(end - start), &owned);
    InterfacePtr<IIDXMLElement> storyElement;
    InterfacePtr<IXMLUtils> xmlUtils;
    if (!fFilter.allInlineItems && !karnElementRanges(model, storyElement, xmlUtils)) return;

    Database* database = ::GetDataBase(model);
    const UIDRef ownSpline = inKARNLogicUtils::getSplineItem(textHelper.getFrameUIDRef());
    for (const IItemStrand::OwnedItemData& item : owned) {
        if (item.itemClass != kInlineClass) continue;
        InterfacePtr<IOwnedItem> anchor = Query<IOwnedItem>(database, item.item);
        if (!anchor) {
            missing(__func__, "ownedItem");
            return;
        }
        const int32_t index = anchor->GetTextIndex();
        // What server text placed inside a KARN element is that element's business.
        if (!fFilter.allInlineItems && insideKARNElement(xmlUtils, storyElement, index)) continue;
        InterfacePtr<IHierarchy> hierarchy = Query<IHierarchy>(database, item.item);
        if (!hierarchy) {
            missing(__func__, "hier");
            continue;
        }
        for (const UID child : hierarchy->GetChildren()) {
            const UIDRef childRef(database, child);
            if (childRef != ownSpline) fEntries.emplace_back(childRef, index);
        }
    }
}

bool inKARNPageItemTableIterator::hasNext() {
    const auto count = static_cast<int64_t>(fEntries.size());
    if (fFirst) {
        fFirst = false;
    } else if (fIndex < count) {
        ++fIndex;
    }
    while (fIndex < count && !fEntries[static_cast<size_t>(fIndex)].first.ExistsInDB()) ++fIndex;
    return fIndex < count;
}

bool inKARNPageItemTableIterator::hasCurrent() const {
    return !fFirst && fIndex >= 0 && fIndex < static_cast<int64_t>(fEntries.size());
}

bool inKARNPageItemTableIterator::isUsedUp() const {
    const auto count = static_cast<int64_t>(fEntries.size());
    return fFirst ? fIndex >= count : fIndex + 1 >= count;
}

UIDRef inKARNPageItemTableIterator::getCurrent() const {
    return hasCurrent() ? fEntries[static_cast<size_t>(fIndex)].first : UIDRef::gNull;
}

int inKARNPageItemTableIterator::getTextIndex() const {
    return hasCurrent() ? fEntries[static_cast<size_t>(fIndex)].second : -1;
}

std::unique_ptr<dtpPageItem> inKARNPageItemTableIterator::get() {
    return inKARNLogicUtils::createPageItem(getCurrent());
}
