/*
 * Drives the document adapter through a document's life, from naming, saving and opening to
 * relinking and closing, mostly on a two-page document built afresh for each test. Results are
 * read from outside the adapter: files in the home folder, open databases and window counts,
 * alerts, command records and log text. Failures are forced by refusing a command's creation,
 * failing the next save or hiding an interface, which is revealed again afterwards. A built
 * document has no file, so a test that needs one saves it first.
 */
#include "indesign/logicCode/inKARNDocumentHelper.h"

#include "generic/dtpDocument.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "host/core/HostObject.h"
#include "host/doc/DocumentFiles.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IDocument.h"
#include "host/doc/IPresentationList.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/QueryUtils.h"
#include "host/layout/LayoutIDs.h"
#include "host/session/Application.h"
#include "host/text/IIDXMLElement.h"
#include "host/text/IXMLTagList.h"
#include "host/text/IXMLUtils.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace inkarndocumenthelpertest {

using logictest::LogicDataFixture;

namespace {

namespace fs = std::filesystem;

// The adapter takes wide paths, and the path's narrow string is read as UTF-8 on the way.
std::wstring wide(const fs::path& path) {
    return dtpKARNStringUtils::fromUTF8(path.string());
}

// A document without a presentation list gives -1, which keeps it apart from an open document with
// 0 windows.
int32_t windowsOn(const UIDRef& document) {
    InterfacePtr<IPresentationList> windows = Query<IPresentationList>(document);
    return windows ? windows->GetPresentationCount() : -1;
}

// False also when the document interface cannot be had, so a false answer alone does not show that
// a document is open and unsaved.
bool isSaved(const UIDRef& document) {
    InterfacePtr<IDocument> doc = Query<IDocument>(document);
    return doc && doc->IsSaved();
}

class inKARNDocumentHelperTest : public LogicDataFixture {
protected:
    inKARNDocumentHelperTest() : document(builder.Pages(2).Build()), helper(document) {}

    bool isOpen(const Database* db) { return session->GetApplication().IsOpen(db); }

    // Saves the document under the name in the home folder; the file's path.
    fs::path saveAs(const UIDRef& doc, const std::string& name) {
        const fs::path file = home / name;
        EXPECT_EQ(LayoutHelper::SaveDocumentAs(doc, IDFile(file.string())), kSuccess);
        return file;
    }

    // A place tag under the root element with the holder's attributes.
    XMLReference addPlaceTag(const dtpKARNPlaceDataHolder& holder) {
        InterfacePtr<IIDXMLElement> root(QueryUtils<IXMLUtils>()->QueryRootElement(db()));
        XMLReference created;
        EXPECT_EQ(QueryUtils<IXMLElementCommands>()->CreateElement(W(u"KARNPLACE"), root->GetXMLReference(), -1,
                                                                   &created),
                  kSuccess);
        InterfacePtr<IIDXMLElement> element(created, IID_IIDXMLELEMENT);
        // Writes the holder in the same attribute form that placeTag reads, so a tag can be
        // compared with a holder as a whole.
        inKARNLogicUtils::setElementAttributes(element, holder.toXMLElement());
        return created;
    }
    // Builds the holder from the element's present attributes on each call, so it shows what
    // relinking has written since the tag was made.
    static dtpKARNPlaceDataHolder placeTag(const XMLReference& reference) {
        InterfacePtr<IIDXMLElement> element(reference, IID_IIDXMLELEMENT);
        return dtpKARNPlaceDataHolder(inKARNLogicUtils::makeElement(element));
    }
    static WideString W(const char16_t* text) { return WideString(std::u16string(text)); }

    // Every holder refers to the same object, so two of them differ just in planned page and
    // section, the two values relinking works on.
    static dtpKARNPlaceDataHolder planned(const std::wstring& plan, const std::wstring& section) {
        dtpKARNPlaceDataHolder holder;
        holder.object = dtpKARNObjectRef(L"17", L"Product");
        holder.plannedPageID = plan;
        holder.sectionID = section;
        return holder;
    }

    UIDRef page(int32_t index) const { return UIDRef(db(), builder.GetPage(index)); }

