/*
 * Carries out document actions for a script: a page preview or PDF as proof, information on the
 * document, and a PDF stored on the server. Both PDF actions take the same path:
 * makeDocActionExport creates the command, prepareDocActionExport fills it, setOutputPages chooses
 * the pages, and after processing the file is read back and sent on. They share one target, the
 * file named by getPdfFileInfo, so an export must be read before the next one starts. Answers go
 * into the script's return value, apart from the ErrorCode.
 */
#include "indesign/logicCode/inKARNLogicDocScriptActions.h"

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpObjectWriteInterface.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpContextID.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNObjectRef.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpVersionDetail.h"
#include "generic/dtpXMLElement.h"
#include "generic/functionHandling/dtpSaveDocToDBHandler.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/InterfacePtr.h"
#include "host/db/UIDList.h"
#include "host/export/ExportIDs.h"
#include "host/export/IPDFSecurityPrefs.h"
#include "host/export/ISysFileData.h"
#include "host/export/IUIFlagData.h"
#include "host/script/ScriptData.h"
#include "host/session/ISession.h"
#include "host/session/IWorkspace.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicPdfExport.h"
#include "indesign/logicCode/inKARNLogicScriptUtils.h"
#include "indesign/logicCode/inKARNLogicUtils.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "generic/dtpWorkingFiles.h"
#include <iterator>
#include <set>
#include <sstream>

