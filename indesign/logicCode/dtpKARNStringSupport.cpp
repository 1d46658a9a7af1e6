// The host half of dtpKARNStringSupport in the logic plug-in: localised texts from the host's
// string tables.

#include "generic/dtpKARNStringSupport.h"

#include "generic/dtpKARNStringUtils.h"
#include "host/core/PMString.h"

#include <string_view>

std::wstring dtpKARNStringSupport::getLocalisedString(const char* key) {
    if (key == nullptr) return std::wstring();
    PMString text(std::string_view(key), true);
    text.Translate();
    return dtpKARNStringUtils::fromUTF16(text.GetUTF16());
}
