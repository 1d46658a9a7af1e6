#pragma once

// A text frame of a sample layout that the plug-in knows: one column showing its text, on a page
// and layer, carrying a server binding (KARNPAGEDATA) set as the plug-in sets it.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "host/db/UIDRef.h"
#include "host/doc/PMRect.h"

#include <cstdint>
#include <string>

namespace docfixture {
class TextBuilder;
}

namespace karnsample {

// The frame, or the null reference with the reason in `error`.
UIDRef boundTextFrame(docfixture::TextBuilder& text, int32_t pageIndex, const PMRect& box, const std::string& content,
                      const std::string& layer, const dtpKARNPageItemDataHolder& binding, std::string& error);

}  // namespace karnsample
