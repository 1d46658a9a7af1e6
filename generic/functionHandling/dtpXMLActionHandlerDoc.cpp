// The document level of the XML actions: the table of element names and the actions that only
// act on the document or hand the request to a handler of their own.

#include "generic/functionHandling/dtpXMLActionHandler.h"

#include "generic/dtpDocument.h"
#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPasswordMask.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpXMLElement.h"
#include "generic/functionHandling/dtpConvertToKARNLinksHandler.h"
#include "generic/functionHandling/dtpJustifyPageHandler.h"
#include "generic/functionHandling/dtpReapplyPubTemplateHandler.h"
#include "generic/functionHandling/dtpRelinkAssetHandler.h"
#include "generic/functionHandling/dtpXMLLayerVersionController.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kTraceCategory = "xmlAction";

using DocumentAction = std::wstring (*)(dtpDocument&, const dtpXMLElement&, const std::wstring&);

// One row of the table in perform. An action gets both the parsed request and the raw text, since
// some read attributes from the element and others pass the text on to a handler that takes XML
// itself.
struct NamedAction {
    std::wstring name;
    DocumentAction action;
};

// Fits the controller to the DocumentAction signature: the parsed request is left unused and the
// raw text is passed on.
std::wstring layerMapping(dtpDocument& document, const dtpXMLElement&, const std::wstring& xml) {
    return dtpXMLLayerVersionController::it()->perform(document, xml);
}

std::wstring checkDBUpdate(dtpDocument& document, const dtpXMLElement&, const std::wstring& xml) {
    return dtpFrameUpdateDataManipulator::it()->perform(document, xml);
}

// A new handler is made for each call, so no member state of it carries over from one request to
// the next.
std::wstring justifyPage(dtpDocument& document, const dtpXMLElement&, const std::wstring& xml) {
    return dtpJustifyPageHandler().perform(document, xml);
}

// The run of the action, not the one on opening a document: every image item, the outcome shown.
std::wstring relinkAssets(dtpDocument& document, const dtpXMLElement&, const std::wstring&) {
    return dtpRelinkAssetHandler::it()->perform(document, false);
}

// Nothing of the request is passed on: its element name alone starts the run, and the handler gets
// just the document.
std::wstring reapplyPublicationTemplate(dtpDocument& document, const dtpXMLElement&, const std::wstring&) {
    return dtpReapplyPubTemplateHandler::it()->perform(document);
}

std::wstring convertToKARNLinks(dtpDocument& document, const dtpXMLElement&, const std::wstring& xml) {
    return dtpConvertToKARNLinksHandler().perform(document, xml);
}

}  // namespace

// Entry point for actions on a document. It parses the text, looks up the root element's name in
// the table and returns the reply of the matching action, with the lookup and the action both run
// inside runTimed. To add an action, give it the DocumentAction signature and a row in the table;
// a name that an earlier row already uses would never reach the new one.
std::wstring dtpXMLActionHandler::perform(dtpDocument& document, const std::wstring& xml) {
    // Masking reads the whole text several times over: only for a trace that is written.
    if (dtpLog::it().isOn(dtpLog::Debug, kTraceCategory)) {
        // The request may carry a password, so only the masked text goes into the trace; the
        // actions still receive the original.
        dtpTraceFlow::method(__FILE__, __LINE__, __func__, kTraceCategory, "document perform action\n %ls\n",
                             dtpPasswordMask::masked(xml).c_str());
    }
    dtpXMLElement request;
    request.parseHierarchy(xml);

    // Searched in this order; the first name that matches exactly runs.
    static const std::vector<NamedAction> actions{
        {L"updateOptions", &dtpXMLActionHandler::updateDocument},
        {dtpXMLLayerVersionController::getElementName(), &layerMapping},
        {dtpFrameUpdateDataManipulator::getElementName(), &checkDBUpdate},
        {L"changePlacedItem", &dtpXMLActionHandler::changePlacedItem},
        {dtpJustifyPageHandler::getElementName(), &justifyPage},
        {L"relinkDocument", &dtpXMLActionHandler::relinkDocument},
        {dtpRelinkAssetHandler::getElementName(), &relinkAssets},
        {L"saveDocumentToDB", &dtpXMLActionHandler::saveDocumentToDB},
        {L"closeDocument", &dtpXMLActionHandler::closeDocument},
        {dtpReapplyPubTemplateHandler::getElementName(), &reapplyPublicationTemplate},
        {L"plansUpdate", &dtpXMLActionHandler::plansUpdate},
        {L"customEvent", &dtpXMLActionHandler::customEvent},
        {L"displayErrorsOnDocument", &dtpXMLActionHandler::displayErrorsOnDocument},
        {dtpConvertToKARNLinksHandler::getElementName(), &convertToKARNLinks},
    };
    // The function holds document, request and xml by reference, so runTimed has to call it before
    // perform returns and must not keep it for later.
    return runTimed(request.name, [&]() -> std::wstring {
        for (const NamedAction& entry : actions) {
            if (entry.name == request.name) return entry.action(document, request, xml);
        }
        // Reached when no row has the name, compared exactly and with case: "closedocument" does
        // not find "closeDocument". No action has run on the document by then.
        return L"Action not mapped";
    });
}

std::wstring dtpXMLActionHandler::updateDocument(dtpDocument& document, const dtpXMLElement& request,
                                                 const std::wstring&) {
    // The options are built from the whole request element, so what to update is read there and
    // not here. The result of update alone decides between the two replies.
    return document.update(dtpUpdateOptions(request)) ? L"OK" : L"Error";
}

std::wstring dtpXMLActionHandler::closeDocument(dtpDocument& document, const dtpXMLElement& request,
                                                const std::wstring&) {
    // Starts as false, so that deleting is something the request has to ask for.
    bool andDelete = false;
    request.getAttrValue(L"andDelete", andDelete);
    // The log says why: no document, or one in use while an event is being handled.
    if (!document.close(andDelete)) return L"Document not closed";
    return L"OK";
}

std::wstring dtpXMLActionHandler::customEvent(dtpDocument& document, const dtpXMLElement& request,
                                              const std::wstring&) {
    dtpKARNLogicEvent::it()->customEvent(document, request.getAttrValue(L"eventName"));
    // The reply says that the event was handed over; no result of its handling is looked at.
    return L"OK";
}

std::wstring dtpXMLActionHandler::displayErrorsOnDocument(dtpDocument& document, const dtpXMLElement&,
                                                          const std::wstring&) {
    document.displayErrorsOnDocument();
    // As with customEvent, no outcome is checked, so this reply does not tell whether there were
    // errors to show.
    return L"OK";
}
