/*
 * Carries out the operations on a document as a whole: opening, saving, reading its file, storing
 * its data, relinking and closing. They start from the one held reference, look up the interface
 * they need, and on a missing one assert and return a neutral answer rather than throw. Changes go
 * through host commands, LayoutHelper or the host's file handler. The held reference is replaced
 * only by open and adoptOpenDocument, and only once the host has delivered a document.
 */
#include "indesign/logicCode/inKARNDocumentHelper.h"

#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpXMLElement.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ErrorUtils.h"
#include "host/cmd/IStringData.h"
#include "host/core/FileUtils.h"
#include "host/core/HostUnicode.h"
#include "host/core/InterfacePtr.h"
#include "host/db/HostObjectUtils.h"
#include "host/db/UIDList.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IDocument.h"
#include "host/doc/IDocumentUtils.h"
#include "host/doc/IPageList.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/QueryUtils.h"
#include "host/layout/ILayoutInterfaces.h"
#include "host/layout/LayoutIDs.h"
#include "host/session/Application.h"
#include "host/session/ISession.h"
#include "host/session/IWorkspace.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/IXMLUtils.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNLogicDocPersistData.h"
#include "indesign/logicCode/IinKARNLogicPlaceDataHolder.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPlaceTagVisitors.h"

#include <unistd.h>
#include <cstdio>

namespace {

// What a document without data interface answers; never changed.
const dtpKARNDocDataHolder& emptyDocData() {
    // Built on the first call and kept until the program ends: getKARNDocData returns a reference,
    // so its fallback has to outlive the call.
    static const dtpKARNDocDataHolder empty;
    return empty;
}

// Null when there is no session; databaseFile and adoptOpenDocument both test for it.
Application* currentApplication() {
    ISession* session = inKARNCompatUtils::getCurrentISession();
    return session != nullptr ? session->GetApplication() : nullptr;
}

// The file the document was read from or last saved to; empty while it has none.
IDFile databaseFile(const Database* db) {
    Application* application = currentApplication();
    return application != nullptr ? application->GetDocumentFile(db) : IDFile();
}

IDFile toIDFile(const std::wstring& path) {
    return inKARNCompatUtils::pathToIDFile(inKARNStringUtils::toPMString(path));
}

// Stores the holder on the object through the set-data command of the class. False, after
// the assertion, when the command or its data cannot be had; a failing command is reported.
template <class DataInterface, class Holder>
bool processSetDataCommand(ClassID cls, PMIID dataIID, const Holder& holder, const UIDRef& object,
                           const char* caller) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(cls));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, caller, "setDataCmd");
        return false;
    }
    // The data interface is asked of the command, not of the object. The holder is written into
    // the command, and the object is only named in the item list for the command to work on.
    InterfacePtr<DataInterface> data(command, dataIID);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, caller, "setData");
        return false;
    }
    data->setData(holder);
    command->SetItemList(UIDList(object));
    // The command's result is not passed on: true means that the command could be set up and was
    // run. relinkPageMarks therefore goes on to the next page after a failing command and stops
    // only when one cannot be set up.
    inKARNLogicUtils::processCommand(command);
    return true;
}

// Rewrites the plan and section identifiers of the place tags directly under the root
// element; false when an element could not be had, which ends the whole relink.
bool relinkPlaceTags(const UIDRef& document, const std::map<std::wstring, std::wstring>& plans,
                     const std::map<std::wstring, std::wstring>& sections) {
    InterfacePtr<IXMLUtils> xmlUtils = QueryUtils<IXMLUtils>();
    // Missing utilities give a null root as well, so the one check below covers both.
    InterfacePtr<IIDXMLElement> root(xmlUtils ? xmlUtils->QueryRootElement(document.GetDataBase()) : nullptr);
    if (!root) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "rootXMLElement");
        return false;
    }
    const UID placeTag = acquireTag(document.GetDataBase(), dtpKARNPlaceDataHolder::getTagName());
    for (int32_t index = 0; index < root->GetChildCount(); ++index) {
        InterfacePtr<IIDXMLElement> child(root->GetNthChild(index), IID_IIDXMLELEMENT);
        if (!child) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "element");
            return false;
        }
        // An invalid tag matches no child. The loop then changes nothing and the answer is still
        // true, so relinkDocument goes on to the page marks.
        if (!placeTag.IsValid() || child->GetTagUID() != placeTag) continue;
        dtpKARNPlaceDataHolder holder(inKARNLogicUtils::makeElement(child));
        // Both identifiers are looked up before either is changed, and each only once. With plans
        // P1 to P7 and P7 to P9, an element of P1 becomes P7 and not P9. An identifier that is not
        // in its map keeps its value, so a known plan with an unknown section changes the plan
        // alone.
        const auto plan = plans.find(holder.plannedPageID);
        const auto section = sections.find(holder.sectionID);
        if (plan == plans.end() && section == sections.end()) continue;
        if (plan != plans.end()) holder.plannedPageID = plan->second;
        if (section != sections.end()) holder.sectionID = section->second;
        inKARNLogicUtils::setElementAttributes(child, holder.toXMLElement());
    }
    return true;
}

