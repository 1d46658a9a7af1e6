// Saving stand-in documents to karn-sim: which object is written, what each data choice sends,
// what the document data records, and the checks that refuse a save.

#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dtpKARNStringUtils.h"
#include "tests/generic/functionHandling/SaveDocFixture.h"
#include "tests/indesign/uiCode/ServerFaultKinds.h"
#include "tools/karn-sim/FaultInjector.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <optional>
#include <string>
#include <atomic>
#include <chrono>
#include <thread>

namespace dtpsavedoctodbhandlertest {

using ::testing::HasSubstr;
using savetest::section;

namespace {

using DataChoice = dtpKARNDocDataHolder::DataChoice;

// Runs saves of small InDesign documents against the simulated server and checks them from several
// sides: captured requests, the stored catalogue object, the document's own data and the alerts. A
// full save goes through local checks, preDocumentWrite, the file upload and documentWrite, so a
// refusal at one step is shown by the later steps leaving no trace. Requests and alerts pile up
// over a test, so tests with several saves count from a remembered size or expect running totals.
// The later tests lose answers through injected faults, some with a second thread that acts while
// the save is still waiting.
class dtpSaveDocToDBHandlerTest : public savetest::SaveDocFixture {
protected:
    // The document on two pages: P-1001 of the base edition on page 1, from plan PG-1 in
    // section SEC-FOOT, and P-1002 on page 2.
    // The next document write answered with the status given.
    void refuseNextWrite(const std::string& status) {
        // The status is pasted into the XML as it stands, so a caller must pass text without
        // markup characters such as < or &. The closing 1 limits the fault to one matching call,
        // and matching on documentWrite alone lets preDocumentWrite and the upload before it run
        // normally.
        server.server->faults().add(
            karnsim::FaultTarget::operationNamed("documentWrite"),
            karnsim::Fault::rawBody("<?xml version=\"1.0\"?><e:Envelope "
                                    "xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
                                    "<objw:documentWriteResponse xmlns:objw=\"urn:ObjectWriteWS\"><result>" +
                                    status + "</result></objw:documentWriteResponse></e:Body></e:Envelope>"),
            1);
    }
    // Frame pages count from 0 while the page numbers sent to the server count from 1. The two
    // frames differ on purpose: only the first has a section and a plan, so tests can tell a page
    // with a planned page object from one without. The closing saveDocument puts the file on disk,
    // which a save to the server needs, as ADocumentWithoutFileIsNotWritten shows.
    void buildSpread(const std::string& name = "Spread.indd") {
        build(2, name);
        frame(Frame{.page = 0, .versions = {L"V-BASE"}, .sectionID = L"SEC-FOOT", .plan = L"PG-1"});
        frame(Frame{.page = 1, .object = L"P-1002", .versions = {L"V-BASE"}});
        helper().saveDocument();
    }
    dtpKARNDocDataHolder docData() const { return LogicDataFixture::docData(document); }
    // Gives an empty string when no write went out, so a HasSubstr check fails with a readable
    // message instead of back() being called on an empty vector.
    std::string lastWriteBody() const {
        const auto writes = sent("documentWrite");
        return writes.empty() ? std::string() : writes.back().body;
    }
};

TEST_F(dtpSaveDocToDBHandlerTest, ANewDocumentIsWrittenOnceBelowItsSectionWithItsPagesAndRecordsTheObject) {
    buildSpread();
    std::wstring error;
    // After the data choice and the parent come the adopt flag (a renamed document becomes a new
    // object), the revision check mode, the flag for the structure point check and the text that
    // receives the status. The two bools are easy to swap, and the compiler would not notice.
    ASSERT_TRUE(save(dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA, section(L"SEC-FOOT"), false,
                     dtpSaveDocToDBHandler::NoCheck, false, &error))
        << dtpKARNStringUtils::toUTF8(error) << ::testing::PrintToString(alertTexts());
    EXPECT_EQ(error, L"OK") << "the pre-write's status";
    EXPECT_EQ(sent("preDocumentWrite").size(), 1u);
    EXPECT_EQ(uploads(), 1u);
    EXPECT_EQ(sent("documentWrite").size(), 1u);

    const karnsim::CatalogueObject written = stored("DOC-1");
    // stored() gives an object with an empty ID when the catalogue has none, so this ASSERT ends
    // the test before the field checks run on an empty object.
    ASSERT_EQ(written.id, "DOC-1");
    EXPECT_EQ(written.type, "DTPDocument");
    EXPECT_EQ(written.userType, std::optional<std::string>("varel.InDesignDocument"));
    EXPECT_EQ(written.name, "Spread");
    // The file is read after the save, so this also fails if recording the new object in the
    // document changed the file on disk once its bytes had gone up.
    EXPECT_EQ(std::string(written.content.begin(), written.content.end()), logictest::readFile(file));
    const auto& below = stored("SEC-FOOT").children;
    EXPECT_TRUE(std::any_of(below.begin(), below.end(), [](const auto& child) { return child.id == "DOC-1"; }));

    // One detail per page, each of the base edition, the only version on the pages.
    ASSERT_EQ(written.pages.size(), 2u);
    // The index ties the page order to the page numbers: detail 0 must carry page number 1 and
    // detail 1 page number 2. The size of the preview is asserted before its first two bytes are
    // read, because indexing past the end of an empty vector is undefined.
    for (std::size_t index = 0; index < 2; ++index) {
        const karnsim::DocumentPage& page = written.pages[index];
        SCOPED_TRACE(index);
        EXPECT_EQ(page.versionObjectID, std::optional<std::string>("V-BASE"));
        EXPECT_EQ(attributeOf(page, "varel.page.pageNumber"), std::to_string(index + 1));
        EXPECT_THAT(attributeOf(page, "varel.page.spacedata"), HasSubstr("<Page"));
        ASSERT_GE(page.content.size(), 2u);
        EXPECT_EQ(page.content[0], 0xFF) << "a JPEG preview";
        EXPECT_EQ(page.content[1], 0xD8);
    }
    // The placement text follows what each frame was given: P-1001 was placed with SEC-FOOT and so
    // names it, P-1002 was placed without a section and shows its object ID alone. In the same way
    // only page 1 has a planned page, PG-1.
    EXPECT_EQ(placedIn(written.pages[0]), std::vector<std::string>{"P-1001 (SEC-FOOT, 0)"});
    EXPECT_EQ(placedIn(written.pages[1]), std::vector<std::string>{"P-1002"});
    EXPECT_EQ(written.pages[0].plannedPageObjectID, std::optional<std::string>("PG-1"));
    EXPECT_FALSE(written.pages[1].plannedPageObjectID.has_value());

    const dtpKARNDocDataHolder data = docData();
    EXPECT_EQ(data.object, dtpKARNObjectRef(L"DOC-1", L"varel.InDesignDocument"));
    EXPECT_EQ(data.parentObject, section(L"SEC-FOOT"));
    EXPECT_EQ(data.dataLevel, dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA);
    EXPECT_EQ(data.context.compare(dtpContextID(L"EN")), 0);
    EXPECT_EQ(data.workspace.compare(dtpWorkspaceID(L"Main")), 0);

    // Saved again: the same object, under the server's name.
    ASSERT_TRUE(save(dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA));
    // The request count runs over both saves, so 2 means one write each. The stored revision went
    // from 1 to 2 in the same step, and the empty DOC-2 shows that the second save found its
    // object through the data recorded by the first.
    ASSERT_EQ(sent("documentWrite").size(), 2u);
    EXPECT_THAT(lastWriteBody(), HasSubstr("<name>Spread.indd</name>"));
    EXPECT_THAT(lastWriteBody(), HasSubstr("<objectID>DOC-1</objectID>"));
    EXPECT_EQ(stored("DOC-1").currentRevision, std::optional<std::string>("2"));
    EXPECT_EQ(stored("DOC-2").id, "") << "no second object";
}

// One row of the table below. When calls is false the test returns right after checking that the
// server heard nothing, so bytes, pages and attributes have no effect in such a row. bytes is
// checked twice, by the number of uploads and by whether the stored content is empty.
struct ChoiceCase {
    const char* name;
    DataChoice choice;
    std::string documentName;
    bool calls;       // any server call
    bool bytes;       // the document file goes up
    size_t pages;     // page details written
    std::vector<std::string> attributes;  // of the record itself, in order
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ChoiceCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

// The fixture already brings in the test base class, so only WithParamInterface is added here;
// TestWithParam would bring in a second copy of that base.
class dtpSaveDocToDBChoiceTest : public dtpSaveDocToDBHandlerTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(dtpSaveDocToDBChoiceTest, EachDataChoiceSendsItsOwnContent) {
    const ChoiceCase& c = GetParam();
    buildSpread(c.documentName);
    // The template sizes travel in the document data, not as arguments of save(), so they must be
    // set before it. They are given in points and expected in millimetres: 28.3464567 * 25.4 / 72
    // = 10, and likewise 20, 30 and 40. Four different values make a swapped minimum and maximum,
    // or width and height, show up.
    if (c.choice == dtpKARNDocDataHolder::PRODUCT_TEMPLATE) {
        dtpKARNDocDataHolder data = docData();
        data.dataLevel = dtpKARNDocDataHolder::PRODUCT_TEMPLATE;
        data.setTemplateSize(28.3464567, 56.6929134, 85.0393701, 113.385827);
        ASSERT_EQ(setDocData(data, listOf({document})), kSuccess);
    }
    // Two layers are made visible before the save and the same set is expected after it. The
    // comparison stands before the early return, so it also covers the choice that makes no call.
    const std::set<std::wstring> visible = {L"Text", L"Prices GBP"};
    helper().setVisibleLayers(visible);