    // Declared before helper because members are initialised in this order and the helper is built
    // from this reference.
    UIDRef document;
    inKARNDocumentHelper helper;
};

}  // namespace

TEST_F(inKARNDocumentHelperTest, OnlyTheNullReferenceIsInvalidAndACloneHoldsTheSameReference) {
    EXPECT_FALSE(inKARNDocumentHelper(UIDRef()).isValid());
    // Validity looks at the reference alone: a UID without a database still counts, and so does a
    // document that has been closed.
    EXPECT_TRUE(inKARNDocumentHelper(UIDRef(nullptr, UID(1))).isValid());
    EXPECT_TRUE(helper.isValid());
    // The clone comes back as the general helper type and belongs to the caller; the cast below
    // shows that it is still the host's adapter.
    const std::unique_ptr<dtpDocumentHelper> clone(helper.clone());
    auto* hostClone = dynamic_cast<inKARNDocumentHelper*>(clone.get());
    ASSERT_NE(hostClone, nullptr);
    EXPECT_EQ(hostClone->getDocumentUIDRef(), document);

    // A closed document's reference is still a reference.
    helper.closeDocument(false);
    EXPECT_FALSE(isOpen(document.GetDataBase()));
    EXPECT_TRUE(helper.isValid());
}

TEST_F(inKARNDocumentHelperTest, DocumentDataAreReadAndStoredByCommand) {
    EXPECT_TRUE(helper.getKARNDocData() == dtpKARNDocDataHolder());
    helper.setKARNDocData(logictest::sampleDocData(4));
    // Read once past the adapter and once through it, so an adapter that merely remembered what it
    // was given would not pass.
    EXPECT_TRUE(docData(document) == logictest::sampleDocData(4));
    EXPECT_TRUE(helper.getKARNDocData() == logictest::sampleDocData(4));
    // The undo name proves that the data went in through a command and not by a direct write.
    EXPECT_EQ(processor().GetUndoName(db()).GetUTF8String(), "0xa7a00kinKARNLogicDocDataCmd");
}

TEST_F(inKARNDocumentHelperTest, WithoutItsDataInterfaceADocumentGivesTheEmptyHolder) {
    // Data are stored first, so an empty holder below can come only from the hidden interface and
    // not from a document that had none.
    helper.setKARNDocData(logictest::sampleDocData(4));
    HostObject* root = db()->GetObject(document.GetUID());
    ASSERT_NE(root, nullptr);
    root->HideInterface(IID_IINKARNLOGICDOCPERSISTDATA);
    const dtpKARNDocDataHolder* first = nullptr;
    // The address is kept as well as the value, to be compared with what another adapter returns.
    const std::string logged = loggedWhile([&] { first = &helper.getKARNDocData(); });
    EXPECT_TRUE(*first == dtpKARNDocDataHolder());
    EXPECT_NE(logged.find("getKARNDocData, docPersist\n"), std::string::npos) << logged;
    // One holder for the whole process.
    EXPECT_EQ(&inKARNDocumentHelper(UIDRef()).getKARNDocData(), first);
    root->RevealInterface(IID_IINKARNLOGICDOCPERSISTDATA);
}

TEST_F(inKARNDocumentHelperTest, StoringDocumentDataWithoutTheCommandStoresNothing) {
    // The command object cannot be made, so the adapter logs it and returns, and the document
    // still holds the empty data it was built with.
    processor().RefuseNextCreation(kinKARNSetDocDataCmdBoss);
    const std::string logged = loggedWhile([&] { helper.setKARNDocData(logictest::sampleDocData(4)); });
    EXPECT_NE(logged.find("setKARNDocData, setDataCmd\n"), std::string::npos) << logged;
    EXPECT_TRUE(docData(document) == dtpKARNDocDataHolder());
}

TEST_F(inKARNDocumentHelperTest, TheNameComesBackComposed) {
    // As a file system that hands names out decomposed would give it.
    db()->SetName("Cafe\xcc\x81.kdoc");
    EXPECT_EQ(helper.getDocumentName(), L"Caf\u00e9.kdoc");

    // The same rule holds when the name comes from the saved file and was not set on the database.
    saveAs(document, "Ve\xcc\x81lo.kdoc");
    EXPECT_EQ(helper.getDocumentName(), L"V\u00e9lo.kdoc");

    const std::string logged = loggedWhile([] { EXPECT_EQ(inKARNDocumentHelper(UIDRef()).getDocumentName(), L""); });
    EXPECT_NE(logged.find("getDocumentName, theDoc\n"), std::string::npos) << logged;
}

