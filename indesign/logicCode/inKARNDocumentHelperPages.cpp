/*
 * Answers questions about a document's pages and spreads and changes them through host commands.
 * Most methods begin by querying the list they need from the document, report a missing interface
 * and return a neutral value such as 0, false or an empty string. Three ways of naming a page meet
 * here: the index in the document, the printed number and the position within a spread;
 * getPageNumber, getPageIndex and queryISpreadForPageIndex convert between them. Geometry is
 * compared in pasteboard coordinates, the system shared by different pages, so inner bounds are
 * converted first. Page creation goes through newPageCommand and then setNewPages, in that order.
 */
#include "indesign/logicCode/inKARNDocumentHelper.h"

// Pages, spreads and their numbering; adding, inserting and deleting pages; master pages.
// Nothing is kept between calls: every answer is read from the document as it is.

#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpLocation.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/db/Database.h"
#include "host/db/HostObjectUtils.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/IDocument.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IHierarchy.h"
#include "host/doc/IMargins.h"
#include "host/doc/IMasterItemUtils.h"
#include "host/doc/IMasterPage.h"
#include "host/doc/IMasterSpread.h"
#include "host/doc/IMasterSpreadList.h"
#include "host/doc/IPageList.h"
#include "host/doc/IPageUtils.h"
#include "host/doc/ISection.h"
#include "host/doc/ISectionList.h"
#include "host/doc/ISectionUtils.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/PageCmdData.h"
#include "host/doc/QueryUtils.h"
#include "host/doc/SectionCmdData.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/inKARNDocumentPageMap.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemIterator.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <set>
#include <sstream>

DTP_LOG_AS_PART_OF("inKARNDocumentHelper.cpp");

namespace {

constexpr const char* kHelperCategory = "inKARNDocumentHelper";
// Slack for comparing coordinates and heights held as doubles, so that a rounding difference from
// a conversion does not count as a real one.
constexpr double kTolerance = 1e-8;
// Points either side of a page within which the spread's items are looked at, so that the
// intersection, not the spread's rounding, decides at the edges.
constexpr double kSpanMargin = 1;

// The page's bounds on the pasteboard.
PMRect pasteboardBounds(const IGeometry* geometry) {
    // The box comes in the object's own inner coordinates and is converted in place. Without the
    // conversion, boxes of different pages could not be compared with each other or with a
    // location.
    PMRect bounds = geometry->GetPathBoundingBox();
    inKARNCompatUtils::InnerToPasteboard(geometry, &bounds);
    return bounds;
}

// The numeric value of a page label, as far as it reads as a number.
int labelNumber(const std::wstring& label) { return static_cast<int>(std::wcstol(label.c_str(), nullptr, 10)); }

// prefix + "-" + name of a master spread.
std::wstring masterName(const IMasterSpread* master) {
    // Prefix A and name Master give "A-Master". applyMasterPage compares with this same form, so a
    // name returned by getMasterPageName can be passed to it unchanged.
    return inKARNStringUtils::toStdWstring(master->GetPrefix(), false) + L"-" +
           inKARNStringUtils::toStdWstring(master->GetBaseName(), false);
}

// The side of the page; neither side when the page-side utility is missing.
IPageUtils::PageSide pageSide(const UIDRef& page) {
    InterfacePtr<IPageUtils> utils = QueryUtils<IPageUtils>();
    if (!utils) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageUtils");
        // This value equals neither the left nor the right side, so a search for either side finds
        // no page instead of a wrong one.
        return IPageUtils::kUnisexPage;
    }
    return utils->GetPageSide(page);
}

// A new-page command for pages showing the master (none for the invalid UID); null, reported,
// when the command or its data is missing.
InterfacePtr<ICommand> newPageCommand(Database* database, UID master) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kNewPageCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "newPageCmd");
        return {};
    }
    // Checked here, although the data is filled later, so that setNewPages can use the interface
    // without testing it again.
    if (!QueryOn<IPageCmdData>(command)) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageCmdData");
        return {};
    }
    // With an invalid UID the command's master data is left as the command was created with it.
    if (master.IsValid()) {
        InterfacePtr<IApplyMasterCmdData> masterData = QueryOn<IApplyMasterCmdData>(command);
        if (!masterData) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "applyMasterCmdData");
            return {};
        }
        masterData->Set(ApplyMasterCmdData{UIDRef(database, master), 0});
    }
    return command;
}

// Pages of the neighbouring page's size at the position of the spread.
void setNewPages(ICommand* command, const UIDRef& spread, int32_t count, int32_t position) {
    // Expects a command from newPageCommand, which has already made sure of this interface.
    InterfacePtr<IPageCmdData> data = QueryOn<IPageCmdData>(command);
    PageCmdData pages;
    pages.spread = spread;
    pages.count = count;
    // Counted within the spread, not the document. A position equal to the spread's number of
    // pages puts the new pages behind its last one.
    pages.position = position;
    pages.size = kPMPageSizeNeighbor;
    data->Set(pages);
}

