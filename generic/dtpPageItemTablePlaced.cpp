// The table seen without being updated: the server objects it shows, a template table taking
// the object of a place request, the area it takes on its page and its part of the document dump.

#include "generic/dtpPageItemTable.h"

#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpReference.h"
#include "generic/dtpTableRef.h"
#include "generic/functionHandling/dtpDumpDocumentHandler.h"

#include <ostream>

namespace {

// The one object all the cell's references name, the references without object before the
// first one left aside; empty when two objects differ or a later reference names none.
dtpKARNObjectRef commonObject(const std::vector<dtpReference>& references) {
    // For example, references naming (none, A, A) give A, while (A, B) and (A, none) give the
    // empty reference. An empty list also ends up empty, so a caller has one test for "no common
    // object".
    dtpKARNObjectRef found;
    for (const dtpReference& reference : references) {
        if (found.empty()) {
            found = reference.objectRef;
        } else if (reference.objectRef.empty() || reference.objectRef != found) {
            return dtpKARNObjectRef();
        }
    }
    return found;
}

}  // namespace

// Collects into the caller's set, so an object shown by the table's tag and again by several cells
// is entered once. The table's own object comes from its tag; the cells are then asked one after
// the other, whether or not the table has a tag.
void dtpPageItemTable::addPlacedObjects(std::set<dtpKARNObjectRef>& objects) const {
    if (!fTableHelper) return;
    const dtpTableRef tag(fTableHelper->getXMLElement());
    const dtpKARNObjectRef object = tag.getObjectRef();
    if (!object.empty()) objects.insert(object);
    for (std::unique_ptr<dtpPageItemText> cell = fTableHelper->firstItem(); cell; cell = fTableHelper->nextItem()) {
        cell->addPlacedObjects(objects);
        // The origins are asked only of a cell that has a text helper; the cell's own
        // addPlacedObjects has already run by then.
        if (cell->getPageItemTextHelper() == nullptr) continue;
        for (const dtpReference& origin : cell->getTableCellOrigins()) {
            if (origin.objectRef.empty()) continue;
            objects.insert(origin.objectRef);
            // An origin's attribute may point to a different object than the origin itself, and
            // then both count as placed.
            const dtpKARNObjectRef& attributeTarget = origin.attribID.attributeRef.targetObject;
            if (!attributeTarget.empty()) objects.insert(attributeTarget);
        }
    }
}

// Clears the count before the first exit, so a table without helper still leaves a defined value.
// A result of 1 means the work may go on: an untagged table passes the request from cell to cell
// until one answers something else and returns that answer. A tagged table is processed as a whole
// through its tag.
int dtpPageItemTable::applyToTemplate(const dtpPlaceData& placeData, bool, TemplateCache& cache, std::uint64_t* count,
                                      dtpTemplateItem*) {
    if (count != nullptr) *count = 0;
    if (!fTableHelper) return 1;
    dtpTableRef tag(fTableHelper->getXMLElement());
    if (tag.getAttribID().empty()) {
        int result = 1;
        for (std::unique_ptr<dtpPageItemText> cell = fTableHelper->firstItem(); cell && result == 1;
             cell = fTableHelper->nextItem()) {
            result = cell->applyToTemplate(placeData, false, cache, count, nullptr);
        }
        return result;
    }
    const dtpPageItemHelper* helper = getPageItemHelper();
    // The tag works in a text item that owns a clone of the page item helper, so this table keeps
    // its own helper.
    dtpPageItemText text(std::unique_ptr<dtpPageItemHelper>(helper != nullptr ? helper->clone() : nullptr),
                         createTextHelper(), nullptr);
    dtpRef::TextIterator iterator = fTableHelper->createKARNTextIterator();
    // The iterator stands on the table's own element.
    if (iterator) iterator->setState(dtpKARNTextIterator::MarkerFound);
    // The place data reaches the tag only through this text item, so the action states have to be
    // set before process runs.
    text.setActionStates(placeData);
    tag.process(iterator, &text, false);
    return 1;
}

void dtpPageItemTable::getSpaceUsage(dtpSpaceUsageModel::FrameInfo& info) const {
    if (!fTableHelper) return;
    const dtpTableRef tag(fTableHelper->getXMLElement());
    // The cells of a cell-tagged table stand for themselves in the frames that show them.
    if (tag.getAttribID().empty()) return;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    getLocation(left, top, right, bottom, true, false);
    // Only a table without width and without height goes to the oversets. One with left and right
    // both 10 but top 5 and bottom 20 is still listed as a usage.
    if (left == right && top == bottom) {
        info.oversets.emplace_back(dtpSpaceUsageModel::USAGE_TABLE, std::wstring());
        info.oversets.back().object = tag.getObjectRef();
        info.oversets.back().attribute = tag.getAttribID();
    } else {
        info.usages.emplace_back(dtpSpaceUsageModel::USAGE_TABLE,
                                 std::vector<dtpSpaceUsageModel::Rectangle>{{left, top, right, bottom}}, std::wstring());
        info.usages.back().object = tag.getObjectRef();
        info.usages.back().attribute = tag.getAttribID();
    }
    for (std::unique_ptr<dtpPageItemText> cell = fTableHelper->firstItem(); cell; cell = fTableHelper->nextItem()) {
        cell->getSpaceUsage(info);
        // After the cell has reported, the last usage entry is looked at, and an object already
        // entered there is kept. A gap is filled only if the cell has two or more references and
        // commonObject finds one object for them.
        if (info.usages.empty() || !info.usages.back().object.empty()) continue;
        const dtpTable::Row::Cell content = cell->getCell();
        if (content.references.size() < 2) continue;
        const dtpKARNObjectRef object = commonObject(content.references);
        if (!object.empty()) info.usages.back().object = object;
    }
}

// The TABLE element closes itself, so the CELL elements follow it as siblings and are written for
// an untagged table too. Row and column come from the helper's iterator and must be read before
// nextItem moves it on.
void dtpPageItemTable::dumpItem(dtpDumpDocumentHandler& handler) const {
    if (!fTableHelper) return;
    std::ostream& stream = handler.getStream();
    const dtpTableRef tag(fTableHelper->getXMLElement());
    if (!tag.getAttribID().empty()) {
        stream << "<TABLE TYPE=\"" << dtpKARNStringUtils::toUTF8(tag.getAttribID().id) << "\"/>";
    }
    for (std::unique_ptr<dtpPageItemText> cell = fTableHelper->firstItem(); cell; cell = fTableHelper->nextItem()) {
        stream << "<CELL R=\"" << fTableHelper->getIteratorRow() << "\" C=\"" << fTableHelper->getIteratorCol()
               << "\">";
        cell->dumpItem(handler);
        stream << "</CELL>\n";
    }
}
