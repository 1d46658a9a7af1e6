// XML actions on one open stand-in document with karn-sim serving the sample catalogue: the
// table of names, the actions that change, relink, save and close the document, the custom
// event, the rows handed on to other handlers, and the timing of every action.

#include "generic/dbInterface/dtpPerformance.h"
#include "generic/dtpFrameUpdateDataManipulator.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/functionHandling/dtpConvertToKARNLinksHandler.h"
#include "generic/functionHandling/dtpJustifyPageHandler.h"
#include "generic/functionHandling/dtpReapplyPubTemplateHandler.h"
#include "generic/functionHandling/dtpRelinkAssetHandler.h"
#include "generic/functionHandling/dtpXMLActionHandler.h"
#include "generic/functionHandling/dtpXMLLayerVersionController.h"
#include "host/session/Application.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/functionHandling/SaveDocFixture.h"
#include "tests/indesign/logicCode/LogicEventObserver.h"
#include "tools/karn-sim/FaultInjector.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace dtpxmlactionhandlerdoctest {

using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

// Runs document-level actions through act() on one open document that the base fixture builds,
// with the simulated server behind it. A test places a frame, sends a request and then looks at
// the reply, at whether the document is open, at its file and at what the server received. Closing
// is checked in two steps: the document's state first, and the file only after the scheduled
// commands have been processed. Several tests run a table of cases on one document, so the order
// of the cases matters.
class XMLActionDocTest : public savetest::SaveDocFixture {
protected:
    XMLActionDocTest() { build(2); }

    std::wstring act(const std::wstring& xml) { return dtpXMLActionHandler::perform(*doc, xml); }
    // Asks the application by database, so it can still be called after an action has closed the
    // document.
    bool isOpen() const { return session->GetApplication().IsOpen(document.GetDataBase()); }
    // A frame of P-1001 in the base edition on the first page, placed in the footwear section
    // from plan P1.
    UIDRef placedBoot() {
        return frame(Frame{.versions = {L"V-BASE"}, .master = L"V-BASE", .sectionID = L"SEC-FOOT", .plan = L"P1"});
    }
    // Looks the item up in the database by its identifier, so it can be asked about a frame that
    // an action has deleted.
    static bool exists(const UIDRef& item) { return dtpPageItemIDData(item).existsInDatabase(); }
};

}  // namespace

TEST_F(XMLActionDocTest, NamesAreMatchedExactlyAndAnythingElseIsNotMapped) {
    // Placed only so that the end of the test can show that the unmapped requests left the page
    // content alone.
    const UIDRef boot = placedBoot();
    // Covers names in the wrong case, an unknown name, text without a tag, an empty text and a
    // start tag that is never closed. autopage2 is mapped at application level, but not for a
    // document.
    for (const wchar_t* request : {L"<UpdateOptions/>", L"<closedocument/>", L"<unknownAction/>", L"not xml at all",
                                   L"", L"<customEvent eventName=\"x\"", L"<autopage2/>"}) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(request));
        EXPECT_EQ(act(request), L"Action not mapped");
    }
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(exists(boot));
}

TEST_F(XMLActionDocTest, ChangePlacedItemNeedsExactlyOneObjectChild) {
    // The one case that removes the frame has to stay last, because the others expect it to be
    // there still. A wrong number of children gives "error in xml", while a single child that
    // leads to no placed object gives "Error". The object element carries the right identifier, so
    // only its name can be the reason for its refusal.
    const struct {
        const char* what;
        std::wstring request;
        std::wstring reply;
        bool bootRemains;
    } cases[] = {
        {"no child", L"<changePlacedItem/>", L"error in xml", true},
        {"two children",
         L"<changePlacedItem><objectref O=\"P-1001\" OT=\"Product\"/><objectref O=\"P-1002\" OT=\"Product\"/>"
         L"</changePlacedItem>",
         L"error in xml", true},
        {"an object placed nowhere", L"<changePlacedItem><objectref O=\"P-1009\" OT=\"Product\"/></changePlacedItem>",
         L"Error", true},
        {"another element than an object reference", L"<changePlacedItem><object O=\"P-1001\" OT=\"Product\"/>"
                                                     L"</changePlacedItem>",
         L"Error", true},
        {"the placed object", L"<changePlacedItem><objectref O=\"P-1001\" OT=\"Product\"/></changePlacedItem>", L"OK",
         false},
    };
    const UIDRef boot = placedBoot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(act(c.request), c.reply);
        // Checked after each request, so a refused one that still deleted the frame would be
        // caught at its own case.
        EXPECT_EQ(exists(boot), c.bootRemains);
    }
}