TEST_F(inKARNDocumentHelperTest, TheFilesBytesAreReadWhole) {
    const fs::path file = saveAs(document, "data.kdoc");
    // An empty file, one below 1024 bytes, exactly 1024, twice that, and 2500, which leaves 452
    // over. A read in blocks that lost or repeated the tail would show at one of these sizes.
    for (const std::size_t size : {std::size_t(0), std::size_t(1000), std::size_t(1024), std::size_t(2048),
                                   std::size_t(2500)}) {
        std::string bytes(size, '\0');
        // The pattern repeats after 251 bytes, which does not divide 1024, so swapped or repeated
        // blocks of that size would not match.
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 % 251);
        logictest::writeFile(file, bytes);
        const std::vector<unsigned char> read = helper.getDocumentData();
        EXPECT_EQ(std::string(read.begin(), read.end()), bytes) << size;
    }
    EXPECT_TRUE(alerts().empty());

    // A file that opens but cannot be read gives nothing, with the error.
    fs::remove(file);
    // A directory put under the file's name is what makes the reading fail while the path still
    // exists.
    fs::create_directory(file);
    EXPECT_TRUE(helper.getDocumentData().empty());
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].message, "Error reading file 0");
    fs::remove(file);

    // A document without a file, and a file that has gone, give nothing.
    EXPECT_TRUE(inKARNDocumentHelper(builder.Build()).getDocumentData().empty());
    EXPECT_TRUE(helper.getDocumentData().empty());
    const std::string logged = loggedWhile([] { EXPECT_TRUE(inKARNDocumentHelper(UIDRef()).getDocumentData().empty()); });
    EXPECT_NE(logged.find("getDocumentData, db\n"), std::string::npos) << logged;
}

TEST_F(inKARNDocumentHelperTest, SavingNeedsAFileOfItsOwn) {
    // A document without a file is not given one: the call reports it and stops, and the path
    // version below is the way to a first save.
    helper.saveDocument();
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].message, "Document has never been saved - can't save it");

    const fs::path file = saveAs(document, "own.kdoc");
    const std::string before = logictest::readFile(file);
    // Changes the document, so that a save which really writes must leave other bytes in the file.
    builder.Rectangle(0, PMRect(10, 10, 50, 50));
    helper.saveDocument();
    EXPECT_NE(logictest::readFile(file), before);
    // Still the one alert from before, so a save that succeeds says nothing.
    EXPECT_EQ(alerts().size(), 1u);

    ASSERT_TRUE(DocFileHandlerImpl::FailNextSave(5));
    helper.saveDocument();
    ASSERT_EQ(alerts().size(), 2u);
    EXPECT_EQ(alerts()[1].message, "Error saving document 5\n");
    // Once reported, the error is cleared from the host, so it does not hang over the next
    // command.
    EXPECT_EQ(ErrorUtils::GetGlobalErrorCode(), kSuccess);
}

