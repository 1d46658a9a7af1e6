/*
 * Fallbacks for helper operations that a derived class may leave as they are: two answer null, one
 * an empty identity, and one passes the text to the shared converter, which edits it in place.
 */
#include "generic/dtpPageItemTextHelper.h"

#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpStringToKARN.h"

std::unique_ptr<dtpPageItem> dtpPageItemTextHelper::resyncPageItem(dtpPageItem*) {
    return nullptr;
}

std::unique_ptr<dtpPageItemTable> dtpPageItemTextHelper::insertTableFragment(const dtpTable&, const dtpXMLElement&,
                                                                             long, unsigned long, bool, int) {
    return nullptr;
}

dtpPageItemIDData dtpPageItemTextHelper::getTableModelIDData() const {
    return dtpPageItemIDData();
}

void dtpPageItemTextHelper::removeControlChars(std::wstring& text) const {
    dtpStringToKARN::it().removeControlChars(text);
}
