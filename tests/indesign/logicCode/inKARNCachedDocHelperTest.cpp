/*
 * Runs the cached document adapter against document files on disk and the host's own view of which
 * documents are open. Most cases write a file, close it, open it again through an adapter, then
 * compare what the adapter says with what the host application, the file system, the log and the
 * alerts show. Two kinds of file steer the cases: a plain document opens as saved, a template as a
 * never-saved copy, and copying and ensuring a save behave differently for the two. The host's
 * global error code is shared state, so the case that provokes errors resets it after each pass.
 */
#include "indesign/logicCode/inKARNCachedDocHelper.h"

#include "generic/dtpAssetDetail.h"
#include "generic/dtpKARNStringUtils.h"
#include "host/core/HostObject.h"
#include "host/doc/DocumentFiles.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IDocument.h"
#include "host/doc/IPresentationList.h"
#include "host/doc/LayoutHelper.h"
#include "host/session/Application.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"

#include <gtest/gtest.h>

namespace inkarncacheddochelpertest {

using logictest::LogicDataFixture;

namespace {

namespace fs = std::filesystem;

std::wstring wide(const fs::path& path) {
    // The path's bytes are read as UTF-8, so a file name with accents has to be written as UTF-8
    // bytes in the tests.
    return dtpKARNStringUtils::fromUTF8(path.string());
}

UIDRef referenceOf(dtpDocumentHelper* helper) {
    // A null helper, or one of another class, makes the cast null and gives the default reference;
    // callers can pass a failed copy straight in and test the result with IsNull.
    auto* host = dynamic_cast<inKARNDocumentHelper*>(helper);
    return host != nullptr ? host->getDocumentUIDRef() : UIDRef();
}

bool isSaved(const UIDRef& document) {
    InterfacePtr<IDocument> doc = Query<IDocument>(document);
    // False also when the reference has no IDocument, so the copy cases rule out a null reference
    // before they expect an unsaved document.
    return doc && doc->IsSaved();
}

class inKARNCachedDocHelperTest : public LogicDataFixture {
protected:
    // A file of a document, written and closed again: a plain document, or a template,
    // which opens as a never-saved copy.
    fs::path writeDocument(const std::string& name, bool asTemplate) {
        const UIDRef document = builder.Pages(1).Build();
        if (asTemplate) {
            // Has to happen before the save, since it is the written file that must open as a
            // template.
            EXPECT_TRUE(builder.MakeTemplate());
        }
        const fs::path file = home / name;
        EXPECT_EQ(LayoutHelper::SaveDocumentAs(document, IDFile(file.string())), kSuccess);
        // Closed so that a later open starts from the file; the reference held here is of no use
        // to callers, which get the path only.
        EXPECT_EQ(LayoutHelper::CloseDocument(document), kSuccess);
        return file;
    }

    // A cached adapter that opened the file.
    std::unique_ptr<dtpCachedDocHelper> opened(const fs::path& file) {
        std::unique_ptr<dtpCachedDocHelper> cached(dtpCachedDocHelper::Factory::createCachedDocHelper());
        // An EXPECT, because the ASSERT macros return without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(cached->open(wide(file)));
        return cached;
    }

    static UIDRef documentOf(dtpCachedDocHelper& cached) {
        // The helper belongs to the caller and is dropped here; the returned reference is a plain
        // value that outlives it.
        const std::unique_ptr<dtpDocumentHelper> helper(cached.getDocumentHelper());
        return referenceOf(helper.get());
    }