    EXPECT_TRUE(save(c.choice));
    EXPECT_EQ(helper().getLayers(true), visible) << "the layers visible before";
    if (!c.calls) {
        EXPECT_EQ(serverCalls(), 0u);
        return;
    }
    ASSERT_EQ(sent("documentWrite").size(), 1u) << ::testing::PrintToString(alertTexts());
    EXPECT_EQ(uploads(), c.bytes ? 1u : 0u);
    // The object is looked up under the ID the save recorded in the document rather than a fixed
    // one, so a save that wrote one object and recorded another would fail the checks below.
    const karnsim::CatalogueObject written = stored(docData().object.objectID.empty()
                                                        ? std::string()
                                                        : dtpKARNStringUtils::toUTF8(docData().object.objectID));
    EXPECT_EQ(written.pages.size(), c.pages);
    std::vector<std::string> attributes;
    for (const karnsim::AttributeValue& value : written.values) {
        // Only the first text of a value is compared, and a value without texts becomes the name
        // followed by a bare equals sign. The vectors are compared whole, so an extra attribute or
        // a changed order fails, and an empty list in the table demands that the object has no
        // attributes at all.
        attributes.push_back(value.attribute + "=" + (value.texts.empty() ? "" : value.texts.front()));
    }
    EXPECT_EQ(attributes, c.attributes);
    EXPECT_EQ(written.content.empty(), !c.bytes);
}

// The rows separate three things a choice can send: file bytes, page details and attributes of the
// object itself. PAGE_DATA sends pages without bytes, PRICE_TEMPLATE bytes without pages, and
// PUBLICATION_TEMPLATE all three. Its sizes follow the same conversion as the product template:
// 300 points * 25.4 / 72 = 105.833 and 400 points give 141.111. The two pages count as two
// spreads.
INSTANTIATE_TEST_SUITE_P(
    Choices, dtpSaveDocToDBChoiceTest,
    ::testing::Values(
        ChoiceCase{"NothingNoCall", dtpKARNDocDataHolder::NO_DATA, "Spread.indd", false, false, 0, {}},
        ChoiceCase{"ProductTemplateSizesInMillimetres",
                   dtpKARNDocDataHolder::PRODUCT_TEMPLATE,
                   "Spread.indd",
                   true,
                   true,
                   0,
                   {"varel.publication.prodTemplate.minWidth=10", "varel.publication.prodTemplate.maxWidth=20",
                    "varel.publication.prodTemplate.minHeight=30", "varel.publication.prodTemplate.maxHeight=40"}},
        ChoiceCase{"PageDataWithoutBytes", dtpKARNDocDataHolder::PAGE_DATA, "Spread.indd", true, false, 2, {}},
        ChoiceCase{"PublicationTemplateSizeAndSpreads",
                   dtpKARNDocDataHolder::PUBLICATION_TEMPLATE,
                   "Spread.indd",
                   true,
                   true,
                   2,
                   {"varel.publication.pageHeight=105.833", "varel.publication.pageWidth=141.111",
                    "varel.documentSpreadCount=2"}},
        ChoiceCase{"PriceTemplateBytesOnly", dtpKARNDocDataHolder::PRICE_TEMPLATE, "Spread.indd", true, true, 0, {}},
        // The highest level, which no dialog offers, is still a save of the document file.
        ChoiceCase{"HighestLevelBytesOnly", static_cast<DataChoice>(8), "Spread.indd", true, true, 0, {}}));

TEST_F(dtpSaveDocToDBHandlerTest, AHandlerMadeFromATemporarySectionAndContextKeepsThem) {
    buildSpread();
    // The section and the context are temporaries that are destroyed at the end of this statement,
    // while performSave reads them later. The handler therefore has to hold copies; a reference
    // member would dangle by then.
    dtpSaveDocToDBHandler handler(*doc, dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA,
                                  section(L"SEC-FOOT"), dtpContextID(L"EN"), false,
                                  dtpSaveDocToDBHandler::NoCheck, false);
    std::wstring error;
    ASSERT_TRUE(handler.performSave(L"", {}, &error)) << dtpKARNStringUtils::toUTF8(error);
    EXPECT_EQ(docData().parentObject, section(L"SEC-FOOT"));
    EXPECT_EQ(docData().context.compare(dtpContextID(L"EN")), 0);
}

TEST_F(dtpSaveDocToDBHandlerTest, TheDefaultPublicationTemplateIsWrittenToItsAssetAndRecordedOnce) {
    // The file name is what differs from the PUBLICATION_TEMPLATE row of the choice test. With
    // this name the write goes to a fixed object ID instead of a newly given one, which is why
    // DOC-1 must stay unused.
    buildSpread("Default Master Document.indd");
    ASSERT_TRUE(save(dtpKARNDocDataHolder::PUBLICATION_TEMPLATE)) << ::testing::PrintToString(alertTexts());
    const dtpKARNObjectRef defaultTemplate = dtpKARNObjectRef::Factory::createDefaultPublicationTemplate();
    EXPECT_EQ(docData().object, defaultTemplate);
    EXPECT_THAT(lastWriteBody(), HasSubstr("<objectID>Default Master Document</objectID>"));
    EXPECT_EQ(stored("Default Master Document").pages.size(), 2u);
    EXPECT_EQ(stored("DOC-1").id, "") << "no new object";
}

TEST_F(dtpSaveDocToDBHandlerTest, APageTemplateSendsItsTemplateDataAndReportsMoreThanOneVersion) {
    build(1);
    frame(Frame{.versions = {L"V-BASE"}});
    // A second frame of another version on the same page brings the page to two versions, V-BASE
    // and V-UK, where a page template should have one. That is only reported: the alert gives the
    // count and the save still returns true and writes the page.
    frame(Frame{.top = 120, .layer = "Prices GBP", .object = L"P-1002", .versions = {L"V-UK"}});
    helper().saveDocument();

    EXPECT_TRUE(save(dtpKARNDocDataHolder::PAGE_TEMPLATE)) << "the save goes on";
    EXPECT_THAT(alertTexts(), ::testing::Contains("Page template has 2 versions, should only have 1"));
    const karnsim::CatalogueObject written = stored(dtpKARNStringUtils::toUTF8(docData().object.objectID));
    ASSERT_EQ(written.pages.size(), 1u);
    EXPECT_THAT(attributeOf(written.pages[0], "varel.pageTemplateData"), HasSubstr("PageTemplate"));
    EXPECT_THAT(attributeOf(written.pages[0], "varel.page.spacedata"), HasSubstr("<Page"));
    EXPECT_EQ(attributeOf(written.pages[0], "varel.page.pageNumber"), "1");
    EXPECT_FALSE(written.content.empty());
    EXPECT_EQ(written.userType, std::optional<std::string>("varel.PageTemplate.InDesign"));
}

TEST_F(dtpSaveDocToDBHandlerTest, ARenamedDocumentBecomesANewObjectOnlyWithAdopt) {
    buildSpread();
    ASSERT_TRUE(save(dtpKARNDocDataHolder::PAGE_DATA));
    ASSERT_EQ(docData().object.objectID, L"DOC-1");
    saveAs("Renamed.indd");

    // The order of the two saves matters. The first one, without adopt, has to leave the document
    // naming DOC-1, so that the second starts from a renamed document still tied to its old
    // object. Only then does DOC-2 prove that the adopt flag made the difference, and DOC-1 must
    // keep its old name.
    ASSERT_TRUE(save(dtpKARNDocDataHolder::PAGE_DATA, section(L"SEC-FOOT"), false));
    EXPECT_EQ(docData().object.objectID, L"DOC-1") << "without adopt the old object, under its old name";
    EXPECT_THAT(lastWriteBody(), HasSubstr("<name>Spread.indd</name>"));

    ASSERT_TRUE(save(dtpKARNDocDataHolder::PAGE_DATA, section(L"SEC-FOOT"), true));
    EXPECT_EQ(docData().object.objectID, L"DOC-2") << "with adopt a new object";
    EXPECT_EQ(stored("DOC-2").name, "Renamed");
    EXPECT_EQ(stored("DOC-1").name, "Spread");
}

TEST_F(dtpSaveDocToDBHandlerTest, ADocumentTakesOverTheSectionsChildOfItsNameListedAsInDesignDocument) {
    // The name matches a child that the section already has, so the save writes to DOC-FOOTSPREAD
    // although the document names no object yet. The recorded type is DTPDocument, as that child
    // is listed, and not varel.InDesignDocument, which a newly made object gets.
    buildSpread("Footwear spread.indd");
    ASSERT_TRUE(save(dtpKARNDocDataHolder::PAGE_DATA, section(L"SEC-FOOT"), false))
        << ::testing::PrintToString(alertTexts());
    EXPECT_EQ(docData().object, dtpKARNObjectRef(L"DOC-FOOTSPREAD", L"DTPDocument"));
    EXPECT_EQ(stored("DOC-FOOTSPREAD").pages.size(), 2u);
    EXPECT_EQ(stored("DOC-1").id, "");
}

TEST_F(dtpSaveDocToDBHandlerTest, WithoutAParentNothingIsAskedOrWritten) {
    buildSpread();
    std::wstring error;
    // A section with an empty object ID counts as no parent. The refusal comes before any request,
    // and the expected alert includes its closing line break, since the texts are compared whole.
    EXPECT_FALSE(save(dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA, section(L""), false,
                      dtpSaveDocToDBHandler::NoCheck, false, &error));
    EXPECT_EQ(serverCalls(), 0u);
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"dtpDocument::saveToKARNDB add called without a parent object\n"});
}

// A choice outside the levels 0 to 8 is refused with its reason before the server hears of
// it; 5, which no dialog offers, is still a save of the plain document.
TEST_F(dtpSaveDocToDBHandlerTest, AChoiceOutsideTheLevelsIsRefusedBeforeAnythingIsSent) {
    buildSpread();
    const dtpKARNDocDataHolder before = docData();
    // -1 and 9 lie just outside the two ends of the range 0 to 8, and 99 lies far outside. Each
    // refusal names its number, for example \"Invalid data choice 9: nothing is saved\", and
    // leaves the document data equal to the copy taken before the loop.
    for (const int choice : {-1, 9, 99}) {
        SCOPED_TRACE(choice);
        std::wstring error;
        EXPECT_FALSE(save(static_cast<DataChoice>(choice), section(L"SEC-FOOT"), false, dtpSaveDocToDBHandler::NoCheck,
                          false, &error));
        EXPECT_EQ(error, L"Invalid data choice " + std::to_wstring(choice) + L": nothing is saved");
        EXPECT_EQ(serverCalls(), 0u);
        EXPECT_TRUE(docData() == before);
    }
    std::wstring error;
    EXPECT_TRUE(save(static_cast<DataChoice>(5), section(L"SEC-FOOT"), false, dtpSaveDocToDBHandler::NoCheck, false,
                     &error));
    EXPECT_EQ(sent("documentWrite").size(), 1u);
}

TEST_F(dtpSaveDocToDBHandlerTest, TheStructurePointMustLieOnThePlansPath) {
    buildSpread();
    std::wstring error;
    // Page 1 carries plan PG-1, and SEC-FOOT lies on that plan's path, so the check lets this save
    // through. SEC-CAMP does not and is refused before the pre-write, which is why the count of
    // preDocumentWrite stays at the 1 left by this first save.
    EXPECT_TRUE(save(dtpKARNDocDataHolder::PAGE_DATA, section(L"SEC-FOOT"), false, dtpSaveDocToDBHandler::NoCheck,
                     true, &error))
        << dtpKARNStringUtils::toUTF8(error);

    const std::string other = "Error, Saving document to different structure point than from which it was created";
    EXPECT_FALSE(save(dtpKARNDocDataHolder::PAGE_DATA, section(L"SEC-CAMP"), false, dtpSaveDocToDBHandler::NoCheck,
                      true, &error));
    EXPECT_EQ(dtpKARNStringUtils::toUTF8(error), other);
    EXPECT_EQ(alertTexts().back(), other);
    EXPECT_EQ(sent("preDocumentWrite").size(), 1u) << "the refused save asks nothing more";

    // A path whose first object the server could not deliver.
    server.server->faults().add(
        karnsim::FaultTarget::operationNamed("getPathsToObject"),
        karnsim::Fault::rawBody(
            "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
            "<obj:getPathsToObjectResponse xmlns:obj=\"urn:ObjectRetrievalWS\"><result><value><status>Down</status>"
            "<objects><objectID>PUB-2024</objectID><status>Down</status></objects>"
            "<objects><objectID>SEC-FOOT</objectID></objects></value></result>"
            "</obj:getPathsToObjectResponse></e:Body></e:Envelope>"),
        1);
    // The injected path still contains SEC-FOOT, so a check that only searched for the section
    // would accept it. Because the first object on the path came with the status Down, the path
    // cannot be relied on, and the save reports a communication error rather than a wrong
    // structure point.
    EXPECT_FALSE(save(dtpKARNDocDataHolder::PAGE_DATA, section(L"SEC-FOOT"), false, dtpSaveDocToDBHandler::NoCheck,
                      true, &error));
    EXPECT_EQ(dtpKARNStringUtils::toUTF8(error), "Error, failed to communicate with database");
}

TEST_F(dtpSaveDocToDBHandlerTest, WithoutPlansTheStructurePointMustLieOnThePathOfTheVersionsPublication) {
    build(1);
    frame(Frame{.layer = "Prices GBP", .versions = {L"V-UK"}});
    helper().saveDocument();
    const dtpContextID context(L"EN");
    const dtpKARNObjectRef none;
    dtpSaveDocToDBHandler handler(*doc, dtpKARNDocDataHolder::PAGE_DATA, none, context, false,
                                  dtpSaveDocToDBHandler::NoCheck, true);
    // With no plan on the page, the allowed path comes from the version instead: V-UK leads to the
    // publication PUB-2024. So SEC-FOOT, accepted in the test with a plan, is refused here, while
    // the publication itself is accepted.
    EXPECT_EQ(handler.getPublicationForVersion(L"V-UK"), dtpKARNObjectRef(L"PUB-2024", L"Publication"));

    std::wstring error;
    EXPECT_FALSE(save(dtpKARNDocDataHolder::PAGE_DATA, section(L"SEC-FOOT"), false, dtpSaveDocToDBHandler::NoCheck,
                      true, &error));
    EXPECT_EQ(dtpKARNStringUtils::toUTF8(error),
              "Error, Saving document to different structure point than from which it was created");
    EXPECT_TRUE(save(dtpKARNDocDataHolder::PAGE_DATA, dtpKARNObjectRef(L"PUB-2024", L"Publication"), false,
                     dtpSaveDocToDBHandler::NoCheck, true, &error))
        << dtpKARNStringUtils::toUTF8(error);

    // A publication of another user type is none.
    modify([](karnsim::Catalogue& c) { c.findObject("PUB-2024")->userType = "UT-Catalogue"; });
    // The same handler is asked a second time after the catalogue changed, so an answer remembered
    // from the first call would fail here.
    EXPECT_TRUE(handler.getPublicationForVersion(L"V-UK").empty());
}

TEST_F(dtpSaveDocToDBHandlerTest, APreWriteTheServerRefusesStopsTheSaveWithItsStatus) {
    buildSpread();
    // Taking the user type out of the catalogue makes the simulator itself refuse the pre-write,
    // with no injected fault. No upload and no documentWrite may follow. The error text holds the
    // bare status, while the alert puts a sentence in front of it.
    modify([](karnsim::Catalogue& c) {
        std::erase_if(c.userTypes, [](const karnsim::UserType& t) { return t.id == "varel.InDesignDocument"; });
    });
    const std::set<std::wstring> visible = {L"Text"};
    helper().setVisibleLayers(visible);
    std::wstring error;
    EXPECT_FALSE(save(dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA, section(L"SEC-FOOT"), false,
                      dtpSaveDocToDBHandler::NoCheck, false, &error));
    EXPECT_EQ(error, L"Unknown object type varel.InDesignDocument");
    // The server's reason is the user's, told once in words; the step it came from is the log's.
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"The KARN server refused to save the document.\n"
                                                      "Unknown object type varel.InDesignDocument"}));
    EXPECT_TRUE(sent("documentWrite").empty());
    EXPECT_EQ(uploads(), 0u);
    EXPECT_EQ(helper().getLayers(true), visible);
    EXPECT_TRUE(docData().object.empty()) << "nothing recorded";
}

