#pragma once

// PNG icons of server object types are drawn from files: each is written into the temporary
// working folder under a name made from the icon name, which the server chooses. The name is
// made safe first, so that no icon name writes outside that folder.

#include "generic/ui/dtpKARNIconUtils.h"

#include <cstdint>
#include <string>
#include <vector>

class inKARNUIIconFile {
public:
    // Writes PNG bytes (more than 8, beginning with the PNG signature) to the working folder's
    // file of the icon name (made safe, dtpKARNAssetUtils::safeFileName) plus ".png" and
    // returns its path; anything else writes nothing
    // and returns the empty string.
    static std::wstring writePNG(const std::wstring& iconName, const std::vector<std::uint8_t>& bytes);
    // The file of the icon name holding the icon's PNG bytes, as writePNG gives it, but written
    // only when the icon has not written it yet or the file is no longer as the icon left it
    // (removed, or written by someone else since): the icon keeps the record.
    static std::wstring writePNGOnce(const std::wstring& iconName, dtpKARNIconUtils::dtpKARNUIData& icon);
    static bool isPNG(const std::vector<std::uint8_t>& bytes);
};
