#include "generic/placeHandling/dtpAutopageMountSplitInfo.h"

dtpPlaceHandler::AutopageMountSplitInfo::AutopageMountSplitInfo(std::unique_ptr<dtpKARNCommandSequence> sequence)
    : commandSequence(std::move(sequence)) {}

dtpPlaceHandler::AutopageMountSplitInfo::~AutopageMountSplitInfo() {
    if (commandSequence) commandSequence->normalEnd();
    // Only one mount is ever in progress, so whatever is published is this one's.
    fActiveMountSplitInfo = nullptr;
    partMountRecords.clear();
    commandSequence.reset();
}
