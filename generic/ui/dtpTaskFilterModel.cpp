#include "generic/ui/dtpTaskFilterModel.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpProcessSingleton.h"

dtpTaskFilterModel& dtpTaskFilterModel::it() { return dtpProcessSingleton<dtpTaskFilterModel>::get(); }

dtpTaskFilterModel::dtpTaskFilterModel() { fromString(dtpKARNUtils::getKARNAppDataHolder(false).taskFilter); }

void dtpTaskFilterModel::fromString(const std::wstring& text) {
    fNames.clear();
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(L'|', start);
        if (end == std::wstring::npos) end = text.size();
        if (end > start) fNames[text.substr(start, end - start)] = false;
        start = end + 1;
    }
}

std::wstring dtpTaskFilterModel::toString() const {
    std::wstring text;
    for (const auto& [name, shown] : fNames) {
        if (shown) continue;
        if (!text.empty()) text += L'|';
        text += name;
    }
    return text;
}

bool dtpTaskFilterModel::isEnabled(const std::wstring& name) { return fNames.try_emplace(name, true).first->second; }

void dtpTaskFilterModel::beginEdit() { fEditList.assign(fNames.begin(), fNames.end()); }

void dtpTaskFilterModel::commitChanges() {
    for (const auto& [name, shown] : fEditList) fNames[name] = shown;
}

void dtpTaskFilterModel::abandonChanges() { fEditList.clear(); }

std::wstring dtpTaskFilterModel::getNthItem(std::size_t index) const {
    return index < fEditList.size() ? fEditList[index].first : std::wstring();
}

void dtpTaskFilterModel::selectNthItem(std::size_t index, bool shown) {
    if (index < fEditList.size()) fEditList[index].second = shown;
}

bool dtpTaskFilterModel::isNthItemSelected(std::size_t index) const {
    return index < fEditList.size() && fEditList[index].second;
}
