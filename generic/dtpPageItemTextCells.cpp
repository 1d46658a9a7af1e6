// The text frame as a table cell (a cell's text is a story of its own, which the table item
// reads and writes through a text item) and the frame's small operations: modify test, fill
// colour and its text adapter.

#include "generic/dtpPageItemText.h"

#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpRef.h"

namespace {

// Everything anchored in the cell's text, also inside groups.
dtpPageItemFilter cellContentFilter() {
    // The ten flags are positional booleans, so two swapped ones still compile and silently change
    // which anchored items getCell() visits.
    return dtpPageItemFilter::withFlags(true, true, true, true, true, false, true, false, false, false);
}

}  // namespace

// Builds the content by alternating the plain text between tags with each tag's placed value, then
// merges in what the anchored items' own cells refer to.
dtpTable::Row::Cell dtpPageItemText::getCell() const {
    dtpTable::Row::Cell cell;
    const std::vector<dtpReference> origins = getTableCellOrigins();
    // Recorded origins take precedence: when there are any, the loop still collects text but adds
    // no reference per tag.
    cell.kindInformation = !origins.empty();

    std::wstring text;
    std::unique_ptr<dtpKARNTextIterator> iterator = createTextIterator();
    if (iterator) {
        // The tag factory only reads the story.
        auto* self = const_cast<dtpPageItemText*>(this);
        // Before the first next(), the iterator's end location serves as the start of the first
        // plain stretch. With a start of 0, a tag at 5 to 12 and a text end of 20, the pieces are
        // 0 to 5, the placed value, then 12 to 20.
        long passed = static_cast<long>(iterator->getEndLocation());
        while (iterator->next() != dtpKARNTextIterator::NothingFound) {
            const long location = static_cast<long>(iterator->getLocation());
            text += fTextHelper->getText(static_cast<int>(passed), static_cast<int>(location), false);
            // Moved on before the tag is built, so a tag for which no handler comes back adds
            // neither its text nor a reference.
            passed = static_cast<long>(iterator->getEndLocation());
            bool leftOut = false;
            const std::unique_ptr<dtpRef> tag = self->getRefHandler(iterator, leftOut, nullptr);
            if (!tag) continue;
            text += tag->getPlacedValue();
            if (cell.kindInformation) continue;
            dtpReference reference;
            reference.startPos = static_cast<int>(tag->contentStart);
            reference.endPos = static_cast<int>(tag->contentEnd);
            reference.attribID = tag->getAttribID();
            reference.objectRef = tag->getObjectRef();
            cell.addReference(reference);
        }
        // After the last tag the end location is read as the end of the text, which adds the
        // closing stretch.
        text += fTextHelper->getText(static_cast<int>(passed), static_cast<int>(iterator->getEndLocation()), false);
    }
    cell.content = text;
    if (cell.kindInformation) cell.references = origins;

    const dtpPageItemFilter filter = cellContentFilter();
    const std::unique_ptr<dtpPageItemIterator> children = dtpPageFactory::createChildIterator(filter, this);
    while (children && children->hasNext()) {
        const std::unique_ptr<dtpPageItem> child = children->get();
        if (!child) continue;
        const dtpTable::Row::Cell childCell = child->getCell();
        // Without origins, the child's references are appended as they are. With origins, the list
        // keeps its length and only the asset details of the child's first reference join the
        // first origin. The child's content is not used in either case.
        if (!cell.kindInformation) {
            cell.references.insert(cell.references.end(), childCell.references.begin(), childCell.references.end());
        } else if (!childCell.references.empty()) {
            std::vector<dtpAssetDetail>& assets = cell.references.front().assetReferences;
            const std::vector<dtpAssetDetail>& childAssets = childCell.references.front().assetReferences;
            assets.insert(assets.end(), childAssets.begin(), childAssets.end());
        }
    }
    // Callers can rely on at least one reference, a default one for text without tags.
    if (cell.references.empty()) cell.addReference(dtpReference());
    return cell;
}

void dtpPageItemText::updateTableCell(const dtpTable::Row::Cell& cell, const dtpVersionedRef& tag,
                                      const dtpTable& table, dtpPageItemTableHelper& tableHelper,
                                      const dtpUpdateOptions& options) {
    if (fTextHelper) fTextHelper->updateTableCell(cell, tag, table, &tableHelper, options);
}

bool dtpPageItemText::canModify() const {
    // A frame without a text helper counts as not modifiable.
    return dtpPageItem::canModify() && fTextHelper && fTextHelper->canModify();
}

void dtpPageItemText::setFillColour(const std::wstring& colour, double tint) {
    if (dtpPageItemHelper* helper = getPageItemHelper()) helper->setFillColour(colour, tint);
}

std::unique_ptr<dtpPageItemTextHelper> dtpPageItemText::createTextHelper() const {
    // The caller owns the clone, or gets null when the frame has no text helper.
    return fTextHelper ? std::unique_ptr<dtpPageItemTextHelper>(fTextHelper->clone()) : nullptr;
}
