#include "indesign/uiCode/inKARNUIIconFile.h"

#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "host/core/IDFile.h"
#include "indesign/common/inKARNAssetUtils.h"

#include <cstdio>

namespace {
bool unsafe(wchar_t c) { return c == L'/' || c == L'\\' || c == L':' || c < 0x20 || c == 0x7f; }

// FNV-1a over the name's characters: the same name gives the same file in every run.
std::wstring checksum(const std::wstring& name) {
    std::uint64_t hash = 1469598103934665603ull;
    for (wchar_t c : name) {
        hash ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(c));
        hash *= 1099511628211ull;
    }
    wchar_t text[17];
    std::swprintf(text, 17, L"%016llx", static_cast<unsigned long long>(hash));
    return text;
}
}  // namespace

std::wstring inKARNUIIconFile::safeFileName(const std::wstring& iconName) {
    std::wstring safe;
    bool changed = iconName.empty() || iconName.size() > kMaxNameLength;
    for (std::size_t i = 0; i < iconName.size() && safe.size() < kMaxNameLength; ++i) {
        const wchar_t c = iconName[i];
        // A leading dot would make "..", "." or a hidden file of the folder.
        if (unsafe(c) || (i == 0 && c == L'.')) {
            safe += L'_';
            changed = true;
        } else {
            safe += c;
        }
    }
    if (changed)
        safe += L"-" + checksum(iconName);
    return safe;
}

bool inKARNUIIconFile::isPNG(const std::vector<std::uint8_t>& bytes) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() <= 8)
        return false;
    for (int i = 0; i < 8; ++i)
        if (bytes[static_cast<std::size_t>(i)] != signature[i])
            return false;
    return true;
}

std::wstring inKARNUIIconFile::writePNG(const std::wstring& iconName, const std::vector<std::uint8_t>& bytes) {
    if (!isPNG(bytes))
        return std::wstring();
    dtpKARNAssetUtils::ensurePathExists(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::TmpFolder));
    const std::wstring path = dtpKARNAssetUtils::getFilePath(dtpKARNAssetUtils::TmpFolder, safeFileName(iconName) + L".png");
    return inKARNAssetUtils::writeData(IDFile(dtpKARNStringUtils::toUTF8(path)), bytes);
}
