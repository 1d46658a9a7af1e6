// The table and the versions of its layer: its reads for a layer action, the layer action and
// the relinking (the table compared with the server's first when asked, or rebuilt), the
// version it reports for its layer, the erasure of its version key, and its locking.

#include "generic/dtpPageItemTable.h"

#include "generic/dbInterface/dtpTableMount.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpTable.h"
#include "generic/dtpTableRef.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionedRef.h"

DTP_LOG_AS_PART_OF("dtpPageItemTable.cpp");

namespace {

// Moves the tag to the layer's version; whether anything changed.
bool applyLayerVersion(dtpTableRef& tag, const LayerVersionDetails& details) {
    bool changed = tag.setVersionObjectID(details.versionID);
    // The setter stands left of the "or" so that it runs even when changed is already true. The
    // other way round, a new version id would keep the context from being set.
    changed = tag.setVersionContextID(details.context) || changed;
    changed = tag.setWorkspaceID(details.workspace) || changed;
    // The override counts as a change only when the tag really held the key, so a repeated call
    // with the same details reports none.
    if (details.contextOverride && tag.hasAttrKey(dtpVersionedRef::TEMPLATECNTEXT_KEY)) {
        tag.eraseKey(dtpVersionedRef::TEMPLATECNTEXT_KEY);
        changed = true;
    }
    return changed;
}

}  // namespace

void dtpPageItemTable::getLayerActionQuery(dtpQueryHolder& holder, const LayerVersionDetails& details,
                                           bool newObject) {
    if (!fTableHelper) return;
    const std::unique_ptr<dtpTableRef> tag = makeTag();
    // A table without an attribute of its own has no query; its cells each add theirs.
    if (tag->getAttribID().empty()) {
        forEachCell([&](dtpPageItemText& cell, int, int) {
            cell.getLayerActionQuery(holder, details, newObject);
            return true;
        });
        return;
    }
    // The layer's version is set on the tag made above, for the query only: setXMLElement is not
    // called, so this method does not write it to the table.
    tag->setVersionObjectID(details.versionID);
    tag->setVersionContextID(details.context);
    tag->setWorkspaceID(details.workspace);
    tag->addDBQueryTo(holder, getPlaceDataHolder().plannedPageID, newObject);
}

bool dtpPageItemTable::layerAction(const dtpLayerMap& layers, bool topLevel, bool tryTableContent,
                                   DataUpdateRule rule, bool last) {
    // The general action runs first, and its result is what most paths below return; the table's
    // own update does not change it.
    const bool result = dtpPageItem::layerAction(layers, topLevel, tryTableContent, rule, last);
    if (!fTableHelper) return result;
    const std::unique_ptr<dtpTableRef> tag = makeTag();
    if (tag->getAttribID().empty()) {
        const bool cellsDone = forEachCell([&](dtpPageItemText& cell, int, int) {
            return cell.layerAction(layers, false, tryTableContent, rule, last);
        });
        // A walk that ends with false turns the result to false, whatever the general action
        // answered.
        return cellsDone ? result : false;
    }
    const auto entry = layers.find(getLayerName());
    if (entry == layers.end()) return result;
    const LayerVersionDetails& details = entry->second;
    // A table that is not to be processed answers true, not the result of the general action.
    if (!isTableToProcess(*tag)) return true;

    dtpUpdateOptions options(true, true, true, -1, -1);
    options.fVersionChange = 1;
    const std::unique_ptr<dtpPageItemText> textItem = makeWorkingTextItem(&options);
    dtpTable serverTable;
    const dtpTable pageTable;
    // Without tryTableContent there is no comparison and the table is rebuilt.
    TableUpdateOption option = kUpdateTable;
    if (tryTableContent) {
        // The version has to be on the tag before getValue, or the server table would be read for
        // the version the tag had until now.
        applyLayerVersion(*tag, details);
        tag->getValue(serverTable, textItem.get());
        option = obtainTableUpdateOptionInContentMode(serverTable, options, pageTable, *textItem, *tag);
    } else {
        textItem->setActionStates(details);
        if (rule == kUpdateValues) options.fForced = true;
    }

    if (serverTable.usesMountPlugin() && option == kUpdateContent) {
        // The tag takes the whole server table as its placed value before the fragments are
        // updated, each with only its share.
        tag->setPlacedValue(serverTable.toString());
        tag->setLastResponse(dtpTableMount::Response());
        forEachFragment(*textItem, *tag, true, [&](dtpPageItemTable& fragment) {
            dtpTable share = tag->getTableAdaptedToMountPlugin(&fragment, nullptr);
            fragment.updateTableByContent(*tag, share, options, false);
            markFragmentProcessed(fragment, "layerAction", "layerAction");
        });
    } else {
        // With the empty page table the position map is empty: in the DB-value course each
        // cell follows the layer by itself.
        performTableUpdateOptionChoice(option, *tag, pageTable, serverTable, options, layers, rule, *textItem);
    }
    return result;
}

