// Documents made from a planned page, over the stand-in host with karn-sim serving the sample
// publication template: the name the document is saved under and when it may be used, the
// recording of the creation for replay, and the one page the new document keeps.

#include "generic/placeHandling/dtpFlatPlanHandler.h"

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAssetUtils.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/placeHandling/dtpPlaceHandler.h"
#include "host/session/Application.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/PlaceHandlerFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dtpflatplanhandlerdocumenttest {

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

namespace fs = std::filesystem;

dtpObjectDetail plannedPage(const std::wstring& prefix, const std::wstring& name) {
    dtpObjectDetail page;
    page.object = dtpKARNObjectRef(L"PG-9", L"Planned Page");
    page.context = dtpContextID(L"EN");
    page.workspace = dtpWorkspaceID(L"Main");
    page.documentPrefix = prefix;
    page.name = name;
    return page;
}

class DocumentNameFixture : public logictest::LogicHostFixture {
protected:
    explicit DocumentNameFixture(bool server = false) : LogicHostFixture(logictest::HostOptions{server, -1, true}) {}

    fs::path documents() const { return home / "Documents"; }
    // A file of the name in the documents folder, open in the host when asked.
    void existing(const std::string& name, bool open = false) {
        fs::create_directories(documents());
        logictest::writeFile(documents() / name, "doc");
        if (open) session->GetApplication().AddDocument(session->NewDatabase("open"), IDFile((documents() / name).string()));
    }
    UserInteraction& user() { return session->GetUserInteraction(); }
};

class dtpFlatPlanHandlerDocNameTest : public DocumentNameFixture {};

class dtpFlatPlanHandlerDocNameOnServerTest : public DocumentNameFixture {
protected:
    dtpFlatPlanHandlerDocNameOnServerTest() : DocumentNameFixture(true) {}
};

}  // namespace

