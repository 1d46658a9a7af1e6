#pragma once

// The record of one auto-pagination mount in progress, published as
// dtpPlaceHandler::fActiveMountSplitInfo while its holder performs the mount: the command
// sequence the mount's changes run in, the parts placed so far and the mount setting whose
// minimum split sizes apply. Ending the record keeps the changes and unpublishes it.

#include "generic/dtpKARNCommandSequence.h"
#include "generic/placeHandling/dtpPlaceHandler.h"

#include <memory>
#include <vector>

namespace dtpMount {
class Info;
}

struct dtpPlaceHandler::AutopageMountSplitInfo {
    // One part of the object placed in one column.
    struct PartMountRecord {
        long pageIndex = 0;
        unsigned long columnIndex = 0;
        // The rollback mark taken before the part was placed.
        long rollbackMark = -1;
        double height = 0;
        std::vector<TemplateItemRecord> itemRecords;
        bool empty = false;
    };

    explicit AutopageMountSplitInfo(std::unique_ptr<dtpKARNCommandSequence> sequence);
    ~AutopageMountSplitInfo();
    AutopageMountSplitInfo(const AutopageMountSplitInfo&) = delete;
    AutopageMountSplitInfo& operator=(const AutopageMountSplitInfo&) = delete;

    std::unique_ptr<dtpKARNCommandSequence> commandSequence;
    std::vector<std::unique_ptr<PartMountRecord>> partMountRecords;
    // The mount response's setting in progress; not owned.
    dtpMount::Info* mountInfo = nullptr;
    bool resplitting = false;
};
