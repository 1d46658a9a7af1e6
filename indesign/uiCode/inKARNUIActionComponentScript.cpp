#include "indesign/uiCode/inKARNUIActionComponent.h"

#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpXMLElement.h"
#include "generic/ui/dtpKARNTreeViewUtils.h"
#include "generic/ui/dtpNodeValue.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/cmd/CmdUtils.h"
#include "host/core/IDFile.h"
#include "host/core/InterfacePtr.h"
#include "host/script/IScriptRunner.h"
#include "host/session/IScriptUtils.h"
#include "host/session/Session.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/uiCode/IinKARNUISuite.h"
#include "indesign/uiCode/dtpUIDBInterface.h"
#include "indesign/uiCode/inKARNUIConvertToKARNLinksDialogController.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"

#include <array>

IinKARNUISuite* querySelectionSuite(IActiveContext* context);

namespace {

constexpr const char* kTraceCategory = "inKARNUIActionComponent";
const std::wstring kElementName = L"convertToKARNLinks";

// The JavaScript engine is the one that runs ".jsx" files.
const IDFile kJavaScriptFile("script.jsx");

}  // namespace

std::wstring handleScript(const std::wstring& script) {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kTraceCategory, "%ls", script.c_str());
    Session* session = Session::Current();
    InterfacePtr<IScriptUtils> utils(
        static_cast<IScriptUtils*>(session ? session->QueryUtils(IID_ISCRIPTUTILS) : nullptr));
    if (!utils || utils->GetScriptManagers().empty()) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "scriptManager");
        return L"Failed to get IScriptManager interface";
    }
    InterfacePtr<IScriptRunner> runner(utils->QueryScriptRunner(kJavaScriptFile));
    if (!runner) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "scriptRunner");
        return L"Failed to get IScriptRunner interface";
    }
    RunScriptParams params(runner.get());
    params.SetShowErrorAlert(false);
    params.SetInvokeDebugger(false);
    if (runner->RunScript(inKARNStringUtils::toPMString(script), params) != kSuccess)
        return L"handleScript failed to run script \"" + script + L"\"";
    const std::wstring result = inKARNStringUtils::toStdWstring(params.GetResult(), false);
    return result.empty() ? L"OK" : result;
}

std::wstring xmlActionScript(const std::wstring& action) {
    std::wstring script = L"app.activeDocument.xmlAction(\"";
    for (const wchar_t c : action) {
        switch (c) {
        case L'\\': script += L"\\\\"; break;
        case L'"': script += L"\\\""; break;
        case L'\r': script += L"\\r"; break;
        case L'\n': script += L"\\n"; break;
        case 0x2028: script += L"\\u2028"; break;
        case 0x2029: script += L"\\u2029"; break;
        default: script += c; break;
        }
    }
    script += L"\");";
    return script;
}

std::wstring convertToLinksReport(const std::wstring& replyText) {
    dtpXMLElement reply;
    reply.setString(replyText);
    if (reply.name != kElementName) return L"";
    static constexpr std::array<std::pair<const wchar_t*, const char*>, 3> kCounts{{
        {L"numCreatedLinks", "0xa7b00kinKARNUIC2SLCreatedLinksKey"},
        {L"numFramesNoContent", "0xa7b00kinKARNUIC2SLFramesNoContentKey"},
        {L"numUnreferencedChars", "0xa7b00kinKARNUIC2SLUnreferencedCharsKey"},
    }};
    std::wstring message;
    for (const auto& [attribute, key] : kCounts) {
        int count = -1;
        if (reply.hasAttrKey(attribute)) reply.getAttrValue(attribute, count);
        if (count < 0) continue;
        message += dtpKARNStringSupport::getLocalisedString(key) + L" " + std::to_wstring(count) + L"\n";
    }
    return message;
}

namespace {

// The place request's element under the conversion's name, its attributes and children kept.
dtpXMLElement renamed(const dtpPlaceData& request) {
    dtpXMLElement element = request.toXMLElement();
    element.name = kElementName;
    return element;
}

}  // namespace