// The bounds of the document's first page in its inner coordinates; false, reported for the
// operation named, without a page list or the page's geometry.
bool firstPageBounds(const UIDRef& document, const char* function, PMRect* bounds) {
    // The function name is passed in so that the report names the public method that asked and not
    // this helper.
    InterfacePtr<IPageList> pages = Query<IPageList>(document);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, function, "pageList");
        return false;
    }
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(document.GetDataBase(), pages->GetNthPageUID(0));
    if (!geometry) {
        dtpAssert::method(__FILE__, __LINE__, function, "pageGeom");
        return false;
    }
    *bounds = geometry->GetPathBoundingBox();
    return true;
}

// The location's text for the log.
std::wstring locationText(const dtpLocation& location) {
    std::wostringstream text;
    text << L"X: " << location.x << L" Y: " << location.y;
    return text.str();
}

}  // namespace

// Counts the pages of the document without those in sections that bear a secondary section name.
// With the names Main and Alt, and sections of 4 and 3 pages under them, the answer is 4. It can
// thus be smaller than the page list's own count, which the methods taking a page index check
// against.
int inKARNDocumentHelper::getNumPages() const {
    InterfacePtr<IPageList> pages = Query<IPageList>(fDocument);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return 0;
    }
    InterfacePtr<IDocument> document = Query<IDocument>(fDocument);
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "doc");
        return 0;
    }
    // Stays empty when the section utility is missing. The test for fewer than two names then
    // returns the plain page count.
    std::vector<PMString> names;
    if (InterfacePtr<ISectionUtils> sectionUtils = QueryUtils<ISectionUtils>()) names = sectionUtils->GetSectionNames(fDocument);
    for (size_t index = 0; index < names.size(); ++index) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, "tablet", "section name %d is %s", static_cast<int>(index),
                             names[index].GetUTF8String().c_str());
    }
    if (names.size() < 2) return pages->GetPageCount();

    InterfacePtr<ISectionList> sections = Query<ISectionList>(fDocument);
    if (!sections) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "sectionList");
        return 0;
    }
    Database* database = fDocument.GetDataBase();
    // Holds section indexes rather than names, because the page loop below learns a page's section
    // by its index.
    std::set<int32_t> filtered;
    for (int32_t index = 0; index < sections->GetSectionCount(); ++index) {
        InterfacePtr<ISection> section = Query<ISection>(database, sections->GetNthSectionUID(index));
        if (!section) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "section");
            return 0;
        }
        const PMString name = section->GetName();
        // The first listed name is the main one and never filtered.
        const bool isFiltered = std::find(names.begin() + 1, names.end(), name) != names.end();
        if (isFiltered) {
            filtered.insert(index);
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kHelperCategory, "section name %s is filtered",
                                 name.GetUTF8String().c_str());
        } else {
            dtpTraceFlow::method(__FILE__, __LINE__, __func__, kHelperCategory, "section name %s NOT filtered",
                                 name.GetUTF8String().c_str());
        }
    }
    int count = 0;
    for (int32_t index = 0; index < pages->GetPageCount(); ++index) {
        const int32_t section = sections->GetSectionIndexForPage(pages->GetNthPageUID(index));
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kHelperCategory, "section index for page %d is %d", index,
                             section);
        // A page that belongs to no section has a negative index and is not counted.
        if (section >= 0 && filtered.count(section) == 0) ++count;
    }
    return count;
}

int inKARNDocumentHelper::getNumSpreads() const {
    InterfacePtr<ISpreadList> spreads = Query<ISpreadList>(fDocument);
    if (!spreads) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "spreadList");
        return 0;
    }
    return spreads->GetSpreadCount();
}

// The label is text and need not be a number. An index outside the pages quietly gives an empty
// string, while getPageNumberPrefix also logs it.
std::wstring inKARNDocumentHelper::getPageNumberStr(int pageIndex) const {
    InterfacePtr<IPageList> pages = Query<IPageList>(fDocument);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return {};
    }
    if (pageIndex < 0 || pageIndex >= pages->GetPageCount()) return {};
    return inKARNStringUtils::toStdWstring(pages->GetPageString(pages->GetNthPageUID(pageIndex), false), false);
}

std::wstring inKARNDocumentHelper::getPageNumberPrefix(int pageIndex) const {
    InterfacePtr<IPageList> pages = Query<IPageList>(fDocument);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return {};
    }
    if (pageIndex < 0 || pageIndex >= pages->GetPageCount()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Invalid page index requested index: %d count: %d\n",
                             pageIndex, pages->GetPageCount());
        return {};
    }
    const UID page = pages->GetNthPageUID(pageIndex);
    const std::wstring plain = inKARNStringUtils::toStdWstring(pages->GetPageString(page, false), false);
    std::wstring prefixed = inKARNStringUtils::toStdWstring(pages->GetPageString(page, true), false);
    // The prefix is what is left once the plain label is cut off the end of the prefixed one. For
    // the plain label "3" and the prefixed "A3-3", the last match is at 3 and leaves "A3-"; a
    // search from the front would cut at 1 and leave "A". If the plain label does not occur, the
    // prefixed label is returned whole.
    const std::wstring::size_type at = prefixed.rfind(plain);
    if (at != std::wstring::npos) prefixed.erase(at);
    return prefixed;
}

