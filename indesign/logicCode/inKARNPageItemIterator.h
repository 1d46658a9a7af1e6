#pragma once

// The page items of a whole document, spread by spread and page by page (then, when the
// filter asks, the master spreads), or of a given list of items as if they were one page.
// An item belongs to the page its left edge lies on. After a group come its members, after
// a text item its tables and inline items, as the filter asks.

#include "host/core/InterfacePtr.h"
#include "host/db/UIDList.h"
#include "host/db/UIDRef.h"
#include "indesign/logicCode/inKARNPageItemGroupIterator.h"
#include "indesign/logicCode/inKARNPageItemTableIterator.h"

#include <cstdint>

class IDocument;
class IMasterSpreadList;
class ISpread;
class ISpreadList;
class inKARNDocumentHelper;

class inKARNPageItemIterator : public dtpPageItemIterator {
public:
    // Over the document whose reference the adapter holds; nothing without one.
    inKARNPageItemIterator(const dtpPageItemFilter& filter, const inKARNDocumentHelper* documentHelper);
    inKARNPageItemIterator(const dtpPageItemFilter& filter, IDocument* document);
    // Over the items as one page of one spread.
    inKARNPageItemIterator(const dtpPageItemFilter& filter, const UIDList& items);
    ~inKARNPageItemIterator() override;
    inKARNPageItemIterator(const inKARNPageItemIterator&) = delete;
    inKARNPageItemIterator& operator=(const inKARNPageItemIterator&) = delete;

    bool hasNext() override;
    // The spread index; the number of spreads while the master spreads are walked.
    int getSpreadNumber() const override { return fSpreadIndex; }
    // Document-wide; 0 on master spreads.
    int getPageIndex() const override;
    std::unique_ptr<dtpPageItem> get() override;

    // Whether the item is of a kind the filter lets through; unless skipLayoutTest, also
    // the host's layout test when the filter asks for it.
    static bool filterPasses(const UIDRef& item, const dtpPageItemFilter& filter, bool skipLayoutTest);

    const UIDRef& getCurrent() const { return fCurrent; }

private:
    explicit inKARNPageItemIterator(const dtpPageItemFilter& filter);
    void init(IDocument* document);
    void setSpreadData();
    void setPageData();
    bool getFromTable();

    const dtpPageItemFilter& fFilter;
    InterfacePtr<ISpreadList> fSpreadList;
    int32_t fSpreadIndex = 0;
    int32_t fSpreadCount = 0;
    InterfacePtr<IMasterSpreadList> fMasterSpreadList;
    int32_t fMasterIndex = 0;
    int32_t fMasterCount = 0;
    InterfacePtr<ISpread> fSpread;
    int32_t fPageIndex = 0;
    int32_t fPageCount = 0;
    UIDList fItems;
    int32_t fItemIndex = 0;
    int32_t fItemCount = 0;
    UIDRef fCurrent;
    inKARNPageItemGroupIterator fGroupIterator;
    inKARNPageItemTableIterator fTableIterator;
    // The pages of the document's spreads before the current one.
    int32_t fPagesBefore = 0;
    // The current item came from a page or a group and its tables were not looked for yet.
    bool fDescendCurrent = false;
};
