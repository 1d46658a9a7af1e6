/*
 * Gathers the command's own data interfaces, passes their values to PDFDocumentWriter and turns a
 * failure into the global error code. The refusals come in a fixed order, target file, security,
 * then pages, so a command lacking several reports the first. On success the global code is left
 * alone.
 */
#include "host/export/PDFExportCmd.h"

#include "host/cmd/ErrorUtils.h"
#include "host/core/InterfacePtr.h"
#include "host/export/ExportErrors.h"
#include "host/export/IOutputPages.h"
#include "host/export/IPDFExportPrefs.h"
#include "host/export/IPDFSecurityPrefs.h"
#include "host/export/ISysFileData.h"
#include "host/export/PDFDocumentWriter.h"

#include <vector>

void PDFExportCmd::Do() {
    InterfacePtr<ISysFileData> target(this, IID_ISYSFILEDATA);
    InterfacePtr<IOutputPages> outputPages(this, IID_IOUTPUTPAGES);
    InterfacePtr<IPDFExportPrefs> prefs(this, IID_IPDFEXPORTPREFS);
    InterfacePtr<IPDFSecurityPrefs> security(this, IID_IPDFSECURITYPREFS);
    if (!target || target->GetSysFile().IsEmpty()) {
        ErrorUtils::SetGlobalErrorCode(kPDFTargetFileError);
        return;
    }
    // Tested before the writer runs, so a refused export does not touch the target file.
    if (security && security->GetUseSecurity()) {
        ErrorUtils::SetGlobalErrorCode(kPDFSecurityUnsupported);
        return;
    }
    if (!outputPages) {
        ErrorUtils::SetGlobalErrorCode(kPDFNoPagesError);
        return;
    }
    std::vector<UID> pages;
    pages.reserve(static_cast<size_t>(outputPages->GetOutputPageCount()));
    for (int32_t i = 0; i < outputPages->GetOutputPageCount(); ++i)
        pages.push_back(outputPages->GetNthOutputPage(i));
    // Without preferences the defaults apply, version 1.4 and no title. An empty page list is left
    // for the writer to reject.
    const ErrorCode written =
        PDFDocumentWriter::Write(target->GetSysFile(), outputPages->GetDataBase(), pages,
                                 prefs ? prefs->GetSettings() : PDFExportSettings(), outputPages->GetName().GetUTF8String());
    if (written != kSuccess)
        ErrorUtils::SetGlobalErrorCode(written);
}