// Rewrites the planned pages the pages are marked with; their sections stay.
void relinkPageMarks(const UIDRef& document, const std::map<std::wstring, std::wstring>& plans) {
    InterfacePtr<IPageList> pages = Query<IPageList>(document);
    if (!pages) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "pageList");
        return;
    }
    for (int32_t index = 0; index < pages->GetPageCount(); ++index) {
        const UIDRef page(document.GetDataBase(), pages->GetNthPageUID(index));
        InterfacePtr<IinKARNLogicPlaceDataHolder> mark(page, IID_IINKARNLOGICPLACEDATAHOLDER);
        if (!mark) {
            dtpAssert::method(__FILE__, __LINE__, __func__, "karnPlaceDataHolder");
            // Ends the loop for the remaining pages; the pages already handled keep their new
            // marks.
            return;
        }
        // A local copy: the new identifier reaches the page only through the command below.
        dtpKARNPlaceDataHolder holder = mark->getData();
        // A page without a planned page is passed over before the lookup, so an empty key in the
        // map cannot give it one.
        if (holder.plannedPageID.empty()) continue;
        const auto plan = plans.find(holder.plannedPageID);
        if (plan == plans.end()) continue;
        holder.plannedPageID = plan->second;
        if (!processSetDataCommand<IinKARNLogicPlaceDataHolder>(kinKARNLogicSetPlaceDataHolderCmdBoss,
                                                                IID_IINKARNLOGICPLACEDATAHOLDER, holder, page, __func__))
            return;
    }
}

}  // namespace

UIDRef inKARNDocumentHelper::openDocumentFile(const IDFile& file, OpenOption option, int32_t uiFlags,
                                              const char* caller) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kOpenDocCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, caller, "openDocCmd");
        return UIDRef::gNull;
    }
    InterfacePtr<IOpenFileCmdData> data = QueryOn<IOpenFileCmdData>(command);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, caller, "openFileCmdData");
        return UIDRef::gNull;
    }
    data->Set(OpenFileCmdData{file, uiFlags, option});
    if (!inKARNLogicUtils::processCommand(command)) return UIDRef::gNull;
    // After the run the command's item list holds the documents it opened. None or several count
    // as a failure, so callers need only test the answer for null.
    const UIDList& opened = command->GetItemList();
    return opened.Length() == 1 ? opened.GetRef(0) : UIDRef::gNull;
}

// Tells whether a reference is held, as soon as its database or its UID differs from the null
// reference. It does not ask the host, so it says nothing about whether the document is still
// open.
bool inKARNDocumentHelper::isValid() const {
    return fDocument.GetDataBase() != UIDRef::gNull.GetDataBase() || fDocument.GetUID() != UIDRef::gNull.GetUID();
}

// The new adapter refers to the same document, unlike the one from openCopy, and the caller has to
// delete it.
dtpDocumentHelper* inKARNDocumentHelper::clone() const {
    return new inKARNDocumentHelper(fDocument);
}

const dtpKARNDocDataHolder& inKARNDocumentHelper::getKARNDocData() const {
    InterfacePtr<IinKARNLogicDocPersistData> data(fDocument, IID_IINKARNLOGICDOCPERSISTDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "docPersist");
        return emptyDocData();
    }
    return data->getData();
}

// Nothing is returned, so a failure shows only in the log; passing the function name on makes the
// assertions carry this method's name.
void inKARNDocumentHelper::setKARNDocData(const dtpKARNDocDataHolder& holder) {
    processSetDataCommand<IinKARNLogicDocPersistData>(kinKARNSetDocDataCmdBoss, IID_IINKARNLOGICDOCPERSISTDATA, holder,
                                                      fDocument, __func__);
}

std::wstring inKARNDocumentHelper::getDocumentName() const {
    InterfacePtr<IDocument> document = Query<IDocument>(fDocument);
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "theDoc");
        return {};
    }
    // File systems may hand names out decomposed; the program compares them composed.
    const PMString composed(HostUnicode::Composed(document->GetName().GetUTF16()), false);
    return inKARNStringUtils::toStdWstring(composed, false);
}

