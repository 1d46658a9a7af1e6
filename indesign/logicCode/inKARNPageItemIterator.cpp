/*
 * Walks page items one at a time, with hasNext as a state machine over spreads, pages, items,
 * group members and the contents of text. setSpreadData and setPageData load the next spread and
 * page into the members, and two nested iterators handle groups and tables. The position lives
 * entirely in the members, so each hasNext picks up where the last one stopped. Call hasNext
 * before get or getCurrent, since it is what sets fCurrent.
 */
#include "indesign/logicCode/inKARNPageItemIterator.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IDocument.h"
#include "host/doc/IGeometry.h"
#include "host/doc/ILayoutUtils.h"
#include "host/doc/IMasterSpreadList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/QueryUtils.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/logicCode/ItemsOnPageCollector.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"

namespace {
void missing(const char* function, const char* what) {
    dtpAssert::method(__FILE__, __LINE__, function, what);
}
}  // namespace

// The other constructors delegate to this one. The filter is held by reference and not copied, so
// it must outlive the iterator; a temporary would leave fFilter dangling.
inKARNPageItemIterator::inKARNPageItemIterator(const dtpPageItemFilter& filter)
    : fFilter(filter), fGroupIterator(filter), fTableIterator(filter) {}

inKARNPageItemIterator::inKARNPageItemIterator(const dtpPageItemFilter& filter,
                                               const inKARNDocumentHelper* documentHelper)
    : inKARNPageItemIterator(filter) {
    // Without a helper or a document all counts stay 0, so the first hasNext returns false.
    if (documentHelper == nullptr) {
        missing(__func__, "pDocumentHelper");
        return;
    }
    InterfacePtr<IDocument> document = Query<IDocument>(documentHelper->getDocumentUIDRef());
    if (!document) {
        missing(__func__, "pDocument");
        return;
    }
    init(document);
}

inKARNPageItemIterator::inKARNPageItemIterator(const dtpPageItemFilter& filter, IDocument* document)
    : inKARNPageItemIterator(filter) {
    if (document == nullptr) {
        missing(__func__, "pDocument");
        return;
    }
    init(document);
}

inKARNPageItemIterator::inKARNPageItemIterator(const dtpPageItemFilter& filter, const UIDList& items)
    : inKARNPageItemIterator(filter) {
    // The counts stand for one spread with one page, whose items are already loaded. fSpread and
    // the spread lists stay null, so once the items are used up there is nothing further to load
    // and the walk ends.
    fSpreadCount = 1;
    fPageCount = 1;
    fItems = items;
    fItemCount = fItems.Length();
}

inKARNPageItemIterator::~inKARNPageItemIterator() = default;

void inKARNPageItemIterator::init(IDocument* document) {
    fSpreadList = QueryOn<ISpreadList>(document);
    if (!fSpreadList) {
        missing(__func__, "spreadList");
        return;
    }
    fSpreadIndex = 0;
    fSpreadCount = fSpreadList->GetSpreadCount();
    // The list is empty but carries the database, which setSpreadData needs before any page has
    // filled fItems.
    fItems = UIDList(::GetDataBase(document));
    fMasterIndex = 0;
    if (fFilter.includeMasterSpreads) {
        fMasterSpreadList = QueryOn<IMasterSpreadList>(document);
        if (fMasterSpreadList) {
            fMasterCount = fMasterSpreadList->GetMasterSpreadCount();
        } else {
            missing(__func__, "masterSpreadList");
            fMasterCount = 0;
        }
    } else {
        fMasterCount = 1;
    }
    setSpreadData();
}

// Loads the spread at the current index: the ordinary spreads first, then the master spreads if
// the filter asks for them. When both are used up it returns without touching the page state.
void inKARNPageItemIterator::setSpreadData() {
    UID spreadUID;
    if (fSpreadIndex < fSpreadCount) {
        spreadUID = fSpreadList->GetNthSpreadUID(fSpreadIndex);
    } else if (fFilter.includeMasterSpreads && fMasterSpreadList && fMasterIndex < fMasterCount) {
        spreadUID = fMasterSpreadList->GetNthMasterSpreadUID(fMasterIndex);
    } else {
        return;
    }
    // A spread that cannot be read is passed over.
    fSpread.reset();
    // The page counts are cleared before anything can fail. After a failure hasNext sees 0 pages
    // and goes straight on to the next spread.
    fPageIndex = 0;
    fPageCount = 0;
    InterfacePtr<IGeometry> spreadGeometry = Query<IGeometry>(fItems.GetDataBase(), spreadUID);
    if (!spreadGeometry) {
        missing(__func__, "nthSpreadGeom");
        return;
    }
    fSpread = QueryOn<ISpread>(spreadGeometry);
    if (!fSpread) {
        missing(__func__, "theSpread");
        return;
    }
    fPageCount = fSpread->GetNumPages();
    setPageData();
}

