/*
 * Opens, saves and closes document files against the application's list of open documents. The
 * open command reads a file into a new database, checks that its root is a document, adds it to
 * the application and tells the responders. The file handler's methods first resolve a reference
 * through OpenDocument and stop when it is not open. Save and SaveAs clear the modified mark only
 * after the write succeeded. The three saves share a queue of injected failures, used up first in,
 * first out.
 */
#include "host/doc/DocumentFiles.h"

#include "host/cmd/ErrorUtils.h"
#include "host/core/HostUnicode.h"
#include "host/db/Database.h"
#include "host/db/DatabaseFile.h"
#include "host/doc/CommandRegistry.h"
#include "host/doc/DocCommand.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentErrors.h"
#include "host/doc/DocumentFactory.h"
#include "host/doc/IDocument.h"
#include "host/doc/IPresentationList.h"
#include "host/doc/OpenFileCmdData.h"
#include "host/session/Application.h"
#include "host/session/Session.h"
#include "host/session/SessionIDs.h"

namespace {
Application* App() {
    Session* session = Session::Current();
    return session ? &session->GetApplication() : nullptr;
}

// The open document of the reference; null when it is not one.
Database* OpenDocument(const UIDRef& document) {
    Application* app = App();
    Database* db = document.GetDataBase();
    // IsOpen is asked about the pointer before anything is called on db, so a reference whose
    // database the application does not hold is turned away without touching it.
    return app && app->IsOpen(db) && db->GetRootUID().IsValid() ? db : nullptr;
}

// Another open document than db that has the file.
bool FileOfOtherDocument(const Database* db, const IDFile& file) {
    Application* app = App();
    // A file held by db itself is no conflict here, so SaveAs may write over the document's own
    // file; SaveACopy tests for that case separately.
    const Database* holder = app ? app->FindDocument(file) : nullptr;
    return holder && holder != db;
}

// Opens a document file; afterwards the item list holds the document. A file that is
// open already gives its document (unless a copy is asked for).
class OpenDocCmd : public DocCommand {
    // A document opened without a window does not take the front from a document the user
    // has a window on; among windowless documents (a server's) the last opened is in front.
    static bool BehindUsersWindow(const Application& app, const OpenFileCmdData& data) {
        if (data.uiFlags != kOpenWithoutUI)
            return false;
        Database* front = app.GetFrontDocument();
        if (!front)
            return false;
        InterfacePtr<IPresentationList> windows = Query<IPresentationList>(front, front->GetRootUID());
        return windows && windows->GetPresentationCount() > 0;
    }

public:
    using DocCommand::DocCommand;
    PMString CreateName() override { return Name("Open"); }
    void Do() override {
        Session* session = Session::Current();
        const OpenFileCmdData data = GetData<IOpenFileCmdData>();
        if (!session)
            return (void)Fail(kFailure, "Open: no session");
        if (data.file.IsEmpty())
            return (void)Fail(kFileReadError, "Open: no file");
        Application& app = session->GetApplication();
        if (data.option != kOpenCopy) {
            if (Database* open = app.FindDocument(data.file); open) {
                if (!BehindUsersWindow(app, data))
                    app.SetFrontDocument(open);
                SetItemList(UIDList(UIDRef(open, open->GetRootUID())));
                return;
            }
        }
        std::string error;
        std::unique_ptr<Database> db = DatabaseFile::Read(session->GetObjectModel(), data.file, &error);
        if (!db)
            return (void)Fail(kFileReadError, "Open: " + error);
        InterfacePtr<IDocument> document = Query<IDocument>(db.get(), db->GetRootUID());
        if (!document || db->GetClass(db->GetRootUID()) != kDocumentClass)
            return (void)Fail(kFileReadError, "Open: " + data.file.GetPath() + " holds no document");
        // With kOpenDefault a template opens as an untitled copy, while an ordinary document keeps
        // its file; options other than these two open the template itself.
        const bool untitled = data.option == kOpenCopy || (data.option == kOpenDefault && document->IsTemplate());
        IDFile file = data.file;
        if (untitled) {
            // The copy is a document of its own: no file, no template.
            document->SetTemplate(false);
            db->SetName(DocumentFactory::UntitledName());
            // Without a file the copy cannot be saved by a plain Save, which answers
            // kNotSavedError until SaveAs gives it one.
            file = IDFile();
        }
        // The interface belongs to the database that is moved away below, so it is released first.
        document.reset();
        db->SetModified(false);
        // BehindUsersWindow runs before the new document is in the list, so it judges the document
        // that was in front until now.
        Database* added = app.AddDocument(std::move(db), file, !BehindUsersWindow(app, data));
        const UIDRef opened(added, added->GetRootUID());
        session->SignalDocument(kDuringOpenDocSignalResponderService, opened);
        session->SignalDocument(kAfterOpenDocSignalResponderService, opened);
        SetItemList(UIDList(opened));
    }
};
}  // namespace

