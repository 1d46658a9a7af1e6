/*
 * Both preparation steps answer kinKARNScriptFailure and leave the command untouched, and the file
 * getter returns a default-constructed IDFile.
 */
#include "indesign/logicCode/inKARNLogicPdfExport.h"

#include "indesign/logicCode/inKARNLogicScriptUtils.h"

ErrorCode inKARNLogicPdfExport::setPDFExportPrefs(ICommand*, const std::wstring&) { return kinKARNScriptFailure; }

ErrorCode inKARNLogicPdfExport::setOutputPages(ICommand*, const UIDRef&, const std::vector<int32_t>&) {
    return kinKARNScriptFailure;
}

IDFile inKARNLogicPdfExport::getPdfFileInfo() { return IDFile(); }