    // Asks the application and not the adapter, which gives the cases an independent check on the
    // adapter's own isOpen.
    bool isOpen(const UIDRef& document) { return session->GetApplication().IsOpen(document.GetDataBase()); }
};

}  // namespace

TEST_F(inKARNCachedDocHelperTest, TheFactoryMakesAnAdapterOverNoDocument) {
    std::unique_ptr<dtpCachedDocHelper> cached(dtpCachedDocHelper::Factory::createCachedDocHelper());
    ASSERT_NE(dynamic_cast<inKARNCachedDocHelper*>(cached.get()), nullptr);
    EXPECT_EQ(cached->getDocumentHelper(), nullptr);
    EXPECT_FALSE(cached->isOpen());
    EXPECT_EQ(cached->openCopy(), nullptr);
    // Nothing to assert: closing without a document must simply come back.
    cached->close(true);
    EXPECT_EQ(cached->getFullPath(L"/srv/templates", L"T\u00e9.kdoc"), L"/srv/templates/T\u00e9.kdoc");
}

TEST_F(inKARNCachedDocHelperTest, OpeningBindsTheAdapterToTheDocumentOfAnExistingFile) {
    const fs::path file = writeDocument("template.kdoc", false);
    std::unique_ptr<dtpCachedDocHelper> cached(dtpCachedDocHelper::Factory::createCachedDocHelper());
    // A missing file and an empty path both fail by return value alone, with no alert shown to the
    // user.
    EXPECT_FALSE(cached->open(wide(home / "missing.kdoc")));
    EXPECT_FALSE(cached->open(L""));
    EXPECT_TRUE(alerts().empty());

    const std::string logged = loggedWhile([&] { EXPECT_TRUE(cached->open(wide(file))); });
    EXPECT_NE(logged.find("Call to open template " + file.string() + "\n"), std::string::npos) << logged;
    EXPECT_TRUE(cached->isOpen());
    const UIDRef document = documentOf(*cached);
    EXPECT_TRUE(isOpen(document));

    // Closed through the host, behind the adapter's back: isOpen has to follow the host's state
    // and not remember the successful open.
    LayoutHelper::CloseDocument(document);
    EXPECT_FALSE(cached->isOpen());
}

TEST_F(inKARNCachedDocHelperTest, ClosingLeavesADocumentAWindowShows) {
    const fs::path file = writeDocument("shown.kdoc", false);
    std::unique_ptr<dtpCachedDocHelper> cached = opened(file);
    const UIDRef document = documentOf(*cached);
    InterfacePtr<IPresentationList> windows = Query<IPresentationList>(document);
    ASSERT_TRUE(windows);
    windows->OpenPresentation();
    // Lets go of the interface before the document it belongs to is closed further down.
    windows.reset();

    {
        CmdUtils::SequenceContext sequence;
        // With a window on the document the call changes nothing: document and file are both still
        // there after the sequence has ended.
        cached->close(true);
    }
    EXPECT_TRUE(isOpen(document));
    EXPECT_TRUE(cached->isOpen());
    EXPECT_TRUE(fs::exists(file));

    LayoutHelper::CloseDocument(document);
    std::unique_ptr<dtpCachedDocHelper> again = opened(file);
    const UIDRef reopened = documentOf(*again);
    {
        CmdUtils::SequenceContext sequence;
        // Without a window the document closes at once, but its file goes only when the enclosing
        // sequence ends; hence one check inside the block and one after it.
        again->close(true);
        EXPECT_FALSE(isOpen(reopened));
        EXPECT_TRUE(fs::exists(file));
    }
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(inKARNCachedDocHelperTest, ACopyOfANeverSavedDocumentReopensItsFile) {
    const fs::path file = writeDocument("template.kdoc", true);
    std::unique_ptr<dtpCachedDocHelper> cached = opened(file);
    const UIDRef document = documentOf(*cached);
    ASSERT_FALSE(isSaved(document));

    const std::unique_ptr<dtpDocumentHelper> copy(cached->openCopy());
    const UIDRef copied = referenceOf(copy.get());
    ASSERT_FALSE(copied.IsNull());
    // Another database means a second document from the same file, with the first one still open
    // beside it.
    EXPECT_NE(copied.GetDataBase(), document.GetDataBase());
    EXPECT_TRUE(isOpen(copied));
    EXPECT_TRUE(isOpen(document));
    EXPECT_FALSE(isSaved(copied));

    // A clone has no file to reopen.
    const std::unique_ptr<dtpCachedDocHelper> clone(cached->clone());
    // The clone shares the open document but not the path, and a never-saved document can be
    // copied only through its path.
    EXPECT_EQ(documentOf(*clone), document);
    EXPECT_EQ(clone->openCopy(), nullptr);

    // Nor has anything once the file has gone.
    fs::remove(file);
    EXPECT_EQ(cached->openCopy(), nullptr);
}

TEST_F(inKARNCachedDocHelperTest, ACopyOfASavedDocumentIsTheHostsCopyOfItsFile) {
    const fs::path file = writeDocument("saved.kdoc", false);
    std::unique_ptr<dtpCachedDocHelper> cached = opened(file);
    const UIDRef document = documentOf(*cached);
    ASSERT_TRUE(isSaved(document));
    const std::unique_ptr<dtpDocumentHelper> copy(cached->openCopy());
    const UIDRef copied = referenceOf(copy.get());
    ASSERT_FALSE(copied.IsNull());
    EXPECT_NE(copied.GetDataBase(), document.GetDataBase());
    // The file is a plain document, which would open as saved; an unsaved result shows the copy
    // was not made by just opening it again.
    EXPECT_FALSE(isSaved(copied));

    // Not once the document is closed.
    LayoutHelper::CloseDocument(document);
    // The file is still on disk, so for a saved document the path alone is not enough.
    EXPECT_EQ(cached->openCopy(), nullptr);
}

TEST_F(inKARNCachedDocHelperTest, EnsuringASavedDocumentDoesNothing) {
    std::unique_ptr<dtpCachedDocHelper> cached = opened(writeDocument("saved.kdoc", false));
    const fs::path elsewhere = home / "elsewhere.kdoc";
    const std::string logged = loggedWhile([&] { cached->ensureSaved(wide(elsewhere)); });
    EXPECT_FALSE(fs::exists(elsewhere));
    EXPECT_EQ(logged.find("replaced"), std::string::npos) << logged;
}

TEST_F(inKARNCachedDocHelperTest, EnsuringANeverSavedDocumentReplacesAFileAtThePath) {
    const fs::path file = writeDocument("template.kdoc", true);
    std::unique_ptr<dtpCachedDocHelper> cached = opened(file);
    const UIDRef document = documentOf(*cached);
    const fs::path target = home / "target.kdoc";
    // Known content that is no document, so that the later read can tell a replaced file from an
    // untouched one.
    logictest::writeFile(target, "not a document");

    const std::string logged = loggedWhile([&] { cached->ensureSaved(wide(target)); });
    EXPECT_NE(logged.find("File " + target.string() + " replaced to ensure document is saved\n"), std::string::npos)
        << logged;
    EXPECT_TRUE(isSaved(document));
    EXPECT_NE(logictest::readFile(target), "not a document");
    EXPECT_TRUE(alerts().empty());

    // The adapter's own file stays the one it opened: a copy is still made from it.
    const std::unique_ptr<dtpDocumentHelper> copy(cached->openCopy());
    EXPECT_FALSE(referenceOf(copy.get()).IsNull());
}

TEST_F(inKARNCachedDocHelperTest, AFailedEnsuringSaveIsReportedAndClearedUnlessCancelled) {
    std::unique_ptr<dtpCachedDocHelper> cached = opened(writeDocument("template.kdoc", true));
    const struct {
        ErrorCode code;
        // The global error code expected after the call: 5 is reported and cleared to kSuccess,
        // while kCancel is reported too but stays set.
        ErrorCode left;
    } cases[] = {{5, kSuccess}, {kCancel, kCancel}};
    const fs::path target = home / "target.kdoc";
    for (const auto& c : cases) {
        // What is at the path goes first, whatever the save then does.
        logictest::writeFile(target, "not a document");
        // Arms the failure for one save, so each pass sets it again, and only after writeDocument
        // has done its own save.
        ASSERT_TRUE(DocFileHandlerImpl::FailNextSave(c.code));
        // Alerts pile up over the passes, so each pass counts from here.
        const std::size_t before = alerts().size();
        cached->ensureSaved(wide(target));
        EXPECT_FALSE(fs::exists(target));
        ASSERT_EQ(alerts().size(), before + 1);
        EXPECT_EQ(alerts().back().message, "SaveDocument as returned error " + std::to_string(c.code) + "\n");
        EXPECT_EQ(ErrorUtils::GetGlobalErrorCode(), c.left);
        // The kCancel pass leaves its code set, which would otherwise carry over into what runs
        // next.
        ErrorUtils::ResetGlobalErrorCode();
    }
}

TEST_F(inKARNCachedDocHelperTest, BasicDataAreTheNameAndTheDocumentDatasObjectAndVersion) {
    std::unique_ptr<dtpCachedDocHelper> cached = opened(writeDocument("Cafe\xcc\x81.kdoc", false));
    dtpAssetDetail detail = cached->getBasicData();
    // The file was named with "e" and a combining accent (U+0301); after opening, the name holds
    // the single character U+00E9.
    EXPECT_EQ(detail.name, L"Caf\u00e9.kdoc");
    EXPECT_TRUE(detail.object == dtpKARNObjectRef());
    EXPECT_EQ(detail.objectVersion, L"");

    // As the host gives it, not composed again here.
    const UIDRef document = documentOf(*cached);
    // Sets the decomposed name directly on the database, so that getBasicData has to return it
    // with U+0301 intact.
    document.GetDataBase()->SetName("Cafe\xcc\x81.kdoc");
    dtpKARNDocDataHolder data;
    data.object = dtpKARNObjectRef(L"42", L"Template");
    data.version = L"3";
    ASSERT_EQ(setDocData(data, UIDList(document)), kSuccess);
    detail = cached->getBasicData();
    EXPECT_EQ(detail.name, L"Cafe\u0301.kdoc");
    EXPECT_TRUE(detail.object == data.object);
    EXPECT_EQ(detail.objectVersion, L"3");
    EXPECT_TRUE(detail.content.empty());

    HostObject* root = document.GetDataBase()->GetObject(document.GetUID());
    ASSERT_NE(root, nullptr);
    // Makes the document data unavailable on the root object; the name is then left empty as well,
    // although the database still has one.
    root->HideInterface(IID_IINKARNLOGICDOCPERSISTDATA);
    const std::string logged = loggedWhile([&] { detail = cached->getBasicData(); });
    // Put back before the fixture takes the document down; the detail was already filled inside
    // the lambda.
    root->RevealInterface(IID_IINKARNLOGICDOCPERSISTDATA);
    EXPECT_NE(logged.find("getBasicData, docPersist\n"), std::string::npos) << logged;
    EXPECT_EQ(detail.name, L"");
}

}  // namespace inkarncacheddochelpertest
