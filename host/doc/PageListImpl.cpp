/*
 * Answers which pages a document has, where each lies and how it is labelled, holding no state of
 * its own. Order and indexes come from SpreadLayout's page order, numbers and prefixes from
 * PageNumbering, both looked up through the object's database.
 */
#include "host/doc/PageListImpl.h"

#include "host/db/HostObjectUtils.h"
#include "host/doc/DocAccess.h"
#include "host/doc/PageNumbering.h"
#include "host/doc/SpreadLayout.h"

#include <string>

int32_t PageListImpl::GetPageCount() const {
    return static_cast<int32_t>(SpreadLayout::GetPageOrder(GetDataBase(this))->pages.size());
}

UID PageListImpl::GetNthPageUID(int32_t index) const {
    const std::vector<UID>& pages = SpreadLayout::GetPageOrder(GetDataBase(this))->pages;
    return index >= 0 && static_cast<size_t>(index) < pages.size() ? pages[static_cast<size_t>(index)] : kInvalidUID;
}

int32_t PageListImpl::GetPageIndex(UID page) const {
    const std::shared_ptr<const SpreadLayout::PageOrder> order = SpreadLayout::GetPageOrder(GetDataBase(this));
    const auto found = order->indexByPage.find(page.Get());
    // A page outside the order gives -1, which GetNthPageUID in turn answers with kInvalidUID.
    return found == order->indexByPage.end() ? -1 : found->second;
}

std::vector<UID> PageListImpl::GetPages() const {
    return SpreadLayout::GetPageOrder(GetDataBase(this))->pages;
}

PMString PageListImpl::GetPageString(UID page, bool withPrefix) const {
    const PageNumbering::PageLabel label = PageNumbering::LabelOf(GetDataBase(this), page);
    // Both tests must hold: a label with section -1 but number 3 still gives "3".
    if (label.sectionIndex < 0 && label.number == 0)
        return PMString(std::u16string(), false);
    PMString text = withPrefix ? label.prefix : PMString();
    // With prefix "A-" and number 5 this gives "A-5", or "5" without the prefix.
    text.Append(std::to_string(label.number));
    text.SetTranslatable(false);
    return text;
}

int32_t PageListImpl::GetPageNumber(UID page) const {
    return PageNumbering::LabelOf(GetDataBase(this), page).number;
}
