#pragma once

// What the host-independent code asks the host to make. Defined by the plug-in's host half.

#include "generic/dtpKARNProgressBar.h"

#include <memory>
#include <string>

class dtpPageFactory {
public:
    dtpPageFactory() = delete;

    // A cancellable bar from 0 to 100 with the title, shown until it is destroyed; never null.
    static std::unique_ptr<dtpKARNProgressBar> createProgressBar(const std::wstring& title);
};
