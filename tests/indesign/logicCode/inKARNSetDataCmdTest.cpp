/*
 * Runs the commands that set page-item, place, document and application data against a small built
 * document and checks what each leaves behind: return code, log text, alerts, stored data, undo
 * steps and notifications. The fixture supplies three frames, a page and the document as targets,
 * and the tests read values back through the same fixture's getters. Several tests first store a
 * sample numbered 1 and then try to replace it with number 2, so that an unchanged, undone or
 * redone value can be told apart. Counters and records are cleared or captured just before the
 * command under test, because setup also runs commands.
 */
#include "host/core/HostObject.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/IDocument.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace inkarnsetdatacmdtest {

using logictest::LogicDataFixture;

namespace {

class inKARNSetDataCmdTest : public LogicDataFixture {
protected:
    inKARNSetDataCmdTest() {
        document = builder.Pages(1).Build();
        // The squares are 80 wide with gaps of 20: for i = 1 the left edge is 110 and the right
        // edge 190. Tests address them by index, so their order matters.
        for (int i = 0; i < 3; ++i) frames.push_back(builder.Rectangle(0, PMRect(10 + 100 * i, 10, 90 + 100 * i, 90)));
        page = UIDRef(db(), builder.GetPage(0));
    }

    UIDRef document;
    std::vector<UIDRef> frames;
    UIDRef page;
};

}  // namespace

TEST_F(inKARNSetDataCmdTest, AnEmptyItemListFailsWithItsOwnWords) {
    const struct {
        ClassID cls;
        // Compared exactly with the alert, so the trailing newline counts; the log check further
        // down searches for the bare words and accepts both forms.
        const char* words;
    } cases[] = {
        {kinKARNSetPageItemDataCmdBoss, "empty item list\n"},
        {kinKARNLogicSetPlaceDataHolderCmdBoss, "empty item list\n"},
        {kinKARNSetDocDataCmdBoss, "empty item list"},
        {kinKARNSetAppDataCmdBoss, "empty item list"},
    };
    for (const auto& c : cases) {
        // Each pass expects exactly one alert, so those of the previous pass must go first.
        session->GetUserInteraction().ClearRecords();
        const size_t processed = processor().GetProcessedCommands().size();
        ErrorCode code = kSuccess;
        // The list names a database but holds no items, so the failure comes from the emptiness
        // alone.
        const std::string logged = loggedWhile([&] { code = run(c.cls, UIDList(db())); });
        EXPECT_NE(code, kSuccess) << c.cls.Get();
        EXPECT_NE(logged.find("empty item list"), std::string::npos) << logged;
        ASSERT_EQ(alerts().size(), 1u) << c.cls.Get();
        EXPECT_EQ(alerts()[0].kind, AlertKind::Error);
        EXPECT_EQ(alerts()[0].message, c.words) << c.cls.Get();
        // A command that fails is still recorded as processed.
        EXPECT_GT(processor().GetProcessedCommands().size(), processed);
    }
}