TEST_F(dtpSaveDocToDBHandlerTest, AnotherRevisionBlocksOrAsksAsTheCheckModeSays) {
    log().initialise();  // the monitoring collects what the log writes
    buildSpread();
    ASSERT_TRUE(save(dtpKARNDocDataHolder::PAGE_DATA));
    // The document was saved from revision 1; another client has saved revision 2 since.
    dtpKARNDocDataHolder data = docData();
    // The conflict is set up on both sides: the document claims revision 1 and the catalogue
    // object is moved to 2. The number of writes is taken after this, so the preparing save does
    // not count in the comparisons below.
    data.version = L"1";
    ASSERT_EQ(setDocData(data, listOf({document})), kSuccess);
    modify([](karnsim::Catalogue& c) { c.findObject("DOC-1")->currentRevision = "2"; });
    const std::size_t writes = sent("documentWrite").size();

    std::wstring error;
    EXPECT_FALSE(save(dtpKARNDocDataHolder::PAGE_DATA, section(L"SEC-FOOT"), false, dtpSaveDocToDBHandler::BlockSave,
                      false, &error));
    const std::string revisions = "The revision you opened: 1; the revision on the server: 2";
    EXPECT_THAT(dtpKARNStringUtils::toUTF8(error),
                HasSubstr("The document was not saved: it has changed on the server since it was opened. " + revisions));

    // The answer has to be queued before the save, because the question is asked and answered
    // inside it. 2 cancels, so the write count must not move; the 1 queued later confirms and
    // allows exactly one more write.
    session->GetUserInteraction().QueueAnswer(2);  // Cancel
    EXPECT_FALSE(save(dtpKARNDocDataHolder::PAGE_DATA, section(L"SEC-FOOT"), false, dtpSaveDocToDBHandler::AskUser,
                      false, &error));
    EXPECT_EQ(sent("documentWrite").size(), writes);
    // The question names both revisions in words.
    const std::vector<std::string> asked = alertTexts();
    ASSERT_FALSE(asked.empty());
    EXPECT_THAT(asked.back(), HasSubstr(revisions));
    EXPECT_EQ(asked.back().find(" != "), std::string::npos) << asked.back();

    session->GetUserInteraction().QueueAnswer(1);  // OK
    EXPECT_TRUE(save(dtpKARNDocDataHolder::PAGE_DATA, section(L"SEC-FOOT"), false, dtpSaveDocToDBHandler::AskUser,
                     false, &error));
    // The same string held the refusal text of the earlier saves, so this also shows that a
    // successful save replaces it.
    EXPECT_EQ(error, L"OK") << "the pre-write's status stays";
    EXPECT_EQ(sent("documentWrite").size(), writes + 1);
}

