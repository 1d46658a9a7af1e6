// The document command facade over stand-in documents: its frame, the marking of frames as a
// placement, the line styles of a document file and the dumps.

#include "indesign/logicCode/IinKARNLogicDocCmd.h"

#include "generic/AttributeTransformation.h"
#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpLineStyleMap.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpUpdateOptions.h"
#include "host/core/HostObject.h"
#include "host/db/Database.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/IPageItemAdornmentList.h"
#include "host/core/IDFile.h"
#include "host/doc/LayoutHelper.h"
#include "host/session/Application.h"
#include "host/session/UserInteraction.h"
#include "indesign/logicCode/inKARNLogicAdornment.h"
#include "indesign/logicCode/inKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace inkarnlogicdoccmdtest {

using logictest::LogicDataFixture;

namespace {

namespace fs = std::filesystem;

// The placement tests mark frames with this object. P-1001 of the same type serves as the
// counterexample, so a match has to depend on the ID and not on the type alone.
const dtpKARNObjectRef kShoe(L"P-1002", L"Product");

// Each test gets a new document with two rectangles and a text frame. The tests act through the
// facade and then compare dumps, undo steps, alerts and wait cursors, so a call that should do
// nothing is caught by whichever trace it leaves.
class inKARNLogicDocCmdTest : public LogicDataFixture {
protected:
    inKARNLogicDocCmdTest() {
        builder.Layer("Text");
        document = builder.Build();
        // The frames are offset on purpose: this one begins at left 40 and top 60, the right one
        // at left 200 and top 30. The smallest left and the smallest top thus belong to different
        // frames, which the placement test relies on.
        left = builder.Rectangle(0, PMRect(40, 60, 140, 160));
        right = builder.Rectangle(0, PMRect(200, 30, 260, 90));
        story = text.TextFrame(0, PMRect(300, 300, 400, 400), "ab");
        // Whatever building the document left on the undo stack is dropped here, so undoDepth()
        // counts only the steps of the test itself.
        processor().ClearUndoHistory(db());
    }

    InterfacePtr<IinKARNLogicDocCmd> facadeOf(const UIDRef& doc) const {
        return InterfacePtr<IinKARNLogicDocCmd>(doc, IID_IINKARNLOGICDOCCMD);
    }
    // The interface pointer is kept in facadePtr because the returned reference must not outlive
    // it; hence the mutable member in a const method. Each call replaces the pointer. The downcast
    // holds only as long as inKARNLogicDocCmd is the class behind the document's
    // IID_IINKARNLOGICDOCCMD.
    inKARNLogicDocCmd& facade() const {
        facadePtr = facadeOf(document);
        EXPECT_TRUE(facadePtr);
        return static_cast<inKARNLogicDocCmd&>(*facadePtr);
    }
    // The root object stays in the database and only stops answering for IID_IDOCUMENT. Fetch the
    // facade before calling this, as the test below does, so that the facade alone meets the
    // missing document.
    void hideDocumentInterface() {
        HostObject* root = db()->GetObject(document.GetUID());
        ASSERT_NE(root, nullptr);
        root->HideInterface(IID_IDOCUMENT);
    }
    // Reads the position back through the page item, the same way the facade's records are read.
    // If no item can be made, getLocation is not called, the expectation fails and the rectangle
    // stays all zero.
    static PMRect boundsOf(const UIDRef& frame) {
        double l = 0, t = 0, r = 0, b = 0;
        const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
        EXPECT_TRUE(item && item->getLocation(l, t, r, b, false, false));
        return PMRect(l, t, r, b);
    }
    std::size_t undoDepth() { return processor().GetUndoDepth(db()); }
    std::string undoName() { return processor().GetUndoName(db()).GetUTF8String(); }
    const std::vector<WaitCursorRecord>& waitCursors() const { return session->GetUserInteraction().GetWaitCursors(); }
    // Shown once and given back.
    void expectOneWaitCursor() const {
        // Guards the front() below against an empty list. An ASSERT leaves only this helper, so
        // the calling test goes on after a failure here.
        ASSERT_EQ(waitCursors().size(), 1u);
        EXPECT_TRUE(waitCursors().front().released);
        EXPECT_FALSE(session->GetUserInteraction().IsWaitCursorShown());
    }
    // A document counts as open while its database is in the application's list. Only the pointers
    // are compared.
    bool isOpen(const UIDRef& doc) const {
        for (Database* open : session->GetApplication().GetDocuments())
            if (open == doc.GetDataBase()) return true;
        return false;
    }