TEST_F(inKARNSetDataCmdTest, OneTargetWithoutTheInterfaceLeavesAllUnchanged) {
    ASSERT_EQ(setPageItemData(logictest::samplePageItemData(L"1"), listOf(frames)), kSuccess);
    ASSERT_EQ(setPlaceData(logictest::samplePlaceData(1), listOf(frames)), kSuccess);
    const size_t depth = processor().GetUndoDepth(db());
    // Storing the baseline changes the database, so the flag is reset here; otherwise the last
    // check could not tell a failed command's write from the setup's.
    db()->SetModified(false);

    // The middle frame is the faulty one, so a command that wrote as it went would already have
    // changed the first.
    HostObject* second = db()->GetObject(frames[1].GetUID());
    ASSERT_NE(second, nullptr);
    second->HideInterface(IID_IINKARNPAGEITEMDATA);
    second->HideInterface(IID_IINKARNLOGICPLACEDATAHOLDER);
    std::string logged = loggedWhile([&] {
        EXPECT_NE(setPageItemData(logictest::samplePageItemData(L"2"), listOf(frames)), kSuccess);
        EXPECT_NE(setPlaceData(logictest::samplePlaceData(2), listOf(frames)), kSuccess);
    });
    // The interfaces come back before the loop below reads the data of all three frames, this one
    // included.
    second->RevealInterface(IID_IINKARNPAGEITEMDATA);
    second->RevealInterface(IID_IINKARNLOGICPLACEDATAHOLDER);

    // The two commands log different names for the interface they miss.
    EXPECT_NE(logged.find(", inKARNPageItemData\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find(", persistData\n"), std::string::npos) << logged;
    for (const UIDRef& frame : frames) {
        EXPECT_TRUE(pageItemData(frame) == logictest::samplePageItemData(L"1"));
        EXPECT_TRUE(placeData(frame) == logictest::samplePlaceData(1));
    }
    EXPECT_EQ(processor().GetUndoDepth(db()), depth);
    // Not even the first target was touched before the failure was known.
    EXPECT_FALSE(db()->IsModified());
}

TEST_F(inKARNSetDataCmdTest, DocumentDataSkipATargetThatIsNoDocument) {
    // The frame comes first, so the command has to pass over it and go on to reach the document,
    // and still report success.
    ASSERT_EQ(setDocData(logictest::sampleDocData(4), listOf({frames[0], document})), kSuccess);
    EXPECT_TRUE(docData(document) == logictest::sampleDocData(4));
}

TEST_F(inKARNSetDataCmdTest, UndoRestoresThePreviousHoldersAndRedoAppliesTheNewOnes) {
    ASSERT_EQ(setPageItemData(logictest::samplePageItemData(L"1"), listOf(frames)), kSuccess);
    ASSERT_EQ(setPlaceData(logictest::samplePlaceData(1), UIDList(page)), kSuccess);
    ASSERT_EQ(setDocData(logictest::sampleDocData(1), UIDList(document)), kSuccess);

    dtpKARNPageItemDataHolder fitting = logictest::samplePageItemData(L"2");
    fitting.fitHeightToContent = true;
    // Frame 1 is left out, so it keeps sample 1 even after the redo.
    ASSERT_EQ(setPageItemData(fitting, listOf({frames[0], frames[2]})), kSuccess);
    // The name is that of the latest undo step, so it is read after each command, before the next
    // one covers it.
    EXPECT_EQ(processor().GetUndoName(db()).GetUTF8String(), "0xa7a00kinKARNLogicStringKeyPageItemPersistCmd");
    ASSERT_EQ(setPlaceData(logictest::samplePlaceData(2), UIDList(page)), kSuccess);
    EXPECT_EQ(processor().GetUndoName(db()).GetUTF8String(), "0xa7a00kKARNLogicPlaceDataHolderCmdKey");
    ASSERT_EQ(setDocData(logictest::sampleDocData(2), UIDList(document)), kSuccess);
    EXPECT_EQ(processor().GetUndoName(db()).GetUTF8String(), "0xa7a00kinKARNLogicDocDataCmd");

    // Six commands ran; three undos take back only the second round, last first, and leave the
    // first round's values in place.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(processor().Undo(db()));
    EXPECT_TRUE(docData(document) == logictest::sampleDocData(1));
    EXPECT_TRUE(placeData(page) == logictest::samplePlaceData(1));
    for (const UIDRef& frame : frames) EXPECT_TRUE(pageItemData(frame) == logictest::samplePageItemData(L"1"));

    for (int i = 0; i < 3; ++i) ASSERT_TRUE(processor().Redo(db()));
    EXPECT_TRUE(docData(document) == logictest::sampleDocData(2));
    EXPECT_TRUE(placeData(page) == logictest::samplePlaceData(2));
    EXPECT_TRUE(pageItemData(frames[0]) == fitting);
    EXPECT_TRUE(pageItemData(frames[1]) == logictest::samplePageItemData(L"1"));
    EXPECT_TRUE(pageItemData(frames[2]) == fitting);
}

TEST_F(inKARNSetDataCmdTest, EachCommandAnnouncesItsChange) {
    InterfacePtr<IDocument> doc(document, IID_IDOCUMENT);
    ASSERT_TRUE(doc);
    // The first record expected for page-item and place data has this workspace as its subject,
    // not the changed item.
    const UIDRef docWorkspace = doc->GetDocWorkspace();
    const struct {
        const char* what;
        std::function<ErrorCode()> set;
        // In sending order. Three frames set by one command give two records in all, not two per
        // frame.
        std::vector<NotificationRecord> expected;
    } cases[] = {
        {"page-item data",
         [&] { return setPageItemData(logictest::samplePageItemData(L"5"), listOf(frames)); },
         {{ClassID(0xa7a01), PMIID(0xa7a01), docWorkspace}, {ClassID(0x2CCF), PMIID(0x2C1F), UIDRef(db(), kInvalidUID)}}},
        {"place data holder",
         [&] { return setPlaceData(logictest::samplePlaceData(5), UIDList(page)); },
         {{ClassID(0xa7a13), PMIID(0xa7a08), docWorkspace}, {ClassID(0x2CCF), PMIID(0x2C1F), UIDRef(db(), kInvalidUID)}}},
        // The document carries no workspace interface of its own: nothing to announce on.
        {"document data", [&] { return setDocData(logictest::sampleDocData(5), UIDList(document)); }, {}},
    };
    for (const auto& c : cases) {
        session->ClearRecords();
        ASSERT_EQ(c.set(), kSuccess) << c.what;
        const std::vector<NotificationRecord>& sent = session->GetNotifications();
        // Equal sizes keep the index into the expected records in range; for document data both
        // are empty and the loop does not run.
        ASSERT_EQ(sent.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].change, c.expected[i].change) << c.what << " " << i;
            EXPECT_EQ(sent[i].protocol, c.expected[i].protocol) << c.what << " " << i;
            EXPECT_EQ(sent[i].subject, c.expected[i].subject) << c.what << " " << i;
            EXPECT_NE(sent[i].changedBy, nullptr);
        }
    }
}

TEST_F(inKARNSetDataCmdTest, PageItemDataOutsideADocumentAreStoredButNotAnnounced) {
    Database loose(session->GetObjectModel(), "loose");
    // The database holds this one spline item and no document.
    ASSERT_TRUE(loose.LoadObject(UID(1), ObjectImage{kSplineItemClass, {}}));
    session->ClearRecords();
    const std::string logged = loggedWhile(
        [&] { EXPECT_EQ(setPageItemData(logictest::samplePageItemData(L"7"), UIDList(UIDRef(&loose, UID(1)))), kSuccess); });
    // The missing document is logged, yet the command succeeds and the data can be read back.
    EXPECT_NE(logged.find(", document\n"), std::string::npos) << logged;
    EXPECT_TRUE(pageItemData(UIDRef(&loose, UID(1))) == logictest::samplePageItemData(L"7"));
    EXPECT_TRUE(session->GetNotifications().empty());
}

}  // namespace inkarnsetdatacmdtest