int inKARNDocumentHelper::getPageNumber(int pageIndex) const {
    InterfacePtr<IPageList> pages = Query<IPageList>(fDocument);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return 0;
    }
    const int32_t count = pages->GetPageCount();
    // The number is read from the label's leading digits. A label such as "12" gives 12, while
    // "iv" does not read as a decimal number and gives 0.
    if (pageIndex >= 0 && pageIndex < count) return labelNumber(getPageNumberStr(pageIndex));
    dtpLogMessage::error(__FILE__, __LINE__, __func__, "Invalid page index requested index: %d count: %d\n", pageIndex,
                         count);
    // Numbers beyond the pages continue the first page's numbering; without pages there is
    // no first number to continue.
    return count > 0 ? pageIndex + getPageNumber(0) : pageIndex;
}

// Presumes numbers that run on without a break from the first page: with the first page numbered
// 5, number 7 gives index 2. The result is not checked and can be negative or lie beyond the last
// page, so callers must test it before use.
int inKARNDocumentHelper::getPageIndex(int pageNumber) const { return pageNumber - getPageNumber(0); }

// Every failure and every index outside the pages gives 0, which is also the index of the first
// spread. Callers cannot tell the two apart from the result.
int inKARNDocumentHelper::getSpreadIndex(long pageIndex) const {
    if (fDocument.IsNull()) return 0;
    InterfacePtr<IPageList> pages = Query<IPageList>(fDocument);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return 0;
    }
    if (pageIndex < 0 || pageIndex >= pages->GetPageCount()) return 0;
    // The page's place in the hierarchy names its spread directly, so the spreads need not be
    // searched for the page.
    InterfacePtr<IHierarchy> hierarchy =
        Query<IHierarchy>(fDocument.GetDataBase(), pages->GetNthPageUID(static_cast<int32_t>(pageIndex)));
    if (!hierarchy) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageHier");
        return 0;
    }
    InterfacePtr<ISpreadList> spreads = Query<ISpreadList>(fDocument);
    if (!spreads) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "spreadList");
        return 0;
    }
    const int32_t index = spreads->GetSpreadIndex(hierarchy->GetSpreadUID());
    return index < 0 ? 0 : index;
}

// The argument works both ways: it enters as a page index in the document and leaves as the
// position in the returned spread. Callers that still need the document index must pass a copy.
// The returned pointer carries a reference the caller has to release, which the callers here do by
// putting it into an InterfacePtr.
ISpread* inKARNDocumentHelper::queryISpreadForPageIndex(int& pageIndex) const {
    InterfacePtr<ISpreadList> spreads = Query<ISpreadList>(fDocument);
    if (!spreads) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "spreadList");
        return nullptr;
    }
    if (pageIndex < 0) return nullptr;
    // The spreads are not walked: the map tells where the walk would end, and what it would
    // have found missing on the way.
    const std::shared_ptr<const inKARNDocumentPageMap> map =
        inKARNDocumentPageMap::of(fDocument.GetDataBase(), fDocument.GetUID());
    const inKARNDocumentPageMap::Spread* found = map ? map->spreadForPage(pageIndex) : nullptr;
    if (!found) {
        // Beyond the last page the total number of pages is taken off. If the last spread starts
        // at index 4 and has 2 pages, index 7 becomes 1. The test for an empty map is needed
        // because back() requires an element.
        if (map && !map->spreads().empty())
            pageIndex -= map->spreads().back().firstPage + map->spreads().back().pageCount;
        return nullptr;
    }
    // Done before the test for a missing part, so the argument is already the position in the
    // spread even when null is returned from there.
    pageIndex -= found->firstPage;
    if (found->missing) {
        dtpAssert::method(__FILE__, __LINE__, __func__, found->missing);
        return nullptr;
    }
    // forget() gives up the smart pointer's hold without releasing it, so the reference passes to
    // the caller.
    return Query<ISpread>(fDocument.GetDataBase(), found->spread).forget();
}

