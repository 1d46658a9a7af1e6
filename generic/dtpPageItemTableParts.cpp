// The parts of a table that a mount plug-in spread over several frames, and the comparison of
// the page table with the server's that the update-data check rests on. These definitions are
// weak: they give way to those of the table's update code wherever both are linked.

#include "generic/dtpPageItemTable.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpTableRef.h"

#include <algorithm>

[[gnu::weak]] std::vector<dtpPageItemIDData> dtpPageItemTable::getPageItemDataList() const {
    if (!fTableHelper || !dtpTableRef::usesMountPlugin(fTableHelper->getVersionedRef())) {
        return dtpPageItem::getPageItemDataList();
    }
    const std::unique_ptr<dtpPageItemTextHelper> story(fTableHelper->createTextHelper());
    const dtpTableRef tag(fTableHelper->getXMLElement());
    if (!story) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Table not found in frame list - how did this happen???");
        return dtpPageItem::getPageItemDataList();
    }
    std::vector<dtpPageItemIDData> parts;
    for (const dtpPageItemIDData& identity : story->getParts()) {
        const std::unique_ptr<dtpPageItem> item = dtpPageFactory::getPageItem(identity, -1);
        auto* frame = dynamic_cast<dtpPageItemText*>(item.get());
        if (frame == nullptr) continue;
        for (const std::unique_ptr<dtpPageItemTable>& table : tag.getTablesFromFrame(frame, false, true)) {
            const dtpPageItemIDData part = dtpPageFactory::getPageItemIDData(*table);
            if (std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(part);
        }
    }
    return parts;
}

[[gnu::weak]] bool dtpPageItemTable::isTableToProcess(dtpTableRef& tag) const {
    if (!dtpTableRef::usesMountPlugin(tag)) return true;
    const std::vector<dtpPageItemIDData> parts = getPageItemDataList();
    return parts.size() < 2 || parts.front() == dtpPageFactory::getPageItemIDData(*this);
}

// Without the comparison of the cells, no cell counts as selected.
[[gnu::weak]] int dtpPageItemTable::compareTableToPage(const dtpTable&, const dtpUpdateOptions&, dtpTable&, int&,
                                                       bool, dtpFrameUpdateData::UpdateData*) const {
    return 0;
}
