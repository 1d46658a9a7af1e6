/*
 * Keeps an export's page list and the named presets in vectors, and answers an index outside them
 * with an invalid UID, an empty name or false.
 */
#include "host/export/PDFExportDataImpls.h"

void OutputPagesImpl::Clear() {
    fDatabase = nullptr;
    fPages.clear();
    fName = PMString();
}

UID OutputPagesImpl::GetNthOutputPage(int32_t index) const {
    return index >= 0 && index < GetOutputPageCount() ? fPages[static_cast<size_t>(index)] : kInvalidUID;
}

// Replacing keeps the preset's index and a new name goes last, so indexes already handed out still
// fit.
void PDFPresetListImpl::AddPreset(const PMString& name, const PDFExportSettings& settings) {
    const int32_t found = FindPreset(name);
    if (found >= 0)
        fPresets[static_cast<size_t>(found)].second = settings;
    else
        fPresets.emplace_back(name, settings);
}

int32_t PDFPresetListImpl::FindPreset(const PMString& name) const {
    for (size_t i = 0; i < fPresets.size(); ++i)
        if (fPresets[i].first == name)
            return static_cast<int32_t>(i);
    return -1;
}

PMString PDFPresetListImpl::GetPresetName(int32_t index) const {
    return index >= 0 && index < GetNumPresets() ? fPresets[static_cast<size_t>(index)].first : PMString();
}

bool PDFPresetListImpl::GetPresetSettings(int32_t index, PDFExportSettings& settings) const {
    // The caller's settings stay as they were on failure; the -1 of a failed FindPreset ends here
    // too.
    if (index < 0 || index >= GetNumPresets())
        return false;
    settings = fPresets[static_cast<size_t>(index)].second;
    return true;
}