TEST_F(dtpSaveDocToDBHandlerTest, AFullTablespaceIsShownWithTheTextAfterItsCode) {
    buildSpread();
    const std::set<std::wstring> visible = {L"Prices EUR"};
    helper().setVisibleLayers(visible);
    // Two texts come from one status. The error keeps \"ORA-01691: unable to extend\" whole, for
    // the caller, while the alert drops everything up to the colon and shows \"unable to extend\".
    refuseNextWrite("ORA-01691: unable to extend");
    std::wstring error;
    EXPECT_FALSE(save(dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA, section(L"SEC-FOOT"), false,
                      dtpSaveDocToDBHandler::NoCheck, false, &error));
    EXPECT_EQ(error, L"ORA-01691: unable to extend");
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"The KARN server refused to save the document.\nunable to extend"});
    EXPECT_EQ(helper().getLayers(true), visible);
}

TEST_F(dtpSaveDocToDBHandlerTest, ARefusalWithoutStatusIsShownWithAReasonInWords) {
    buildSpread();
    refuseNextWrite("");
    EXPECT_FALSE(save(dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA, section(L"SEC-FOOT"), false,
                      dtpSaveDocToDBHandler::NoCheck, false));
    EXPECT_EQ(alertTexts(),
              std::vector<std::string>{"The KARN server refused to save the document.\nthe server gave no reason"});
}