// Spread numbers start at 1, and a number outside the spreads means the first one. With spreads of
// 1, 2 and 2 pages, number 2 and the right side skip 1 page and find the right page at position 1,
// which gives index 2. If the spread has no page on that side, the index of its first page is
// returned.
int inKARNDocumentHelper::getPageIndex(int spreadNumber, bool left, bool quiet) const {
    InterfacePtr<ISpreadList> spreads = Query<ISpreadList>(fDocument);
    if (!spreads) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "spreadList");
        return 0;
    }
    const int32_t spreadCount = spreads->GetSpreadCount();
    if (spreadNumber < 1 || spreadNumber > spreadCount) spreadNumber = 1;
    Database* database = fDocument.GetDataBase();
    int first = 0;
    for (int32_t index = 0; index < spreadNumber && index < spreadCount; ++index) {
        const UID spreadUID = spreads->GetNthSpreadUID(index);
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(database, spreadUID);
        if (!geometry) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "nthSpreadGeom");
            return 0;
        }
        InterfacePtr<ISpread> spread = Query<ISpread>(database, spreadUID);
        if (!spread) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "theSpread");
            return 0;
        }
        // Spreads in front of the wanted one only contribute their page counts. The sides are
        // looked at in the wanted spread alone.
        if (index + 1 < spreadNumber) {
            first += spread->GetNumPages();
            continue;
        }
        const IPageUtils::PageSide wanted = left ? IPageUtils::kLeftPage : IPageUtils::kRightPage;
        for (int32_t position = 0; position < spread->GetNumPages(); ++position) {
            if (pageSide(UIDRef(database, spread->GetNthPageUID(position))) == wanted) return first + position;
        }
    }
    // The quiet flag changes how the miss is logged, not the result.
    if (quiet) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kHelperCategory, "getPageIndex() page not found");
    } else {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Requested page not found %d, %d\n", spreadNumber,
                             left ? 1 : 0);
    }
    return first;
}

bool inKARNDocumentHelper::getPageDimensions(double& top, double& left, double& right, double& bottom,
                                             int pageIndex) const {
    InterfacePtr<IPageList> pages = Query<IPageList>(fDocument);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return false;
    }
    // An invalid index fails without touching the four outputs, so they hold new values only when
    // the result is true.
    if (pageIndex < 0 || pageIndex >= pages->GetPageCount()) return false;
    const UID page = pages->GetNthPageUID(pageIndex);
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(fDocument.GetDataBase(), page);
    if (!geometry) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageGeom");
        return false;
    }
    InterfacePtr<IMargins> margins = Query<IMargins>(fDocument.GetDataBase(), page);
    if (!margins) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageMargins");
        return false;
    }
    PMReal marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    margins->GetMargins(&marginLeft, &marginTop, &marginRight, &marginBottom);
    // The margins move just the top and the left inwards. A page from 0, 0 to 600, 800 with
    // margins of 36 gives top 36, left 36, right 600 and bottom 800. The other two margins are
    // fetched because the call delivers all four together.
    const PMRect bounds = pasteboardBounds(geometry);
    // The right and bottom are the page's own edges: callers measure down to the page end.
    top = bounds.Top() + marginTop;
    left = bounds.Left() + marginLeft;
    right = bounds.Right();
    bottom = bounds.Bottom();
    return true;
}

bool inKARNDocumentHelper::getPasteboardDimensions(double& top, double& left, double& right, double& bottom,
                                                   int spreadIndex) const {
    InterfacePtr<ISpreadList> spreads = Query<ISpreadList>(fDocument);
    if (!spreads) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "spreadList");
        return false;
    }
    // Unlike getPageDimensions, an index outside the range falls back to the first spread and does
    // not fail.
    if (spreadIndex < 0 || spreadIndex >= spreads->GetSpreadCount()) spreadIndex = 0;
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(fDocument.GetDataBase(), spreads->GetNthSpreadUID(spreadIndex));
    if (!geometry) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nthSpreadGeom");
        return false;
    }
    const PMRect bounds = pasteboardBounds(geometry);
    top = bounds.Top();
    left = bounds.Left();
    right = bounds.Right();
    bottom = bounds.Bottom();
    return true;
}

// Gives the top left corner of the numbered page and adds pages at the end of the document until
// that page exists. A call can therefore change the document, and pages added before a failure
// remain.
bool inKARNDocumentHelper::getPageNCoordinates(int pageNumber, dtpLocation& location) {
    InterfacePtr<IDocument> document = Query<IDocument>(fDocument);
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "doc");
        return false;
    }
    InterfacePtr<IPageList> pages = Query<IPageList>(fDocument);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return false;
    }
    const int first = getPageNumber(0);
    // Pages are added at the end only, so a number before the first page can never come into
    // being.
    if (pageNumber < first) return false;
    // Refused before any page is added: the document would never reach it.
    if (pageNumber - first >= kMaxDocumentPages) {
        dtpReportError::method(__FILE__, __LINE__, __func__,
                               "Page %d lies beyond the last page a document can hold (%d pages from page %d)",
                               pageNumber, kMaxDocumentPages, first);
        return false;
    }
    // The count is read again on each pass because createPage changes it. With 3 pages starting at
    // number 5, a request for 9 runs while 2 and then 3 are less than 4, adds two pages and stops
    // at 5 pages.
    while (pages->GetPageCount() - 1 < pageNumber - first) {
        // A page that cannot be added never comes: stop rather than ask again for ever.
        if (!createPage()) return false;
    }
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(fDocument.GetDataBase(), pages->GetNthPageUID(pageNumber - first));
    if (!geometry) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageGeom");
        return false;
    }
    const PMRect bounds = pasteboardBounds(geometry);
    location.x = bounds.Left();
    location.y = bounds.Top();
    return true;
}

