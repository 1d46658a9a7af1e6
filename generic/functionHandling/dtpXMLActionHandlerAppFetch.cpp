#include "generic/functionHandling/dtpXMLActionHandler.h"

#include "generic/dbInterface/WstringSoapAdaptors.h"

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpContextID.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpXMLElement.h"
#include "generic/functionHandling/dtpSaveDocToDBHandler.h"

#include <memory>

DTP_LOG_AS_PART_OF("dtpXMLActionHandler.cpp");

namespace {

// Only blanks are escaped: the rest of the path is the server's business.
std::string withBlanksEscaped(const std::string& path) {
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
        if (c == ' ')
            out += "%20";
        else
            out += c;
    }
    return out;
}

// Marks the document as the server's document asset and saves it there; the reply.
std::wstring saveFetchedDocument(dtpDocument& document, const std::wstring& documentID, const dtpContextID& context) {
    dtpKARNDocDataHolder holder = document.getDocDataHolder();
    if (!holder.object.empty() && holder.object.objectID != documentID) {
        dtpLogMessage::warning(__FILE__, __LINE__, __func__,
                               "document has an id but doesn't match doc %ls, provided %ls\n",
                               holder.object.objectID.c_str(), documentID.c_str());
    }
    holder.object =
        dtpKARNObjectRef::Factory::createAssetObjectRef(documentID, dtpKARNObjectRef::Factory::DTPDocument);
    document.setDocDataHolder(holder);
    document.getDocumentHelper()->saveDocument();

    // The handler keeps the section by reference for its lifetime.
    const dtpKARNObjectRef noSection = dtpKARNObjectRef::Factory::createPublicationSection(L"");
    dtpSaveDocToDBHandler save(document, static_cast<dtpKARNDocDataHolder::DataChoice>(3), noSection, context,
                               false, dtpSaveDocToDBHandler::NoCheck, false);
    std::wstring error;
    if (save.performSave(L"", {}, &error)) return L"OK";
    return error.empty() ? L"Failed to save document to KARN" : error;
}

}  // namespace

std::wstring dtpXMLActionHandler::xmlAction_fetchAndUploadDocument(const std::wstring& xml) {
    dtpXMLElement request;
    request.setString(xml);
    const std::wstring& documentID = request.getAttrValue(L"documentID");
    const std::wstring& documentName = request.getAttrValue(L"documentName");
    const dtpContextID context = request.getContextID(L"contextID");
    const std::wstring& workspaceID = request.getAttrValue(L"workspaceID");
    const std::wstring& requestURL = request.getAttrValue(L"requestURL");

    std::wstring reply;
    // The name becomes a file of the documents folder: it must name a file there and nothing
    // else, and holds no ".." at all.
    const bool plainName =
        dtpKARNAssetUtils::isSafeFileName(documentName) && documentName.find(L"..") == std::wstring::npos;
    bool openAlready = false;
    if (plainName) dtpKARNAssetUtils::documentExists(documentName, &openAlready);
    if (!plainName) {
        reply = L"Invalid document name >" + documentName + L"<";
    } else if (openAlready) {
        // Writing over the file of an open document would change nothing in the host, and
        // opening it again would hand back that document: it would be saved under this ID.
        reply = L"Document >" + documentName + L"< is open already; fetch it under another name";
    } else if (refusedForNul(requestURL + workspaceID + context.id, "xmlAction_fetchAndUploadDocument")) {
        reply = L"Request not sent: a NUL character in its address";
    } else {
        const std::string path = withBlanksEscaped(
            dtpKARNStringUtils::toUTF8(requestURL + L"?workspace=" + workspaceID + L"&context=" + context.id));
        dtpLogMessage::debug(__FILE__, __LINE__, __func__, "Calling rest API with URL: >%s<\n", path.c_str());
        std::vector<unsigned char> bytes;
        dtpObjectRetrievalInterface::it()->executeRestAPIGet(path, 0, &bytes);

        // An empty file would only be refused by the host, and could overwrite a good one.
        const std::wstring localPath = dtpKARNAssetUtils::getDocumentDetail(documentName);
        if (bytes.empty()) {
            reply = L"Failed to fetch document with id >" + documentID + L"<";
        } else if (!dtpKARNAssetUtils::leadsIntoWorkingFolders(localPath)) {
            reply = L"Failed to store document with id >" + documentID + L"<: >" + localPath +
                    L"< is not in the folders the host works in";
            dtpLogMessage::error(__FILE__, __LINE__, __func__, "%ls\n", reply.c_str());
        } else if (!dtpKARNAssetUtils::writeData(localPath, bytes, false)) {
            reply = L"Failed to store document with id >" + documentID + L"<";
        } else {
            const std::unique_ptr<dtpDocument> document =
                dtpPageFactory::openDocument(localPath, dtpKARNUtils::runningAsServer());
            if (document == nullptr || document->getDocumentHelper() == nullptr)
                reply = L"Failed to open downloaded document for document with id >" + documentID + L"<";
            else
                reply = saveFetchedDocument(*document, documentID, context);
        }
    }
    dtpLogMessage::debug(__FILE__, __LINE__, __func__, "Result of restAPI call: >%ls<\n", reply.c_str());
    return reply;
}
