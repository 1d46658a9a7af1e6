/*
 * Clones the adapters of a given frame into a new one, then switches that copy between its own
 * options object and none by swapping one pointer.
 */
#include "generic/dtpWorkingTextFrame.h"

#include "generic/dtpPageItemHelper.h"

dtpWorkingTextFrame::dtpWorkingTextFrame(const dtpPageItemText& frame) {
    const dtpPageItemHelper* helper = frame.getPageItemHelper();
    const dtpPageItemTextHelper* textHelper = frame.getPageItemTextHelper();
    fFrame = std::make_unique<dtpPageItemText>(
        std::unique_ptr<dtpPageItemHelper>(helper != nullptr ? helper->clone() : nullptr),
        std::unique_ptr<dtpPageItemTextHelper>(textHelper != nullptr ? textHelper->clone() : nullptr), nullptr);
    fFrame->copyActionSettings(&frame);
    includeEverything(frame.isForcedUpdate());
}

void dtpWorkingTextFrame::includeEverything(bool forced) {
    // The options are refilled in place; the next line matters after dropOptions, when the frame
    // no longer points at them.
    fOptions = dtpUpdateOptions::everything(forced);
    fFrame->setUpdateOptions(&fOptions);
}

void dtpWorkingTextFrame::dropOptions() {
    fFrame->setUpdateOptions(nullptr);
}
