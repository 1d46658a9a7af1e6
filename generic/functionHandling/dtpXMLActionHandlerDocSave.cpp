// The document action that saves the document to the server and, when asked, closes it and
// deletes its file afterwards.

#include "generic/functionHandling/dtpXMLActionHandler.h"

#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dtpContextID.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpXMLElement.h"
#include "generic/functionHandling/dtpSaveDocToDBHandler.h"

#include <string>
#include <vector>

namespace {

const wchar_t* const kNothingSaved = L"Nothing saved: no data choice";
const wchar_t* const kSavedNotClosed = L"Saved, but the document was not closed";

}  // namespace

std::wstring dtpXMLActionHandler::saveDocumentToDB(dtpDocument& document, const dtpXMLElement& request,
                                                   const std::wstring&) {
    int dataChoice = 0;
    bool adopt = false;
    bool closeAndDelete = false;
    bool templateDocument = false;
    int checkMode = 0;
    bool validateStructurePoint = false;
    const std::wstring& sectionID = request.getAttrValue(L"sectionID");
    request.getAttrValue(L"dataChoice", dataChoice);
    request.getAttrValue(L"adopt", adopt);
    const std::wstring& beforePage = request.getAttrValue(L"beforePage");
    request.getAttrValue(L"closeAndDelete", closeAndDelete);
    request.getAttrValue(L"templateDocument", templateDocument);
    request.getAttrValue(L"checkMode", checkMode);
    request.getAttrValue(L"validateStructurePoint", validateStructurePoint);
    const dtpContextID context = request.getContextID(L"contextID");

    // A template is saved below a publication group, a document below a section.
    const dtpKARNObjectRef section = templateDocument
                                         ? dtpKARNObjectRef::Factory::createPublicationGroup(sectionID)
                                         : dtpKARNObjectRef::Factory::createPublicationSection(sectionID);
    const auto choice = static_cast<dtpKARNDocDataHolder::DataChoice>(dataChoice);
    // A save without a data choice writes nothing, so it is no save to report or to delete
    // the document after.
    if (choice == dtpKARNDocDataHolder::NO_DATA) return kNothingSaved;

    std::wstring errorText;
    bool saved = false;
    {
        dtpSaveDocToDBHandler handler(document, choice, section,
                                      context, adopt, static_cast<dtpSaveDocToDBHandler::SaveDocToDBCheck>(checkMode),
                                      validateStructurePoint);
        saved = handler.performSave(beforePage, std::vector<dtpPagePlanState>(), &errorText);
    }
    if (errorText.empty()) errorText = saved ? L"OK" : L"Unknown error";

    // Only a document the server now holds may go: after a failed save, or one that carried
    // no document file, the file is the only copy of the work.
    if (!closeAndDelete) return errorText;
    if (!saved || !dtpSaveDocToDBHandler::sendsDocumentFile(choice)) {
        dtpLogMessage::warning(__FILE__, __LINE__, __func__,
                               "Document kept: the save did not put the document file on the server\n");
        return errorText;
    }
    if (!document.close(true)) return kSavedNotClosed;
    return errorText;
}