// Returns the page number, not the index, and -1 when the point lies on no page. The edges belong
// to the page, so a point on the edge shared by two neighbours goes to the one that comes first in
// the document.
int inKARNDocumentHelper::getPageNumberAtLocation(const dtpLocation& location) {
    InterfacePtr<IPageList> pages = Query<IPageList>(fDocument);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return -1;
    }
    for (int32_t index = 0; index < pages->GetPageCount(); ++index) {
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(fDocument.GetDataBase(), pages->GetNthPageUID(index));
        if (!geometry) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "pageGeom");
            return -1;
        }
        const PMRect bounds = pasteboardBounds(geometry);
        if (location.x >= bounds.Left() && location.x <= bounds.Right() && location.y >= bounds.Top() &&
            location.y <= bounds.Bottom())
            return getPageNumber(index);
    }
    return -1;
}

std::unique_ptr<dtpPageItemIterator> inKARNDocumentHelper::createPageItemIteratorForNthPage(
    const dtpPageItemFilter& filter, int pageIndex) const {
    // A copy, because the look-up turns it into the position in the spread, and the document index
    // is needed again below to recognise the earlier pages.
    int position = pageIndex;
    InterfacePtr<ISpread> spread(queryISpreadForPageIndex(position));
    if (!spread) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "theSpread");
        return nullptr;
    }
    Database* database = fDocument.GetDataBase();
    const UID pageUID = spread->GetNthPageUID(position);
    InterfacePtr<IGeometry> pageGeometry = Query<IGeometry>(database, pageUID);
    if (!pageGeometry) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageGeom");
        return nullptr;
    }
    const PMRect page = pasteboardBounds(pageGeometry.get());

    // Items of the spread's earlier pages that reach onto this page belong to it as well,
    // page by page; those of later pages are not looked at. The spread may hold every page
    // of the document: it is asked for the items across this page, not walked.
    UIDList items(database);
    // A page at position 0 has no earlier pages in its spread, so the search is left out for it.
    if (position > 0 && position < spread->GetNumPages()) {
        PMRect span = page;
        // The spread is asked in its own inner coordinates, while the exact test further down uses
        // the pasteboard. That is why a converted copy is made and the page's bounds are kept.
        inKARNCompatUtils::PasteboardToInner(spread.get(), &span);
        UIDList across(database);
        spread->GetItemsAcross(span.Left() - kSpanMargin, span.Right() + kSpanMargin, &across);
        InterfacePtr<IPageUtils> pageUtils = QueryUtils<IPageUtils>();
        InterfacePtr<IPageList> pageList = Query<IPageList>(fDocument);
        std::vector<std::pair<int32_t, UID>> earlier;
        for (int32_t index = 0; pageUtils && pageList && index < across.Length(); ++index) {
            const UIDRef item = across.GetRef(index);
            // The spread's pages lie in the document's order: an earlier page of this spread
            // has an index from the spread's first page's on.
            const int32_t owner = pageList->GetPageIndex(pageUtils->GetOwnerPageUID(item));
            // For page index 7 at position 2 the spread begins at index 5. Owners 5 and 6 pass; 7
            // and above are this page or later ones. The lower bound also drops items owned by
            // another spread's page and a negative index.
            if (owner < pageIndex - position || owner >= pageIndex) continue;
            InterfacePtr<IGeometry> geometry = Query<IGeometry>(item);
            if (!geometry || !pasteboardBounds(geometry.get()).Intersects(page)) continue;
            earlier.emplace_back(owner, item.GetUID());
        }
        // Puts the items in the order of their pages. A stable sort is needed so that items of the
        // same page keep the order in which the spread delivered them.
        std::stable_sort(earlier.begin(), earlier.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [owner, item] : earlier) items.Append(item);
    }
    // The page's own items follow those reaching in from earlier pages, which gives the iterator
    // one list in page order.
    if (position < spread->GetNumPages()) spread->GetItemsOnPage(position, &items, false);
    if (filter.includeMasterSpreads) {
        // Without the utility the master items are left out, and the iterator still covers the
        // page's own items.
        InterfacePtr<IMasterItemUtils> masters = QueryUtils<IMasterItemUtils>();
        if (masters) {
            UIDList shown(database);
            masters->AppendMasterPageItems(database, ::GetUID(spread.get()), UIDList(UIDRef(database, pageUID)),
                                           {page}, &items, &shown, nullptr, false, 14);
        }
    }
    return std::make_unique<inKARNPageItemIterator>(filter, items);
}