TEST_F(inKARNDocumentHelperTest, SavingUnderAPathTellsEveryFailureButACancel) {
    const struct {
        const char* what;
        // Passed to the save handler as the result of the next save.
        ErrorCode injected;  // kSuccess: none
        bool saved;
        const char* report;  // null: none
        ErrorCode left;      // the host's error code afterwards
    } cases[] = {
        {"saved", kSuccess, true, nullptr, kSuccess},
        {"cancelled", kCancel, false, nullptr, kCancel},
        {"failed", 7, false, "SaveDocumentAs returned error 7\n", kSuccess},
    };
    for (const auto& c : cases) {
        const fs::path file = home / (std::string(c.what) + ".kdoc");
        if (c.injected != kSuccess) {
            ASSERT_TRUE(DocFileHandlerImpl::FailNextSave(c.injected));
        }
        // Alerts pile up over the rows, so each row is measured against the count before it.
        const std::size_t alertsBefore = alerts().size();
        EXPECT_EQ(helper.saveDocumentAs(wide(file), false), c.saved) << c.what;
        EXPECT_EQ(fs::exists(file), c.saved) << c.what;
        EXPECT_EQ(ErrorUtils::GetGlobalErrorCode(), c.left) << c.what;
        if (c.report != nullptr) {
            ASSERT_EQ(alerts().size(), alertsBefore + 1) << c.what;
            EXPECT_EQ(alerts().back().message, c.report);
        } else {
            EXPECT_EQ(alerts().size(), alertsBefore) << c.what;
        }
        // The cancelled row leaves its code set; without the reset it would still be there when
        // the next row saves.
        ErrorUtils::ResetGlobalErrorCode();
    }

    // A name alone goes into the documents folder.
    fs::create_directories(dtpKARNStringUtils::toUTF8(dtpKARNUtils::getDocumentsFolder()));
    // The flag makes the first argument a name below the documents folder; with false it is taken
    // as a full path.
    ASSERT_TRUE(helper.saveDocumentAs(L"inDocuments.kdoc", true));
    EXPECT_TRUE(fs::exists(dtpKARNStringUtils::toUTF8(dtpKARNUtils::getDocumentsFolder() + L"inDocuments.kdoc")));
    EXPECT_EQ(helper.getDocumentName(), L"inDocuments.kdoc");

    EXPECT_FALSE(inKARNDocumentHelper(UIDRef()).saveDocumentAs(wide(home / "none.kdoc"), false));
}

// A name that climbs out of the documents folder is refused in words, and nothing is written
// where it leads.
TEST_F(inKARNDocumentHelperTest, ANameLeadingOutOfTheDocumentsFolderIsRefused) {
    inKARNDocumentHelper helper(document);
    const fs::path documents = dtpKARNStringUtils::toUTF8(dtpKARNUtils::getDocumentsFolder());
    // The folder has to exist for the names below to lead through it and back out.
    fs::create_directories(documents / "inner");
    const std::size_t alertsBefore = alerts().size();
    EXPECT_FALSE(helper.saveDocumentAs(L"inner/../../escaped.kdoc", true));
    // The documents folder's text ends in a separator, so the first parent_path only drops that
    // and the second goes one folder up. That is where inner/../../escaped.kdoc leads: into inner,
    // back, and out once more.
    EXPECT_FALSE(fs::exists(documents.parent_path().parent_path() / "escaped.kdoc"));
    ASSERT_EQ(alerts().size(), alertsBefore + 1);
    EXPECT_NE(alerts().back().message.find("is not in the folders the host works in"), std::string::npos)
        << alerts().back().message;
    EXPECT_TRUE(helper.saveDocumentAs(L"inner/../kept.kdoc", true)) << "a name that stays inside is saved";
}

TEST_F(inKARNDocumentHelperTest, OpeningRebindsAndOpensAWindowUnlessAskedNotTo) {
    const fs::path file = saveAs(document, "opened.kdoc");
    // Closed first, so that open has to load the file and cannot meet a document that is already
    // open.
    LayoutHelper::CloseDocument(document);
    for (const bool withoutWindow : {false, true}) {
        inKARNDocumentHelper opener(UIDRef::gNull);
        ASSERT_TRUE(opener.open(wide(file), withoutWindow));
        const UIDRef opened = opener.getDocumentUIDRef();
        ASSERT_TRUE(isOpen(opened.GetDataBase()));
        EXPECT_EQ(windowsOn(opened), withoutWindow ? 0 : 1);
        EXPECT_EQ(opener.getDocumentName(), L"opened.kdoc");
        // Closes it again, so the second round also starts from a closed file.
        opener.closeDocument(false);
    }

    // A file that is not there leaves the adapter as it was.
    const UIDRef other = builder.Build();
    inKARNDocumentHelper kept(other);
    // The reference is replaced only when opening succeeds, so a failed call leaves the adapter on
    // the document it had.
    EXPECT_FALSE(kept.open(wide(home / "missing.kdoc"), false));
    EXPECT_EQ(kept.getDocumentUIDRef(), other);
    ASSERT_FALSE(alerts().empty());
    // rfind from position 0 tests that the message starts with this text; what follows the bracket
    // is left open.
    EXPECT_EQ(alerts().back().message.rfind("Process Command failed (", 0), 0u) << alerts().back().message;

    // A command that cannot be made is told in the log, whereas one that ran and failed raised the
    // alert above.
    processor().RefuseNextCreation(kOpenDocCmdBoss);
    const std::string logged = loggedWhile([&] { EXPECT_FALSE(kept.open(wide(file), true)); });
    EXPECT_NE(logged.find("open, openDocCmd\n"), std::string::npos) << logged;
}

