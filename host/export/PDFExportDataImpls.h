/*
 * Supplies the in-memory holders behind the export interfaces, each a HostImpl around a few
 * fields. A caller fills them before the command runs, and PDFExportCmd::Do reads them through
 * queries on itself; the preference classes serve the session workspace as well, where the preset
 * list also lives. The setters store what they are given, so checking falls to the command and the
 * writer.
 */
#pragma once

// The data of a PDF export command and of the session workspace's PDF preferences: plain
// values, set by whoever prepares an export, not persistent.

#include "host/core/HostImpl.h"
#include "host/export/IOutputPages.h"
#include "host/export/IPDFExportPrefs.h"
#include "host/export/IPDFPresetList.h"
#include "host/export/IPDFSecurityPrefs.h"
#include "host/export/ISysFileData.h"
#include "host/export/IUIFlagData.h"

#include <string>
#include <utility>
#include <vector>

class PDFExportPrefsImpl : public HostImpl<IPDFExportPrefs> {
public:
    using HostImpl<IPDFExportPrefs>::HostImpl;
    PDFExportSettings GetSettings() const override { return fSettings; }
    void SetSettings(const PDFExportSettings& settings) override { fSettings = settings; }
    // Read back as given, even where the writer falls back: 17 stays 17 here and writes 1.4.
    void SetPDFVersion(int32_t version) override { fSettings.pdfVersion = version; }
    void SetDocumentTitle(int32_t on) override { fSettings.documentTitle = on; }

private:
    PDFExportSettings fSettings;
};

class PDFSecurityPrefsImpl : public HostImpl<IPDFSecurityPrefs> {
public:
    using HostImpl<IPDFSecurityPrefs>::HostImpl;
    bool GetUseSecurity() const override { return fUseSecurity; }
    void SetUseSecurity(bool use) override { fUseSecurity = use; }

private:
    // A new command asks for no security and so passes the test in PDFExportCmd::Do.
    bool fUseSecurity = false;
};

class SysFileDataImpl : public HostImpl<ISysFileData> {
public:
    using HostImpl<ISysFileData>::HostImpl;
    void Set(const IDFile& file) override { fFile = file; }
    IDFile GetSysFile() const override { return fFile; }

private:
    IDFile fFile;
};

class UIFlagDataImpl : public HostImpl<IUIFlagData> {
public:
    using HostImpl<IUIFlagData>::HostImpl;
    void Set(int32_t flags) override { fFlags = flags; }
    int32_t Get() const override { return fFlags; }

private:
    // Starts at 1, so a caller that wants 0 has to set it.
    int32_t fFlags = 1;
};

class OutputPagesImpl : public HostImpl<IOutputPages> {
public:
    using HostImpl<IOutputPages>::HostImpl;
    void Clear() override;
    // Sets the database alone; pages and name stay, so a holder used again needs Clear first.
    void InitializeFrom(Database* db) override { fDatabase = db; }
    Database* GetDataBase() const override { return fDatabase; }
    // Duplicates are kept: a page appended twice is written twice.
    void AppendOutputPage(UID page) override { fPages.push_back(page); }
    int32_t GetOutputPageCount() const override { return static_cast<int32_t>(fPages.size()); }
    UID GetNthOutputPage(int32_t index) const override;
    void SetName(const PMString& name) override { fName = name; }
    PMString GetName() const override { return fName; }

private:
    // Not owned. While it is null the writer answers kPDFNoPagesError.
    Database* fDatabase = nullptr;
    std::vector<UID> fPages;
    PMString fName;
};

class PDFPresetListImpl : public HostImpl<IPDFPresetList> {
public:
    using HostImpl<IPDFPresetList>::HostImpl;
    void AddPreset(const PMString& name, const PDFExportSettings& settings) override;
    int32_t GetNumPresets() const override { return static_cast<int32_t>(fPresets.size()); }
    int32_t FindPreset(const PMString& name) const override;
    PMString GetPresetName(int32_t index) const override;
    bool GetPresetSettings(int32_t index, PDFExportSettings& settings) const override;

private:
    // Names are unique, since AddPreset is the only way in and replaces a match.
    std::vector<std::pair<PMString, PDFExportSettings>> fPresets;
};
