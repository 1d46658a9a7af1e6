#pragma once

// A progress bar from 0 to 100 that the user can cancel, shown from its construction to its
// destruction. The host-independent code makes one through dtpPageFactory.

class dtpKARNProgressBar {
public:
    virtual ~dtpKARNProgressBar() = default;
    virtual void showProgress(int position) = 0;
    // True once the user has cancelled.
    virtual bool wasCancelled() = 0;
};