TEST_F(inKARNDocumentHelperTest, ACopyOpensWithoutAWindowAndOnlyOfASavedDocument) {
    // The copy is made from the saved file, so a document that has none gives a null pointer and
    // an alert.
    EXPECT_EQ(helper.openCopy(), nullptr);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].message, "Document has never been saved - can't open copy");

    saveAs(document, "original.kdoc");
    const std::unique_ptr<dtpDocumentHelper> copy(helper.openCopy());
    auto* hostCopy = dynamic_cast<inKARNDocumentHelper*>(copy.get());
    ASSERT_NE(hostCopy, nullptr);
    const UIDRef copied = hostCopy->getDocumentUIDRef();
    // The copy has a database of its own, does not count as saved and has no window, while the
    // original stays open beside it.
    EXPECT_NE(copied.GetDataBase(), document.GetDataBase());
    EXPECT_TRUE(isOpen(copied.GetDataBase()));
    EXPECT_EQ(windowsOn(copied), 0);
    EXPECT_FALSE(isSaved(copied));
    EXPECT_TRUE(isOpen(document.GetDataBase()));

    const std::string logged = loggedWhile([] { EXPECT_EQ(inKARNDocumentHelper(UIDRef()).openCopy(), nullptr); });
    EXPECT_NE(logged.find("openCopy, theDoc\n"), std::string::npos) << logged;
}

TEST_F(inKARNDocumentHelperTest, AnOpenDocumentIsAdoptedByItsFile) {
    const fs::path file = saveAs(document, "adopted.kdoc");
    inKARNDocumentHelper adopter(UIDRef::gNull);
    // Adopting looks among the open documents by path. No match returns false and leaves the
    // adapter on the null reference.
    EXPECT_FALSE(adopter.adoptOpenDocument(wide(home / "other.kdoc")));
    EXPECT_FALSE(adopter.isValid());
    ASSERT_TRUE(adopter.adoptOpenDocument(wide(file)));
    // The adapter now refers to the very document the fixture holds, not to a second one opened
    // from the file.
    EXPECT_EQ(adopter.getDocumentUIDRef(), document);
}

TEST_F(inKARNDocumentHelperTest, AWindowOpensOnTheDocumentAndRecomposingNeedsItsInterface) {
    helper.openWindow();
    EXPECT_EQ(windowsOn(document), 1);

    std::string logged = loggedWhile([&] { helper.recomposeDocument(); });
    // The first call shows that nothing is logged while the interface is there, so the line found
    // below comes from hiding it.
    EXPECT_EQ(logged.find("software assert"), std::string::npos) << logged;
    HostObject* root = db()->GetObject(document.GetUID());
    ASSERT_NE(root, nullptr);
    root->HideInterface(IID_IGLOBALRECOMPOSE);
    logged = loggedWhile([&] { helper.recomposeDocument(); });
    root->RevealInterface(IID_IGLOBALRECOMPOSE);
    EXPECT_NE(logged.find("recomposeDocument, globalRecompose\n"), std::string::npos) << logged;
}