// With a prefix the name loses its dashes, spaces and semicolons; without one it keeps them.
TEST_F(dtpFlatPlanHandlerDocNameTest, TheNameIsMadeFromThePrefixAndThePlannedPage) {
    const struct {
        const wchar_t* prefix;
        const wchar_t* name;
        const wchar_t* expected;
    } cases[] = {
        {L"P12", L"Cover page", L"P12_Coverpage.indd"},
        {L"A-B", L"x  y", L"A_B_xy.indd"},
        {L"", L"", L"Untitled.indd"},
        {L"", L"-", L"Untitled.indd"},
        {L"", L"Cover page", L"Cover page.indd"},
        {L"", L"a-b;c", L"a-b_c.indd"},
        {L"TH;24", L"1/2", L"TH_24_1_2.indd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(c.expected));
        EXPECT_EQ(dtpFlatPlanHandler::getDocName(plannedPage(c.prefix, c.name), L".indd"), c.expected);
    }
    EXPECT_TRUE(alerts().empty());
}

// The name checked is the name saved: a document under the name as it stood before the
// prefix rewrite is no reason to ask, one under the rewritten name is.
TEST_F(dtpFlatPlanHandlerDocNameTest, AnExistingDocumentOfTheSavedNameMayOnlyBeOverwrittenWhenTheUserSaysSo) {
    existing("P12 - Cover page.indd");
    EXPECT_EQ(dtpFlatPlanHandler::getDocName(plannedPage(L"P12", L"Cover page"), L".indd"), L"P12_Coverpage.indd");
    EXPECT_TRUE(alerts().empty());

    existing("P12_Coverpage.indd");
    user().QueueAnswer(2);
    EXPECT_EQ(dtpFlatPlanHandler::getDocName(plannedPage(L"P12", L"Cover page"), L".indd"), L"");
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_THAT(alerts()[0].message, HasSubstr("A document of that name exists already. Replace it?"));

    user().QueueAnswer(1);
    EXPECT_EQ(dtpFlatPlanHandler::getDocName(plannedPage(L"P12", L"Cover page"), L".indd"), L"P12_Coverpage.indd");
    EXPECT_EQ(alerts().size(), 2u);
}

TEST_F(dtpFlatPlanHandlerDocNameTest, ADocumentOpenUnderTheNameIsNeverOverwritten) {
    existing("Cover page.indd", true);

    EXPECT_EQ(dtpFlatPlanHandler::getDocName(plannedPage(L"", L"Cover page"), L".indd"), L"");

    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_THAT(alerts()[0].message, HasSubstr("A document of that name is open. Close it before a new document is made from the plan."));
}

TEST_F(dtpFlatPlanHandlerDocNameOnServerTest, AServerUsesTheNameWithoutLooking) {
    existing("Cover page.indd", true);
    existing("P12_Coverpage.indd");

    EXPECT_EQ(dtpFlatPlanHandler::getDocName(plannedPage(L"", L"Cover page"), L".indd"), L"Cover page.indd");
    EXPECT_EQ(dtpFlatPlanHandler::getDocName(plannedPage(L"P12", L"Cover page"), L".indd"), L"P12_Coverpage.indd");

    EXPECT_TRUE(alerts().empty());
}

namespace {

const dtpContextID kContext(L"EN");
const dtpWorkspaceID kWorkspace(L"Main");

// A planned page of the sample publication in the base edition, made from its publication
// template.
dtpObjectDetail plannedFootwearPage(const std::wstring& name) {
    dtpObjectDetail page = plannedPage(L"TH24", name);
    page.pagePlan.publicationTemplate = dtpKARNObjectRef(L"TPL-PUB", L"DTPDocument");
    page.pagePlan.section = dtpKARNObjectRef(L"SEC-FOOT", L"PublicationSection");
    page.pagePlan.versionObjectIDs = {L"V-BASE"};
    return page;
}

class dtpFlatPlanHandlerDocumentTest : public logictest::LogicDocumentFixture {
protected:
    dtpFlatPlanHandlerDocumentTest() { fs::create_directories(home / "Documents"); }
    ~dtpFlatPlanHandlerDocumentTest() override { dtpCachedDoc::shutdownCache(); }

    // The content of the recorded file whose name ends so; empty when there is none.
    static std::string recorded(const std::string& ending) {
        const fs::path comms = processFolder() / "comms";
        if (!fs::exists(comms)) return {};
        for (const auto& entry : fs::directory_iterator(comms)) {
            const std::string name = entry.path().filename().string();
            if (name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                return logictest::readFile(entry.path());
        }
        return {};
    }
    // The texts of the page's top-level text items, with their place records.
    static std::vector<std::pair<std::wstring, dtpKARNPlaceDataHolder>> pageTexts(dtpDocumentHelper& helper) {
        std::vector<std::pair<std::wstring, dtpKARNPlaceDataHolder>> texts;
        std::set<dtpPageItem*> items = dtpFlatPlanHandler::MountPagePrep::getItemsOnPage(&helper, 0);
        for (dtpPageItem* item : items) {
            dtpPageItemTextHelper* text = item->getPageItemTextHelper();
            if (text == nullptr) continue;
            std::wstring shown = text->getRawText(0, 1000);
            // Without the story's closing return.
            while (!shown.empty() && shown.back() < L' ') shown.pop_back();
            texts.emplace_back(shown, item->getPlaceDataHolder());
        }
        dtpPlaceHandler::releasePageItemSet(items);
        return texts;
    }

    logictest::SampleServerSession server;
};

}  // namespace

// Four lines, each ended: context, workspace, object and object type; the planned page is read
// once more so that the replay finds the exchange.
TEST_F(dtpFlatPlanHandlerDocumentTest, TheRecordedCreationNamesContextWorkspaceAndPlannedPage) {
    recordServerTraffic();
    const std::size_t reads = server.objectReads();

    dtpFlatPlanHandler::recordCreateDocFromPlan(plannedFootwearPage(L"2 Footwear"), kContext, kWorkspace);

    EXPECT_EQ(recorded("_Action.dat"), std::string(4, '\0'));
    EXPECT_EQ(recorded("_ActionParameters.txt"), "EN\nMain\nPG-9\nPlanned Page\n");
    EXPECT_EQ(server.objectReads() - reads, 1u);
}

TEST_F(dtpFlatPlanHandlerDocumentTest, WithoutRecordingNothingIsRecordedOrRead) {
    logictest::writeFile(optionsFile(), "<dtpLogOptions>\n</dtpLogOptions>\n");
    log().initialise();
    const std::size_t reads = server.objectReads();

    dtpFlatPlanHandler::recordCreateDocFromPlan(plannedFootwearPage(L"2 Footwear"), kContext, kWorkspace);

    EXPECT_EQ(recorded("_ActionParameters.txt"), "");
    EXPECT_EQ(server.objectReads(), reads);
}

TEST_F(dtpFlatPlanHandlerDocumentTest, APlanWithoutPublicationTemplateIsRecordedAndRefused) {
    recordServerTraffic();
    dtpObjectDetail page = plannedFootwearPage(L"2 Footwear");
    page.pagePlan.publicationTemplate = dtpKARNObjectRef();

    EXPECT_EQ(dtpFlatPlanHandler::createDocFromPlan(page, kContext, kWorkspace, L".indd"), nullptr);

    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_THAT(alerts()[0].message, HasSubstr("The plan's publication has no publication template. Set one on the server first."));
    EXPECT_EQ(recorded("_ActionParameters.txt"), "EN\nMain\nPG-9\nPlanned Page\n");
    EXPECT_FALSE(dtpKARNAssetUtils::documentExists(L"TH24_2Footwear.indd"));
}

// A planned page the server refused comes with its status: that is what the user reads, naming
// the plan, and no document is made or saved.
TEST_F(dtpFlatPlanHandlerDocumentTest, APlanTheServerRefusedIsToldByTheServersReason) {
    dtpObjectDetail page = plannedFootwearPage(L"2 Footwear");
    page.status = L"Unknown object PG-9";
    page.pagePlan.publicationTemplate = dtpKARNObjectRef();

    EXPECT_EQ(dtpFlatPlanHandler::createDocFromPlan(page, kContext, kWorkspace, L".indd"), nullptr);

    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_THAT(alerts()[0].message, HasSubstr("PG-9 (Planned Page): Unknown object PG-9"));
    EXPECT_THAT(alerts()[0].message, Not(HasSubstr("publication template")));
    EXPECT_FALSE(dtpKARNAssetUtils::documentExists(L"TH24_2Footwear.indd"));
}

// The template's first spread holds the left page 2 and the right page 3, each with its page
// number as furniture: the new document keeps the page of the planned page's side, shows the
// planned page's number, and its furniture belongs to the planned page.
TEST_F(dtpFlatPlanHandlerDocumentTest, TheNewDocumentIsThePageOfThePlannedPagesSideNumberedLikeIt) {
    const struct {
        const wchar_t* name;
        int pageNumber;
        const wchar_t* shown;  // the page number furniture of the side's template page
        const wchar_t* saved;
    } cases[] = {{L"12 Footwear", 12, L"2", L"TH24_12Footwear.indd"}, {L"7 Tents", 7, L"3", L"TH24_7Tents.indd"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(c.name));
        const dtpObjectDetail page = plannedFootwearPage(c.name);

        const std::unique_ptr<dtpDocumentHelper> made(
            dtpFlatPlanHandler::createDocFromPlan(page, kContext, kWorkspace, L".indd"));

        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getNumPages(), 1);
        EXPECT_EQ(made->getPageNumber(0), c.pageNumber);
        EXPECT_TRUE(dtpKARNAssetUtils::documentExists(c.saved));
        const auto texts = pageTexts(*made);
        EXPECT_EQ(texts.size(), 2u) << "the running head and the page number, not copied twice";
        bool shown = false;
        for (const auto& [text, record] : texts) {
            shown = shown || text == c.shown;
            EXPECT_EQ(record.plannedPageID, L"PG-9") << dtpKARNStringUtils::toUTF8(text);
        }
        EXPECT_TRUE(shown) << "the page number furniture of the side's page";
        const dtpDocument mounted(made->clone());
        EXPECT_EQ(mounted.getPageToPlanMap(), (dtpDocumentNS::PageToPlanMap{{c.pageNumber, L"PG-9"}}))
            << "the planned page was mounted";
    }
}

// A plan named by no positive page number has no page to make: no document, no file, and the
// reason told once.
TEST_F(dtpFlatPlanHandlerDocumentTest, APlanWithoutAPositivePageNumberMakesNoDocumentAndSaysWhy) {
    for (const wchar_t* name : {L"-5", L"0", L"Footwear"}) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(name));
        const std::size_t shown = alerts().size();
        const std::size_t open = session->GetApplication().GetDocuments().size();

        EXPECT_EQ(dtpFlatPlanHandler::createDocFromPlan(plannedFootwearPage(name), kContext, kWorkspace, L".indd"),
                  nullptr);

        ASSERT_EQ(alerts().size(), shown + 1);
        EXPECT_THAT(alerts().back().message, HasSubstr("Invalid source page number"));
        EXPECT_THAT(alerts().back().message, HasSubstr("no document is made"));
        EXPECT_EQ(session->GetApplication().GetDocuments().size(), open);
        EXPECT_FALSE(dtpKARNAssetUtils::documentExists(L"TH24_" + std::wstring(name) + L".indd"));
    }
}