void inKARNUIActionComponent::doConvertToKARNLinks(IActiveContext* context) {
    using Dialog = inKARNUIConvertToKARNLinksDialogController;
    const std::vector<dtpNodeValue> selected = dtpKARNTreeViewUtils::getSelected();
    dtpXMLElement element;
    element.setElement(kElementName, true);

    InterfacePtr<IinKARNLogicDocCmd> facade(inKARNUIUtils::queryDocCommand(context));
    if (!facade) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "logicDocCmd");
        return;
    }
    const char* const modeKey =
        fConvertToTags ? "0xa7b00kinKARNUIConvertToKARNTagsKey" : "0xa7b00kinKARNUIConvertToKARNProductTemplateKey";
    const PMString title(std::string_view(modeKey), true);

    // The level, the dialog's changes and the conversion are one step: a Cancel, or a
    // conversion that failed, takes all of it back and leaves the undo history and Redo as they
    // were; the logic plug-in's own sequences run inside it.
    CmdUtils::AbortableSequenceHolder step;
    step.Begin(inKARNUIUtils::undoStepName(modeKey));
    dtpKARNDocDataHolder data = facade->getDocData();
    if (data.dataLevel != dtpKARNDocDataHolder::PRODUCT_TEMPLATE) {
        data.dataLevel = dtpKARNDocDataHolder::PRODUCT_TEMPLATE;
        facade->setDocData(data, false);
    }

    if (selected.size() == 1) {
        // A value, asset or table links content of a frame that can take it; an object, or a
        // selection without such a frame, converts to the object's product template.
        const dtpNodeValue& node = selected.front();
        InterfacePtr<IinKARNUISuite> suite(querySelectionSuite(context));
        const bool frameRoute =
            suite && (suite->canApplyinKARNTemplateTextFrameData() || suite->canApplyinKARNTemplateAssetFrameData()) &&
            (node.type == dtpNodeValue::kAttributeValue || node.type == dtpNodeValue::kAsset ||
             node.type == dtpNodeValue::kTable);
        Dialog::initializeSettings(frameRoute ? suite.get() : nullptr, node);
        inKARNUIUtils::showDialog(kinKARNUIConvertToKARNLinksDialogResourceID, true, title);
        if (Dialog::sMode == Dialog::kModeCancelled) return;
        if (frameRoute) {
            element = renamed(Dialog::sPlaceData);
            if (!suite->canGetTextSelection()) element.setAttrValue(L"pageItemData", Dialog::sPageItemData.toString());
            UIDRef ref;
            int64_t start = 0;
            int64_t end = 0;
            suite->getSelectionProperties(false, ref, start, end);
            element.setAttrValue(L"pageItemID", static_cast<unsigned long>(ref.GetUID().Get()));
            element.setAttrValue(L"start", static_cast<long>(start));
            element.setAttrValue(L"end", static_cast<long>(end));
        } else {
            const dtpVersionDetail& version = dtpUIDBFacade::it()->getCurrentVersion();
            dtpPlaceData request = Dialog::sPlaceData;
            request.addVersionObjectID(version.versionID);
            request.setVersionDetail(version);
            element = renamed(request);
            element.setAttrValue(L"bgColour", Dialog::sBGColour);
        }
    }

    // What fails in the conversion is told once, after the document is back as it was. The
    // logic plug-in answers under the element's name, with the counts of what it made, only
    // when it converted; any other answer says why not, and whatever it changed on the way
    // goes with the level.
    dtpUIDBInterface::FailureScope failures(nullptr);
    const std::wstring reply = handleScript(xmlActionScript(element.toString(dtpXMLElement::Hierarchy)));
    dtpXMLElement answer;
    answer.setString(reply);
    if (answer.name != kElementName) {
        step.Abort();
        // Told under the step: the answer says why, naming the product, and the reasons the
        // server gave, when it refused, follow it.
        const std::wstring reasons = failures.take();
        std::wstring detail = reply;
        if (!reasons.empty() && reply.find(reasons) == std::wstring::npos) detail += L"\n" + reasons;
        dtpShowAlert::method(__FILE__, __LINE__, __func__, modeKey, detail, dtpLog::Error);
        return;
    }
    step.Keep();
    // One alert: what failed on the way, or the warnings met, below the counts of what it made;
    // the counts alone when it went through whole.
    const std::wstring message = convertToLinksReport(reply);
    const std::wstring outcome = dtpKARNStringSupport::getLocalisedString(modeKey) + L"\n" + message;
    if (failures.tellWithOutcome(nullptr, outcome)) return;
    if (!message.empty()) {
        dtpShowAlert::method(__FILE__, __LINE__, __func__, modeKey, message, dtpLog::Info);
    }
}