void inKARNPageItemIterator::setPageData() {
    if (fPageIndex >= fPageCount || !fSpread) return;
    UIDList items(::GetDataBase(fSpread));
    ItemsOnPageCollector collector(&items);
    // Bounds are needed only to divide a spread of several pages. The first page gets no left
    // bound and the last no right one, so items on the pasteboard beside the spread are not lost.
    // With pages at 0 to 200, 200 to 400 and 400 to 600, an item whose left edge is at -50 goes to
    // the first page and one at 650 to the last.
    if (fPageCount >= 2) {
        InterfacePtr<IGeometry> pageGeometry = Query<IGeometry>(items.GetDataBase(), fSpread->GetNthPageUID(fPageIndex));
        if (!pageGeometry) {
            missing(__func__, "pageGeom");
            // The old item list stays in place here, but it is already used up, so this page
            // yields nothing and the walk goes on.
            return;
        }
        PMRect page = pageGeometry->GetPathBoundingBox();
        inKARNCompatUtils::InnerToPasteboard(pageGeometry, &page);
        if (fPageIndex > 0) collector.setLeftBound(page.Left());
        if (fPageIndex < fPageCount - 1) collector.setRightBound(page.Right());
    }
    fSpread->VisitItems(&collector);
    fItems = items;
    fItemIndex = 0;
    fItemCount = fItems.Length();
    // The last item of the previous page must not be searched for tables again on the new page.
    fCurrent = UIDRef::gNull;
    fDescendCurrent = false;
}

// Yields the next table or inline item of the current text item. The table iterator is given a new
// parent only when the previous one is used up, and not for an item that has meanwhile gone from
// the database.
bool inKARNPageItemIterator::getFromTable() {
    if (!fFilter.includeTables || fCurrent.IsNull()) return false;
    // Only an item of a page or a group is descended into, once; never what the table
    // iterator itself yielded.
    if (fDescendCurrent && fTableIterator.isUsedUp() && fCurrent.ExistsInDB() &&
        inKARNPageItemHelper(fCurrent).isTextItem())
        fTableIterator.setParentTextItem(fCurrent);
    // Cleared whether or not the item was opened, so the next call continues with the same parent
    // and the yielded item is not opened itself.
    fDescendCurrent = false;
    if (!fTableIterator.hasNext()) return false;
    fCurrent = fTableIterator.getCurrent();
    return true;
}

// Each call starts again at the end test and tries tables, then group members, then the next item
// of the page. A page with a text item A that holds a table T, and a group G with a graphic B,
// gives A, T, G, B and then false, if the filter lets them all through.
bool inKARNPageItemIterator::hasNext() {
    enum class Stage { end, table, group, item, spread };
    Stage stage = Stage::end;
    for (;;) {
        switch (stage) {
            case Stage::end:
                if (fSpreadIndex >= fSpreadCount && (!fFilter.includeMasterSpreads || fMasterIndex >= fMasterCount)) {
                    fCurrent = UIDRef::gNull;
                    return false;
                }
                stage = fPageIndex >= fPageCount ? Stage::spread : Stage::table;
                break;
            case Stage::table:
                if (getFromTable()) return true;
                stage = Stage::group;
                break;
            case Stage::group:
                if (fGroupIterator.hasNext()) {
                    fCurrent = fGroupIterator.getCurrent();
                    fDescendCurrent = true;
                    return true;
                }
                stage = Stage::item;
                break;
            case Stage::item: {
                if (fItemIndex >= fItemCount) {
                    // The index has to advance first, as setPageData loads the page it points to.
                    ++fPageIndex;
                    setPageData();
                    stage = fPageIndex < fPageCount ? Stage::table : Stage::spread;
                    break;
                }
                fCurrent = fItems.GetRef(fItemIndex);
                ++fItemIndex;
                fDescendCurrent = true;
                bool setAsGroup = false;
                if (fFilter.descendGroups && inKARNPageItemHelper(fCurrent).isGroupItem(0)) {
                    fGroupIterator.setParentGroup(fCurrent);
                    setAsGroup = true;
                }
                if (filterPasses(fCurrent, fFilter, false)) return true;
                // A group that the filter rejects is still opened, so its members come without the
                // group itself. Any other rejected item leaves the stage as it is and the next
                // item is tried.
                if (setAsGroup) stage = Stage::group;
                break;
            }
            case Stage::spread:
                if (fSpreadIndex < fSpreadCount) {
                    // The pages must be added before setSpreadData overwrites fPageCount. After
                    // spreads of 1 and 2 pages fPagesBefore is 3, so the second page of the third
                    // spread has index 3 + 1 = 4. Master spreads add nothing.
                    fPagesBefore += fPageCount;
                    ++fSpreadIndex;
                } else {
                    ++fMasterIndex;
                }
                setSpreadData();
                stage = Stage::end;
                break;
        }
    }
}

int inKARNPageItemIterator::getPageIndex() const {
    return fSpreadIndex >= fSpreadCount ? 0 : fPagesBefore + fPageIndex;
}

std::unique_ptr<dtpPageItem> inKARNPageItemIterator::get() {
    return inKARNLogicUtils::createPageItem(fCurrent);
}

bool inKARNPageItemIterator::filterPasses(const UIDRef& item, const dtpPageItemFilter& filter, bool skipLayoutTest) {
    if (!skipLayoutTest && filter.hostLayoutTest) {
        InterfacePtr<ILayoutUtils> layoutUtils = QueryUtils<ILayoutUtils>();
        if (!layoutUtils) {
            // Without the layout utilities the test counts as passed and the kind alone decides.
            missing(__func__, "layoutUtils");
        } else if (!layoutUtils->PassesLayoutTest(UIDList(item))) {
            return false;
        }
    }
    const inKARNPageItemHelper kind(item);
    // The first kind that matches decides, so the order matters for an item that answers to more
    // than one. Multi-state objects and buttons follow the setting for groups, and an item of no
    // listed kind is rejected.
    if (kind.isTextItem()) return filter.includeText;
    if (kind.isGroupItem(0) || kind.isMultiStateObject() || kind.isButton()) return filter.includeGroups;
    if (kind.isAssetItem()) return filter.includeGraphics;
    if (kind.isTableItem()) return filter.includeTables;
    return false;
}