// The document's bytes cannot go up (the server cannot be reached, fails, or answers no stored
// path): the save stops there and tells that once, as the transfer failed, not as a refusal of
// a write that never went out.
TEST_F(dtpSaveDocToDBHandlerTest, AnUploadThatCannotReachTheServerIsToldOnceAndWritesNothing) {
    struct Case {
        const char* name;
        karnsim::Fault fault;
        const char* why;  // what the alert says beside, when the server said why
    };
    // The third answer comes with HTTP status 200, so judging by the status code alone would count
    // the document as stored. An empty why asks for nothing more than the general sentence, since
    // every string contains the empty one.
    const Case cases[] = {
        {"dropped", karnsim::Fault::dropConnection(), ""},
        {"500", karnsim::Fault::httpStatus(500), "the server did not store the document (HTTP 500: Injected status)"},
        {"a page", karnsim::Fault::rawBody("<html><body>Please log in</body></html>", 200, "text/html"), ""},
    };
    buildSpread();
    const dtpKARNDocDataHolder before = docData();
    for (const Case& c : cases) {
        // Each fault serves one request and is used up within its own round, so the next case
        // meets only its own. A silent second upload would get past it and the save would succeed,
        // which the check below would catch.
        server.server->faults().add(karnsim::FaultTarget::pathNamed("/IntegrationAPI/documentupload"), c.fault, 1);
        const size_t toldBefore = alertTexts().size();
        std::wstring error;
        EXPECT_FALSE(save(dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA, section(L"SEC-FOOT"), false,
                          dtpSaveDocToDBHandler::NoCheck, false, &error))
            << c.name;
        EXPECT_TRUE(sent("documentWrite").empty()) << c.name;
        const std::vector<std::string> all = alertTexts();
        // Alerts from earlier rounds stay in the list, so only those after the remembered size are
        // counted. With one alert already there, the slice starts at index 1.
        const std::vector<std::string> texts(all.begin() + static_cast<std::ptrdiff_t>(toldBefore), all.end());
        ASSERT_EQ(texts.size(), 1u) << c.name << ::testing::PrintToString(texts);
        EXPECT_THAT(texts[0], HasSubstr("The document could not be sent to the KARN server.")) << c.name;
        EXPECT_THAT(texts[0], HasSubstr(c.why)) << c.name;
        EXPECT_EQ(stored("DOC-1").id, "") << c.name;
        EXPECT_TRUE(docData() == before) << c.name << ": the document names no object the server never stored";
    }
}

