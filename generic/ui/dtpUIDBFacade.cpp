#include "generic/ui/dtpUIDBFacade.h"

#include "generic/dtpProcessSingleton.h"

dtpUIDBFacade* dtpUIDBFacade::it() { return &dtpProcessSingleton<dtpUIDBFacade>::get(); }

dtpUIDBFacade::~dtpUIDBFacade() { clearIconCache(); }

dtpUIDBFacade::UIData* dtpUIDBFacade::getUIData(const std::wstring& name, UIDataFactory&) {
    const auto found = fIconIndex.find(name);
    if (found == fIconIndex.end() || found->second >= fIcons.size()) return nullptr;
    return fIcons[static_cast<std::size_t>(found->second)];
}

dtpUIDBFacade::UIData* dtpUIDBFacade::cacheUIData(const std::wstring& name, std::vector<std::uint8_t> bytes,
                                                  UIDataFactory& factory) {
    UIData* made = factory.createUIDData(std::move(bytes));
    if (!made) return nullptr;
    fIconIndex[name] = fIcons.size();
    fIcons.push_back(made);
    return made;
}

void dtpUIDBFacade::clearIconCache() {
    while (!fIcons.empty()) {
        delete fIcons.back();
        fIcons.pop_back();
    }
    fIconIndex.clear();
}