namespace {
// A zoom outside the limits is replaced by the default, not moved to the nearest limit: 10 and 800
// are taken as they are, 5 and 900 both become 200. The actions start from 0, which ends as 200
// too if no zoom is read.
constexpr int kDocActionMinZoom = 10;
constexpr int kDocActionMaxZoom = 800;
constexpr int kDocActionDefaultZoom = 200;

// Answered instead of "OK", with why, when the server stored nothing, so that a script does
// not take a lost PDF for a saved one.
const wchar_t* const kDocActionUploadFailed = L"Failed to upload PDF";

ErrorCode setDocActionString(IScriptRequestData* data, IScript* target, ScriptID method, const std::wstring& text) {
    ScriptData value;
    value.SetPMString(inKARNStringUtils::toPMString(text));
    return inKARNLogicScriptUtils::setReturnValue(data, target, method, value);
}

// Uploads the bytes to the server path and answers "OK", or that nothing was stored with why:
// a refusal in the server's own words.
void uploadDocActionFile(IScriptRequestData* data, IScript* target, ScriptID method, const std::wstring& path,
                         const std::vector<unsigned char>& bytes) {
    std::wstring reason;
    // writeFileToPath returns true for a failure. Both callers return kSuccess after either
    // outcome, so the script has to read the answer itself: "OK", or the failure text followed by
    // a colon and the reason.
    const bool failed = dtpObjectWriteInterface::writeFileToPath(path, bytes, &reason);
    setDocActionString(data, target, method, failed ? std::wstring(kDocActionUploadFailed) + L": " + reason : L"OK");
}

// A page number as C's integer reading takes it: leading white space, a sign, the digits up
// to the first other character; 0 when there are none. Out of range stops at the limit.
int32_t readDocActionPageNumber(const std::string& piece) {
    errno = 0;
    // Reading stops at the first character that is not part of the number: "12-14" gives 12 and
    // "x" gives 0. "99999999999" ends as 2147483647 through the limits below.
    const long value = std::strtol(piece.c_str(), nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The document layer names of the version's layer mapping.
std::set<std::wstring> versionDocumentLayers(const std::wstring& versionID) {
    std::set<std::wstring> layers;
    const dtpVersionDetail detail = dtpVersionInterface::it()->getVersionDetail(versionID);
    // Only the document side of the mapping is kept, and two template layers mapped to one
    // document layer count once. Without mappings the set is empty.
    for (const auto& [templateLayer, mapping] : detail.layerMappings) layers.insert(mapping.documentLayer);
    return layers;
}

// Whether the file's place is in its held folder and holds nothing, or a plain file of one name:
// the export would be refused anywhere else.
bool isFreeOrPlain(const HeldFolders::Place& place) {
    if (!place.folder) return false;
    struct stat status {};
    // Looked up relative to the held folder's descriptor, so the answer is about that very folder
    // even if its path has come to mean another. A link is examined itself and not followed; only
    // ENOENT means the place is free, any other error refuses it.
    if (::fstatat(place.folder->descriptor(), place.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    // A second hard link would let the export change a file known under another name too, hence
    // the count of exactly one.
    return S_ISREG(status.st_mode) && status.st_nlink == 1;
}

// Target file, security copied from the session, no user interface, the document as the
// only item: 0 or 0xa7a00 after an assertion.
ErrorCode prepareDocActionExport(ICommand* command, const UIDRef& document) {
    InterfacePtr<ISysFileData> target(command, IID_ISYSFILEDATA);
    if (!target) {
        dtpAssert::method(__FILE__, __LINE__, "prepareExport", "trgSysFileData");
        return kinKARNScriptFailure;
    }
    dtpKARNAssetUtils::ensurePathExists(dtpKARNAssetUtils::getFolderPath(dtpKARNAssetUtils::TmpFolder));
    // The export is written, read back and deleted there: a link planted in its place would
    // take all three out of the tmp folder.
    const IDFile pdf = inKARNLogicPdfExport::getPdfFileInfo();
    if (!isFreeOrPlain(dtpWorkingFiles::placeOf(dtpKARNStringUtils::fromUTF8(pdf.GetPath()), false))) {
        dtpLogMessage::error(__FILE__, __LINE__, "prepareExport", "PDF export refused: >%s< leads out of the tmp folder\n",
                             pdf.GetPath().c_str());
        return kinKARNScriptFailure;
    }
    // Set only after the check, so a refused path never reaches the command. The refusal returns
    // the same code as the assertions but is logged as an error.
    target->Set(pdf);
    InterfacePtr<IPDFSecurityPrefs> security(command, IID_IPDFSECURITYPREFS);
    if (!security) {
        dtpAssert::method(__FILE__, __LINE__, "prepareExport", "securityPrefs");
        return kinKARNScriptFailure;
    }
    ISession* session = inKARNCompatUtils::getCurrentISession();
    InterfacePtr<IWorkspace> workspace(session != nullptr ? session->QueryWorkspace() : nullptr);
    InterfacePtr<IPDFSecurityPrefs> sessionSecurity(workspace.get(), IID_IPDFSECURITYPREFS);
    if (!sessionSecurity) {
        dtpAssert::method(__FILE__, __LINE__, "prepareExport", "appSecurityPrefs");
        return kinKARNScriptFailure;
    }
    security->CopyPrefs(sessionSecurity.get());
    InterfacePtr<IUIFlagData> uiFlags(command, IID_IUIFLAGDATA);
    if (!uiFlags) {
        dtpAssert::method(__FILE__, __LINE__, "prepareExport", "uiFlagData");
        return kinKARNScriptFailure;
    }
    uiFlags->Set(0);
    command->SetItemList(UIDList(document));
    return kSuccess;
}

// The export command with its preferences; null and the result when the action ends here.
// A preset the workspace does not have is a failure: the script asked for that preset, and a
// success without the PDF would hide that nothing was exported.
InterfacePtr<ICommand> makeDocActionExport(const std::wstring& preset, ErrorCode& result) {
    // result is written on failure only, so the caller has to start it at kSuccess and read it
    // when the pointer is null.
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kPDFExportCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, "makeExport", "pdfExportCmd");
        result = kinKARNScriptFailure;
        return {};
    }
    const ErrorCode prefs = inKARNLogicPdfExport::setPDFExportPrefs(command.get(), preset);
    if (prefs != kSuccess) {
        // 1 is turned into kinKARNScriptFailure; any other failure code goes to the caller
        // unchanged.
        result = prefs == 1 ? kinKARNScriptFailure : prefs;
        return {};
    }
    return command;
}

// The export is read back and deleted as it was written, only as a plain file of one name in
// the tmp folder.
bool fileIsNotEmpty(const IDFile& file) {
    // Opened just to learn the size, and closed at once. A file that cannot be opened counts as
    // empty, so callers skip reading it. 0 is a valid descriptor, hence the test for negative
    // values.
    std::uint64_t size = 0;
    const int descriptor = dtpWorkingFiles::open(dtpKARNStringUtils::fromUTF8(file.GetPath()), HeldFolder::Access::Read, &size);
    if (descriptor >= 0) ::close(descriptor);
    return descriptor >= 0 && size > 0;
}

bool readWholeFile(const IDFile& file, std::vector<unsigned char>& bytes) {
    std::string content;
    if (!dtpWorkingFiles::read(dtpKARNStringUtils::fromUTF8(file.GetPath()), content)) return false;
    bytes.assign(content.begin(), content.end());
    return true;
}

void deleteDocActionFile(const IDFile& file) {
    dtpWorkingFiles::remove(dtpKARNStringUtils::fromUTF8(file.GetPath()));
}
}  // namespace

ErrorCode inKARNLogicDocScriptActions::xmlAction_getProof(IScriptRequestData* data, IScript* target, ScriptID method,
                                                          const UIDList& /*targets*/, dtpDocument& document,
                                                          inKARNDocumentHelper* helper, const dtpXMLElement& action) {
    if (helper == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "documentHelper");
        return kinKARNScriptFailure;
    }
    (void)document;
    std::wstring versionID;
    std::wstring layer;
    action.getAttrValue(L"versionID", versionID);
    action.getAttrValue(L"layer", layer);

    // Three steps settle the layers: those from getLayers(true), replaced by the version's mapping
    // if it has one, plus the extra layer. {A, B} with a mapping to {C, D} and layer E gives {C,
    // D, E}; with no mapping it gives {A, B, E}.
    std::set<std::wstring> shown = helper->getLayers(true);
    if (!versionID.empty()) {
        std::set<std::wstring> mapped = versionDocumentLayers(versionID);
        // An empty mapping would leave no layer to show, so the current ones stay.
        if (!mapped.empty()) shown = std::move(mapped);
    }
    if (!layer.empty()) shown.insert(layer);
    helper->setVisibleLayers(shown);

    bool jpeg = false;
    action.getAttrValue(L"jpeg", jpeg);
    if (jpeg) {
        int pageIndex = 0;
        int zoom = 0;
        action.getAttrValue(L"pageIndex", pageIndex);
        action.getAttrValue(L"zoom", zoom);
        if (zoom < kDocActionMinZoom || zoom > kDocActionMaxZoom) {
            dtpLogMessage::error(__FILE__, __LINE__, __func__,
                                 "Zoom should be in range %d to %d.  Received zoom %d. Defaulting to %d.",
                                 kDocActionMinZoom, kDocActionMaxZoom, zoom, kDocActionDefaultZoom);
            zoom = kDocActionDefaultZoom;
        }
        // Comes after the layers are set and before the preview is drawn, so that the preview
        // shows the text as composed for those layers.
        helper->recomposeDocument();
        const std::vector<unsigned char> image = helper->getPagePreview(pageIndex, true, zoom);
        const std::string base64 = dtpBase64Utils::encode(image.data(), image.size());
        setDocActionString(data, target, method, dtpKARNStringUtils::fromUTF8(base64));
        return kSuccess;
    }

    std::wstring pdfPath;
    std::wstring pdfPreset;
    std::wstring pdfPageRange;
    action.getAttrValue(L"pdfPath", pdfPath);
    action.getAttrValue(L"pdfPreset", pdfPreset);
    action.getAttrValue(L"pdfPageRange", pdfPageRange);
    std::string narrow;
    narrow.reserve(pdfPageRange.size());
    for (wchar_t c : pdfPageRange) narrow.push_back(static_cast<char>(static_cast<unsigned char>(c & 0xFF)));
    std::vector<std::string> pieces;
    split(narrow, ',', pieces);
    std::vector<int32_t> pageNumbers;
    pageNumbers.reserve(pieces.size());
    // A range of "1,3-5,x" becomes 1, 3 and 0. An empty one gives no numbers, the same empty list
    // savePDFToPath passes to setOutputPages.
    for (const std::string& piece : pieces) pageNumbers.push_back(readDocActionPageNumber(piece));
    return getPDFReturnData(helper->getDocumentUIDRef(), data, target, method, pdfPreset, pdfPath, pageNumbers);
}

ErrorCode inKARNLogicDocScriptActions::xmlAction_getDocInfo(IScriptRequestData* data, IScript* target,
                                                            ScriptID method, dtpDocument& document,
                                                            const dtpXMLElement& action) {
    int zoom = 0;
    action.getAttrValue(L"zoom", zoom);
    if (zoom < kDocActionMinZoom || zoom > kDocActionMaxZoom) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__,
                             "Zoom should be in range %d to %d. Received zoom %d. Defaulting to %d.",
                             kDocActionMinZoom, kDocActionMaxZoom, zoom, kDocActionDefaultZoom);
        zoom = kDocActionDefaultZoom;
    }
    dtpSaveDocToDBHandler handler(document, dtpKARNDocDataHolder::PAGE_DATA, dtpKARNObjectRef(), dtpContextID(), true,
                                  dtpSaveDocToDBHandler::NoCheck, false);
    setDocActionString(data, target, method, handler.getPageSaveInfo(zoom));
    return kSuccess;
}

