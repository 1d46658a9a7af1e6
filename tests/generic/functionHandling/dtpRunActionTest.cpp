// Playing back a recording the test makes itself: a document created from a planned page and
// two placements after a login, repeated from the record alone; and the actions a playback
// skips.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpLog.h"
#include "generic/functionHandling/dtpRunAction.h"
#include "generic/placeHandling/dtpFlatPlanHandler.h"
#include "host/session/Application.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/functionHandling/PlaceActionFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace dtprunactiontest {

namespace {

namespace fs = std::filesystem;
using placeactiontest::kShoe;

// The second placement uses a different product, and its name serves as the text that must turn up
// in the recorded pages.
const dtpKARNObjectRef kApproachShoe(L"P-1003", L"Product");
const char* const kApproachShoeName = "Canyon approach shoe";

// The helpers join the two halves of a playback test: actionFile() names what the recording wrote,
// startPlayback() points the log at the folder it lies in, and dumpOf() turns a document into
// text, so that recorded and replayed pages can be compared as strings.
class RunActionTest : public placeactiontest::RecordPlaceFixture {
protected:
    // Only the file name is returned, because runActionFile() is given names without a folder; the
    // folder is set in startPlayback().
    static std::string actionFile(std::int64_t number) { return recorded(number, "_Action.dat").filename().string(); }
    static std::string dumpOf(const dtpDocument& document) {
        const auto* helper = dynamic_cast<const inKARNDocumentHelper*>(document.getDocumentHelper());
        // The dump includes the text of the frames, without which a wrongly filled frame could
        // pass as equal. A document with another kind of helper gives an empty string.
        return helper ? docfixture::DumpDocument(helper->getDocumentUIDRef().GetDataBase(), docfixture::WithFrameText())
                      : std::string();
    }
    // Starts playing back the comms folder, as the playback operation does before its login.
    static void startPlayback() {
        // These settings live in the shared log object, so each start is paired with
        // deActivatePlayBackPreferences() to keep them from reaching later code. The folder and
        // the flag are set after the activation, and the folder ends with a slash.
        dtpLog::it().activatePlayBackPreferences("");
        dtpLog::it().playBackFolder = (processFolder() / "comms").string() + "/";
        dtpLog::it().openRecordedDocument = true;
    }
};

// Recorded: a document created from the planned page PG-1, then two places into it after a
// login; the playback creates the document again and repeats the places in the recorded
// document, to the same pages, without the server.
TEST_F(RunActionTest, APlaybackOfADocumentFromAPlanAndTwoPlacesGivesTheRecordedPages) {
    // The document comes in the two editions the places are made in, not in PG-1's markets.
    modify([](karnsim::Catalogue& c) {
        karnsim::PagePlan& plan = *c.findObject("PG-1")->pagePlan;
        plan.publicationTemplateObjectID = "TPL-PUB-BUILT";
        plan.useMarkets = false;
        plan.variants.clear();
        plan.versionObjectIDs = {"V-BASE", "V-UK"};
    });
    // Recording starts before the login, so that the login and the plan's details are part of the
    // record the playback relies on.
    startRecording();
    login();
    const dtpObjectDetailRequest request(dtpWorkspaceID(L"Main"), dtpContextID(L"EN"),
                                         dtpKARNObjectRef(L"PG-1", L"Planned Page"), dtpContextID(L"EN"), L"", L"");
    const dtpObjectDetail plan = dtpObjectRetrievalInterface::it()->getObjectDetail(request, true);
    // The counter is read directly before each action, since its value then is the number the
    // action is recorded under. The playback needs it twice, for the file name and as the action's
    // number.
    const std::int64_t creation = dtpLog::it().responseCounter;
    document.reset(new dtpDocument(
        dtpFlatPlanHandler::createDocFromPlan(plan, request.context, request.workspace, L".indd")));
    ASSERT_TRUE(document->getDocumentHelper());
    const std::int64_t first = dtpLog::it().responseCounter;
    ASSERT_TRUE(placeName(kShoe, 1));
    const std::int64_t second = dtpLog::it().responseCounter;
    ASSERT_TRUE(placeName(kApproachShoe, 1));
    const std::string recordedPages = dumpOf(*document);
    // This guards the comparison at the end: two empty dumps, or two without the placed text,
    // would be equal too.
    ASSERT_NE(recordedPages.find(kApproachShoeName), std::string::npos) << recordedPages;
    // The document is closed and released before the playback, so that the repeated places can't
    // land in the one still held from the recording.
    document->getDocumentHelper()->closeDocument(false);
    document.reset();

    startPlayback();
    // Both counts are taken after the recording has ended and its document is closed, so that what
    // is added to them comes from the playback alone.
    const std::size_t requests = server.server->requests().size();
    const std::size_t open = session->GetApplication().GetDocuments().size();
    std::unique_ptr<dtpDocument> current;
    EXPECT_TRUE(dtpRunAction::runActionFile(actionFile(creation), static_cast<unsigned long>(creation), current));
    EXPECT_FALSE(current) << "the replay's document is the one recorded with the first place";
    EXPECT_TRUE(dtpRunAction::runActionFile(actionFile(first), static_cast<unsigned long>(first), current));
    ASSERT_TRUE(current);
    // The address is kept to show that the second place reuses the document the first one opened,
    // instead of opening it anew.
    const dtpDocument* opened = current.get();
    EXPECT_TRUE(dtpRunAction::runActionFile(actionFile(second), static_cast<unsigned long>(second), current));
    EXPECT_EQ(current.get(), opened) << "the second place goes into the same document";
    EXPECT_EQ(dumpOf(*current), recordedPages);
    EXPECT_EQ(session->GetApplication().GetDocuments().size(), open + 2) << "the plan's document and the recorded one";
    // An unchanged number of requests shows that the answers came from the record.
    EXPECT_EQ(server.server->requests().size(), requests);
    dtpLog::it().deActivatePlayBackPreferences();
}

// Each is skipped with its reason in the log, and the playback goes on.
TEST_F(RunActionTest, ActionsThatCannotRunAreSkippedAndLogged) {
    const fs::path folder = processFolder() / "comms";
    fs::create_directories(folder);
    // An action file is four bytes with the instruction in the first: 0 for a document from a
    // plan, 1 for a place. The explicit length is needed because the string would otherwise end at
    // its first zero byte, leaving one byte here and none for instruction 0.
    logictest::writeFile(folder / "00007_Action.dat", std::string("\x07\0\0\0", 4));
    logictest::writeFile(folder / "00008_Action.dat", std::string("\x01\0\0\0", 4));
    logictest::writeFile(folder / "00009_Action.dat", std::string("\x01\0\0\0", 4));
    dtpPlaceData shoe(request);
    // This request is well formed, so that action 9 gets past its parameters and is stopped only
    // by having no document.
    shoe.appendItem(kShoe, dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_TEXT);
    logictest::writeFile(folder / "00009_ActionParameters.txt",
                         dtpKARNStringUtils::toUTF8(shoe.toXMLElement().toString(dtpXMLElement::Hierarchy)));
    logictest::writeFile(folder / "00011_Action.dat", std::string("\x00\0\0\0", 4));
    // A plan's parameters are four lines, context, workspace, object id and object type, each
    // closed by a line feed. Here just the last line feed is absent, and that alone makes the file
    // invalid.
    logictest::writeFile(folder / "00011_ActionParameters.txt", "EN\nMain\nPG-1\nPlanned Page");
    logictest::writeFile(folder / "00012_Action.dat", std::string("\x00\0\0\0", 4));
    logictest::writeFile(folder / "00012_ActionParameters.txt", "EN\nMain\n" + std::string(1024, 'P') + "\nPlanned Page\n");
    // Malformed recordings: each would otherwise ask the server for an empty object.
    const std::pair<int, std::string> malformed[] = {
        {13, "not a place request"},
        {14, "<placedata x=\"10\" y=\"10\"/>"},
        {15, "<placedata><objectplace><objectref O=\"\" OT=\"Product\"/></objectplace></placedata>"},
        {16, "<other><objectplace><objectref O=\"P-1001\" OT=\"Product\"/></objectplace></other>"},
    };
    for (const auto& [number, text] : malformed) {
        // The three zeros give the five digits of a recorded name only for two-digit numbers, as
        // with 13 and 00013.
        const std::string name = "000" + std::to_string(number);
        logictest::writeFile(folder / (name + "_Action.dat"), std::string("\x01\0\0\0", 4));
        logictest::writeFile(folder / (name + "_ActionParameters.txt"), text);
    }
    logictest::writeFile(folder / "00017_Action.dat", std::string("\x00\0\0\0", 4));
    logictest::writeFile(folder / "00017_ActionParameters.txt", "EN\n\n\nPlanned Page\n");
    // The number selects the files written above, and the text is the part of the log that must
    // name the reason. Nothing is written for number 10, which makes it the unreadable action
    // file.
    const struct {
        const char* name;
        unsigned long number;
        std::string logged;
    } cases[] = {
        {"an unknown instruction", 7, "Unknown action 7 in 00007_Action.dat skipped"},
        {"a missing parameter file", 8, "Invalid action parameters 00008_ActionParameters.txt"},
        {"a place without a document", 9, "No document to place into for action 00009"},
        {"an unreadable action file", 10, "No action read from 00010_Action.dat: action 00010 skipped"},
        {"a last plan line without its line feed", 11, "Invalid action parameters 00011_ActionParameters.txt"},
        {"a plan line of 1024 bytes", 12, "Invalid action parameters 00012_ActionParameters.txt"},
        {"a place that is no place data", 13, "Invalid action parameters 00013_ActionParameters.txt"},
        {"a place of nothing", 14, "Invalid action parameters 00014_ActionParameters.txt"},
        {"a place of an empty object", 15, "Invalid action parameters 00015_ActionParameters.txt"},
        {"a place under another element", 16, "Invalid action parameters 00016_ActionParameters.txt"},
        {"a plan without workspace and object", 17, "Invalid action parameters 00017_ActionParameters.txt"},
    };
    const std::size_t requests = server.server->requests().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The buffer holds even the largest 64-bit number: 20 digits, the 11 characters of the
        // ending and the closing zero make 32.
        char name[32];
        std::snprintf(name, sizeof name, "%05lu_Action.dat", c.number);
        std::unique_ptr<dtpDocument> current;
        bool went = false;
        const std::string logged = loggedWhile([&] {
            startPlayback();
            // startPlayback() has switched this on, and it is turned off again so that the place
            // in action 9 has no recorded document to fall back on.
            dtpLog::it().openRecordedDocument = false;
            went = dtpRunAction::runActionFile(name, c.number, current);
            dtpLog::it().deActivatePlayBackPreferences();
        });
        // True means that the playback may continue, not that the action was carried out, so only
        // the log tells a skipped action from one that ran.
        EXPECT_TRUE(went);
        EXPECT_FALSE(current);
        EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
    }
    // None of the skipped actions may have reached the server, including those whose object is
    // empty.
    EXPECT_EQ(server.server->requests().size(), requests);
}

}  // namespace

}  // namespace dtprunactiontest
