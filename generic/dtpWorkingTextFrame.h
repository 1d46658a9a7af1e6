#pragma once

// A working copy of a text frame for the edits a list tag makes inside its own range: the
// frame's two adapters cloned over the same host story, its action settings, and update
// options of its own. A new copy includes everything, forced as the frame is, so that tags
// made through it are never left out by the running update's filters; a tag that wants its
// nested tags to follow the frame's action flags alone drops the options for a while.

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

    // From now on the options include everything, forced or not.
    void includeEverything(bool forced);
    // From now on the copy has no update options: it answers from its action flags.
    void dropOptions();

private:
    // Outlives the frame, which points at it.
    dtpUpdateOptions fOptions;
    std::unique_ptr<dtpPageItemText> fFrame;
};
