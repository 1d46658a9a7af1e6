#pragma once

// Preparing the host's PDF export command: its export preferences from a preset or the
// session, its output pages, and the one temporary file every export writes.

#include "host/cmd/ErrorCode.h"
#include "host/core/IDFile.h"
#include "host/db/UIDRef.h"

#include <cstdint>
#include <string>
#include <vector>

class ICommand;

class inKARNLogicPdfExport {
public:
    inKARNLogicPdfExport() = delete;

    // The preset of that name, or for an empty name "KARNworkflow", else the session's
    // preferences with two settings of our own. 0; 1 for a named preset the workspace does
    // not have (reported); 0xa7a00 when a host interface is missing.
    static ErrorCode setPDFExportPrefs(ICommand* command, const std::wstring& presetName);
    // The document's pages whose numbers are listed, in document order (all for an empty
    // list), and the document's name. 0 or 0xa7a00.
    static ErrorCode setOutputPages(ICommand* command, const UIDRef& document, const std::vector<int32_t>& pageNumbers);
    // The temporary export file, "inKARNDocumentExport.pdf" in the tmp working folder.
    static IDFile getPdfFileInfo();
};
