// The "autopage2" parameters: reading the element (attributes, order of setup, unmount and
// mount, the login), the result element and the event values.

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpXMLElement.h"
#include "generic/placeHandling/dtpAutoPlaceHandler2.h"
#include "tests/generic/dbInterface/ServerConnectionFixture.h"

#include <gtest/gtest.h>

#include <iterator>

namespace dtpautoplacehandler2paramstest {

namespace {

using Params = dtpAutoPlaceHandler2::Params;
using Mount = Params::Mount;

// Test texts are written as UTF-8 while Params takes wide strings. The conversion matters for the
// password case with a non-ASCII letter.
std::wstring widen(const std::string& text) { return dtpKARNStringUtils::fromUTF8(text); }

// Goes through the constructor, so a text with a setup element also performs the login.
Params read(const std::string& text) { return Params(widen(text)); }

// Zero and negative numbers are raised to 1, and an absent or unreadable value gives 1 too. A
// fraction is cut off, not rounded: 2.9 becomes 2.
TEST(AutoPlaceParams, FirstPageIsAtLeastOne) {
    struct Case {
        const char* attribute;
        int expected;
    };
    const Case cases[] = {{"", 1}, {" firstPage=\"0\"", 1}, {" firstPage=\"-3\"", 1},
                          {" firstPage=\"7\"", 7}, {" firstPage=\"2.9\"", 2}, {" firstPage=\"x\"", 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(read(std::string("<autopage2") + c.attribute + "/>").fFirstPage, c.expected) << c.attribute;
    }
}

// The word true does not read as a number and so counts as off. Of the values tried, 1 alone
// switches the flag on; 2 does not.
TEST(AutoPlaceParams, FlowFromPageTopReadsAsANumber) {
    struct Case {
        const char* value;
        bool expected;
    };
    const Case cases[] = {{"true", false}, {"1", true}, {"0", false}, {"2", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(read(std::string("<autopage2 flowFromPageTop=\"") + c.value + "\"/>").fFlowFromPageTop, c.expected)
            << c.value;
    }
}

// Each attribute has a value different from its default, so one that was not read shows up. V ends
// up in fVersionID, separately from the list of version elements.
TEST(AutoPlaceParams, RootAttributesAreRead) {
    const Params params = read(
        "<autopage2 processInternalID=\"PROC-7\" actualDocID=\"DOC-FOOT-ACTUAL\" V=\"V-EN\" firstPage=\"3\" "
        "actionType=\"ApplyChangesCommand\" actionStage=\"final\" beforePageInternalID=\"PG-9\" "
        "reflowBoundaryPage=\"5\"><VersionList versionID=\"V-EN\"/><VersionList versionID=\"\"/>"
        "<VersionList versionID=\"V-DE\"/></autopage2>");
    EXPECT_EQ(params.fProcessInternalID, L"PROC-7");
    EXPECT_EQ(params.fActualDocID, L"DOC-FOOT-ACTUAL");
    EXPECT_EQ(params.fVersionID, L"V-EN");
    EXPECT_EQ(params.fFirstPage, 3);
    EXPECT_EQ(params.fActionType, L"ApplyChangesCommand");
    EXPECT_EQ(params.fActionStage, L"final");
    EXPECT_EQ(params.fBeforePageInternalID, L"PG-9");
    EXPECT_EQ(params.fReflowBoundaryPage, 5);
    // The element with an empty versionID is skipped and the others keep their order in the text.
    EXPECT_EQ(params.fVersionIDs, (std::vector<std::wstring>{L"V-EN", L"V-DE"}));
    EXPECT_FALSE(params.fActualDocMissing);
}

// The root name is compared with its case: Autopage2 is refused although it differs from the
// expected name by one capital. That text carries a version, a page and a mount, so the check
// shows that none of them is taken over.
TEST(AutoPlaceParams, AnyOtherRootOrUnreadableTextGivesTheDefaults) {
    for (const char* text : {"<Autopage2 V=\"V-EN\" firstPage=\"4\"><mount sectionID=\"SEC-FOOT\"/></Autopage2>",
                             "<placedata V=\"V-EN\"/>", "not xml at all", ""}) {
        const Params params = read(text);
        EXPECT_TRUE(params.fVersionID.empty()) << text;
        EXPECT_TRUE(params.fMounts.empty()) << text;
        EXPECT_EQ(params.fFirstPage, 1) << text;
        EXPECT_FALSE(params.fFlowFromPageTop) << text;
        EXPECT_EQ(params.fReflowBoundaryPage, 0) << text;
    }
}

// For mountNth and untilNth the default is -1, because 0 is a usable value. The result element
// relies on this: -1 leaves the attribute out and 0 is written.
TEST(AutoPlaceParams, SectionRangeKeepsTheDefaultsOfAbsentAttributes) {
    const Params params = read(
        "<autopage2><mount sectionID=\"SEC-FOOT\"/>"
        "<mount sectionID=\"SEC-RUN\" mountNth=\"2\" untilNth=\"9\" balancingAlreadyOn=\"1\" startNodeXCoord=\"12.5\" "
        "startNodeYCoord=\"40\" startNodeNewPage=\"1\" balanceAfterPlace=\"1\" startNodeGap=\"3.5\" "
        "specifyPlacePosition=\"1\" sectionTreeEnd=\"1\" pageNumber=\"4\"/></autopage2>");
    ASSERT_EQ(params.fMounts.size(), 2u);
    const Mount& plain = params.fMounts.front();
    EXPECT_EQ(plain.fMode, Mount::kSectionRange);
    EXPECT_EQ(plain.fSectionID, L"SEC-FOOT");
    EXPECT_EQ(plain.fMountNth, -1);
    EXPECT_EQ(plain.fUntilNth, -1);
    EXPECT_FALSE(plain.fBalancingAlreadyOn || plain.fStartNodeNewPage || plain.fBalanceAfterPlace ||
                 plain.fSpecifyPlacePosition || plain.fSectionTreeEnd);
    // The second mount sets every optional attribute to something other than its default, the
    // counterpart of the plain one before it.
    const Mount& full = params.fMounts.back();
    EXPECT_EQ(full.fMode, Mount::kSectionRange);
    EXPECT_EQ(full.fMountNth, 2);
    EXPECT_EQ(full.fUntilNth, 9);
    EXPECT_TRUE(full.fBalancingAlreadyOn && full.fStartNodeNewPage && full.fBalanceAfterPlace &&
                full.fSpecifyPlacePosition && full.fSectionTreeEnd);
    EXPECT_DOUBLE_EQ(full.fStartNodeXCoord, 12.5);
    EXPECT_DOUBLE_EQ(full.fStartNodeYCoord, 40);
    EXPECT_DOUBLE_EQ(full.fStartNodeGap, 3.5);
    // a section range has no page of its own
    EXPECT_EQ(full.fPageNumber, 0);
}

// What chooses the mode is whether mountObject is present, not whether it has a value. An empty
// one still makes an object request, with an empty reference.
TEST(AutoPlaceParams, MountObjectAttributeMakesAnObjectRequestEvenWhenEmpty) {
    const Params params = read(
        "<autopage2><mount sectionID=\"SEC-FOOT\" mountObject=\"P-1003\" mountObjectType=\"Product\" "
        "pageNumber=\"3\" mountX=\"40.5\" mountY=\"120\" untilNth=\"6\" balancingAlreadyOn=\"1\"/>"
        "<mount mountObject=\"\"/></autopage2>");
    ASSERT_EQ(params.fMounts.size(), 2u);
    const Mount& object = params.fMounts.front();
    EXPECT_EQ(object.fMode, Mount::kObjectAtPosition);
    EXPECT_EQ(object.fMountObject, dtpKARNObjectRef(L"P-1003", L"Product"));
    // The text has no mountNth, and an object request starts from 0 here where a section range
    // starts from -1.
    EXPECT_EQ(object.fMountNth, 0);
    EXPECT_EQ(object.fPageNumber, 3);
    EXPECT_DOUBLE_EQ(object.fMountX, 40.5);
    EXPECT_DOUBLE_EQ(object.fMountY, 120);
    // The element does carry untilNth 6 and balancingAlreadyOn 1. Both belong to section ranges
    // and are passed over in this mode.
    EXPECT_EQ(object.fUntilNth, -1);
    EXPECT_FALSE(object.fBalancingAlreadyOn);
    const Mount& empty = params.fMounts.back();
    EXPECT_EQ(empty.fMode, Mount::kObjectAtPosition);
    EXPECT_TRUE(empty.fMountObject.empty());
    EXPECT_TRUE(empty.fSectionID.empty());
}

// The pair returned by getValue says whether the key was answered and with what. Any other key
// gives false and an empty string.
TEST(AutoPlaceParams, EventValuesAnswerActionTypeAndStageOnly) {
    const Params params = read("<autopage2 actionType=\"ApplyChangesCommand\" actionStage=\"final\"/>");
    // The call goes through the base interface, which is how the event values see this object.
    const dtpKARNLogicEvent::ValueHandler& handler = params;
    EXPECT_EQ(handler.getValue(L"actionType"), std::make_pair(true, std::wstring(L"ApplyChangesCommand")));
    EXPECT_EQ(handler.getValue(L"actionStage"), std::make_pair(true, std::wstring(L"final")));
    EXPECT_EQ(handler.getValue(L"V"), std::make_pair(false, std::wstring()));
    // A copy is needed because params is const. Setting returns 0 and leaves the field as it was,
    // so the action type is read-only from this side.
    Params copy = params;
    EXPECT_EQ(copy.setValue(L"actionType", L"other"), 0);
    EXPECT_EQ(copy.fActionType, L"ApplyChangesCommand");
}

// An encPass with content wins and is passed on unchanged, even when pass is given as well. An
// empty one falls back to pass, which is then encoded. With neither, the answer is empty rather
// than the encoding of an empty text.
TEST(AutoPlaceParams, PasswordIsSentEncodedOnce) {
    struct Case {
        const char* attributes;
        std::string expected;
    };
    const Case cases[] = {
        {"encPass=\"ZW5j\" pass=\"plain\"", "ZW5j"},
        {"encPass=\"\" pass=\"karn-demo\"", conntest::stored("karn-demo")},
        {"pass=\"k\xC3\xA4rn\"", conntest::stored("k\xC3\xA4rn")},
        {"", ""},
    };
    for (const Case& c : cases) {
        dtpXMLElement element;
        // The setup element is parsed alone and handed to the static method, so no Params object
        // is made and no login takes place.
        element.parseHierarchy(widen(std::string("<setup ") + c.attributes + "/>"));
        EXPECT_EQ(Params::getEncryptedPassword(element, L"encPass", L"pass"), c.expected) << c.attributes;
    }
}

// Attributes are written in sorted order, capitals before small letters, with a blank before the
// closing bracket. Whoever compares the text exactly depends on this.
TEST(AutoPlaceParams, ResultIsWrittenByteForByte) {
    // Log lines collected earlier would be added to the result as elements, so the log is reset
    // before the exact comparison.
    dtpLog::resetInstance();
    Params params = read(
        "<autopage2 processInternalID=\"PROC-7\" V=\"V-EN\" firstPage=\"3\" actionType=\"x\">"
        "<mount sectionID=\"SEC-FOOT\"/><mount sectionID=\"SEC-RUN\" mountNth=\"0\" untilNth=\"4\"/>"
        "<mount sectionID=\"SEC-A&amp;B\" mountObject=\"P-1003\" mountObjectType=\"Product\"/></autopage2>");
    // The boundary page is changed after reading, and the result must show the field's present
    // value of 2.
    params.fReflowBoundaryPage = 2;
    // The first mount has -1 in both numbers, so neither is written. The second shows that 0 is.
    // The object request keeps its section and mountNth 0 but not its object, and the ampersand is
    // escaped again. The action type is not returned.
    EXPECT_EQ(params.getResult(),
              L"<autopage2 V=\"V-EN\" actualDocID=\"\" firstPage=\"3\" processInternalID=\"PROC-7\" "
              L"reflowBoundaryPage=\"2\" >\n"
              L"\t<mount sectionID=\"SEC-FOOT\" />\n"
              L"\t<mount mountNth=\"0\" sectionID=\"SEC-RUN\" untilNth=\"4\" />\n"
              L"\t<mount mountNth=\"0\" sectionID=\"SEC-A&amp;B\" />\n"
              L"</autopage2>\n");
    // Without mounts the element still has separate opening and closing tags on two lines.
    EXPECT_EQ(read("<autopage2/>").getResult(),
              L"<autopage2 V=\"\" actualDocID=\"\" firstPage=\"1\" processInternalID=\"\" reflowBoundaryPage=\"0\" >\n"
              L"</autopage2>\n");
    dtpLog::resetInstance();
}

// Adds a running server to the parameter tests, so that logins can be counted from the requests it
// received.
class AutoPlaceParamsServer : public conntest::ServerConnectionFixture {
protected:
    AutoPlaceParamsServer() { startServer(); }
    // The password part is passed as finished attribute text, because the tests need pass, encPass
    // and prPW in different combinations.
    std::string setup(const std::string& user, const std::string& password) const {
        return "<setup dbIP=\"" + server->url() + "\" user=\"" + user + "\" " + password + "/>";
    }
    auto logins() const { return server->requests().forOperation("authenticate"); }
};

// Two setup elements are given, and just the first one logs in. Its password goes out in encoded
// form.
TEST_F(AutoPlaceParamsServer, SetupLogsInOnceAndTheTraceHoldsNoPassword) {
    const std::string text = "<autopage2 V=\"V-EN\">" + setup("editor", "pass=\"karn-demo\" prPW=\"proxy-secret\"") +
                             setup("viewer", "encPass=\"" + conntest::stored("other-secret") + "\"") + "</autopage2>";
    // The parameters are read for their side effects; what matters is the log text written
    // meanwhile.
    const std::string trace = loggedWhile([&] { read(text); });
    const auto requests = logins();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests.front().body.find("<password>" + conntest::stored("karn-demo") + "</password>"),
              std::string::npos)
        << requests.front().body;
    EXPECT_NE(requests.front().body.find("editor"), std::string::npos);
    EXPECT_TRUE(dtpDBInterface::it()->userDetail);
    // Proves that the parameters were traced at all. With an empty trace the search for secrets
    // below would pass without meaning anything.
    EXPECT_NE(trace.find("params XML value"), std::string::npos) << trace;
    // The encoded password of the second setup is on the list too, although it is not used to log
    // in: the trace is made from the whole text.
    for (const std::string& secret : {std::string("karn-demo"), std::string("proxy-secret"),
                                      conntest::stored("other-secret")}) {
        EXPECT_EQ(trace.find(secret), std::string::npos) << secret << "\n" << trace;
    }
}

// P-1001 comes before the setup and P-1006 after a mount, so both are ignored. P-1003 is given
// twice and kept once in the set, and P-1004 is dropped for its empty type. P-1005 has no section
// and is filed under the empty key.
TEST_F(AutoPlaceParamsServer, UnmountsCountOnlyBetweenSetupAndTheFirstMount) {
    const std::string unmountBefore = "<unmount sectionID=\"SEC-FOOT\" object=\"P-1001\" objectType=\"Product\"/>";
    const std::string text =
        "<autopage2>" + unmountBefore + setup("editor", "pass=\"karn-demo\"") +
        "<unmount sectionID=\"SEC-FOOT\" object=\"P-1003\" objectType=\"Product\"/>"
        "<unmount sectionID=\"SEC-FOOT\" object=\"P-1003\" objectType=\"Product\"/>"
        "<unmount sectionID=\"SEC-FOOT\" object=\"P-1004\" objectType=\"\"/>"
        "<unmount object=\"P-1005\" objectType=\"Product\"/>"
        "<mount sectionID=\"SEC-FOOT\"/>"
        "<unmount sectionID=\"SEC-FOOT\" object=\"P-1006\" objectType=\"Product\"/>"
        "<mount sectionID=\"SEC-RUN\"/></autopage2>";
    const Params params = read(text);
    const std::map<std::wstring, std::set<dtpKARNObjectRef>> expected = {
        {L"", {dtpKARNObjectRef(L"P-1005", L"Product")}},
        {L"SEC-FOOT", {dtpKARNObjectRef(L"P-1003", L"Product")}},
    };
    EXPECT_EQ(params.fUnmounts, expected);
    // The unmount standing between the two mounts is skipped without ending the reading, so the
    // second mount still arrives.
    EXPECT_EQ(params.fMounts.size(), 2u);
    EXPECT_EQ(logins().size(), 1u);
}

// The order of elements is binding: once a mount has been read, a setup neither logs in nor opens
// the way for unmounts.
TEST_F(AutoPlaceParamsServer, SetupAfterAMountIsIgnored) {
    const Params params =
        read("<autopage2><mount sectionID=\"SEC-FOOT\"/>" + setup("editor", "pass=\"karn-demo\"") +
             "<unmount sectionID=\"SEC-FOOT\" object=\"P-1003\" objectType=\"Product\"/></autopage2>");
    EXPECT_TRUE(logins().empty());
    EXPECT_TRUE(params.fUnmounts.empty());
}

TEST_F(AutoPlaceParamsServer, ResultCarriesTheCollectedLogLinesAndAsksTheServerNothing) {
    initialiseLog("\t<dtpLogRule category=\"*\" level=\"info\" target=\"t\" />\n");
    // Monitoring has to be on before the warning is issued, or there would be nothing to collect
    // for the result.
    dtpLog::it().startLogMonitoring();
    dtpLogMessage::warning(__FILE__, __LINE__, __func__, "Section %s has no objects", "SEC-RUN");
    // There is no setup element here, which is why reading can be expected to send no request.
    // With untilNth alone given, mountNth stays -1 and is left out of the result.
    const Params params = read("<autopage2 V=\"V-EN\"><mount sectionID=\"SEC-RUN\" untilNth=\"3\"/></autopage2>");
    const std::wstring expected = L"<autopage2 V=\"V-EN\" actualDocID=\"\" firstPage=\"1\" processInternalID=\"\" "
                                  L"reflowBoundaryPage=\"0\" >\n"
                                  L"\t<mount sectionID=\"SEC-RUN\" untilNth=\"3\" />\n"
                                  L"\t<Log warning=\"Section SEC-RUN has no objects\" />\n"
                                  L"</autopage2>\n";
    EXPECT_EQ(params.getResult(), expected);
    // the collected lines stay for the next answer
    EXPECT_EQ(params.getResult(), expected);
    dtpLog::it().stopLogMonitoring(true);
    // Covers both reading and the two results: none of them may contact the server.
    EXPECT_TRUE(server->requests().all().empty());
}

}  // namespace

}  // namespace dtpautoplacehandler2paramstest
