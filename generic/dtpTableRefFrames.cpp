// Finding the tables of a table tag among the items anchored in a frame's text, and removing
// them.

#include "generic/dtpTableRef.h"

#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPageItemTable.h"
#include "generic/dtpPageItemText.h"

#include <utility>

namespace {

// Tables of the frame's own text only; with wholeTable one entry per table, where its first
// piece lies.
dtpPageItemFilter tablesInTextFilter(bool wholeTable) {
    dtpPageItemFilter filter = dtpPageItemFilter::none();
    filter.includeTables = true;
    filter.oneEntryPerTable = wholeTable;
    return filter;
}

// True only when width and height are both exactly zero: a piece 100 wide and 0 high is no point.
// A piece whose location can't be read counts as having a size.
bool isPoint(const dtpPageItemTable& table) {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    if (!table.getLocation(left, top, right, bottom, false, false)) return false;
    return left == right && top == bottom;
}

}  // namespace

// Has to run before any search or deletion here, because isOwnTable compares with the element
// stored now and not with a fresh getElement().
void dtpTableRef::rememberTableIdentity() {
    fTableIdentity = getElement();
}

// An element matches when all three key attributes and the KARN dimension agree with the stored
// identity; one difference is enough to reject it.
bool dtpTableRef::isOwnTable(const dtpXMLElement& element) const {
    for (const std::wstring* key : {&TABLE_KEY, &OBJ_KEY, &OBJTYPE_KEY}) {
        if (element.getAttrValue(*key) != fTableIdentity.getAttrValue(*key)) return false;
    }
    return hasSameKARNDimension(element, fTableIdentity);
}

// Returns the matching tables in iterator order, owned by the caller. A null frame, or one without
// a match, gives an empty vector.
std::vector<std::unique_ptr<dtpPageItemTable>> dtpTableRef::getTablesFromFrame(dtpPageItemText* frame, bool firstOnly,
                                                                              bool wholeTable) const {
    std::vector<std::unique_ptr<dtpPageItemTable>> tables;
    if (frame == nullptr) return tables;
    const dtpPageItemFilter filter = tablesInTextFilter(wholeTable);
    const std::unique_ptr<dtpPageItemIterator> children = dtpPageFactory::createChildIterator(filter, frame);
    while (children && children->hasNext()) {
        std::unique_ptr<dtpPageItem> child = children->get();
        auto* table = dynamic_cast<dtpPageItemTable*>(child.get());
        const dtpPageItemTableHelper* helper = table != nullptr ? table->getPageItemTableHelper() : nullptr;
        if (helper == nullptr || !isOwnTable(helper->getXMLElement())) continue;
        // The vector takes over the object; without the release, child would delete it at the end
        // of this pass.
        child.release();
        tables.emplace_back(table);
        if (firstOnly) break;
    }
    return tables;
}

std::unique_ptr<dtpPageItemTable> dtpTableRef::getTableFromFrame(dtpPageItemText* frame) const {
    std::unique_ptr<dtpPageItemTable> found;
    // A piece of size zero is what a table leaves in a frame it has already flowed out of.
    for (std::unique_ptr<dtpPageItemTable>& piece : getTablesFromFrame(frame, false, false)) {
        // The first piece is taken whatever its size, and each later one with a size replaces it.
        // Point, A, B gives B; A, point gives A; two points give the first.
        if (!found || !isPoint(*piece)) found = std::move(piece);
    }
    return found;
}

void dtpTableRef::deleteTableInFrame(dtpPageItemText* frame) {
    if (frame == nullptr) return;
    std::vector<std::unique_ptr<dtpPageItemTable>> pieces = getTablesFromFrame(frame, false, false);
    // Goes from the last piece to the first, so that a deletion running to the table's end comes
    // before the pieces ahead of it are handled.
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        if (dtpPageItemTableHelper* helper = (*piece)->getPageItemTableHelper()) helper->deleteToTableEnd();
        piece->reset();
    }
}

// Collects the matches from every text part before deleting, so the search never runs over text
// already changed. Returns what deleteTables reports, or 0 without a frame or text helper.
long dtpTableRef::deleteRelatedMountPluginTables(dtpPageItemText* frame) {
    dtpPageItemTextHelper* helper = frame != nullptr ? frame->getPageItemTextHelper() : nullptr;
    if (helper == nullptr) return 0;
    std::vector<std::unique_ptr<dtpPageItemTable>> tables;
    for (const dtpPageItemIDData& identity : helper->getParts()) {
        const std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(identity, -1);
        auto* part = dynamic_cast<dtpPageItemText*>(item.get());
        if (part == nullptr) continue;
        for (std::unique_ptr<dtpPageItemTable>& table : getTablesFromFrame(part, false, true))
            tables.push_back(std::move(table));
    }
    // These pointers only borrow; tables must stay alive until deleteTables returns.
    std::vector<dtpPageItemTable*> listed;
    listed.reserve(tables.size());
    for (const std::unique_ptr<dtpPageItemTable>& table : tables) listed.push_back(table.get());
    return helper->deleteTables(listed);
}
