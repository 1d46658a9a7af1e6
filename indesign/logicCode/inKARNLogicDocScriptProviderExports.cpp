// The document object's exports (a page's JPEG preview, a PDF) and its XML actions.

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNCommandSequence.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPasswordMask.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpXMLElement.h"
#include "generic/functionHandling/dtpXMLActionHandler.h"
#include "host/db/UIDList.h"
#include "host/script/IScript.h"
#include "host/script/ScriptData.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicDocScriptActions.h"
#include "indesign/logicCode/inKARNLogicDocScriptIDs.h"
#include "indesign/logicCode/inKARNLogicDocScriptProvider.h"
#include "indesign/logicCode/inKARNLogicScriptUtils.h"

#include <memory>

namespace {

// Every path of the JPEG export ends with its done message.
class DocScriptJPEGLogScope {
public:
    // The guard is the first local of the handler, so its destructor also runs when the target or
    // the page index is refused, and each enter message gets its done message.
    DocScriptJPEGLogScope() { inKARNLogicScriptUtils::serverLog(L"Enter export to JPEG", false); }
    ~DocScriptJPEGLogScope() { inKARNLogicScriptUtils::serverLog(L"Done export to JPEG", false); }
    // A copy would write a second done message when destroyed.
    DocScriptJPEGLogScope(const DocScriptJPEGLogScope&) = delete;
    DocScriptJPEGLogScope& operator=(const DocScriptJPEGLogScope&) = delete;
};

// Sets a text as the method's return value. Refusals and dispatcher replies both travel this way,
// so the script finds them in the answer and not in the result code.
void returnDocScriptText(IScriptRequestData* data, IScript* target, ScriptID method, const std::wstring& text) {
    ScriptData value;
    value.SetPMString(inKARNStringUtils::toPMString(text));
    inKARNLogicScriptUtils::setReturnValue(data, target, method, value);
}

}  // namespace

// Returns one page as Base64 text. A page index that cannot be read gives kinKARNScriptNotDone
// whatever code the reader set, and nothing is recomposed in that case.
ErrorCode inKARNLogicDocScriptProvider::handleEvent_ExportToJPEG(IScriptRequestData* data, IScript* target,
                                                                 ScriptID method) {
    const DocScriptJPEGLogScope messages;
    UIDRef document;
    if (const ErrorCode check = targetDocument(data, target, document); check != kSuccess) return check;
    ErrorCode result = kinKARNScriptNotDone;
    int32_t pageIndex = 0;
    if (!inKARNLogicScriptUtils::get(pageIndex, inKARNLogicDocScriptIDs::kPageIndex, data, result))
        return kinKARNScriptNotDone;
    const inKARNDocumentHelper helper(document);
    // Comes before the preview so that the picture is taken of the recomposed pages.
    helper.recomposeDocument();
    const std::vector<unsigned char> jpeg = helper.getPagePreview(pageIndex, false, 200);
    // A preview the server setting disables comes back empty and gives the empty text.
    const std::string encoded = dtpBase64Utils::encode(jpeg.data(), jpeg.size());
    ScriptData value;
    value.SetPMString(inKARNStringUtils::toPMString(encoded));
    inKARNLogicScriptUtils::setReturnValue(data, target, method, value);
    return kSuccess;
}

// Reads the preset, which is required, and the server path, which is not, then leaves the export
// and the return value to getPDFReturnData. The done message is written whenever that call
// returns, also when it returns a failure code.
ErrorCode inKARNLogicDocScriptProvider::handleEvent_ExportToPDF(IScriptRequestData* data, IScript* target,
                                                                ScriptID method) {
    inKARNLogicScriptUtils::serverLog(L"Enter export to PDF", false);
    UIDRef document;
    if (const ErrorCode check = targetDocument(data, target, document); check != kSuccess) return check;
    ErrorCode result = kinKARNScriptNotDone;
    std::wstring preset;
    if (!inKARNLogicScriptUtils::get(preset, inKARNLogicDocScriptIDs::kPDFPreset, data, result)) {
        inKARNLogicScriptUtils::serverLog(dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNPDFPresetNotReadKey"),
                                          true);
        return result;
    }
    std::wstring serverPath;
    // Kept apart from result because a missing path is no failure: the path then stays empty and
    // the PDF comes back as text instead of being uploaded.
    ErrorCode pathResult = kSuccess;
    inKARNLogicScriptUtils::get(serverPath, inKARNLogicDocScriptIDs::kServerPath, data, pathResult);
    // The empty list at the end stands for all pages.
    result = inKARNLogicDocScriptActions::getPDFReturnData(document, data, target, method, preset, serverPath, {});
    inKARNLogicScriptUtils::serverLog(L"Done export to PDF", false);
    return result;
}

