#pragma once

// The host's range progress bar behind the host-independent progress bar.

#include "generic/dtpKARNProgressBar.h"
#include "host/session/RangeProgressBar.h"

#include <string>

class inKARNProgressBar : public dtpKARNProgressBar {
public:
    explicit inKARNProgressBar(const std::wstring& title);

    // Callers pass 0 to 100; nothing is clamped.
    void showProgress(int position) override;
    bool wasCancelled() override;

private:
    RangeProgressBar fBar;
};