// Reads the file on disk, not the document in memory, so changes that were not saved are missing
// from the bytes. An empty vector can mean no database, a file that could not be read, or a file
// without content.
std::vector<unsigned char> inKARNDocumentHelper::getDocumentData() const {
    const Database* db = fDocument.GetDataBase();
    if (db == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "db");
        return {};
    }
    const IDFile file = databaseFile(db);
    std::FILE* stream = inKARNCompatUtils::fopen(file, "rb", nullptr);
    // Nothing at the path is an ordinary answer and stays unreported; only something that is there
    // but cannot be opened is an error.
    if (stream == nullptr) {
        // Something there that is not a plain file of one name (a folder, a link, a named pipe)
        // is refused as a file that cannot be read.
        if (FileUtils::Exists(file) || ::access(file.GetPath().c_str(), F_OK) == 0)
            dtpReportError::method(__FILE__, __LINE__, __func__, "Error reading file %d", 0);
        return {};
    }
    std::vector<unsigned char> data;
    uint64_t size = 0;
    // The size serves only to reserve memory. When it cannot be had, or the file has changed
    // since, the loop still reads to the real end.
    if (FileUtils::GetFileSize(file, size)) data.reserve(size);
    constexpr std::size_t kBlock = 1024;
    unsigned char block[kBlock];
    for (;;) {
        // A short block ends the loop, whether through the end of the file or an error. A file of
        // 2500 bytes comes as 1024, 1024 and 452; one of 2048 bytes needs a third read, which
        // gives 0 and adds nothing.
        const std::size_t read = std::fread(block, 1, kBlock, stream);
        data.insert(data.end(), block, block + read);
        if (read < kBlock) break;
    }
    // Only here is an error told apart from the end of the file. What was read so far is dropped,
    // so the caller gets no truncated document; the number reported is the count of bytes read
    // before the error.
    if (std::ferror(stream) != 0) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "Error reading file %d", dtpKARNUtils::asInt32(data.size()));
        data.clear();
    }
    std::fclose(stream);
    return data;
}

void inKARNDocumentHelper::saveDocument() const {
    InterfacePtr<IDocument> document = Query<IDocument>(fDocument);
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "theDoc");
        return;
    }
    if (!document->IsSaved()) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "Document has never been saved - can't save it");
        return;
    }
    InterfacePtr<IDocumentUtils> documentUtils = QueryUtils<IDocumentUtils>();
    InterfacePtr<IDocFileHandler> handler(documentUtils ? documentUtils->QueryDocFileHandler(fDocument) : nullptr);
    if (!handler) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "docFileHandler");
        return;
    }
    // A document the host will not save now is left alone without a message.
    if (!handler->CanSave(fDocument)) return;
    const ErrorCode result = handler->Save(fDocument, 0);
    // The host leaves its error code set on failure; a failure answered without one is
    // reported all the same.
    const ErrorCode global = ErrorUtils::GetGlobalErrorCode();
    // The global code wins when both are set; the handler's own result is reported only while the
    // global one is kSuccess.
    inKARNLogicUtils::chkSuccess(global != kSuccess ? global : result, "Error saving document %d\n");
}

bool inKARNDocumentHelper::saveDocumentAs(const std::wstring& name, bool inDocumentsFolder) const {
    if (!isValid()) return false;
    // Folder and name are joined as they are, so the separator has to come from one of them.
    // Outside the documents folder the name is taken as the full path.
    const std::wstring path = inDocumentsFolder ? dtpKARNUtils::getDocumentsFolder() + name : name;
    // A name that climbs out of the documents folder, or a link planted there, would have the
    // document written over a file anywhere.
    if (inDocumentsFolder && !dtpKARNAssetUtils::leadsIntoWorkingFolders(path)) {
        dtpReportError::method(__FILE__, __LINE__, __func__,
                               "The document was not saved: >%ls< is not in the folders the host works in\n", path.c_str());
        return false;
    }
    ErrorCode code = LayoutHelper::SaveDocumentAs(fDocument, toIDFile(path), 0);
    // Success answered by the call is not enough: an error left in the global code also makes the
    // save fail.
    if (code == kSuccess) code = ErrorUtils::GetGlobalErrorCode();
    if (code == kSuccess) return true;
    // The user cancelled: nothing to tell.
    if (code == kCancel) return false;
    // The code was copied above and is cleared here, as the failure ends with this call. Left set,
    // it would be reported by the next saveDocument, which reads the global code too.
    ErrorUtils::ResetGlobalErrorCode();
    dtpReportError::method(__FILE__, __LINE__, __func__, "SaveDocumentAs returned error %d\n", static_cast<int>(code));
    return false;
}