// Reads the request, looks its element name up in fActions and runs the action here or hands the
// checked text to the dispatcher. For example, an element named getProof finds the value 1 and
// reaches the GetProof case, while a name that is not in the map goes to dtpXMLActionHandler. The
// two ways also differ in what stays: the dispatcher's changes are kept, those of the actions
// below are undone.
ErrorCode inKARNLogicDocScriptProvider::handleEvent_XMLAction(IScriptRequestData* data, IScript* target,
                                                              ScriptID method) {
    UIDRef reference;
    if (const ErrorCode check = targetDocument(data, target, reference); check != kSuccess) return check;
    ErrorCode result = kinKARNScriptNotDone;
    std::wstring xml;
    if (!inKARNLogicScriptUtils::get(xml, inKARNLogicDocScriptIDs::kXMLText, data, result)) return result;

    // Every request is read once, by the reader that checks what a user writes, before anything
    // is done: the actions answered here read the element it took, the dispatcher its text.
    dtpXMLElement element;
    std::wstring request;
    std::wstring refusal;
    // A refused request counts as a successful call whose answer is the refusal text. No command
    // sequence has been opened yet, so there is nothing to undo.
    if (!inKARNLogicScriptUtils::readRequest(xml, "The document's XML action", element, request, refusal)) {
        returnDocScriptText(data, target, method, refusal);
        return kSuccess;
    }
    auto* helper = new inKARNDocumentHelper(reference);
    dtpDocument document(helper);
    // Declared after document, so it is destroyed before it: the undo runs while the document
    // object still exists. The pointer may be null, which is why it is tested before its normal
    // end.
    const std::unique_ptr<dtpKARNCommandSequence> sequence =
        dtpPageFactory::createCommandSequence("0xa7a00kKARNLogicGeneralCmdKey", true);

    const auto action = fActions.find(element.name);
    if (action == fActions.end()) {
        // The action runs inside this call, so it is finished before the sequence gets its normal
        // end.
        returnDocScriptText(data, target, method, dtpXMLActionHandler::perform(document, request));
        // The dispatcher's actions keep what they did, whatever their reply says.
        if (sequence) sequence->normalEnd();
        return kSuccess;
    }

    // The switch is asked first so that masking is done only when the text is written. The masked
    // form goes to the log because a request may contain a password.
    if (dtpLog::it().isOn(dtpLog::Debug, "dtpXMLActionHandler")) {
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, "dtpXMLActionHandler", "xml data\n (%ls)\n",
                             dtpPasswordMask::masked(xml).c_str());
    }
    // The sequence is left without its normal end: what these actions change for their export
    // (layers shown, hidden or deleted) is undone when it goes.
    switch (action->second) {
        case GetProof:
            // The proof takes its targets as a list, here with the document as the only entry. It
            // also gets the helper pointer that was passed to document, so both work through the
            // same helper.
            return inKARNLogicDocScriptActions::xmlAction_getProof(data, target, method, UIDList(reference), document,
                                                                   helper, element);
        case GetDocInfo:
            return inKARNLogicDocScriptActions::xmlAction_getDocInfo(data, target, method, document, element);
        case SavePDFToPath:
            return inKARNLogicDocScriptActions::xmlAction_savePDFToPath(data, target, method, reference, element);
        // Reached by CreateFolio, the one value of the map without a case of its own.
        default:
            return inKARNLogicDocScriptActions::xmlAction_createFolio();
    }
}