// Works like layerAction but also moves the tag to another object, and here a mounted table takes
// no separate path through its fragments.
bool dtpPageItemTable::changeKARNLinks(const dtpKARNObjectRef& object, const dtpLayerMap& layers,
                                       bool tryTableContent, DataUpdateRule rule) {
    const bool result = dtpPageItem::changeKARNLinks(object, layers, tryTableContent, rule);
    const auto entry = layers.find(getLayerName());
    // The layer is looked up before the tag is read, so the cells of an untagged table are not
    // relinked either when its layer is not in the map. In layerAction they are still visited.
    if (entry == layers.end() || !fTableHelper) return result;
    const LayerVersionDetails& details = entry->second;
    const std::unique_ptr<dtpTableRef> tag = makeTag();
    if (tag->getAttribID().empty()) {
        const bool cellsDone = forEachCell([&](dtpPageItemText& cell, int, int) {
            return cell.changeKARNLinks(object, layers, tryTableContent, rule);
        });
        return cellsDone ? result : false;
    }

    dtpUpdateOptions options(true, true, true, -1, -1);
    const std::unique_ptr<dtpPageItemText> textItem = makeWorkingTextItem(&options);
    dtpTable serverTable;
    TableUpdateOption option = kUpdateTable;
    if (tryTableContent) {
        bool changed = applyLayerVersion(*tag, details);
        // As in applyLayerVersion, the call comes first so that the object is set even when the
        // version has already changed.
        changed = tag->setObjectInfo(object) || changed;
        tag->getValue(serverTable, textItem.get());
        dtpTable pageTable;
        option = getUpdateOption(serverTable, options, pageTable);
        // After the choice, which may have replaced the options.
        if (changed) options.fVersionChange = 1;
    } else {
        textItem->setActionStates(details);
        // Without a comparison the update is forced under any rule, whereas layerAction forces it
        // only for kUpdateValues.
        options.fForced = true;
    }

    switch (option) {
        case kUpdateTable:
            updateTable(*tag, *textItem, true, rule);
            break;
        case kUpdateContent:
            updateTableByContent(*tag, serverTable, options, true);
            break;
        case kDBValue: {
            tag->setPlacedValue(L"");
            // The tag already carries the new version and object here if the comparison ran, and
            // it is written before the cells are relinked. No position map is used: each cell
            // follows the layer by itself.
            fTableHelper->setXMLElement(*tag);
            // Values that already match are kept.
            const DataUpdateRule cellRule = rule == kUpdateValues ? kKeepMatchingValues : rule;
            forEachCell([&](dtpPageItemText& cell, int, int) {
                cell.layerAction(layers, false, false, cellRule, false);
                return true;
            });
            fTableHelper->tableDone();
            break;
        }
        case kSkip:
            break;
    }
    return result;
}

void dtpPageItemTable::getMountedLayerVersionData(dtpLayerMap& layers) const {
    if (!fTableHelper) return;
    const dtpVersionedRef tag = fTableHelper->getVersionedRef();
    // A tag that is not valid adds nothing to the map.
    if (tag.isValid()) setLayerMap(tag, layers, getLayerName());
}

void dtpPageItemTable::eraseVersionInformation() {
    dtpPageItem::eraseVersionInformation();
    if (!fTableHelper) return;
    const std::unique_ptr<dtpTableRef> tag = makeTag();
    // The tag is written back only when it held a version. The cells below are cleared in either
    // case, since they may carry versions of their own.
    if (!tag->getVersionObjectID().empty()) {
        dtpLogMessage::info(__FILE__, __LINE__, "eraseVersionInformation", "Version cleared from table %ls\n",
                            tag->toString(dtpXMLElement::EmptyElement).c_str());
        tag->eraseKey(dtpVersionedRef::VERSIONOBJ_KEY);
        fTableHelper->setXMLElement(*tag);
    }
    forEachCell([](dtpPageItemText& cell, int, int) {
        cell.eraseVersionInformation();
        return true;
    });
}

// The item itself comes first, then the cells, then the adapter's table lock; without an adapter
// only the item's own state changes.
void dtpPageItemTable::setLockState(bool lock) {
    dtpPageItem::setLockState(lock);
    if (!fTableHelper) return;
    forEachCell([lock](dtpPageItemText& cell, int, int) {
        cell.setLockState(lock);
        return true;
    });
    fTableHelper->setLockState(lock);
}

bool dtpPageItemTable::isLocked() const {
    // Either lock is enough: the item's own or the one the adapter reports for the table. The
    // cells are not asked.
    return dtpPageItem::isLocked() || (fTableHelper && fTableHelper->isLocked());
}
