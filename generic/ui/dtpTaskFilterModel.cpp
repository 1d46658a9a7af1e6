#include "generic/ui/dtpTaskFilterModel.h"

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpProcessSingleton.h"

dtpTaskFilterModel& dtpTaskFilterModel::it() { return dtpProcessSingleton<dtpTaskFilterModel>::get(); }

dtpTaskFilterModel::dtpTaskFilterModel() { fromString(dtpKARNUtils::getKARNAppDataHolder(false).taskFilter); }

// The names are joined with "|"; a "|" or a backslash inside a name is written after a
// backslash, so that any name comes back as it was. A backslash before anything else is the
// backslash itself, as a list written before names were escaped holds it.
void dtpTaskFilterModel::fromString(const std::wstring& text) {
    fNames.clear();
    std::wstring name;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at == text.size() || text[at] == L'|') {
            if (!name.empty()) fNames[name] = false;
            name.clear();
        } else if (text[at] == L'\\' && at + 1 < text.size() && (text[at + 1] == L'|' || text[at + 1] == L'\\')) {
            name += text[++at];
        } else {
            name += text[at];
        }
    }
}

std::wstring dtpTaskFilterModel::toString() const {
    std::wstring text;
    for (const auto& [name, shown] : fNames) {
        if (shown) continue;
        if (!text.empty()) text += L'|';
        for (const wchar_t c : name) {
            if (c == L'|' || c == L'\\') text += L'\\';
            text += c;
        }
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
