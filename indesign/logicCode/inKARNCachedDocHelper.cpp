/*
 * Keeps a host document that was opened without a user interface, together with the file it came
 * from, and makes copies of it on request. Opening sets the document reference that the other
 * methods work from; since the document can be closed elsewhere, isOpen looks the reference up in
 * the application's list instead of trusting it. Closing and saving clear the host's global error
 * code after a failure, except for a cancel, which is left for the caller.
 */
#include "indesign/logicCode/inKARNCachedDocHelper.h"

#include "generic/dtpAssetDetail.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLogFrontEnds.h"
#include "host/cmd/ErrorUtils.h"
#include "host/core/FileUtils.h"
#include "host/core/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/core/PMString.h"
#include "host/db/Database.h"
#include "host/db/StreamUtil.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IDocument.h"
#include "host/doc/IPresentationList.h"
#include "host/doc/LayoutHelper.h"
#include "host/session/Application.h"
#include "host/session/ISession.h"
#include "indesign/common/inKARNCompatUtils.h"
#include "indesign/common/inKARNStringUtils.h"
#include "indesign/logicCode/IinKARNLogicDocPersistData.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"

namespace {

const char* const kCategory = "inKARNLogic::inKARNCachedDocHelper";

IDFile toIDFile(const std::wstring& path) {
    return inKARNCompatUtils::pathToIDFile(inKARNStringUtils::toPMString(path));
}

// An IDFile without a path counts as missing, so the file system is not asked about it.
bool existsWithPath(const IDFile& file) {
    return !inKARNCompatUtils::idFileToPath(file).IsEmpty() && FileUtils::Exists(file);
}

// Codes 0 and 2 (cancelled) stay for the caller; any other is cleared.
void clearFailure() {
    const ErrorCode code = ErrorUtils::GetGlobalErrorCode();
    if (code != kSuccess && code != kCancel) ErrorUtils::ResetGlobalErrorCode();
}

}  // namespace

dtpCachedDocHelper* dtpCachedDocHelper::Factory::createCachedDocHelper() {
    return new inKARNCachedDocHelper();
}

bool inKARNCachedDocHelper::open(const std::wstring& path) {
    dtpTraceFlow::method(__FILE__, __LINE__, __func__, kCategory, "Call to open template %ls\n", path.c_str());
    return open(toIDFile(path));
}

// Both fields are set only after the host has opened the file, so a failed call leaves the earlier
// document and file as they were.
bool inKARNCachedDocHelper::open(const IDFile& file) {
    if (!existsWithPath(file)) return false;
    const UIDRef opened = inKARNDocumentHelper::openDocumentFile(file, kOpenDefault, kOpenWithoutUI, __func__);
    if (opened.IsNull()) return false;
    fDocument = opened;
    fFile = file;
    return true;
}

bool inKARNCachedDocHelper::isOpen() const {
    ISession* session = inKARNCompatUtils::getCurrentISession();
    // The host's application keeps its list of open documents itself.
    Application* application = session != nullptr ? session->GetApplication() : nullptr;
    if (application == nullptr) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "app");
        return false;
    }
    if (fDocument.IsNull()) return false;
    // Compares database and root UID only, so the kept reference is never followed; it may name a
    // document that has been closed meanwhile.
    for (Database* db : application->GetDocuments()) {
        if (UIDRef(db, db->GetRootUID()) == fDocument) return true;
    }
    return false;
}

// The reference is kept after closing, so isOpen has to be asked whether the document is still
// there. With a window present nothing happens, even when deleteFile is set; a document without a
// presentation list counts as having no window.
void inKARNCachedDocHelper::close(bool deleteFile) {
    if (fDocument.IsNull()) return;
    // A window the user opened on the document keeps it, and its file, for the user.
    InterfacePtr<IPresentationList> windows = Query<IPresentationList>(fDocument);
    if (windows && windows->GetPresentationCount() > 0) return;
    inKARNDocumentHelper(fDocument).closeDocument(IDocFileHandler::kProcess, deleteFile);
    clearFailure();
}