// The server stores a new document's write and goes away before answering: the answer is lost,
// and so is the look-up that would have found the object. Told once, as possibly stored; the
// document keeps naming the object the server gave it, so that saving again writes that object
// and makes no second one.
TEST_F(dtpSaveDocToDBHandlerTest, AWriteStoredWhoseAnswerAndLookUpWereLostKeepsItsObjectForTheRetry) {
    buildSpread();
    karnsim::FaultInjector& faults = server.server->faults();
    faults.add(karnsim::FaultTarget::operationNamed("documentWrite"), karnsim::Fault::holdAnswer(), 1);
    std::atomic<bool> saving{true};
    std::thread serverGoesAway([&] {
        // Waiting in steps of 20 ms lets the thread look at the flag between them. If the write
        // never reached the server, one endless wait would keep join() below from returning.
        while (saving && !faults.waitUntilHeld(1, std::chrono::milliseconds(20))) {
        }
        if (!saving) return;
        // The drop fault must be in place before shutdown() lets go of the held answer. The other
        // way round, the client could notice the lost answer and look the object up while the
        // server still responds, and the save would find DOC-1 stored.
        faults.add(karnsim::FaultTarget{}, karnsim::Fault::dropConnection());  // every call from now on
        faults.shutdown();  // the held answer is dropped
    });
    const size_t toldBefore = alertTexts().size();
    std::wstring error;
    const bool saved = save(dtpKARNDocDataHolder::PAGE_DATA, section(L"SEC-FOOT"), false,
                            dtpSaveDocToDBHandler::NoCheck, false, &error);
    saving = false;
    // The thread is joined before the faults are cleared, because it could otherwise add its
    // unlimited drop fault after the clearing. The retry at the end of the test would then meet a
    // server that drops every call.
    serverGoesAway.join();
    faults.clear();
    const std::vector<std::string> texts = alertTexts();
    const std::vector<std::string> told(texts.begin() + static_cast<std::ptrdiff_t>(toldBefore), texts.end());
    EXPECT_EQ(told.size(), 1u) << "told once: " << ::testing::PrintToString(told);

    EXPECT_FALSE(saved);
    const std::vector<karnsim::CapturedRequest> writes = sent("documentWrite");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].fault, "hold answer");
    ASSERT_EQ(stored("DOC-1").id, "DOC-1") << "the server stored the write";
    // The sequence numbers give the order of requests. A dropped request after the write proves
    // that the client did try to look the object up, and did not simply give up when the answer
    // was lost.
    const std::vector<karnsim::CapturedRequest> all = server.server->requests().all();
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const karnsim::CapturedRequest& request) {
        return request.sequence > writes[0].sequence && request.fault == "drop";
    })) << "the look-up was asked and lost";
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(dtpKARNStringUtils::toUTF8(error).find("0x"), std::string::npos) << "in words, not a key";
    const dtpKARNDocDataHolder kept = docData();
    EXPECT_EQ(kept.object, dtpKARNObjectRef(L"DOC-1", L"varel.InDesignDocument"));
    EXPECT_EQ(kept.parentObject, section(L"SEC-FOOT"));
    EXPECT_EQ(kept.dataLevel, dtpKARNDocDataHolder::PAGE_DATA);

    // Saved again, even as a save that would make a renamed document a new object.
    ASSERT_TRUE(save(dtpKARNDocDataHolder::PAGE_DATA, section(L"SEC-FOOT"), true))
        << ::testing::PrintToString(alertTexts());
    EXPECT_THAT(lastWriteBody(), HasSubstr("<objectID>DOC-1</objectID>"));
    EXPECT_EQ(stored("DOC-2").id, "") << "no second object";
    EXPECT_EQ(docData().object, kept.object);
}