// Renumbers the first section that has pages and then returns; later sections keep their settings.
void inKARNDocumentHelper::setSectionStart(int startNumber) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kModifySectionSettingsCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "modifySectionSettingsCmd");
        return;
    }
    InterfacePtr<ISectionCmdData> data = QueryOn<ISectionCmdData>(command);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "sectionCmdData");
        return;
    }
    InterfacePtr<IBoolData> ownNumbering = QueryOn<IBoolData>(command);
    if (!ownNumbering) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "boolData");
        return;
    }
    // The start number is sent together with this flag, which has the section count from its own
    // number instead of running on from the section before.
    ownNumbering->Set(true);
    InterfacePtr<ISectionList> sections = Query<ISectionList>(fDocument);
    if (!sections) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "sectionList");
        return;
    }
    Database* database = fDocument.GetDataBase();
    for (int32_t index = 0; index < sections->GetSectionCount(); ++index) {
        const UID sectionUID = sections->GetNthSectionUID(index);
        InterfacePtr<ISection> section = Query<ISection>(database, sectionUID);
        if (!section) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "section");
            return;
        }
        // A section without pages is passed over, so the number goes to the section that really
        // begins the document.
        if (section->GetPageCount() < 1) continue;
        InterfacePtr<IPageList> pages = Query<IPageList>(fDocument);
        if (!pages) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
            return;
        }
        SectionCmdData settings;
        settings.sectionList = fDocument;
        settings.startPage = UIDRef(database, pages->GetNthPageUID(0));
        // Begins with the section's present settings and replaces the start number, so that the
        // command does not reset the other settings.
        settings.settings = section->GetSettings();
        settings.settings.startNumber = startNumber;
        data->Set(settings);
        command->SetItemList(UIDList(UIDRef(database, sectionUID)));
        inKARNLogicUtils::processCommand(command);
        // The outcome is read back from the section and a mismatch is reported. The method returns
        // nothing, so callers do not learn of it.
        dtpAssert::method(__FILE__, __LINE__, __func__, section->GetStartNumber() == startNumber,
                          "The section start page number doesn't match");
        return;
    }
}

// (Page creation, deletion and master pages.)

bool inKARNDocumentHelper::createPage() const {
    // Announced before anything is looked up, while the document still has its old pages. The
    // counterpart after the command is raised whatever the command returned.
    dtpKARNLogicEvent::it()->beforeAddPage(fDocument);
    InterfacePtr<ISpreadList> spreads = Query<ISpreadList>(fDocument);
    if (!spreads) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "spreadList");
        return false;
    }
    Database* database = fDocument.GetDataBase();
    const UID spreadUID = spreads->GetNthSpreadUID(spreads->GetSpreadCount() - 1);
    InterfacePtr<ISpread> spread = Query<ISpread>(database, spreadUID);
    if (!spread) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "spread");
        return false;
    }
    InterfacePtr<IPageList> pages = Query<IPageList>(fDocument);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return false;
    }
    // The new page shows the same master as the document's present last page.
    InterfacePtr<IMasterPage> lastMaster = Query<IMasterPage>(database, pages->GetNthPageUID(pages->GetPageCount() - 1));
    if (!lastMaster) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "lastMasterPage");
        return false;
    }
    InterfacePtr<ICommand> command = newPageCommand(database, lastMaster->GetMasterSpreadUID());
    if (!command) return false;
    // The spread's page count as position places the new page behind the last one, which is also
    // the end of the document. getPageNCoordinates relies on this when it adds pages until a
    // number is reached.
    setNewPages(command, UIDRef(database, spreadUID), 1, spread->GetNumPages());
    const bool done = inKARNLogicUtils::processCommand(command);
    dtpKARNLogicEvent::it()->afterAddPage(fDocument);
    return done;
}

bool inKARNDocumentHelper::insertPages(unsigned long count, long pageIndex) {
    dtpKARNLogicEvent::it()->beforeInsertPages(fDocument);
    // Kept apart from the parameter: the position is needed for the command, and the document
    // index is used again below to find the page whose master is taken over.
    int position = static_cast<int>(pageIndex);
    InterfacePtr<ISpread> spread(queryISpreadForPageIndex(position));
    if (!spread) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "spread");
        return false;
    }
    InterfacePtr<IPageList> pages = Query<IPageList>(fDocument);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return false;
    }
    Database* database = fDocument.GetDataBase();
    InterfacePtr<IMasterPage> master = Query<IMasterPage>(database, pages->GetNthPageUID(static_cast<int32_t>(pageIndex)));
    if (!master) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "lastMasterPage");
        return false;
    }
    InterfacePtr<ICommand> command = newPageCommand(database, master->GetMasterSpreadUID());
    if (!command) return false;
    // One past the given page, so the new pages come behind it. For index 4 at position 1 of its
    // spread, the pages go to position 2 and take the indexes from 5 on.
    setNewPages(command, UIDRef(database, GetUID(spread.get())), static_cast<int32_t>(count), position + 1);
    const bool done = inKARNLogicUtils::processCommand(command);
    dtpKARNLogicEvent::it()->afterInsertPages(fDocument);
    return done;
}

