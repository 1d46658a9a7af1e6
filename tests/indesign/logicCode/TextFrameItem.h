#pragma once

// The page factory's text item of a host text frame, for tests that drive the text item over
// the host's adapters.

#include "generic/dtpPageItemText.h"
#include "host/db/UIDRef.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

#include <memory>

namespace logictest {

// None when the item is no text frame.
inline std::unique_ptr<dtpPageItemText> textItemOf(const UIDRef& frame) {
    std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
    auto* textItem = dynamic_cast<dtpPageItemText*>(item.get());
    if (textItem == nullptr) return nullptr;
    item.release();
    return std::unique_ptr<dtpPageItemText>(textItem);
}

}  // namespace logictest
