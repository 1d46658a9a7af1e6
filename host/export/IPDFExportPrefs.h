#pragma once

#include "host/core/IPMUnknown.h"
#include "host/export/ExportIDs.h"

#include <cstdint>

// The settings of a PDF export that this host honours.
struct PDFExportSettings {
    // The file's PDF version times ten: 14 or 15 (anything else writes 1.4).
    int32_t pdfVersion = 14;
    // 1: the file's title is the name the output pages carry; 0: no title.
    int32_t documentTitle = 0;

    friend bool operator==(const PDFExportSettings&, const PDFExportSettings&) = default;
};

// PDF export preferences: on the export command, on the session workspace (the session's
// own) and inside each preset.
class IPDFExportPrefs : public IPMUnknown {
public:
    static constexpr PMIID kIID = IID_IPDFEXPORTPREFS;

    virtual PDFExportSettings GetSettings() const = 0;
    virtual void SetSettings(const PDFExportSettings& settings) = 0;
    void CopyPrefs(const IPDFExportPrefs* other) { SetSettings(other->GetSettings()); }

    virtual void SetPDFVersion(int32_t version) = 0;
    virtual void SetDocumentTitle(int32_t on) = 0;
};
