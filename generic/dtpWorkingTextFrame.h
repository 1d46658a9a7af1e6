#pragma once

// A working copy of a text frame for the edits a list tag makes inside its own range: the
// frame's two adapters cloned over the same host story, its action settings, and update
// options that include everything, forced as the frame is. Tags made through it are never
// left out by the running update's filters.

#include "generic/dtpPageItemText.h"
#include "generic/dtpUpdateOptions.h"

#include <memory>

class dtpWorkingTextFrame {
public:
    explicit dtpWorkingTextFrame(const dtpPageItemText& frame);
    dtpWorkingTextFrame(const dtpWorkingTextFrame&) = delete;
    dtpWorkingTextFrame& operator=(const dtpWorkingTextFrame&) = delete;

    dtpPageItemText& frame() { return *fFrame; }
    dtpPageItemTextHelper* textHelper() const { return fFrame->getPageItemTextHelper(); }

private:
    // Outlives the frame, which points at it.
    dtpUpdateOptions fOptions;
    std::unique_ptr<dtpPageItemText> fFrame;
};
