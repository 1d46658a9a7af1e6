#include "generic/dbInterface/WstringSoapAdaptors.h"

#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNStringUtils.h"

std::unique_ptr<std::string> WstringSoapDataAdaptor::buildData() {
    return std::make_unique<std::string>(dtpKARNStringUtils::toUTF8(fSource));
}

WstringSoapArrayHolder::WstringSoapArrayHolder(const std::vector<std::wstring>& texts) {
    fAdaptors.reserve(texts.size());
    for (const std::wstring& text : texts) fAdaptors.add(std::make_unique<WstringSoapDataAdaptor>(text));
}

dtpAttribIDSoapArrayHolder::dtpAttribIDSoapArrayHolder(const std::set<dtpAttribID>& attribIDs) {
    fAdaptors.reserve(attribIDs.size());
    for (const dtpAttribID& attribID : attribIDs) {
        if (attribID.id == dtpKARNStringSupport::OBJ_NAME_PSEUDO_ATTR ||
            attribID.id == dtpKARNStringSupport::OBJ_ID_PSEUDO_ATTR) {
            continue;
        }
        fAdaptors.add(std::make_unique<WstringSoapDataAdaptor>(attribID.id));
    }
}
