#include "indesign/logicCode/inKARNLogicPdfExport.h"

#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/ICommand.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/IDocument.h"
#include "host/doc/IPageList.h"
#include "host/doc/QueryUtils.h"
#include "host/export/IOutputPages.h"
#include "host/export/IPDFExportPrefs.h"
#include "host/export/IPDFPresetList.h"
#include "host/session/ISession.h"
#include "host/session/IWorkspace.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicScriptUtils.h"

#include <set>

namespace {
// The preset that exports use when the script names none; never translated.
const std::wstring kKARNWorkflowPresetName = L"KARNworkflow";

// What the session's own preferences become when no preset applies: PDF 1.5, with the
// document's name as the file's title.
constexpr int32_t kSessionFallbackPdfVersion = 15;
constexpr int32_t kSessionFallbackDocumentTitle = 1;

ErrorCode copyPresetPrefs(IPDFPresetList* presets, int32_t index, IPDFExportPrefs* target) {
    PDFExportSettings settings;
    if (!presets->GetPresetSettings(index, settings)) {
        dtpAssert::method(__FILE__, __LINE__, "setPDFExportPrefs", "exportPrefs");
        return kinKARNScriptFailure;
    }
    target->SetSettings(settings);
    return kSuccess;
}
}  // namespace

ErrorCode inKARNLogicPdfExport::setPDFExportPrefs(ICommand* command, const std::wstring& presetName) {
    InterfacePtr<IPDFExportPrefs> prefs(command, IID_IPDFEXPORTPREFS);
    if (!prefs) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pdfExportPrefs");
        return kinKARNScriptFailure;
    }
    ISession* session = inKARNCompatUtils::getCurrentISession();
    InterfacePtr<IWorkspace> workspace(session != nullptr ? session->QueryWorkspace() : nullptr);
    if (!workspace) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "workspace");
        return kinKARNScriptFailure;
    }
    InterfacePtr<IPDFPresetList> presets(workspace.get(), IID_IPDFPRESETLIST);
    if (!presets) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pdfPresetList");
        return kinKARNScriptFailure;
    }
    if (!presetName.empty()) {
        const int32_t found = presets->FindPreset(inKARNStringUtils::toPMString(presetName));
        if (found >= 0) return copyPresetPrefs(presets.get(), found, prefs.get());
        dtpReportError::method(__FILE__, __LINE__, __func__, "Unknown PDF Preset: %ls", presetName.c_str());
        return 1;
    }
    const int32_t workflow = presets->FindPreset(inKARNStringUtils::toPMString(kKARNWorkflowPresetName));
    if (workflow >= 0) return copyPresetPrefs(presets.get(), workflow, prefs.get());
    InterfacePtr<IPDFExportPrefs> sessionPrefs(workspace.get(), IID_IPDFEXPORTPREFS);
    if (!sessionPrefs) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "appExportPrefs");
        return kinKARNScriptFailure;
    }
    prefs->CopyPrefs(sessionPrefs.get());
    prefs->SetPDFVersion(kSessionFallbackPdfVersion);
    prefs->SetDocumentTitle(kSessionFallbackDocumentTitle);
    return kSuccess;
}

ErrorCode inKARNLogicPdfExport::setOutputPages(ICommand* command, const UIDRef& document,
                                               const std::vector<int32_t>& pageNumbers) {
    InterfacePtr<IOutputPages> outputPages(command, IID_IOUTPUTPAGES);
    if (!outputPages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "outputPages");
        return kinKARNScriptFailure;
    }
    outputPages->Clear();
    InterfacePtr<IPageList> pages = Query<IPageList>(document);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return kinKARNScriptFailure;
    }
    outputPages->InitializeFrom(document.GetDataBase());
    // Looked up by number once, so a long list costs no walk over it per page.
    const std::set<int32_t> wanted(pageNumbers.begin(), pageNumbers.end());
    const inKARNDocumentHelper helper(document);
    const int32_t count = pages->GetPageCount();
    for (int32_t index = 0; index < count; ++index)
        if (wanted.empty() || wanted.count(helper.getPageNumber(index)) != 0)
            outputPages->AppendOutputPage(pages->GetNthPageUID(index));
    InterfacePtr<IDocument> doc = Query<IDocument>(document);
    outputPages->SetName(doc ? doc->GetName() : PMString());
    return kSuccess;
}

IDFile inKARNLogicPdfExport::getPdfFileInfo() {
    return IDFile(dtpKARNStringUtils::toUTF8(
        dtpKARNAssetUtils::getFilePath(dtpKARNAssetUtils::TmpFolder, L"inKARNDocumentExport.pdf")));
}
