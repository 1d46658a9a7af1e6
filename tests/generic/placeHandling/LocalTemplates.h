#pragma once

// Templates of placement tests come from a template folder alone, never from the server's
// rules, and are not kept in the document cache between placements.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"

#include <filesystem>

namespace placetest {

// Makes the folder and places from it.
inline void useLocalTemplates(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
    data.templatePath = dtpKARNStringUtils::fromUTF8(folder.string());
    data.presentationSource = dtpKARNAppDataHolder::USE_LOCAL;
    data.cacheSize = 0;
    dtpKARNUtils::setKARNAppDataHolder(data);
}

}  // namespace placetest
