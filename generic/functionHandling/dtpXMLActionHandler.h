#pragma once

// The document actions that scripts and the document facade hand over as XML action strings
// or place requests. Static operations only; the handler keeps no state.

#include <functional>
#include <string>

class dtpDocument;
class dtpKARNObjectRef;
class dtpPlaceData;
class dtpXMLElement;

class dtpXMLActionHandler {
public:
    dtpXMLActionHandler() = delete;

    // Places the request's current item into the document. An object the server marks as a
    // module is mounted by one auto-pagination run at the drop position (the layer name is not
    // used), the cursor moved on and true answered; anything else goes to the place handler,
    // whose answer this is. While message recording is on the placement is recorded first.
    static bool performPlace(dtpDocument& document, dtpPlaceData& placeData, std::wstring layerName);

    // Runs an action as a timed script action named by its element, so that it shows in the
    // statistics and records that the "performance" action reports. The timing covers the
    // action alone: call it once the request is read, and hand back the reply it returns.
    static std::wstring runTimed(const std::wstring& elementName, const std::function<std::wstring()>& action);

    // The application level of the scripts' XML actions: one element in text, its start tag
    // naming the action and carrying its parameters; the reply text, "Action not mapped" for a
    // name it does not know. Needs no document and never throws.
    static std::wstring perform(const std::wstring& xml);
    // Each reads the request again itself.
    static std::wstring xmlAction_fetchAndUploadDocument(const std::wstring& xml);
    static std::wstring xmlAction_uploadPackage(const std::wstring& xml);
    static std::wstring xmlAction_downloadFile(const std::wstring& xml);
    static std::wstring xmlAction_clearPackageDirectory(const std::wstring& xml);
    static std::wstring xmlAction_uploadFolio(const std::wstring& xml);
    static std::wstring xmlAction_setLogConfig(const std::wstring& xml);
    static std::wstring xmlAction_getLogConfig(const std::wstring& xml);
    static std::wstring xmlAction_uploadLogFile(const std::wstring& xml);
    static std::wstring xmlAction_getLogFileNames(const std::wstring& xml);
    // Empty when the actions may read or write the path, a file of the working folder of that
    // type (dtpKARNAssetUtils::FolderType) as the host started with it, links followed;
    // otherwise the reason they may not, which is also logged as the action's error.
    static std::wstring outsideWorkingFolder(int folderType, const std::wstring& path, const char* action);
    // Uploads the local file (a UTF-8 path) as a document; on success the reply becomes the
    // server's path of it, otherwise it is left as it was. Always true.
    static bool transmitFile(const std::string& path, std::wstring& reply);

private:
    // Writes the place action to the record, and makes this placement's server exchanges go
    // to the server and into the record rather than come from the caches.
    static void recordPlace(dtpDocument& document, const dtpPlaceData& placeData);
    // False when the run reported a failure.
    static bool mountModule(dtpDocument& document, const dtpPlaceData& placeData, const dtpKARNObjectRef& module);

    // Document level.
public:
    // Runs the action the request's element names on the open document and answers its
    // reply; "Action not mapped" for a name it does not know or text that is no element.
    // "closeDocument", and "saveDocumentToDB" with "closeAndDelete" after a successful save,
    // close the host document through the document object, which the caller then only
    // releases.
    static std::wstring perform(dtpDocument& document, const std::wstring& xml);

private:
    // Each action gets the request read whole and its text, for the handlers that read it again.
    static std::wstring updateDocument(dtpDocument& document, const dtpXMLElement& request, const std::wstring& xml);
    static std::wstring changePlacedItem(dtpDocument& document, const dtpXMLElement& request, const std::wstring& xml);
    static std::wstring relinkDocument(dtpDocument& document, const dtpXMLElement& request, const std::wstring& xml);
    static std::wstring saveDocumentToDB(dtpDocument& document, const dtpXMLElement& request, const std::wstring& xml);
    static std::wstring closeDocument(dtpDocument& document, const dtpXMLElement& request, const std::wstring& xml);
    static std::wstring plansUpdate(dtpDocument& document, const dtpXMLElement& request, const std::wstring& xml);
    static std::wstring customEvent(dtpDocument& document, const dtpXMLElement& request, const std::wstring& xml);
    static std::wstring displayErrorsOnDocument(dtpDocument& document, const dtpXMLElement& request,
                                                const std::wstring& xml);
};

// The decimal text of a number, signed, without grouping.
std::wstring intToString(int number);
