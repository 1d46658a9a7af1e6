#pragma once

// A text frame: its story's text reaches the host through the text adapter.

#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemTextHelper.h"

class dtpPageItemText : public dtpPageItem {
public:
    // Owns both adapters; either may be null.
    dtpPageItemText(std::unique_ptr<dtpPageItemHelper> helper, std::unique_ptr<dtpPageItemTextHelper> textHelper)
        : dtpPageItem(std::move(helper)), fTextHelper(std::move(textHelper)) {}

    dtpPageItemTextHelper* getPageItemTextHelper() const override { return fTextHelper.get(); }

private:
    std::unique_ptr<dtpPageItemTextHelper> fTextHelper;
};