ErrorCode inKARNLogicDocScriptActions::xmlAction_savePDFToPath(IScriptRequestData* data, IScript* target,
                                                               ScriptID method, const UIDRef& document,
                                                               const dtpXMLElement& action) {
    std::wstring path;
    std::wstring profile;
    action.getAttrValue(L"path", path);
    action.getAttrValue(L"profile", profile);
    // Asks whether the attribute is there, not whether it has a value, so an empty versionID comes
    // in here too, unlike in xmlAction_getProof.
    if (action.hasAttrKey(L"versionID")) {
        inKARNDocumentHelper helper(document);
        const std::set<std::wstring> mapped = versionDocumentLayers(action.getAttrValue(L"versionID"));
        const std::set<std::wstring> present = helper.getLayers(false);
        // The mapping can name layers this document lacks. Mapped {A, B, X} and present {A, B, C}
        // leave {A, B} for setLayers.
        std::set<std::wstring> kept;
        for (const std::wstring& name : mapped)
            if (present.count(name) != 0) kept.insert(name);
        helper.setLayers(kept);
    }

    ErrorCode result = kSuccess;
    InterfacePtr<ICommand> command = makeDocActionExport(profile, result);
    if (!command) return result;
    result = prepareDocActionExport(command.get(), document);
    if (result != kSuccess) return result;
    result = inKARNLogicPdfExport::setOutputPages(command.get(), document, {});
    if (result != kSuccess) return result;
    if (!inKARNLogicUtils::processCommand(command)) return kSuccess;

    const IDFile file = inKARNLogicPdfExport::getPdfFileInfo();
    std::vector<unsigned char> bytes;
    if (fileIsNotEmpty(file)) {
        if (!readWholeFile(file, bytes)) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "readStream");
            return kinKARNScriptFailure;
        }
        deleteDocActionFile(file);
    }
    // The PDF goes up as raw bytes, while getPDFReturnData uploads its base64 text.
    uploadDocActionFile(data, target, method, path, bytes);
    return kSuccess;
}

