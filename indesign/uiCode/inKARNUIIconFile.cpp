#include "indesign/uiCode/inKARNUIIconFile.h"

#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "host/core/IDFile.h"
#include "indesign/common/inKARNAssetUtils.h"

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
    const std::wstring path = dtpKARNAssetUtils::getFilePath(dtpKARNAssetUtils::TmpFolder, dtpKARNAssetUtils::safeFileName(iconName) + L".png");
    return inKARNAssetUtils::writeData(IDFile(dtpKARNStringUtils::toUTF8(path)), bytes);
}