TEST_F(inKARNDocumentHelperTest, RelinkingRewritesWhatTheMapsName) {
    // Three tags for the three cases: both values named in the maps, the section alone, and
    // neither.
    const XMLReference both = addPlaceTag(planned(L"P1", L"S1"));
    const XMLReference sectionOnly = addPlaceTag(planned(L"P9", L"S1"));
    const XMLReference neither = addPlaceTag(planned(L"P9", L"S9"));
    ASSERT_EQ(setPlaceData(planned(L"P1", L"S1"), UIDList(page(0))), kSuccess);
    ASSERT_EQ(setPlaceData(planned(L"", L"S1"), UIDList(page(1))), kSuccess);
    // Forgets the commands that set up the page marks, so the count at the end holds those of
    // relinking.
    processor().ClearRecords();

    // An empty planned page in the map names no page mark.
    helper.relinkDocument({{L"P1", L"P2"}, {L"", L"P0"}}, {{L"S1", L"S2"}});

    EXPECT_TRUE(placeTag(both) == planned(L"P2", L"S2"));
    // A planned page the map does not name stays; the section is rewritten all the same.
    EXPECT_TRUE(placeTag(sectionOnly) == planned(L"P9", L"S2"));
    EXPECT_TRUE(placeTag(neither) == planned(L"P9", L"S9"));
    // Page marks change their planned page only; one without a planned page is left alone.
    EXPECT_TRUE(placeData(page(0)) == planned(L"P2", L"S1"));
    EXPECT_TRUE(placeData(page(1)) == planned(L"", L"S1"));
    std::size_t setCommands = 0;
    for (const CommandRecord& record : processor().GetProcessedCommands())
        if (record.cls == kinKARNLogicSetPlaceDataHolderCmdBoss) ++setCommands;
    // Page 1 has no planned page and gets no command at all, not even one that writes the same
    // data back.
    EXPECT_EQ(setCommands, 1u);
}

TEST_F(inKARNDocumentHelperTest, RelinkingMakesThePlaceTagWhenMissingAndStopsWithoutARoot) {
    InterfacePtr<IXMLTagList> tags(QueryUtils<IXMLUtils>()->QueryXMLTagList(db()));
    ASSERT_TRUE(tags);
    // Makes sure that the tag is absent at the start; otherwise finding it after relinking would
    // prove nothing.
    ASSERT_FALSE(tags->FindTag(W(u"KARNPLACE")).IsValid());
    ASSERT_EQ(setPlaceData(planned(L"P1", L""), UIDList(page(0))), kSuccess);

    // Page marks are relinked although no element carries the tag yet, and the tag is made on the
    // way.
    helper.relinkDocument({{L"P1", L"P2"}}, {});
    EXPECT_TRUE(tags->FindTag(W(u"KARNPLACE")).IsValid());
    EXPECT_TRUE(placeData(page(0)) == planned(L"P2", L""));

    // Without the root element nothing is relinked, pages included.
    InterfacePtr<IIDXMLElement> root(QueryUtils<IXMLUtils>()->QueryRootElement(db()));
    ASSERT_TRUE(root);
    HostObject* rootObject = db()->GetObject(root->GetXMLReference().GetUID());
    ASSERT_NE(rootObject, nullptr);
    rootObject->HideInterface(IID_IIDXMLELEMENT);
    const std::string logged = loggedWhile([&] { helper.relinkDocument({{L"P2", L"P3"}}, {}); });
    rootObject->RevealInterface(IID_IIDXMLELEMENT);
    EXPECT_NE(logged.find(", rootXMLElement\n"), std::string::npos) << logged;
    // Still P2 from the first call. The map would have made it P3 if the pages had been reached.
    EXPECT_TRUE(placeData(page(0)) == planned(L"P2", L""));
}

TEST_F(inKARNDocumentHelperTest, ClosingDeletesTheFileOnceTheOuterSequenceHasEnded) {
    const fs::path file = saveAs(document, "closed.kdoc");
    {
        const PMString name("0xa7a00kKARNLogicGeneralCmdKey");
        CmdUtils::SequenceContext sequence(&name);
        // Inside an open sequence the document closes at once, but the deletion is only scheduled,
        // so the file is still there until the block ends and the sequence with it.
        helper.closeDocument(true);
        EXPECT_FALSE(isOpen(document.GetDataBase()));
        EXPECT_TRUE(fs::exists(file));
    }
    EXPECT_FALSE(fs::exists(file));
    ASSERT_FALSE(processor().GetScheduledRecords().empty());
    EXPECT_EQ(processor().GetScheduledRecords().back().name, "0xa7a00kKARNLogicDeleteLocalCopyCmdKey");
}

