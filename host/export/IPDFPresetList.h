#pragma once

#include "host/core/IPMUnknown.h"
#include "host/core/PMString.h"
#include "host/export/ExportIDs.h"
#include "host/export/IPDFExportPrefs.h"

#include <cstdint>

// The workspace's PDF presets: named export preferences, found by their exact name.
class IPDFPresetList : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IPDFPRESETLIST;

    // A preset of that name is replaced.
    virtual void AddPreset(const PMString& name, const PDFExportSettings& settings) = 0;
    virtual int32_t GetNumPresets() const = 0;
    // -1 when there is none.
    virtual int32_t FindPreset(const PMString& name) const = 0;
    virtual PMString GetPresetName(int32_t index) const = 0;
    // The preset's preferences; false outside the list.
    virtual bool GetPresetSettings(int32_t index, PDFExportSettings& settings) const = 0;
};