// A name the user will not have overwritten makes no document.
TEST_F(dtpFlatPlanHandlerDocumentTest, ARefusedNameMakesNoDocument) {
    logictest::writeFile(home / "Documents" / "TH24_12Footwear.indd", "doc");
    session->GetUserInteraction().QueueAnswer(2);

    EXPECT_EQ(dtpFlatPlanHandler::createDocFromPlan(plannedFootwearPage(L"12 Footwear"), kContext, kWorkspace, L".indd"),
              nullptr);

    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_THAT(alerts()[0].message, HasSubstr("A document of that name exists already. Replace it?"));
    EXPECT_TRUE(logictest::readFile(home / "Documents" / "TH24_12Footwear.indd") == "doc") << "left as it was";
}

// The sample's PG-2 as the server delivers it: a left page of TPL-PUB numbered 2.
TEST_F(dtpFlatPlanHandlerDocumentTest, TheSamplesSecondPageBecomesADocument) {
    const dtpObjectDetailRequest read(kWorkspace, kContext, dtpKARNObjectRef(L"PG-2", L"Planned Page"), kContext, L"",
                                      L"");
    const dtpObjectDetail page = dtpObjectRetrievalInterface::it()->getObjectDetail(read, true);
    ASSERT_EQ(page.pagePlan.publicationTemplate.objectID, L"TPL-PUB");
    const std::wstring name = dtpFlatPlanHandler::getDocName(page, L".indd");

    const std::unique_ptr<dtpDocumentHelper> made(
        dtpFlatPlanHandler::createDocFromPlan(page, kContext, kWorkspace, L".indd"));

    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getNumPages(), 1);
    EXPECT_EQ(made->getPageNumber(0), 2);
    EXPECT_EQ(made->getDocumentName(), name);
    const auto texts = pageTexts(*made);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const auto& text) { return text.first == L"2"; }), 1);
}

}  // namespace dtpflatplanhandlerdocumenttest
