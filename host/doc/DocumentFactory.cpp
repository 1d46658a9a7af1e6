/*
 * Builds the starting content of a new document and hands it to the session's application.
 * MakeDocument checks the setup, then fills a database that nobody else holds yet: root and
 * workspace first, then swatches, layers, a master, spreads with pages and a section. NewDocument
 * wraps that with a free name, passes ownership of the database to the application and only then
 * tells the responders, so they meet a finished, open document.
 */
#include "host/doc/DocumentFactory.h"

#include "host/db/Database.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentStructure.h"
#include "host/doc/IDocument.h"
#include "host/doc/IMasterSpreadList.h"
#include "host/doc/IPageSetupPrefs.h"
#include "host/session/Application.h"
#include "host/session/Session.h"
#include "host/session/SessionIDs.h"

#include <cmath>
#include <set>

namespace {
// Lengths must be above 0, while margins and gutter may be 0; both go up to 1e5, and isfinite also
// turns away NaN and infinity. Page counts run from 1 to 10000, columns from 1 to 100.
bool ValidSetup(const PageSetup& s, int32_t pageCount) {
    auto length = [](PMReal v) { return std::isfinite(v) && v > 0 && v <= 1e5; };
    auto margin = [](PMReal v) { return std::isfinite(v) && v >= 0 && v <= 1e5; };
    return pageCount >= 1 && pageCount <= 10000 && length(s.width) && length(s.height) && margin(s.marginLeft) &&
           margin(s.marginTop) && margin(s.marginRight) && margin(s.marginBottom) && s.columnCount >= 1 &&
           s.columnCount <= 100 && margin(s.gutter);
}
}  // namespace

std::unique_ptr<Database> DocumentFactory::MakeDocument(const ObjectModel& model, const PageSetup& setup,
                                                        int32_t pageCount, std::string name) {
    if (!ValidSetup(setup, pageCount))
        return nullptr;
    auto db = std::make_unique<Database>(model, std::move(name));
    const UID root = db->NewUID(kDocumentClass);
    const UID workspace = db->NewUID(kDocWorkspaceClass);
    if (!root.IsValid() || !workspace.IsValid())
        return nullptr;
    // The helpers below receive the database but neither of these UIDs, so root, workspace and
    // setup are in place before the first of them runs.
    db->SetRootUID(root);
    Query<IDocument>(db.get(), root)->SetDocWorkspaceUID(workspace);
    Query<IPageSetupPrefs>(db.get(), workspace)->SetSetup(setup);
    using namespace DocumentStructure;
    NewSwatch(db.get(), PMString("None"), SwatchColor{SwatchColor::kNone, {}});
    NewSwatch(db.get(), PMString("Paper"), SwatchColor{SwatchColor::kRGB, {1, 1, 1, 0}});
    NewSwatch(db.get(), PMString("Black"), SwatchColor{SwatchColor::kCMYK, {0, 0, 0, 1}});
    NewSwatch(db.get(), PMString("Registration"), SwatchColor{SwatchColor::kCMYK, {1, 1, 1, 1}});
    NewLayer(db.get(), PMString("Pages"), false, true, false, -1);
    NewLayer(db.get(), PMString("Layer 1"), true, true, false, -1);
    const UID master = NewMasterSpread(db.get(), PMString("A"), PMString("Master"), setup.facingPages ? 2 : 1);
    PageSettings pageSettings = DefaultPageSettings(db.get());
    pageSettings.master = master;
    UID first;
    UID spread;
    // Five facing pages give spreads of 1, 2 and 2: i = 0, 1 and 3 start a spread, i = 2 and 4
    // join the one before.
    for (int32_t i = 0; i < pageCount; ++i) {
        // A facing document pairs its pages from the second on.
        if (!spread.IsValid() || !setup.facingPages || i % 2 == 1)
            spread = NewSpread(db.get(), false, -1);
        const UID page = NewPage(db.get(), spread, -1, pageSettings);
        if (!first.IsValid())
            first = page;
    }
    SectionSettings section;
    section.startPage = first;
    NewSection(db.get(), section);
    db->SetModified(false);
    return db;
}

UIDRef DocumentFactory::NewDocument(const PageSetup& setup, int32_t pageCount) {
    Session* session = Session::Current();
    if (!session)
        return UIDRef();
    std::unique_ptr<Database> made = MakeDocument(session->GetObjectModel(), setup, pageCount, UntitledName());
    if (!made)
        return UIDRef();
    // The application owns the database from here on; the pointer it returns is only borrowed.
    Database* db = session->GetApplication().AddDocument(std::move(made));
    const UIDRef document(db, db->GetRootUID());
    session->SignalDocument(kAfterNewDocSignalResponderService, document);
    return document;
}

std::string DocumentFactory::UntitledName() {
    std::set<std::string> used;
    if (Session* session = Session::Current())
        for (Database* db : session->GetApplication().GetDocuments())
            used.insert(db->GetName());
    // With Untitled-1 and Untitled-3 open, n = 2 is the first miss and is returned.
    for (int32_t n = 1;; ++n) {
        std::string name = "Untitled-" + std::to_string(n);
        if (!used.contains(name))
            return name;
    }
}