// The host opens the document without a window in both cases, and openWindow adds one afterwards
// when it is wanted.
bool inKARNDocumentHelper::open(const std::wstring& path, bool withoutWindow) {
    const UIDRef opened = openDocumentFile(toIDFile(path), kOpenDefault, kOpenWithoutUI, __func__);
    if (opened.IsNull()) return false;
    // Set only after success, so a failed open keeps the former document. The former document is
    // not closed here, merely no longer referred to.
    fDocument = opened;
    if (!withoutWindow) openWindow();
    return true;
}

// The copy is opened from the document's file, so it needs a document that was saved once and
// shows the state on disk. This adapter keeps its own document; the caller has to delete the
// returned one.
dtpDocumentHelper* inKARNDocumentHelper::openCopy() const {
    InterfacePtr<IDocument> document = Query<IDocument>(fDocument);
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "theDoc");
        return nullptr;
    }
    if (!document->IsSaved()) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "Document has never been saved - can't open copy");
        return nullptr;
    }
    const Database* db = fDocument.GetDataBase();
    if (db == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "db");
        return nullptr;
    }
    const UIDRef copy = openDocumentFile(databaseFile(db), kOpenCopy, kOpenWithoutUI, __func__);
    return copy.IsNull() ? nullptr : new inKARNDocumentHelper(copy);
}

bool inKARNDocumentHelper::adoptOpenDocument(const std::wstring& path) {
    // The host's application keeps its list of open documents itself.
    Application* application = currentApplication();
    if (application == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "app");
        return false;
    }
    Database* db = application->FindDocument(toIDFile(path));
    // That the file is not open is an ordinary answer, so it is not asserted, and the held
    // reference stays as it was.
    if (db == nullptr) return false;
    fDocument = UIDRef(db, db->GetRootUID());
    return true;
}

void inKARNDocumentHelper::openWindow() const {
    LayoutHelper::OpenLayoutWindow(fDocument);
}

void inKARNDocumentHelper::recomposeDocument() const {
    InterfacePtr<IGlobalRecompose> recompose(fDocument, IID_IGLOBALRECOMPOSE);
    if (!recompose) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "globalRecompose");
        return;
    }
    recompose->RecomposeAllStories();
}

void inKARNDocumentHelper::relinkDocument(const std::map<std::wstring, std::wstring>& plans,
                                          const std::map<std::wstring, std::wstring>& sections) {
    // The tags come first, and when they fail the page marks are not touched. Tags rewritten
    // before the failure are not taken back here. The section map matters for the tags alone.
    if (!relinkPlaceTags(fDocument, plans, sections)) return;
    relinkPageMarks(fDocument, plans);
}

// Goes through the virtual overload, so a derived class that overrides that one changes this call
// too.
void inKARNDocumentHelper::closeDocument(bool deleteFile) {
    closeDocument(IDocFileHandler::kProcess, deleteFile);
}

void inKARNDocumentHelper::closeDocument(IDocFileHandler::CloseCmdMode mode, bool deleteFile) {
    const Database* db = fDocument.GetDataBase();
    if (db == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "db");
        return;
    }
    std::wstring path;
    // The path has to be fetched while the document is still open, because the lookup goes through
    // its database.
    if (deleteFile) {
        const IDFile file = databaseFile(db);
        if (!file.IsEmpty()) path = inKARNStringUtils::toPosixPath(file);
    }
    LayoutHelper::CloseDocument(fDocument, mode, 0);
    // From here on the document is closed whatever happens; a failure below only means that the
    // deletion is not scheduled.
    if (!deleteFile) return;
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNLogicDeleteFileCmdBoss));
    if (!command) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "deleteFileCmd");
        return;
    }
    InterfacePtr<IStringData> stringData(command, IID_ISTRINGDATA);
    if (!stringData) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "stringData");
        return;
    }
    ISession* session = inKARNCompatUtils::getCurrentISession();
    InterfacePtr<IWorkspace> workspace(session != nullptr ? session->QueryWorkspace() : nullptr);
    if (!workspace) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "workspace");
        return;
    }
    stringData->Set(inKARNStringUtils::toPMString(path));
    // The command works on the session's workspace, since the document it belongs to is already
    // being closed.
    command->SetItemList(UIDList(GetUIDRef(workspace)));
    // Runs once the caller's command has finished, so after the close.
    CmdUtils::ScheduleCommand(command);
}
