#pragma once

// The XML actions that the document's scripting object runs itself instead of handing them
// to the document-level dispatcher: a proof (a JPEG of one page or a PDF of a page range with
// a version's layers shown), the page save information of the document, a PDF of the whole
// document uploaded to a server path, and the folio action, which does nothing.
//
// Each action takes the request of the scripting method that runs it, its target and the
// method's ID (the ID its return value is set under) and answers the method's result code.
// The caller runs them inside a command sequence that it aborts, so the layer changes made
// for an export are undone afterwards.

#include "host/cmd/ErrorCode.h"
#include "host/db/UIDRef.h"
#include "host/script/ScriptIDs.h"

#include <cstdint>
#include <string>
#include <vector>

class IScript;
class IScriptRequestData;
class UIDList;
class dtpDocument;
class dtpXMLElement;
class inKARNDocumentHelper;

class inKARNLogicDocScriptActions {
public:
    inKARNLogicDocScriptActions() = delete;

    // "getProof": the layers of the version (and one more) shown, then a JPEG of one page as
    // Base64 text, or a PDF of the listed page numbers returned or uploaded.
    static ErrorCode xmlAction_getProof(IScriptRequestData* data, IScript* target, ScriptID method,
                                        const UIDList& targets, dtpDocument& document, inKARNDocumentHelper* helper,
                                        const dtpXMLElement& action);
    // "getDocInfo": the page save information of the document as XML text; always 0.
    static ErrorCode xmlAction_getDocInfo(IScriptRequestData* data, IScript* target, ScriptID method,
                                          dtpDocument& document, const dtpXMLElement& action);
    // "savePDFToPath": a PDF of every page, with only the version's layers when the element
    // names one, its bytes uploaded to the path; "OK", or "Failed to upload PDF: " and why
    // nothing was stored (a refusal in the server's words).
    static ErrorCode xmlAction_savePDFToPath(IScriptRequestData* data, IScript* target, ScriptID method,
                                             const UIDRef& document, const dtpXMLElement& action);
    // "createFolio": nothing to do, so 0xa7a03.
    static ErrorCode xmlAction_createFolio();

    // Exports the pages with those numbers (all for an empty list) with the preset and
    // either uploads the PDF's Base64 text to the path ("OK", or the failure as savePDFToPath
    // answers it) or, for an empty path, returns that text.
    static ErrorCode getPDFReturnData(const UIDRef& document, IScriptRequestData* data, IScript* target,
                                      ScriptID method, const std::wstring& preset, const std::wstring& path,
                                      const std::vector<int32_t>& pageNumbers);

    // The pieces between the delimiters, appended; a trailing delimiter adds no empty piece.
    static void split(const std::string& text, char delimiter, std::vector<std::string>& pieces);
};