ErrorCode inKARNLogicDocScriptActions::xmlAction_createFolio() { return kinKARNScriptNotDone; }

// Runs the same export as xmlAction_savePDFToPath, but for chosen pages and with the result as
// base64. With a path the text is stored on the server and the script gets the upload's outcome;
// without one the script gets the text itself.
ErrorCode inKARNLogicDocScriptActions::getPDFReturnData(const UIDRef& document, IScriptRequestData* data,
                                                        IScript* target, ScriptID method, const std::wstring& preset,
                                                        const std::wstring& path,
                                                        const std::vector<int32_t>& pageNumbers) {
    ErrorCode result = kSuccess;
    InterfacePtr<ICommand> command = makeDocActionExport(preset, result);
    if (!command) return result;
    result = prepareDocActionExport(command.get(), document);
    if (result != kSuccess) return result;
    result = inKARNLogicPdfExport::setOutputPages(command.get(), document, pageNumbers);
    if (result != kSuccess) return result;
    if (!inKARNLogicUtils::processCommand(command)) return kSuccess;

    const IDFile file = inKARNLogicPdfExport::getPdfFileInfo();
    std::vector<unsigned char> bytes;
    // With the setting at "no_pdf" the export still runs and its file is still deleted, but it is
    // not read, so zero bytes are encoded.
    if (fileIsNotEmpty(file) && dtpLog::it().getDynamicConfigSetting("getPDFReturnData") != "no_pdf") {
        if (!readWholeFile(file, bytes)) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "readStream");
            return kinKARNScriptFailure;
        }
    }
    // Done once the bytes are in memory and before the answer is made, so a failed upload does not
    // keep the file from being deleted. It runs for an empty export as well.
    deleteDocActionFile(file);
    const std::string base64 = dtpBase64Utils::encode(bytes.data(), bytes.size());
    if (!path.empty()) {
        uploadDocActionFile(data, target, method, path, std::vector<unsigned char>(base64.begin(), base64.end()));
    } else {
        setDocActionString(data, target, method, dtpKARNStringUtils::fromUTF8(base64));
    }
    return kSuccess;
}

// Appends to pieces without clearing it. An empty piece in the middle is kept, one after a last
// delimiter is not: "1,,2" gives "1", "" and "2", "1," gives "1" alone, and an empty text gives
// nothing.
void inKARNLogicDocScriptActions::split(const std::string& text, char delimiter, std::vector<std::string>& pieces) {
    std::istringstream in(text);
    std::string piece;
    while (std::getline(in, piece, delimiter)) pieces.push_back(piece);
}