TEST_F(inKARNDocumentHelperTest, ClosingKeepsTheFileUnlessAskedAndSchedulesAnEmptyPathForANeverSavedDocument) {
    const fs::path file = saveAs(document, "kept.kdoc");
    // Goes through the general document class, whose close passes the false on: the file stays and
    // nothing is scheduled.
    dtpDocument(new inKARNDocumentHelper(document)).close(false);
    EXPECT_FALSE(isOpen(document.GetDataBase()));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(processor().GetScheduledRecords().empty());

    const UIDRef untitled = builder.Build();
    // With no file behind the document, asking for deletion still schedules the command, one
    // record in all.
    inKARNDocumentHelper(untitled).closeDocument(IDocFileHandler::kSchedule, true);
    EXPECT_FALSE(isOpen(untitled.GetDataBase()));
    ASSERT_EQ(processor().GetScheduledRecords().size(), 1u);
    EXPECT_EQ(processor().GetScheduledRecords()[0].cls, kinKARNLogicDeleteFileCmdBoss);
    // Running the command on the empty path must end without leaving an error code behind.
    processor().ProcessScheduledCmds();
    EXPECT_EQ(ErrorUtils::GetGlobalErrorCode(), kSuccess);

    const std::string logged = loggedWhile([] { inKARNDocumentHelper(UIDRef()).closeDocument(true); });
    EXPECT_NE(logged.find("closeDocument, db\n"), std::string::npos) << logged;
}

TEST_F(inKARNDocumentHelperTest, TheFactoryGivesTheDocumentOfAnItem) {
    const UIDRef frame = builder.Rectangle(0, PMRect(10, 10, 50, 50));
    // The factory is given just the item and has to find the document from it.
    const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
    ASSERT_TRUE(item);
    const std::unique_ptr<dtpDocument> found = dtpPageFactory::getDocument(item.get());
    ASSERT_TRUE(found);
    auto* adapter = dynamic_cast<inKARNDocumentHelper*>(found->getDocumentHelper());
    ASSERT_NE(adapter, nullptr);
    // The same reference as the fixture's, so the item leads back to its own open document.
    EXPECT_EQ(adapter->getDocumentUIDRef(), document);

    const std::string logged = loggedWhile([] { EXPECT_FALSE(dtpPageFactory::getDocument(nullptr)); });
    EXPECT_NE(logged.find("getDocument, pPageItem\n"), std::string::npos) << logged;
}

TEST_F(inKARNDocumentHelperTest, TheFactoryOpensADocumentWithAWindowUnlessWithoutUserInterface) {
    const fs::path file = saveAs(document, "factory.kdoc");
    // The document must be closed for the factory to open it from its file, and it is closed again
    // at the end of each round.
    LayoutHelper::CloseDocument(document);
    for (const bool withoutUserInterface : {true, false}) {
        const std::unique_ptr<dtpDocument> opened = dtpPageFactory::openDocument(wide(file), withoutUserInterface);
        ASSERT_TRUE(opened);
        auto* adapter = dynamic_cast<inKARNDocumentHelper*>(opened->getDocumentHelper());
        ASSERT_NE(adapter, nullptr);
        const UIDRef reference = adapter->getDocumentUIDRef();
        EXPECT_TRUE(isOpen(reference.GetDataBase()));
        // The flag decides about the window alone; the document is open in both rounds.
        EXPECT_EQ(windowsOn(reference), withoutUserInterface ? 0 : 1);
        opened->close(false);
    }

    // A failed opening gives an empty pointer, not a document on a null reference, so callers can
    // test the pointer.
    EXPECT_FALSE(dtpPageFactory::openDocument(wide(home / "missing.kdoc"), true));
    ASSERT_FALSE(alerts().empty());
    EXPECT_EQ(alerts().back().message.rfind("Process Command failed (", 0), 0u) << alerts().back().message;

    // The same split as with the adapter's own open: a command that cannot be made is logged under
    // the factory's method and gives no document.
    processor().RefuseNextCreation(kOpenDocCmdBoss);
    const std::string logged = loggedWhile([&] { EXPECT_FALSE(dtpPageFactory::openDocument(wide(file), true)); });
    EXPECT_NE(logged.find("openDocument, openDocCmd\n"), std::string::npos) << logged;
}

}  // namespace inkarndocumenthelpertest