TEST_F(XMLActionDocTest, RelinkDocumentMapsTheLastChangeOfEachOldIdentifierAndUpdatesValuesUnlessTold) {
    // The attribute is pasted into the start tag as text, hence the leading blank in the values
    // that are not empty.
    const struct {
        const char* what;
        const wchar_t* updateAllValues;
        bool valuesRead;
    } cases[] = {
        {"missing: the values are updated", L"", true},
        {"0: the placed values stay", L" updateAllValues=\"0\"", false},
        {"1", L" updateAllValues=\"1\"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new frame is needed for each case, since the pass before has already moved its own
        // frame from V-BASE to V-UK.
        const UIDRef boot = frame(Frame{.versions = {L"V-BASE"}, .master = L"V-BASE"});
        dtpKARNPlaceDataHolder mark;
        // Puts the page back to P1, which the previous case changed to P2.
        mark.plannedPageID = L"P1";
        ASSERT_EQ(setPlaceData(mark, UIDList(UIDRef(document.GetDataBase(), builder.GetPage(0)))), kSuccess);

        std::wstring reply;
        const std::string log = loggedWhile([&] {
            // V-BASE is mapped to V-NONE first and to V-UK later, so V-UK remains. The Ignored
            // element between them is passed over; otherwise V-X could turn up. The plan change
            // from P1 to P2 goes through the same request.
            reply = act(std::wstring(L"<relinkDocument") + c.updateAllValues +
                        L"><VersionChange oldID=\"V-BASE\" newID=\"V-NONE\"/><Ignored oldID=\"V-BASE\" newID=\"V-X\"/>"
                        L"<VersionChange oldID=\"V-BASE\" newID=\"V-UK\"/><PlanChange oldID=\"P1\" newID=\"P2\"/>"
                        L"</relinkDocument>");
        });

        EXPECT_EQ(reply, L"OK");
        EXPECT_EQ(pageItemData(boot).masterVersionObjectID, L"V-UK") << "the later change of V-BASE wins";
        // The set holds the new version alone, so the old one was replaced and not merely joined
        // by it.
        EXPECT_EQ(pageItemData(boot).versionSet, std::set<std::wstring>{L"V-UK"});
        EXPECT_EQ(placeData(UIDRef(document.GetDataBase(), builder.GetPage(0))).plannedPageID, L"P2");
        // The log entry of the update query serves as the sign that values were read again. It has
        // to be there when the attribute is missing or 1, and absent when it is 0.
        EXPECT_EQ(log.find("build updateQuery\n") != std::string::npos, c.valuesRead) << log;
        // Unmapped versions stay unless asked: nothing was deleted.
        EXPECT_TRUE(exists(boot));
    }
}

TEST_F(XMLActionDocTest, SaveDocumentToDBRepliesTheSavesTextAndClosesOnlyAfterASuccessfulSave) {
    frame(Frame{.versions = {L"V-BASE"}, .sectionID = L"SEC-FOOT", .plan = L"PG-1"});
    // Gives the document a saved file on disk, which the checks on keeping and deleting it rely
    // on.
    helper().saveDocument();

    // A failed save keeps the document open and its file, whatever closeAndDelete says.
    const int fault = server.server->faults().add(karnsim::FaultTarget::operationNamed("documentWrite"),
                                                  karnsim::Fault::httpStatus(500));
    // The wording of the failure is left open here: the reply only has to say something other than
    // OK.
    const std::wstring failed =
        act(L"<saveDocumentToDB sectionID=\"SEC-FOOT\" dataChoice=\"3\" contextID=\"EN\" closeAndDelete=\"1\"/>");
    EXPECT_NE(failed, L"OK");
    EXPECT_FALSE(failed.empty());
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(fs::exists(file));
    // Stops the test if the helper is gone, since the second save needs a document that is still
    // open.
    ASSERT_NE(doc->getDocumentHelper(), nullptr);
    server.server->faults().remove(fault);

    // Saved, it goes with its file. The id the failed save was handed stays held for it: the
    // save again is handed the next.
    EXPECT_EQ(act(L"<saveDocumentToDB sectionID=\"SEC-FOOT\" dataChoice=\"3\" contextID=\"EN\" closeAndDelete=\"1\"/>"),
              L"OK");
    EXPECT_EQ(stored("DOC-1").name, "");
    EXPECT_EQ(stored("DOC-2").name, "Spread");
    EXPECT_FALSE(isOpen());
    // Carries out what closing has left scheduled; the file is looked for only after that.
    processor().ProcessScheduledCmds();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(doc->getDocumentHelper(), nullptr);
}

// closeAndDelete deletes the only local copy: only a save that put the document file on the
// server lets it go.
TEST_F(XMLActionDocTest, CloseAndDeleteKeepsTheDocumentAndItsFileUnlessTheSaveSentTheDocumentFile) {
    frame(Frame{.versions = {L"V-BASE"}, .sectionID = L"SEC-FOOT", .plan = L"PG-1"});
    helper().saveDocument();
    // The content from before the requests, compared later to show that a refused save did not
    // even rewrite the file.
    const std::string bytes = logictest::readFile(file);
    ASSERT_FALSE(bytes.empty());
    // The last case matters most: the save succeeds and replies OK, but without the document file
    // on the server the local copy still has to stay.
    const struct {
        const char* name;
        const wchar_t* choice;
        const wchar_t* reply;
        bool callsServer;
    } cases[] = {
        {"no data choice", L"", L"Nothing saved: no data choice", false},
        {"data choice 0", L" dataChoice=\"0\"", L"Nothing saved: no data choice", false},
        {"page data without the document file", L" dataChoice=\"2\"", L"OK", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew for each case, so calls made by an earlier one are not charged to it.
        const std::size_t calls = serverCalls();
        EXPECT_EQ(act(std::wstring(L"<saveDocumentToDB sectionID=\"SEC-FOOT\" contextID=\"EN\" closeAndDelete=\"1\"") +
                      c.choice + L"/>"),
                  c.reply);
        // Gives a close or delete that was only scheduled the chance to happen, so the checks
        // below can't pass merely by looking too early.
        processor().ProcessScheduledCmds();
        EXPECT_TRUE(isOpen());
        ASSERT_NE(doc->getDocumentHelper(), nullptr);
        if (c.callsServer) {
            // The save records itself on the document and keeps its file.
            EXPECT_TRUE(fs::exists(file));
        } else {
            // Only the cases without a data choice can compare the bytes, because a real save
            // writes to the file.
            EXPECT_EQ(logictest::readFile(file), bytes) << "the file is kept as it was";
            EXPECT_EQ(serverCalls(), calls) << "without a data choice the server is not asked at all";
        }
    }
}

TEST_F(XMLActionDocTest, SaveDocumentToDBReadsItsAttributesWithTheirDefaults) {
    frame(Frame{.versions = {L"V-BASE"}, .sectionID = L"SEC-FOOT", .plan = L"PG-1"});
    helper().saveDocument();

    // Without attributes the data choice is 0: nothing to save, and nothing is sent.
    EXPECT_EQ(act(L"<saveDocumentToDB/>"), L"Nothing saved: no data choice");
    // Shows that the request ended before the first step of a save on the server.
    EXPECT_TRUE(sent("preDocumentWrite").empty());

    // A template is saved below the publication group of the identifier.
    act(L"<saveDocumentToDB sectionID=\"SEC-FOOT\" templateDocument=\"1\" dataChoice=\"3\" contextID=\"EN\"/>");
    // Has to stop the test when nothing was sent, since back() on an empty list is undefined.
    ASSERT_FALSE(sent("preDocumentWrite").empty());
    EXPECT_THAT(sent("preDocumentWrite").back().body, HasSubstr("PublicationGroup"));

    // A document saved as document and page data below its section.
    EXPECT_EQ(act(L"<saveDocumentToDB sectionID=\"SEC-FOOT\" dataChoice=\"3\" contextID=\"EN\"/>"), L"OK");
    // Read back from the document itself, so the attributes are followed all the way into what the
    // save recorded: sectionID as the parent, dataChoice 3 as the data level and contextID as the
    // context.
    const dtpKARNDocDataHolder data = LogicDataFixture::docData(document);
    EXPECT_EQ(data.parentObject, savetest::section(L"SEC-FOOT"));
    EXPECT_EQ(data.dataLevel, dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA);
    EXPECT_EQ(data.context.compare(dtpContextID(L"EN")), 0);
    EXPECT_TRUE(isOpen()) << "closeAndDelete is false when missing";
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(XMLActionDocTest, CloseDocumentDeletesTheFileOnlyWithAndDelete) {
    // The plain close comes first and uses the document the fixture has built.
    for (const bool andDelete : {false, true}) {
        SCOPED_TRACE(andDelete);
        // The first pass closed its document, so the second needs a new one, under another file
        // name because the first file is still on disk.
        if (andDelete) build(1, "Second.indd");
        ASSERT_TRUE(isOpen());
        EXPECT_EQ(act(andDelete ? L"<closeDocument andDelete=\"1\"/>" : L"<closeDocument/>"), L"OK");
        EXPECT_FALSE(isOpen());
        processor().ProcessScheduledCmds();
        // The file has to exist exactly when andDelete was not given.
        EXPECT_EQ(fs::exists(file), !andDelete);
        EXPECT_EQ(doc->getDocumentHelper(), nullptr);
    }
}

TEST_F(XMLActionDocTest, CustomEventIsRaisedForTheDocumentUnderItsName) {
    std::vector<std::wstring> seen;
    // Takes note of custom events only, so other events raised during the requests do not get into
    // the list.
    const logictest::EventObserver observer([&] {
        dtpKARNLogicEvent* events = dtpKARNLogicEvent::it();
        if (events->getEvent() == dtpKARNLogicEvent::CustomEvent)
            seen.push_back(events->getEventName(dtpKARNLogicEvent::CustomEvent));
    });
    EXPECT_EQ(act(L"<customEvent eventName=\"catalogueReady\"/>"), L"OK");
    // Also replies OK but must raise no custom event; the exact comparison below would show a
    // second entry.
    EXPECT_EQ(act(L"<displayErrorsOnDocument/>"), L"OK");
    EXPECT_EQ(seen, std::vector<std::wstring>{L"catalogueReady"});
}

TEST_F(XMLActionDocTest, HandedOnRowsAnswerWhatTheirHandlersAnswer) {
    placedBoot();
    helper().saveDocument();
    // The direct call is kept as a function and runs after the action, on the same document. A
    // handler that answers differently on its second run in a row would therefore fail here even
    // if it is mapped correctly.
    const struct {
        std::wstring request;
        std::function<std::wstring()> direct;
    } cases[] = {
        {L"<layerMapping/>", [&] { return dtpXMLLayerVersionController::it()->perform(*doc, L"<layerMapping/>"); }},
        {L"<checkDBUpdate/>", [&] { return dtpFrameUpdateDataManipulator::it()->perform(*doc, L"<checkDBUpdate/>"); }},
        {L"<justifyPage firstPage=\"1\" endPage=\"3\" setting=\"0\"/>",
         [&] { return dtpJustifyPageHandler().perform(*doc, L"<justifyPage firstPage=\"1\" endPage=\"3\" setting=\"0\"/>"); }},
        {L"<relinkAssets/>", [&] { return dtpRelinkAssetHandler::it()->perform(*doc, false); }},
        {L"<reapplyPublicationTemplate/>", [&] { return dtpReapplyPubTemplateHandler::it()->perform(*doc); }},
        {L"<convertToKARNLinks/>", [&] { return dtpConvertToKARNLinksHandler().perform(*doc, L"<convertToKARNLinks/>"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(c.request));
        const std::wstring reply = act(c.request);
        // Tells a missing mapping apart from a handler that merely gives another answer than
        // expected.
        EXPECT_NE(reply, L"Action not mapped");
        EXPECT_EQ(reply, c.direct());
    }

    // The action's relink of the images shows its outcome, as the relink on opening does not.
    const std::size_t before = alerts().size();
    EXPECT_EQ(act(L"<relinkAssets/>"), L"<relinkAssets />");
    // Compared with the number taken after the loop, because the loop has already run this action
    // once. The test stops on a mismatch before it reads the last alert.
    ASSERT_EQ(alerts().size(), before + 1);
    EXPECT_EQ(alerts().back().kind, AlertKind::Information);
}

TEST_F(XMLActionDocTest, EveryActionIsTimedAsAScriptActionNamedByItsElement) {
    // The two requests differ only in the event name. They must be counted together, because the
    // element name is the key of the statistics.
    act(L"<customEvent eventName=\"a\"/>");
    act(L"<customEvent eventName=\"b\"/>");
    act(L"<changePlacedItem/>");
    // Has no handler, yet its name has to appear in the statistics as well.
    act(L"<noSuchAction/>");
    const dtpPerformance::Statistics& statistics = dtpPerformance::getStatistics();
    // The count is asserted before at() is used, which throws when the key is missing.
    ASSERT_EQ(statistics.count(dtpPerformance::ScriptAction), 1u);
    const auto& actions = statistics.at(dtpPerformance::ScriptAction);
    ASSERT_EQ(actions.count(L"customEvent"), 1u);
    EXPECT_EQ(actions.at(L"customEvent").count, 2u);
    ASSERT_EQ(actions.count(L"changePlacedItem"), 1u);
    EXPECT_EQ(actions.at(L"changePlacedItem").count, 1u);
    // Only the presence of the entry is checked for the unmapped name, not how often it was
    // counted.
    ASSERT_EQ(actions.count(L"noSuchAction"), 1u);
}

}  // namespace dtpxmlactionhandlerdoctest