// The save as a script makes it, when the document write's answer is lost: the server stored
// it and held the answer, or stores it only after the client gave up. Stored, the save is done;
// not yet stored, the error text says that the server may have stored it and names the
// document; saved again once the server stored it, nothing is written a second time.
class dtpSaveDocToDBLostAnswerTest : public dtpSaveDocToDBHandlerTest,
                                     public ::testing::WithParamInterface<uitest::ServerFaultKind> {};

TEST_P(dtpSaveDocToDBLostAnswerTest, IsDoneWhenStoredElseMayBeStoredAndIsNeverWrittenTwice) {
    const uitest::ServerFaultKind& kind = GetParam();
    buildSpread();
    server.server->faults().add(karnsim::FaultTarget::operationNamed("documentWrite"), kind.fault, 1);
    // The time-outs are changed just before the save and set back right after it. No ASSERT stands
    // between the two calls, since a failing one returns from the test at once and would skip the
    // setting back.
    uitest::useServerTimeOutsFor(kind);
    const size_t toldBefore = alertTexts().size();
    std::wstring error;
    const bool saved = save(dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA, section(L"SEC-FOOT"), false,
                            dtpSaveDocToDBHandler::NoCheck, false, &error);
    uitest::useLongServerTimeOuts();
    // Stored: the lost answer is the log's alone; not yet stored: told once, as possibly stored.
    const std::vector<std::string> texts = alertTexts();
    const std::vector<std::string> told(texts.begin() + static_cast<std::ptrdiff_t>(toldBefore), texts.end());
    // A kind that is late has not stored the document when the client gives up, so the user is
    // told once. In the other kinds the look-up finds the object, the save counts as done and no
    // alert appears.
    EXPECT_EQ(told.size(), uitest::isLate(kind) ? 1u : 0u) << ::testing::PrintToString(told);
    const std::vector<karnsim::CapturedRequest> writes = sent("documentWrite");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(docData().object.objectID, L"DOC-1") << "the document names the object it sent";
    if (!uitest::isLate(kind)) {
        EXPECT_TRUE(saved) << dtpKARNStringUtils::toUTF8(error);
        EXPECT_EQ(stored("DOC-1").currentRevision, std::optional<std::string>("1"));
        return;
    }
    EXPECT_FALSE(saved);
    EXPECT_THAT(dtpKARNStringUtils::toUTF8(error), HasSubstr("may have stored it"));
    EXPECT_THAT(dtpKARNStringUtils::toUTF8(error), HasSubstr("DOC-1"));
    EXPECT_TRUE(stored("DOC-1").id.empty()) << "not stored while the client looked";

    // The held write is now carried out, picked by its sequence number, and the object reaches
    // revision 1. The next save must recognise it as its own: the write count stays at 1 and so
    // does the revision, where a second write would have made it 2.
    ASSERT_TRUE(uitest::finishLate(*server.server, writes[0].sequence));
    EXPECT_EQ(stored("DOC-1").currentRevision, std::optional<std::string>("1"));
    EXPECT_TRUE(save(dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA, section(L"SEC-FOOT"), false,
                     dtpSaveDocToDBHandler::NoCheck, false, &error))
        << dtpKARNStringUtils::toUTF8(error);
    EXPECT_EQ(sent("documentWrite").size(), 1u) << "no second write";
    EXPECT_EQ(stored("DOC-1").currentRevision, std::optional<std::string>("1"));
}

// The instantiation applies to the whole fixture class, so the parameterised test defined after it
// runs with the same kinds. The kind's name becomes part of the test name, so it has to be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, dtpSaveDocToDBLostAnswerTest, ::testing::ValuesIn(uitest::lostAnswerKinds()),
                         [](const auto& info) { return std::string(info.param.name); });