// Deletes the pages from first up to but not including end; an end of -1 stands for the page
// count. With 6 pages, first 2 and end 4 delete the indexes 2 and 3. If a location is given, it is
// moved along with the surviving page that holds it. The result is true only when pages were
// really deleted, so an empty range gives false.
bool inKARNDocumentHelper::deletePages(int first, int end, dtpLocation* keep, int sectionStart) {
    InterfacePtr<IDocument> document = Query<IDocument>(fDocument);
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "doc");
        return false;
    }
    InterfacePtr<IPageList> pages = Query<IPageList>(fDocument);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return false;
    }
    if (first < 0) return false;
    const int32_t count = pages->GetPageCount();
    if (end == -1) end = count;
    Database* database = fDocument.GetDataBase();
    UIDList doomed(database);
    // The kept location, in the inner coordinates of the page that holds it.
    UID keptPage = kInvalidUID;
    PMPoint keptPoint;
    // The search for the location's page begins at first as well. A location on an earlier page or
    // on a page being deleted is not matched, keeps its values and is logged at the end.
    for (int32_t index = first; index < count; ++index) {
        const UID page = pages->GetNthPageUID(index);
        if (index < end) {
            doomed.Append(page);
            continue;
        }
        // The first remaining page that contains the point settles it, and the others need no
        // look.
        if (keep == nullptr || keptPage.IsValid()) continue;
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(database, page);
        if (!geometry) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "pageGeom");
            return false;
        }
        const PMRect bounds = pasteboardBounds(geometry);
        if (keep->x >= bounds.Left() - kTolerance && keep->x <= bounds.Right() + kTolerance &&
            keep->y >= bounds.Top() - kTolerance && keep->y <= bounds.Bottom() + kTolerance) {
            keptPage = page;
            keptPoint = PMPoint(keep->x, keep->y);
            // Inner coordinates stay with the page when the host shifts it after the deletion. A
            // point 50 from the left edge of a page at 1200 is at 1250 on the pasteboard; if the
            // page then moves to 600, converting back gives 650. This has to happen before the
            // deletion, while the old place is still known.
            inKARNCompatUtils::PasteboardToInner(geometry, &keptPoint);
        }
    }
    bool deleted = false;
    if (!doomed.IsEmpty()) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeletePageCmdBoss));
        if (!command) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "deletePageCmd");
            return false;
        }
        command->SetItemList(doomed);
        // A deletion the host refused deleted nothing.
        deleted = inKARNLogicUtils::processCommand(command);
    }
    // Comes after the deletion, so that it works on the page that is now the first. A value of 0
    // or less leaves the numbering alone.
    if (sectionStart > 0) setSectionStart(sectionStart);
    if (keptPage.IsValid()) {
        // Asked again by UID, since the page's place on the pasteboard may have changed.
        InterfacePtr<IGeometry> geometry = Query<IGeometry>(database, keptPage);
        if (geometry) inKARNCompatUtils::InnerToPasteboard(geometry, &keptPoint);
        keep->x = keptPoint.X();
        keep->y = keptPoint.Y();
    } else if (keep != nullptr) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Failed to adjust location %ls", locationText(*keep).c_str());
    }
    return deleted;
}

void inKARNDocumentHelper::applyMasterPage(const std::wstring& name, int pageIndex) {
    InterfacePtr<IPageList> pages = Query<IPageList>(fDocument);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return;
    }
    if (pageIndex < 0 || pageIndex >= pages->GetPageCount()) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Invalid page index %d (max %d)", pageIndex,
                             pages->GetPageCount());
        return;
    }
    InterfacePtr<IMasterSpreadList> masters = Query<IMasterSpreadList>(fDocument);
    if (!masters) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "masterSpreadList");
        return;
    }
    Database* database = fDocument.GetDataBase();
    bool applied = false;
    // The search does not stop at a match: if several masters share the name, the last one that
    // can be applied stays in force.
    for (int32_t index = 0; index < masters->GetMasterSpreadCount(); ++index) {
        const UID masterUID = masters->GetNthMasterSpreadUID(index);
        InterfacePtr<IMasterSpread> master = Query<IMasterSpread>(database, masterUID);
        if (!master) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "masterSpread");
            break;
        }
        if (masterName(master) != name) continue;
        InterfacePtr<IMasterPage> pageMaster = Query<IMasterPage>(database, pages->GetNthPageUID(pageIndex));
        if (!pageMaster) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "pageMasterInfo");
            return;
        }
        // A master the page cannot take is skipped. The warning below therefore covers a refused
        // master as well as an unknown name.
        if (pageMaster->CanApplyMaster(masterUID)) {
            pageMaster->SetMasterSpreadUID(masterUID);
            applied = true;
        }
    }
    if (!applied)
        dtpLogMessage::warning(__FILE__, __LINE__, __func__, "Master spread name not found %ls to page index %d",
                               name.c_str(), pageIndex);
}

std::wstring inKARNDocumentHelper::getMasterPageName(int pageIndex) const {
    InterfacePtr<IPageList> pages = Query<IPageList>(fDocument);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return {};
    }
    // An index outside the pages gives an empty name without a message, whereas applyMasterPage
    // logs it.
    if (pageIndex < 0 || pageIndex >= pages->GetPageCount()) return {};
    Database* database = fDocument.GetDataBase();
    InterfacePtr<IMasterPage> pageMaster = Query<IMasterPage>(database, pages->GetNthPageUID(pageIndex));
    if (!pageMaster) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "masterPage");
        return {};
    }
    InterfacePtr<IMasterSpread> master = Query<IMasterSpread>(database, pageMaster->GetMasterSpreadUID());
    if (!master) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "masterSpread");
        return {};
    }
    return masterName(master);
}