    UIDRef document;
    UIDRef left;
    UIDRef right;
    UIDRef story;
    mutable InterfacePtr<IinKARNLogicDocCmd> facadePtr;
};

TEST_F(inKARNLogicDocCmdTest, EveryDocumentCarriesTheFacade) {
    EXPECT_TRUE(facadeOf(document));
    const std::unique_ptr<dtpDocument> built = facade().createDocument();
    ASSERT_NE(built, nullptr);
    ASSERT_NE(built->getDocumentHelper(), nullptr);
}

// The frame: the work keeps what it did when the sequence ends normally, an abortable
// sequence drops it otherwise; the undo step is named by the sequence's key.
TEST_F(inKARNLogicDocCmdTest, TheFrameEndsTheSequenceAsItsRuleSays) {
    // Work is dropped in just one combination: abortable, not endAlways, and failed. Row two has
    // it; row three differs only in endAlways and row four only in abortable, and both keep the
    // deletion although the work failed.
    const struct {
        const char* name;
        bool abortable;
        bool endAlways;
        bool workSucceeds;
        bool deletionKept;
        bool waitCursor;
    } cases[] = {
        {"abortable, on success, succeeded", true, false, true, true, true},
        {"abortable, on success, failed", true, false, false, false, false},
        {"abortable, always, failed", true, true, false, true, true},
        {"plain, on success, failed", false, false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round needs its own square, since a round that keeps the deletion has used up the
        // previous one. It is built before the history is cleared and the dump is taken, so
        // neither counts it as a change by the frame.
        const UIDRef square = builder.Rectangle(0, PMRect(500, 500, 520, 520));
        processor().ClearUndoHistory(db());
        session->ClearRecords();
        const std::string before = dump();
        const bool result = facade().runInFrame(
            {.sequenceKey = "0xa7a00kKARNLogicGeneralCmdKey",
             .abortable = c.abortable,
             .waitCursor = c.waitCursor,
             .endAlways = c.endAlways},
            [&](dtpDocument&) {
                // The deletion succeeds in every row. What the frame treats as success or failure
                // is solely the value the work returns.
                EXPECT_EQ(run(kDeleteCmdBoss, UIDList(square)), kSuccess);
                return c.workSucceeds;
            });
        // The frame hands back the work's own answer, not whether its changes stayed: row three
        // returns false while the square is gone.
        EXPECT_EQ(result, c.workSucceeds);
        EXPECT_EQ(!square.ExistsInDB(), c.deletionKept);
        if (c.waitCursor) {
            expectOneWaitCursor();
            // The deletion ran while the cursor showed.
            EXPECT_LT(waitCursors().front().commandsBefore, waitCursors().front().commandsAfter);
        } else {
            EXPECT_TRUE(waitCursors().empty());
        }
        if (c.deletionKept) {
            // One deletion gives one undo step, and the step carries the sequence's key
            // untranslated.
            EXPECT_EQ(undoDepth(), 1u);
            EXPECT_EQ(undoName(), "0xa7a00kKARNLogicGeneralCmdKey");
        } else {
            // An aborted sequence has to restore the whole document, not just the square, and must
            // leave no step that a user could undo.
            EXPECT_EQ(dump(), before);
            EXPECT_EQ(undoDepth(), 0u);
        }
    }
}

TEST_F(inKARNLogicDocCmdTest, WithoutItsDocumentTheFacadeDoesNothing) {
    // Taken before the interface is hidden and used for all calls below, so facade() need not
    // query the document again.
    inKARNLogicDocCmd& cmd = facade();
    hideDocumentInterface();
    const std::string before = dump();
    bool called = false;
    const std::string logged = loggedWhile([&] {
        EXPECT_FALSE(cmd.runInFrame({.sequenceKey = "0xa7a00kKARNLogicGeneralCmdKey", .sequenceFirst = true},
                                    [&](dtpDocument&) { return called = true; }));
        // With nothing to remove the answer is true even without a document, whereas
        // canUpdateLayer says false for a layer that does exist. A caller cannot read a missing
        // document from one common return value.
        EXPECT_TRUE(cmd.removeTransformations({}));
        EXPECT_FALSE(cmd.canUpdateLayer(L"Text"));
        EXPECT_TRUE(cmd.getDocData() == dtpKARNDocDataHolder());
        EXPECT_EQ(cmd.dumpDocument(false), "");
    });
    EXPECT_FALSE(called);
    // The log is gathered over all five calls, so this asks only that at least one of them
    // mentioned the document, not that each did.
    EXPECT_NE(logged.find("doc"), std::string::npos) << logged;
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(undoDepth(), 0u);
}

// An update that cannot go through says so once and leaves the document as it was.
TEST_F(inKARNLogicDocCmdTest, AnUpdateThatCannotGoThroughAlertsAndChangesNothing) {
    // Both rows get past the facade's entry and fail later: UID 999999 names nothing in the
    // database, and the story holds the two letters "ab", so a range from 3 to 5 lies behind its
    // text.
    const struct {
        const char* name;
        UIDRef item;
        std::int64_t start;
        std::int64_t end;
    } cases[] = {
        {"a reference naming no item", UIDRef(db(), UID(999999)), -1, -1},
        {"a range the text frame refuses", story, 3, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Alerts and wait cursors add up over the rounds; without clearing them the second row
        // would find two of each and fail.
        session->ClearRecords();
        const std::string before = dump();
        dtpUpdateOptions options(true, true, true, c.start, c.end);
        EXPECT_FALSE(facade().update(options, c.item));
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_EQ(dump(), before);
        EXPECT_EQ(undoDepth(), 0u);
        // The cursor must be given back on the failing path too, or it would stay on screen after
        // the alert.
        expectOneWaitCursor();
    }
}

// A save that failed keeps the document open, whatever the caller asked for afterwards.
TEST_F(inKARNLogicDocCmdTest, AFailedSaveKeepsTheDocumentOpen) {
    session->ClearRecords();
    EXPECT_FALSE(facade().saveToKARNDB(dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA, dtpKARNObjectRef(),
                                       dtpContextID(L"EN"), true, {}));
    EXPECT_TRUE(isOpen(document));
    // The list of open documents and the object in the database are checked separately, so a
    // half-finished close would show in one of them.
    EXPECT_TRUE(document.ExistsInDB());
    EXPECT_EQ(alerts().size(), 1u);
    expectOneWaitCursor();
}

TEST_F(inKARNLogicDocCmdTest, DoPlaceWithoutItemsPlacesNothingAndOpensNoSequence) {
    const std::unique_ptr<dtpDocument> built = facade().createDocument();
    ASSERT_NE(built, nullptr);
    dtpPlaceData empty;
    const std::string before = dump();
    // Cleared after createDocument, so that only the commands of doPlace are counted.
    processor().ClearRecords();
    EXPECT_FALSE(facade().doPlace(*built, empty, true, L""));
    EXPECT_EQ(dump(), before);
    // Stricter than the dump and the undo depth: a sequence that ran commands and was then aborted
    // would leave both of those unchanged, but not this count.
    EXPECT_EQ(processor().GetProcessedCommands().size(), 0u);
    EXPECT_EQ(undoDepth(), 0u);
}

// Every text and graphic frame of the document gets the logic plug-in's adornment, and loses it.
TEST_F(inKARNLogicDocCmdTest, AdornPageItemsAddsAndRemovesTheAdornmentOnEveryFrame) {
    // Looks for the adornment by its boss class among all that the frame carries. A frame without
    // the list fails the inner expectation; otherwise its plain false would pass for a successful
    // removal in the second loop.
    const auto adorned = [](const UIDRef& frame) {
        InterfacePtr<IPageItemAdornmentList> adornments(frame, IID_IPAGEITEMADORNMENTLIST);
        EXPECT_TRUE(adornments);
        if (!adornments) return false;
        for (int32_t i = 0; i < adornments->GetAdornmentCount(); ++i)
            if (adornments->GetNthAdornmentClass(i) == kinKARNLogicAdornmentBoss) return true;
        return false;
    };
    facade().adornPageItems(true);
    for (const UIDRef& frame : {left, right, story}) EXPECT_TRUE(adorned(frame)) << frame.GetUID().Get();
    facade().adornPageItems(false);
    for (const UIDRef& frame : {left, right, story}) EXPECT_FALSE(adorned(frame)) << frame.GetUID().Get();
}

TEST_F(inKARNLogicDocCmdTest, MarkedFramesArePlacementsOfTheObject) {
    const UIDList both = listOf({left, right});
    EXPECT_FALSE(facade().isMarkedPlaceOf(kShoe, both));

    // Cleared just before marking, so the depth of 1 below means that both frames were marked in a
    // single undo step.
    processor().ClearUndoHistory(db());
    session->ClearRecords();
    facade().markAsPlace(kShoe, both);
    EXPECT_TRUE(waitCursors().empty());
    EXPECT_EQ(undoDepth(), 1u);
    EXPECT_EQ(undoName(), "0xa7a00kKARNLogicMarkAsPlaceCmdKey");
    // The answer is true only if every listed frame is a placement of this object. One frame of
    // the pair suffices when asked alone, but adding the unmarked story, or asking for P-1001,
    // makes it false.
    EXPECT_TRUE(facade().isMarkedPlaceOf(kShoe, both));
    EXPECT_TRUE(facade().isMarkedPlaceOf(kShoe, listOf({right})));
    EXPECT_FALSE(facade().isMarkedPlaceOf(kShoe, listOf({left, story})));
    EXPECT_FALSE(facade().isMarkedPlaceOf(dtpKARNObjectRef(L"P-1001", L"Product"), both));
    // Placed where the frames begin: the smallest left (of the left frame) and the smallest
    // top (of the right one).
    const PMRect leftBounds = boundsOf(left);
    const PMRect rightBounds = boundsOf(right);
    // Both frames carry the same record. In the builder's coordinates its point is x 40 from the
    // left frame and y 30 from the right one, which is the corner of neither frame.
    for (const UIDRef& frame : {left, right}) {
        const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
        ASSERT_NE(item, nullptr);
        const dtpKARNPlaceDataHolder record = item->getPlaceDataHolder();
        EXPECT_TRUE(record.object == kShoe);
        EXPECT_DOUBLE_EQ(record.x, leftBounds.Left());
        EXPECT_DOUBLE_EQ(record.y, rightBounds.Top());
    }
}

TEST_F(inKARNLogicDocCmdTest, IsMarkedPlaceOfIsFalseForNoItemsAndForAnotherDocumentsItems) {
    facade().markAsPlace(kShoe, listOf({left}));
    ASSERT_TRUE(facade().isMarkedPlaceOf(kShoe, listOf({left})));

    // An empty list is not a placement, although a bare "every item matches" rule would say yes to
    // it.
    EXPECT_FALSE(facade().isMarkedPlaceOf(kShoe, UIDList(db())));
    docfixture::DocumentBuilder otherBuilder;
    otherBuilder.Build();
    const UIDRef foreign = otherBuilder.Rectangle(0, PMRect(40, 60, 140, 160));
    // The same UID in another document is another frame.
    EXPECT_FALSE(facade().isMarkedPlaceOf(kShoe, listOf({UIDRef(foreign.GetDataBase(), left.GetUID())})));
    // Here the UID is the foreign frame's own. The check above pairs the other database with the
    // marked frame's UID, so comparing UIDs without their database would be noticed there.
    EXPECT_FALSE(facade().isMarkedPlaceOf(kShoe, listOf({foreign})));
}

TEST_F(inKARNLogicDocCmdTest, MarkingNoKnownFrameChangesNothing) {
    const std::string before = dump();
    // The reference has the right database but a UID that nothing in it uses, so the call gets a
    // list that is not empty yet holds no frame to mark.
    const UIDList unknown = listOf({UIDRef(db(), UID(999998))});
    const std::string logged = loggedWhile([&] { facade().markAsPlace(kShoe, unknown); });
    EXPECT_EQ(dump(), before);
    EXPECT_FALSE(facade().isMarkedPlaceOf(kShoe, unknown));
}

// The document dump, written to a file, is the text the string form gives.
TEST_F(inKARNLogicDocCmdTest, TheDumpToAFileIsTheDumpAsText) {
    for (const bool identities : {false, true}) {
        SCOPED_TRACE(identities);
        const fs::path file = home / (identities ? "with-identities.xml" : "dump.xml");
        { std::ofstream(file) << "left over from before, longer than nothing"; }
        // The file already holds other text, so the comparison below passes only if the dump
        // replaces it and does not append to it.
        facade().dumpDocument(file.wstring(), identities);
        // Read as binary so that line ends are compared byte for byte with the string form.
        std::ifstream written(file, std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
        const std::string asText = facade().dumpDocument(identities);
        // Without a document the string form is empty; this keeps two empty dumps from passing as
        // equal.
        EXPECT_FALSE(asText.empty());
        EXPECT_EQ(content, asText);
    }
}

TEST_F(inKARNLogicDocCmdTest, ADumpToAFileThatCannotBeOpenedIsLogged) {
    // The parent folder is missing, so opening the file fails. The last check also shows that the
    // dump does not create the folder to get its way.
    const fs::path file = home / "no-such-folder" / "dump.xml";
    const std::string logged = loggedWhile([&] { facade().dumpDocument(file.wstring(), false); });
    EXPECT_NE(logged.find("Failed to open file '" + file.string() + "'"), std::string::npos) << logged;
    EXPECT_FALSE(fs::exists(file));
}

class inKARNLogicDocCmdLineStylesTest : public inKARNLogicDocCmdTest {
protected:
    // The order matters: the styles must be in the document data before the save, or the file
    // reopened from disk would lack them. The source stays open afterwards, which the first test
    // needs and the second one undoes.
    inKARNLogicDocCmdLineStylesTest() {
        styles.insert(L"Hairline");
        styles.set(L"Hairline", dtpLineStyleMap::StyleWeight, 0.25);
        styles.insert(L"Rule");
        styles.set(L"Rule", dtpLineStyleMap::StyleWeight, 2.0);
        dtpKARNDocDataHolder holder = logictest::sampleDocData(3);
        holder.lineStyles = styles;
        source = sourceBuilder.Build();
        EXPECT_EQ(setDocData(holder, UIDList(source)), kSuccess);
        file = IDFile((home / "styles.kdoc").string());
        EXPECT_EQ(LayoutHelper::SaveDocumentAs(source, file), kSuccess);
    }

    docfixture::DocumentBuilder sourceBuilder;
    UIDRef source;
    dtpLineStyleMap styles;
    IDFile file;
};

TEST_F(inKARNLogicDocCmdLineStylesTest, AnOpenDocumentGivesItsLineStyles) {
    // The count must stay the same: a document that was already open is read where it is, and is
    // not closed afterwards.
    const std::size_t open = session->GetApplication().GetDocuments().size();
    EXPECT_TRUE(facade().getLineStylesFrom(file) == styles);
    EXPECT_EQ(session->GetApplication().GetDocuments().size(), open);
}

TEST_F(inKARNLogicDocCmdLineStylesTest, AClosedFileIsOpenedReadAndClosedAgain) {
    // Closing the source first leaves only the file to read from. The count is taken after the
    // close, so equal counts mean that the document opened for reading was closed again.
    ASSERT_EQ(LayoutHelper::CloseDocument(source), kSuccess);
    const std::size_t open = session->GetApplication().GetDocuments().size();
    EXPECT_TRUE(facade().getLineStylesFrom(file) == styles);
    EXPECT_EQ(session->GetApplication().GetDocuments().size(), open);
}

TEST_F(inKARNLogicDocCmdLineStylesTest, AMissingFileGivesNoStylesAndReportsTheFailedOpen) {
    const std::size_t open = session->GetApplication().GetDocuments().size();
    session->ClearRecords();
    const std::string logged =
        loggedWhile([&] { EXPECT_TRUE(facade().getLineStylesFrom(IDFile((home / "missing.kdoc").string())) == dtpLineStyleMap()); });
    // An empty map alone could also come from a document without styles, so the log is what tells
    // a failed open from that case.
    EXPECT_NE(logged.find("Doc open failed"), std::string::npos) << logged;
    EXPECT_EQ(session->GetApplication().GetDocuments().size(), open);
    EXPECT_FALSE(fs::exists(home / "missing.kdoc"));
}

}  // namespace

}  // namespace inkarnlogicdoccmdtest