// The same save while another user stores the same document: the write's answer is lost (the
// server carried it out and held its answer, or holds the write itself until the client gave
// up) and meanwhile the other user's save makes a revision of its own. The server then holds
// the other user's file, not what this save sent: the save is not counted stored, and the
// user is told once that it may not have been stored.
TEST_P(dtpSaveDocToDBLostAnswerTest, WhileAnotherUserStoresTheSameDocumentIsToldMayNotBeStored) {
    const uitest::ServerFaultKind& kind = GetParam();
    buildSpread();
    // This save creates DOC-1, which the other user's thread then looks up and changes, and fixes
    // the revision to compare with. It is also the first of the two writes counted below.
    ASSERT_TRUE(save(dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA));
    const std::optional<std::string> first = stored("DOC-1").currentRevision;
    ASSERT_TRUE(first.has_value());
    karnsim::FaultInjector& faults = server.server->faults();
    faults.add(karnsim::FaultTarget::operationNamed("documentWrite"), kind.fault, 1);
    std::atomic<bool> saving{true};
    std::thread anotherUser([&] {
        while (saving && !faults.waitUntilHeld(1, std::chrono::milliseconds(20))) {
        }
        if (!saving) return;
        server.server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
            karnsim::CatalogueObject* object = catalogue.findObject("DOC-1");
            const std::string other = "another user's document";
            object->content.assign(other.begin(), other.end());
            // Adding 10 keeps this revision apart from the single step a write makes. If the
            // server had carried out the second write, the revision goes 1, 2, 12; if the write
            // itself is held, it goes 1, 11. Looking only for a higher revision would take the
            // other user's save for this one.
            object->currentRevision = std::to_string(std::stoi(object->currentRevision.value_or("0")) + 10);
        });
    });
    uitest::useServerTimeOutsFor(kind);
    const size_t toldBefore = alertTexts().size();
    std::wstring error;
    const bool saved = save(dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA, section(L"SEC-FOOT"), false,
                            dtpSaveDocToDBHandler::NoCheck, false, &error);
    uitest::useLongServerTimeOuts();
    saving = false;
    anotherUser.join();
    const std::vector<karnsim::CapturedRequest> writes = sent("documentWrite");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_NE(stored("DOC-1").currentRevision, first) << "the other user stored the document meanwhile";

    EXPECT_FALSE(saved) << "the server holds the other user's document";
    const std::vector<std::string> texts = alertTexts();
    const std::vector<std::string> told(texts.begin() + static_cast<std::ptrdiff_t>(toldBefore), texts.end());
    ASSERT_EQ(told.size(), 1u) << ::testing::PrintToString(told);
    EXPECT_THAT(told[0], HasSubstr("DOC-1"));
    EXPECT_THAT(dtpKARNStringUtils::toUTF8(error), HasSubstr("may have stored it"));
    EXPECT_EQ(docData().object.objectID, L"DOC-1") << "a retry writes the same object";
    // Whatever is still held is let go before the test ends: a late write is carried out, a held
    // answer is released. The ASSERT without braces before else is fine, as GoogleTest's macros
    // are written so that the else belongs to the outer if.
    if (uitest::isLate(kind))
        ASSERT_TRUE(uitest::finishLate(*server.server, writes[1].sequence));
    else
        server.server->faults().releaseHeld();
}

TEST_F(dtpSaveDocToDBHandlerTest, AnUpdatedDocumentIsSavedBeforeItsFileGoesUp) {
    buildSpread();
    // Saved once, the document data stays as it is: nothing but the save itself writes the file.
    ASSERT_TRUE(save(dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA));
    const std::string before = logictest::readFile(file);
    // The new frame is not saved to disk here, unlike in buildSpread. The server's bytes must
    // differ from the earlier file and equal the present one, which holds only if the save first
    // writes the document to disk and then uploads it.
    frame(Frame{.top = 150, .object = L"P-1003", .versions = {L"V-BASE"}});
    ASSERT_TRUE(save(dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA));
    const karnsim::CatalogueObject written = stored("DOC-1");
    const std::string sentBytes(written.content.begin(), written.content.end());
    EXPECT_NE(sentBytes, before);
    EXPECT_EQ(sentBytes, logictest::readFile(file));
}

TEST_F(dtpSaveDocToDBHandlerTest, ADocumentWithoutFileIsNotWritten) {
    // The document is built but never saved, so it has no file to send. The model object is made
    // anew around it, because save() works through doc. The reason must reach both the caller's
    // error text and the alerts.
    document = builder.Pages(1).Build();
    ASSERT_FALSE(document.IsNull());
    doc = std::make_unique<dtpDocument>(new inKARNDocumentHelper(document));
    std::wstring error;
    EXPECT_FALSE(save(dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA, section(L"SEC-FOOT"), false,
                      dtpSaveDocToDBHandler::NoCheck, false, &error));
    EXPECT_TRUE(sent("documentWrite").empty());
    EXPECT_THAT(dtpKARNStringUtils::toUTF8(error), HasSubstr("Error writing document"));
    EXPECT_THAT(alertTexts(), ::testing::Contains(HasSubstr("Error writing document")));
}

TEST_F(dtpSaveDocToDBHandlerTest, TheDocumentModelSavesThroughTheHandler) {
    buildSpread();
    const std::vector<dtpPagePlanState> noStates;
    EXPECT_TRUE(doc->saveToKARNDB(dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA, section(L"SEC-FOOT"),
                                  dtpContextID(L"EN"), noStates, L"PG-2", true));
    EXPECT_EQ(stored("DOC-1").beforePageInternalID, "PG-2");
    // A model without a helper has no document to read. It fails for PAGE_DATA but succeeds for
    // NO_DATA, since that choice has nothing to send and is settled before the document is needed.
    dtpDocument without(nullptr);
    EXPECT_FALSE(without.saveToKARNDB(dtpKARNDocDataHolder::PAGE_DATA, section(L"SEC-FOOT"), dtpContextID(L"EN"),
                                      noStates, L"", true));
    EXPECT_TRUE(without.saveToKARNDB(dtpKARNDocDataHolder::NO_DATA, section(L"SEC-FOOT"), dtpContextID(L"EN"),
                                     noStates, L"", true));
}

}  // namespace

}  // namespace dtpsavedoctodbhandlertest