// Reduces the document to one spread. The number counts from 1 and falls back to the first spread
// when it is out of range. A document with at most one spread is left alone.
void inKARNDocumentHelper::makeSingleSpread(int spreadNumber) {
    InterfacePtr<ISpreadList> spreads = Query<ISpreadList>(fDocument);
    if (!spreads) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "spreadList");
        return;
    }
    const int32_t count = spreads->GetSpreadCount();
    if (count <= 1) return;
    if (spreadNumber < 1 || spreadNumber > count) spreadNumber = 1;
    UIDList doomed(fDocument.GetDataBase());
    for (int32_t index = 0; index < count; ++index) {
        // Of three spreads and number 2, the indexes 0 and 2 are collected. One spread is always
        // spared, because the number has been brought into range above.
        if (index + 1 != spreadNumber) doomed.Append(spreads->GetNthSpreadUID(index));
    }
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeleteSpreadCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "deleteSpreadCmd");
        return;
    }
    command->SetItemList(doomed);
    inKARNLogicUtils::processCommand(command);
}

void inKARNDocumentHelper::makeSinglePage(int spreadNumber, bool left,
                                          const std::map<std::wstring, std::set<std::wstring>>& layers,
                                          bool keepDefault) {
    // Must come first: the code below takes the spread at index 0, which is the wanted one only
    // after the others are gone.
    makeSingleSpread(spreadNumber);
    InterfacePtr<ISpreadList> spreads = Query<ISpreadList>(fDocument);
    if (!spreads) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "spreadList");
        return;
    }
    Database* database = fDocument.GetDataBase();
    const UID spreadUID = spreads->GetNthSpreadUID(0);
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(database, spreadUID);
    if (!geometry) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "nthSpreadGeom");
        return;
    }
    InterfacePtr<ISpread> spread = Query<ISpread>(database, spreadUID);
    if (!spread) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "theSpread");
        return;
    }
    const IPageUtils::PageSide wanted = left ? IPageUtils::kLeftPage : IPageUtils::kRightPage;
    UIDList doomed(database);
    bool anyKept = false;
    for (int32_t position = 0; position < spread->GetNumPages(); ++position) {
        const UID page = spread->GetNthPageUID(position);
        // Every page on the wanted side is kept, so a spread with two such pages keeps both.
        if (pageSide(UIDRef(database, page)) == wanted) {
            anyKept = true;
        } else {
            doomed.Append(page);
        }
    }
    // When no page is on the wanted side, the list holds the whole spread. Taking the first entry
    // off keeps one page: of three pages without a side, the first remains and two are deleted.
    if (!anyKept && !doomed.IsEmpty()) doomed.Remove(0);
    if (!doomed.IsEmpty()) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kDeletePageCmdBoss));
        if (!command) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "deletePageCmd");
            return;
        }
        command->SetItemList(doomed);
        // The flag is written only to switch it off. When the default is to be kept, the command's
        // own initial value stands and the interface is not even asked for.
        if (!keepDefault) {
            InterfacePtr<IBoolData> flag = QueryOn<IBoolData>(command);
            if (!flag) {
                dtpAssert::method(__FILE__, __LINE__, __func__, "boolData");
                return;
            }
            flag->Set(false);
        }
        inKARNLogicUtils::processCommand(command);
    }
    // Applied also when no page had to go, since the layer mapping does not depend on the
    // deletion.
    applyLayerMapping(layers);
}

// Resizes nothing and ignores the location: it returns the present height of the first page, or 0
// when that cannot be read. setPageHeight takes a height of the same kind, so the value can be
// used to put the height back.
double inKARNDocumentHelper::resizeToAllowPageBelowMargin(const dtpLocation&) {
    PMRect bounds;
    if (!firstPageBounds(fDocument, __func__, &bounds)) return 0.0;
    return bounds.Bottom() - bounds.Top();
}

void inKARNDocumentHelper::setPageHeight(const dtpLocation&, double height) {
    PMRect bounds;
    if (!firstPageBounds(fDocument, __func__, &bounds)) return;
    // A height that is already right, within the tolerance, runs no command and leaves the
    // document unchanged.
    if (std::fabs((bounds.Bottom() - bounds.Top()) - height) < kTolerance) return;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPageSetupCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setDataCmd");
        return;
    }
    InterfacePtr<IPageSetupCmdData> data = QueryOn<IPageSetupCmdData>(command);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "setData");
        return;
    }
    // The setup is addressed to the document, not to a single page. The width is that of the first
    // page, passed along because the command takes both measures.
    data->Set(PageSetupCmdData{fDocument, bounds.Right() - bounds.Left(), height});
    inKARNLogicUtils::processCommand(command);
}