bool DocFileHandlerImpl::CanSave(const UIDRef& document) const {
    Database* db = OpenDocument(document);
    return db && !App()->GetDocumentFile(db).IsEmpty();
}

// Goes through the session's utilities object to reach the handler that the saves run on; the cast
// fails, and the answer is false, when another implementation stands there.
bool DocFileHandlerImpl::FailNextSave(ErrorCode code) {
    Session* session = Session::Current();
    InterfacePtr<IDocFileHandler> handler(
        session ? static_cast<IDocFileHandler*>(session->QueryUtils(IID_IDOCFILEHANDLER)) : nullptr);
    auto* impl = dynamic_cast<DocFileHandlerImpl*>(handler.get());
    if (!impl || code == kSuccess)
        return false;
    impl->fInjected.push_back(code);
    return true;
}

// Removes the oldest waiting code, so each injection fails one save. With two codes queued, two
// saves fail and the third runs normally.
ErrorCode DocFileHandlerImpl::TakeInjectedFailure() const {
    if (fInjected.empty())
        return kSuccess;
    const ErrorCode code = fInjected.front();
    fInjected.pop_front();
    const PMString text("Save: injected failure", false);
    ErrorUtils::SetGlobalErrorCode(code, &text);
    return code;
}

ErrorCode DocFileHandlerImpl::Save(const UIDRef& document, int32_t) const {
    Database* db = OpenDocument(document);
    if (!db)
        return kNotOpenError;
    // Asked after the open test, so a reference that is not open uses up no injection, but before
    // the file test, so a document without a file does.
    if (const ErrorCode injected = TakeInjectedFailure(); injected != kSuccess)
        return injected;
    const IDFile file = App()->GetDocumentFile(db);
    if (file.IsEmpty())
        return kNotSavedError;
    if (!DatabaseFile::Write(*db, file))
        return kFileWriteError;
    db->SetModified(false);
    return kSuccess;
}

ErrorCode DocFileHandlerImpl::SaveAs(const UIDRef& document, const IDFile& file, int32_t) const {
    Database* db = OpenDocument(document);
    if (!db)
        return kNotOpenError;
    if (const ErrorCode injected = TakeInjectedFailure(); injected != kSuccess)
        return injected;
    if (file.IsEmpty())
        return kFileWriteError;
    if (FileOfOtherDocument(db, file))
        return kFileInUseError;
    if (!DatabaseFile::Write(*db, file))
        return kFileWriteError;
    // File and name change only now that the write has succeeded; a failed write leaves the
    // document with its former ones.
    App()->SetDocumentFile(db, file);
    db->SetName(HostUnicode::ComposedUtf8(file.GetFileName()));
    db->SetModified(false);
    return kSuccess;
}

ErrorCode DocFileHandlerImpl::SaveACopy(const UIDRef& document, const IDFile& file) const {
    Database* db = OpenDocument(document);
    if (!db)
        return kNotOpenError;
    if (const ErrorCode injected = TakeInjectedFailure(); injected != kSuccess)
        return injected;
    // A copy may not replace the document's own file, which stays attached to it. The modified
    // mark stays too, since the open document itself is not saved.
    if (file.IsEmpty() || FileOfOtherDocument(db, file) || App()->GetDocumentFile(db) == file)
        return kFileInUseError;
    return DatabaseFile::Write(*db, file) ? kSuccess : kFileWriteError;
}

ErrorCode DocFileHandlerImpl::Close(const UIDRef& document, CloseCmdMode, int32_t) const {
    Database* db = OpenDocument(document);
    if (!db)
        return kNotOpenError;
    Session* session = Session::Current();
    session->SignalDocument(kBeforeCloseDocSignalResponderService, UIDRef(db, db->GetRootUID()));
    // A responder may have closed it already.
    if (!App()->IsOpen(db))
        return kSuccess;
    // ClosePresentation answers false once no window is left, which ends the loop. The interface
    // goes out of scope with this if, before the document is closed.
    if (InterfacePtr<IPresentationList> windows = Query<IPresentationList>(UIDRef(db, db->GetRootUID())); windows)
        while (windows->ClosePresentation()) {
        }
    return App()->CloseDocument(db) ? kSuccess : kNotOpenError;
}

IDocFileHandler* DocumentUtilsImpl::QueryDocFileHandler(const UIDRef&) const {
    // forget gives up the pointer without releasing it, so the caller takes over the reference.
    InterfacePtr<IDocFileHandler> handler(QueryOn<IDocFileHandler>(this));
    return handler.forget();
}

void RegisterDocumentFileCommands(ObjectModel& model) {
    RegisterCommands(model, {{kOpenDocCmdBoss, ImplementationID(0x1CED), "kOpenDocCmdBoss",
                              &MakeImplementation<OpenDocCmd>, {IID_IOPENFILECMDDATA}}});
}