// Makes a new helper on each call and keeps no pointer to it, so it is the caller's to delete.
dtpDocumentHelper* inKARNCachedDocHelper::getDocumentHelper() {
    return fDocument.IsNull() ? nullptr : new inKARNDocumentHelper(fDocument);
}

// A saved document is copied by its own helper; an unsaved one is replaced by opening fFile once
// more, which brings the state of that file and not changes made since. Null means that the
// document is no longer open, its file is gone or the opening failed.
dtpDocumentHelper* inKARNCachedDocHelper::openCopy() const {
    if (!isOpen()) return nullptr;
    InterfacePtr<IDocument> document = Query<IDocument>(fDocument);
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "theDoc");
        return nullptr;
    }
    if (document->IsSaved()) return inKARNDocumentHelper(fDocument).openCopy();
    // An untitled document (opened from a template) has no file of its own to copy: the
    // file it came from gives another one.
    if (!existsWithPath(fFile)) return nullptr;
    // A separate object does the opening, because open() on this one would replace the document it
    // keeps.
    inKARNCachedDocHelper fresh;
    if (!fresh.open(fFile)) return nullptr;
    return new inKARNDocumentHelper(fresh.fDocument);
}

// Both interfaces are fetched before the first field is filled, so the result is either complete
// or a default detail.
dtpAssetDetail inKARNCachedDocHelper::getBasicData() const {
    dtpAssetDetail detail;
    InterfacePtr<IinKARNLogicDocPersistData> data(fDocument, IID_IINKARNLOGICDOCPERSISTDATA);
    if (!data) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "docPersist");
        return detail;
    }
    InterfacePtr<IDocument> document = Query<IDocument>(fDocument);
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "theDoc");
        return detail;
    }
    detail.name = inKARNStringUtils::toStdWstring(document->GetName(), false);
    detail.object = data->getData().object;
    detail.objectVersion = data->getData().version;
    return detail;
}

dtpCachedDocHelper* inKARNCachedDocHelper::clone() const {
    return new inKARNCachedDocHelper(fDocument);
}

std::wstring inKARNCachedDocHelper::getFullPath(const std::wstring& folder, const std::wstring& name) const {
    return inKARNStringUtils::toPosixPath(toIDFile(folder).Append(dtpKARNStringUtils::toUTF8(name)));
}

// Acts only on a document that has no file yet; one already saved stays where it is and path is
// ignored. A file already at path is deleted first.
void inKARNCachedDocHelper::ensureSaved(const std::wstring& path) {
    InterfacePtr<IDocument> document =
        fDocument.GetDataBase() != nullptr ? Query<IDocument>(fDocument) : InterfacePtr<IDocument>();
    if (!document) {
        dtpAssert::method(__FILE__, __LINE__, __func__, "theDoc");
        return;
    }
    if (document->IsSaved()) return;
    const IDFile file = toIDFile(path);
    if (InterfacePtr<IPMStream> existing(StreamUtil::CreateFileStreamRead(file)); existing) {
        // The stream served only to test whether the file is there; it is released before the
        // deletion so that the file is not held open by it.
        existing.reset();
        dtpLogMessage::info(__FILE__, __LINE__, __func__, "File %ls replaced to ensure document is saved\n", path.c_str());
        FileUtils::DeleteFile(file);
    }
    ErrorCode code = LayoutHelper::SaveDocumentAs(fDocument, file, 0);
    if (code != kSuccess) {
        dtpReportError::method(__FILE__, __LINE__, __func__, "SaveDocument as returned error %d\n", static_cast<int>(code));
    } else {
        // A save can return success and still leave a global error code. That code is cleared
        // without a report, while a code returned by the save is reported first; a cancel stays
        // set in both cases.
        code = ErrorUtils::GetGlobalErrorCode();
    }
    if (code != kSuccess && code != kCancel) ErrorUtils::ResetGlobalErrorCode();
}
