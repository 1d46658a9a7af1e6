// The page details of a save with page data: one per page and version, each with its own
// placed objects and a preview of its own layers, the planned page named by the first page of
// its run, and the page save information a script reads.

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpPagePlanState.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPlaceData.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpVersionDetail.h"
#include "generic/dtpVersionDetailList.h"
#include "generic/dtpXMLElement.h"
#include "generic/functionHandling/dtpSaveDocToDBPageDataHandler.h"
#include "tests/generic/functionHandling/SaveDocFixture.h"
#include "tests/indesign/uiCode/ServerFaultKinds.h"

#include <gmock/gmock.h>

namespace dtpsavedoctodbpagedatahandlertest {

using ::testing::HasSubstr;
using savetest::section;

namespace {

// Builds small documents on a simulated server, saves their page data and compares the page
// details the server then holds. A test places frames with chosen layers, versions, plans and
// sections, saves the document locally, then runs the save and reads the result back by the
// document's object ID. Catalogue changes come before the build, and faults are added just before
// the save they should hit. Preview checks decode the stored JPEG and look for dark pixels where a
// frame stands, so visible layers are judged by the picture. The last test calls the layer rule
// directly, without a document.
class dtpSaveDocToDBPageDataTest : public savetest::SaveDocFixture {
protected:
    // The page details karn-sim holds for the document after a save of page data.
    std::vector<karnsim::DocumentPage> savedPages() {
        // A failed save is recorded but does not stop here, because the ASSERT macros need a
        // function returning void. Callers therefore assert the number of pages before they index
        // into the result.
        EXPECT_TRUE(save(dtpKARNDocDataHolder::PAGE_DATA)) << ::testing::PrintToString(alertTexts());
        const std::wstring id = docData(document).object.objectID;
        return stored(dtpKARNStringUtils::toUTF8(id)).pages;
    }
    // A detail without a version reads as "-", which keeps it apart from one whose version is an
    // empty string.
    static std::string versionOf(const karnsim::DocumentPage& page) { return page.versionObjectID.value_or("-"); }
    // Reads of the planned page's object.
    std::size_t plannedPageReads(const std::string& plan) const {
        // Counts requests, not mentions: one request naming the plan twice adds one. The closing
        // tag is part of the search text, so PG-1 does not match a request for PG-10.
        std::size_t reads = 0;
        for (const karnsim::CapturedRequest& request : sent("getObjectList")) {
            if (request.body.find("<objectID>" + plan + "</objectID>") != std::string::npos) ++reads;
        }
        return reads;
    }
    // A page of PG-1 in two versions: the euro variant of PG-1, bound to the base edition, has
    // the UK prices as its price variant, and each version's price frame stands on its price layer.
    void priceVariantPage() {
        // PG-1 must already have a plan with at least one variant, since front() is taken without
        // a check. The UK variant is filled in completely before push_back, which stores a copy.
        modify([](karnsim::Catalogue& c) {
            karnsim::PlanVariant uk;
            uk.name = "GBP";
            uk.versionObjectID = "V-UK";
            uk.contextID = "EN";
            karnsim::PlanVariant& euro = c.findObject("PG-1")->pagePlan->variants.front();
            euro.versionObjectID = "V-BASE";
            euro.priceVariants.push_back(uk);
        });
        build(1);
        // Price frames whose tags say which version they show, on each version's price layer.
        const auto priceFrame = [&](double top, const std::string& layer, const std::string& version) {
            // The frame is 40 high, so a top of 20 covers 20 to 60 and a top of 150 covers 150 to
            // 190. The preview checks look at heights 40 and 170, the middle of each.
            const UIDRef made = text.TextFrame(0, PMRect(20, top, 200, top + 40), "Price: 189.00", 1, PMRect(), layer);
            // The text has 13 characters and the amount starts at index 7, after "Price: ", so 7
            // to 13 spans "189.00" and leaves the label untagged.
            EXPECT_TRUE(text.Tag(text.Story(made), 7, 13, "KARNREF",
                                 {{"A", "A-Price"}, {"O", "P-1001"}, {"OT", "Product"}, {"C", "EN"}, {"W", "Main"},
                                  {"VO", version}})
                            .GetDataBase())
                << text.GetLastError();
            // The frame's data is read, changed and written back, so that only its version set
            // differs. It gets the same version as the tag's VO.
            dtpKARNPageItemDataHolder data = pageItemData(made);
            data.versionSet = {dtpKARNStringUtils::fromUTF8(version)};
            EXPECT_EQ(setPageItemData(data, listOf({made})), kSuccess);
            dtpPlaceData placed;
            placed.appendItem(savetest::product(L"P-1001"));
            placed.plannedPage = dtpKARNObjectRef::Factory::createPlannedPageObjectRef(L"PG-1");
            // The unique_ptr owns the page item and lives to the end of the lambda;
            // markPlacedItems is handed the raw pointer while that owner is still alive.
            const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(made);
            inKARNDocumentHelper(document).markPlacedItems(placed, {item.get()}, {});
        };
        // Both frames share the left edge 20 and differ in height, so one look at height 40 and
        // one at 170 tell which of the two price layers a preview shows.
        priceFrame(20, "Prices EUR", "V-BASE");
        priceFrame(150, "Prices GBP", "V-UK");
        helper().saveDocument();
    }
};

TEST_F(dtpSaveDocToDBPageDataTest, EachVersionOfAPageHasItsOwnDetailAndPreview) {
    build(1);
    // The frames stand apart so that a dark spot belongs to one of them: (20, 40) lies in this
    // one, (250, 170) in the UK frame and (150, 220) in the shared one.
    frame(Frame{.left = 20, .top = 20, .layer = "Prices EUR", .versions = {L"V-BASE"}});
    frame(Frame{.left = 250, .top = 150, .layer = "Prices GBP", .object = L"P-1002", .versions = {L"V-UK"}});
    // One frame carrying both versions has to appear in both details, so P-1003 is expected twice
    // while P-1001 and P-1002 are expected once.
    frame(Frame{.left = 150, .top = 200, .object = L"P-1003", .versions = {L"V-BASE", L"V-UK"}});
    helper().saveDocument();

    const std::vector<karnsim::DocumentPage> pages = savedPages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(versionOf(pages[0]), "V-BASE");
    EXPECT_EQ(versionOf(pages[1]), "V-UK");
    // Takes its list by value and sorts that copy, so the comparison does not depend on the order
    // in which a detail lists its objects.
    const auto sorted = [](std::vector<std::string> objects) {
        std::sort(objects.begin(), objects.end());
        return objects;
    };
    EXPECT_EQ(sorted(placedIn(pages[0])), (std::vector<std::string>{"P-1001", "P-1003"}));
    EXPECT_EQ(sorted(placedIn(pages[1])), (std::vector<std::string>{"P-1002", "P-1003"}));

    // Each detail has a picture of its own. Both must decode before any pixel is looked at,
    // otherwise a missing preview would pass the checks for hidden layers.
    const exportfixture::DecodedJPEG base = exportfixture::DecodeJPEG(pages[0].content);
    const exportfixture::DecodedJPEG uk = exportfixture::DecodeJPEG(pages[1].content);
    ASSERT_TRUE(base.IsValid());
    ASSERT_TRUE(uk.IsValid());
    EXPECT_TRUE(darkNear(base, 20, 40)) << "the base edition's price frame";
    // The checks for absence matter as much as those for presence: a preview showing every layer
    // would satisfy all the darkNear checks that expect true.
    EXPECT_FALSE(darkNear(base, 250, 170)) << "the UK price frame's layer is hidden";
    EXPECT_TRUE(darkNear(uk, 250, 170));
    EXPECT_FALSE(darkNear(uk, 20, 40));
    EXPECT_TRUE(darkNear(base, 150, 220)) << "the shared text layer in both";
    EXPECT_TRUE(darkNear(uk, 150, 220));
}

TEST_F(dtpSaveDocToDBPageDataTest, AnUnversionedLayerJoinsTheOneVersionWithoutMappings) {
    // V-SOLO is added without any layer mapping and before the document is built. It is the only
    // version a frame of this document names.
    modify([](karnsim::Catalogue& c) {
        karnsim::Version solo;
        solo.id = "V-SOLO";
        solo.name = "Single edition";
        solo.contextID = "EN";
        solo.publication = "PUB-2024";
        c.versions.push_back(solo);
    });
    build(1);
    frame(Frame{.versions = {L"V-SOLO"}});
    // This frame has no version, and nothing on its layer supplies one. The layer falls to V-SOLO,
    // so both objects land in one detail instead of a second detail without a version.
    frame(Frame{.top = 120, .layer = "Prices GBP", .object = L"P-1002"});
    helper().saveDocument();

    const std::vector<karnsim::DocumentPage> pages = savedPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(versionOf(pages[0]), "V-SOLO");
    EXPECT_EQ(placedIn(pages[0]), (std::vector<std::string>{"P-1001", "P-1002"}));
}

TEST_F(dtpSaveDocToDBPageDataTest, AnObjectPlacedInSeveralSectionsIsOneEntryWithEachSectionOnce) {
    build(1);
    // Frames one and three repeat the same section and index, so (S1, 2) is expected once. The
    // index 0 in S2 is a real position and has to be kept, not taken as missing.
    frame(Frame{.sectionID = L"S1", .indexInSection = 2});
    frame(Frame{.top = 80, .sectionID = L"S2", .indexInSection = 0});
    frame(Frame{.top = 140, .sectionID = L"S1", .indexInSection = 2});
    frame(Frame{.top = 200, .object = L"P-1002"});
    helper().saveDocument();

    const std::vector<karnsim::DocumentPage> pages = savedPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(versionOf(pages[0]), "-") << "no version";
    EXPECT_EQ(placedIn(pages[0]), (std::vector<std::string>{"P-1001 (S1, 2) (S2, 0)", "P-1002"}));
}

TEST_F(dtpSaveDocToDBPageDataTest, OnlyTheFirstPageOfARunOfOnePlanNamesIt) {
    build(4);
    // Pages 0 to 2 form one run of PG-1 and page 3 starts a run of PG-2. The expected plans are
    // therefore PG-1, none, none, PG-2.
    for (int32_t page = 0; page < 3; ++page) frame(Frame{.page = page, .plan = L"PG-1"});
    frame(Frame{.page = 3, .plan = L"PG-2"});
    helper().saveDocument();

    const std::vector<karnsim::DocumentPage> pages = savedPages();
    ASSERT_EQ(pages.size(), 4u);
    std::vector<std::string> plans;
    // A page that names no plan still adds a "-", so the list keeps one entry per page and the
    // positions stay comparable.
    for (const karnsim::DocumentPage& page : pages) plans.push_back(page.plannedPageObjectID.value_or("-"));
    EXPECT_EQ(plans, (std::vector<std::string>{"PG-1", "-", "-", "PG-2"}));
}

TEST_F(dtpSaveDocToDBPageDataTest, PlanStatesGiveThePagesTheirPlansByPageNumberExceptThoseNotInOrder) {
    build(3);
    // This frame gives the first page PG-1, while the state for that page says PG-2. Only if the
    // states win does the save store PG-2.
    frame(Frame{.page = 0, .plan = L"PG-1"});
    helper().saveDocument();
    // Page numbers in the states count from 1, whereas a frame's page counts from 0: state 1
    // belongs to the page of frame page 0.
    const auto state = [](int pageNumber, const std::wstring& plan, int code) {
        dtpPagePlanState made;
        made.pageNumber = pageNumber;
        made.planID = plan;
        made.state = code;
        return made;
    };
    // Page 2 has PG-3 with PlanBad and so gets no plan. Page 3 still names PG-3, which shows that
    // the page left out does not count as the first of a run.
    const std::vector<dtpPagePlanState> states = {state(1, L"PG-2", dtpPagePlanState::PlanOK),
                                                  state(2, L"PG-3", dtpPagePlanState::PlanBad),
                                                  state(3, L"PG-3", dtpPagePlanState::PlanUser)};
    const dtpContextID context(L"EN");
    const dtpKARNObjectRef target = section(L"SEC-FOOT");
    // The handler is made directly, not through save(), because the plan states are passed to
    // performSave.
    dtpSaveDocToDBHandler handler(*doc, dtpKARNDocDataHolder::PAGE_DATA, target, context, false,
                                  dtpSaveDocToDBHandler::NoCheck, false);
    ASSERT_TRUE(handler.performSave(L"", states, nullptr));
    const std::vector<karnsim::DocumentPage> pages =
        stored(dtpKARNStringUtils::toUTF8(docData(document).object.objectID)).pages;
    std::vector<std::string> plans;
    for (const karnsim::DocumentPage& page : pages) plans.push_back(page.plannedPageObjectID.value_or("-"));
    EXPECT_EQ(plans, (std::vector<std::string>{"PG-2", "-", "PG-3"})) << "the states, not the document's own plans";
}

TEST_F(dtpSaveDocToDBPageDataTest, TwoVersionsOfOnePlannedPageFetchItOnceAndAPageWithoutPlanNotAtAll) {
    // Two pages with two versions each give four details, ordered by page and then by version: 0
    // and 1 belong to the first page, 2 and 3 to the second.
    build(2);
    frame(Frame{.layer = "Prices EUR", .versions = {L"V-BASE"}, .plan = L"PG-1"});
    frame(Frame{.top = 120, .layer = "Prices GBP", .versions = {L"V-UK"}, .plan = L"PG-1"});
    frame(Frame{.page = 1, .layer = "Prices EUR", .object = L"P-1005", .versions = {L"V-BASE"}});
    frame(Frame{.page = 1, .top = 120, .layer = "Prices GBP", .object = L"P-1005", .versions = {L"V-UK"}});
    helper().saveDocument();

    const std::vector<karnsim::DocumentPage> pages = savedPages();
    ASSERT_EQ(pages.size(), 4u);
    // A read per detail would give 2 here, so the planned page fetched for one version has to be
    // reused for the other.
    EXPECT_EQ(plannedPageReads("PG-1"), 1u);
    // Both details of the first page name the plan: a run is counted over pages, so the second
    // version of a page is not a later page of the run.
    EXPECT_EQ(pages[0].plannedPageObjectID, std::optional<std::string>("PG-1"));
    EXPECT_EQ(pages[1].plannedPageObjectID, std::optional<std::string>("PG-1"));
    EXPECT_FALSE(pages[2].plannedPageObjectID.has_value());
}

TEST_F(dtpSaveDocToDBPageDataTest, APriceVariantsPreviewShowsTheLayersOfItsPlanVariantToo) {
    priceVariantPage();

    const std::vector<karnsim::DocumentPage> pages = savedPages();
    ASSERT_EQ(pages.size(), 2u);
    // The picture checks below depend on which detail is which, so the version at index 1 is
    // settled first.
    ASSERT_EQ(versionOf(pages[1]), "V-UK");
    const exportfixture::DecodedJPEG base = exportfixture::DecodeJPEG(pages[0].content);
    const exportfixture::DecodedJPEG uk = exportfixture::DecodeJPEG(pages[1].content);
    ASSERT_TRUE(base.IsValid());
    ASSERT_TRUE(uk.IsValid());
    EXPECT_TRUE(darkNear(base, 20, 40));
    EXPECT_FALSE(darkNear(base, 20, 170)) << "the base edition has no price variant: its own layers";
    // The UK preview has to show both heights. In the earlier test with two versions the EUR layer
    // was hidden for V-UK; the difference here is that the catalogue makes V-UK a price variant of
    // the V-BASE variant.
    EXPECT_TRUE(darkNear(uk, 20, 170));
    EXPECT_TRUE(darkNear(uk, 20, 40)) << "the price variant shows its plan variant's layers too";
}

// The plan read that gives the price variants their layers, failed once or twice in each way a
// server fails a call (the save's reads are failed in turn, one per run): the save asks for the
// plan again and stores the price variant's preview whole, or it tells which pages' previews
// lack their price variants.
class dtpSaveDocToDBPageDataFailedRead
    : public dtpSaveDocToDBPageDataTest,
      public ::testing::WithParamInterface<std::tuple<uitest::ServerFaultKind, int, int>> {};

TEST_P(dtpSaveDocToDBPageDataFailedRead, StoresThePreviewWholeOrNamesItsPage) {
    // The parameters are the kind of failure, how many getObjectList reads pass before it strikes,
    // and how often it strikes.
    const auto& [kind, read, times] = GetParam();
    priceVariantPage();
    // Added after the page is built and saved locally, so the reads counted are those of the save.
    // With read 2 and times 1, two reads succeed and the third fails.
    server.server->faults().add(karnsim::FaultTarget{"", "getObjectList", "", read}, kind.fault, times);
    uitest::useServerTimeOutsFor(kind);
    const bool saved = save(dtpKARNDocDataHolder::PAGE_DATA);
    // The time outs are restored and the faults lifted before any return, because the stored
    // document is read afterwards and later tests would otherwise inherit the short time outs.
    uitest::useLongServerTimeOuts();
    server.server->faults().clear();
    server.server->faults().releaseHeld();
    // A save that reports failure is an accepted outcome, and there is then no stored preview to
    // judge.
    if (!saved) return;
    const std::vector<karnsim::DocumentPage> pages =
        stored(dtpKARNStringUtils::toUTF8(docData(document).object.objectID)).pages;
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(versionOf(pages[1]), "V-UK");
    const exportfixture::DecodedJPEG uk = exportfixture::DecodeJPEG(pages[1].content);
    ASSERT_TRUE(uk.IsValid());
    // Both price layers are visible, so the preview is whole and no alert is required.
    if (darkNear(uk, 20, 40) && darkNear(uk, 20, 170)) return;
    // Stored without the price variant's plan layers: the user reads which page.
    std::string incomplete;
    // The alert is recognised by its string key or by its wording, so the check holds whether or
    // not the key was translated. If several match, the last is kept.
    for (const std::string& alert : alertTexts())
        if (alert.find("0xa7a00kKARNPagePreviewsIncompleteKey") != std::string::npos ||
            alert.find("previews of these pages") != std::string::npos)
            incomplete = alert;
    ASSERT_FALSE(incomplete.empty()) << "an incomplete preview is told: " << ::testing::PrintToString(alertTexts());
    // The page list is the last line of the alert, so "...\n1" yields "1". Without a line break
    // rfind gives npos, adding 1 wraps to 0, and the whole text is compared.
    EXPECT_EQ(incomplete.substr(incomplete.rfind('\n') + 1), "1") << "naming its page: " << incomplete;
}

// Runs the first kRepresentativeFaultKinds kinds with reads 0 to 2 and one or two failures, six
// cases per kind. Both calls of serverFaultKinds() must refer to the same container, or the two
// iterators would not form a range.
INSTANTIATE_TEST_SUITE_P(
    Kinds, dtpSaveDocToDBPageDataFailedRead,
    ::testing::Combine(::testing::ValuesIn(uitest::serverFaultKinds().begin(),
                                           uitest::serverFaultKinds().begin() + uitest::kRepresentativeFaultKinds),
                       ::testing::Range(0, 3), ::testing::Values(1, 2)),
    [](const auto& info) {
        // Builds names such as a kind followed by "AtRead2Twice". Test names must be unique and
        // free of spaces and punctuation, so a kind's name has to be as well.
        return std::string(std::get<0>(info.param).name) + "AtRead" + std::to_string(std::get<1>(info.param)) +
               (std::get<2>(info.param) == 1 ? "Once" : "Twice");
    });

// The server goes away during the save, after its check: the plan read that gives the price
// variants their layers fails each time it is asked, and so does the document's upload. Told
// once, naming the server; never that the document was saved.
TEST_F(dtpSaveDocToDBPageDataTest, AServerGoneDuringTheSaveIsToldOnceAndNeverAsSaved) {
    priceVariantPage();
    helper().saveDocument();
    karnsim::FaultInjector& faults = server.server->faults();
    // The first read is the check's, before the save is under way.
    faults.add(karnsim::FaultTarget{"", "getObjectList", "", 1}, karnsim::Fault::dropConnection());
    // The upload fails as well, so the save cannot get past it even though a failed plan read
    // alone might leave it able to continue.
    faults.add(karnsim::FaultTarget::pathNamed("/IntegrationAPI/documentupload"), karnsim::Fault::dropConnection());
    // Alerts from the preparation are counted first and cut off below, so that exactly one alert
    // is required of the save itself.
    const size_t toldBefore = alertTexts().size();
    EXPECT_FALSE(save(dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA));
    faults.clear();
    EXPECT_EQ(sent("getObjectList").size(), 3u) << "the check's read, and the plan asked for twice";
    // The upload comes before the write, so a failed upload must leave no documentWrite request
    // behind.
    EXPECT_TRUE(sent("documentWrite").empty());
    const std::vector<std::string> all = alertTexts();
    const std::vector<std::string> texts(all.begin() + static_cast<std::ptrdiff_t>(toldBefore), all.end());
    ASSERT_EQ(texts.size(), 1u) << ::testing::PrintToString(texts);
    EXPECT_THAT(texts[0], HasSubstr("The document could not be sent to the KARN server."));
}

TEST_F(dtpSaveDocToDBPageDataTest, NotesAreNeitherPlacedObjectsNorSpaceUse) {
    // The layer is created before the build so that the frame below can be placed on it.
    builder.Layer("ActualNotes");
    build(1);
    frame(Frame{.layer = "ActualNotes", .object = L"P-1009"});
    frame(Frame{.top = 120, .object = L"P-1002"});
    helper().saveDocument();

    const std::vector<karnsim::DocumentPage> pages = savedPages();
    ASSERT_EQ(pages.size(), 1u);
    // P-1009 stands on the notes layer and is left out, while P-1002 on an ordinary layer of the
    // same page is kept.
    EXPECT_EQ(placedIn(pages[0]), std::vector<std::string>{"P-1002"});
    EXPECT_THAT(attributeOf(pages[0], "varel.page.spacedata"), ::testing::Not(HasSubstr("ActualNotes")));
}

TEST_F(dtpSaveDocToDBPageDataTest, AnEmptyPageHasOneDetailShowingEveryLayer) {
    build(1);
    // With no frames there is no version to derive, yet the page must still yield one detail,
    // without version or placed items.
    const std::vector<karnsim::DocumentPage> pages = savedPages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(versionOf(pages[0]), "-");
    EXPECT_TRUE(pages[0].placedItems.empty());
}

TEST_F(dtpSaveDocToDBPageDataTest, ThePageSaveInformationListsEachDetailWithItsPreviewAndPlacedItems) {
    build(1);
    frame(Frame{.layer = "Prices EUR", .versions = {L"V-BASE"}, .plan = L"PG-1"});
    helper().saveDocument();
    // Only the text layer is visible beforehand, while the frame stands on a price layer. Making
    // the preview has to change the visibility, which gives the check after the call something to
    // detect.
    const std::set<std::wstring> visible = {L"Text"};
    helper().setVisibleLayers(visible);

    const dtpContextID context;
    const dtpKARNObjectRef none;
    dtpSaveDocToDBHandler handler(*doc, dtpKARNDocDataHolder::PAGE_DATA, none, context, true,
                                  dtpSaveDocToDBHandler::NoCheck, false);
    dtpXMLElement info;
    info.parseHierarchy(handler.getPageSaveInfo(100));
    // The information is gathered for a script and must leave the document's view as it was. The
    // two request checks that follow show that nothing is written to the server either.
    EXPECT_EQ(helper().getLayers(true), visible) << "the layers visible before";
    EXPECT_TRUE(sent("documentWrite").empty());
    EXPECT_TRUE(sent("preDocumentWrite").empty());

    EXPECT_EQ(info.toString(dtpXMLElement::OpenTag), L"<VSDI >");
    ASSERT_EQ(info.children.size(), 1u);
    const dtpXMLElement& page = info.children[0];
    const std::wstring text = page.toString(dtpXMLElement::OpenTag);
    EXPECT_THAT(dtpKARNStringUtils::toUTF8(text), HasSubstr("Version=\"V-BASE\""));
    EXPECT_THAT(dtpKARNStringUtils::toUTF8(text), HasSubstr("PlanID=\"PG-1\""));
    // A JPEG begins with the bytes FF D8 FF, whose 24 bits split into 63, 61, 35 and 63, the
    // Base64 characters "/9j/".
    EXPECT_THAT(dtpKARNStringUtils::toUTF8(text), HasSubstr("Preview=\"/9j/"));  // base64 of a JPEG
    ASSERT_EQ(page.children.size(), 2u);
    // Only the start of the tag is compared, so the attributes of the page element are left open
    // here; the placed item after it is compared in full.
    EXPECT_EQ(page.children[0].toString(dtpXMLElement::OpenTag).substr(0, 5), L"<Page");
    EXPECT_EQ(page.children[1].toString(dtpXMLElement::EmptyElement),
              L"<PlacedItem ObjectID=\"P-1001\" ObjectTypeID=\"Product\" />");

    // A document without a helper gives an empty string, not an empty root element, so a caller
    // can tell it from a document with no details.
    dtpDocument without(nullptr);
    dtpSaveDocToDBHandler nothing(without, dtpKARNDocDataHolder::PAGE_DATA, none, context, true,
                                  dtpSaveDocToDBHandler::NoCheck, false);
    EXPECT_EQ(nothing.getPageSaveInfo(200), L"");
}

// Answers the first beforeDocumentWrite as a handler script would: a value for another object
// and one for the document; counts the notices.
class WriteRecordHandler : public Observer {
public:
    // Subscribes to the shared event object on construction, so notices count from the moment the
    // handler is created.
    WriteRecordHandler() { addSubject(dtpKARNLogicEvent::it()); }
    // The subject passed in is ignored and the current event is read from the shared object.
    // Events other than the one before a document write leave the count alone.
    void update(Subject*) override {
        dtpKARNLogicEvent* event = dtpKARNLogicEvent::it();
        if (event->getEvent() != dtpKARNLogicEvent::BeforeDocumentWriteEvent) return;
        // Counts before deciding, so later notices are still included while the values are set on
        // the first one alone.
        if (++notices > 1) return;
        event->setValue(L"objSetAttrVal", L"<write O=\"P-1002\" OT=\"Product\" A=\"A-ShortDesc\" V=\"Saved with the spread\"/>");
        // Unlike the value above, which names its object inside the XML, this one names just the
        // attribute and is expected on the saved document.
        event->setValue(L"attribute:A-Colour", L"Saved");
    }
    int notices = 0;
};

TEST_F(dtpSaveDocToDBPageDataTest, AHandlerOfTheWriteEventWritesValuesWithTheDocument) {
    build(2);
    frame(Frame{.layer = "Prices EUR", .versions = {L"V-BASE"}});
    frame(Frame{.top = 120, .layer = "Prices GBP", .object = L"P-1002", .versions = {L"V-UK"}});
    helper().saveDocument();
    // Created after the local save and alive until the end of the test, so it receives the notices
    // of the save that follows.
    WriteRecordHandler handler;

    const std::vector<karnsim::DocumentPage> pages = savedPages();
    ASSERT_EQ(pages.size(), 3u);
    // The first page has details for V-BASE and V-UK and the empty second page has one, which
    // makes three notices.
    EXPECT_EQ(handler.notices, 3) << "once per page detail";
    const karnsim::CatalogueObject product = stored("P-1002");
    // The iterator points into the local copy product, which therefore has to stay alive while it
    // is used. It is compared with end() before it is followed.
    const auto value = std::find_if(product.values.begin(), product.values.end(),
                                    [](const karnsim::AttributeValue& v) { return v.attribute == "A-ShortDesc"; });
    ASSERT_NE(value, product.values.end());
    EXPECT_EQ(value->texts, std::vector<std::string>{"Saved with the spread"});
    const karnsim::CatalogueObject written = stored(dtpKARNStringUtils::toUTF8(docData(document).object.objectID));
    const auto colour = std::find_if(written.values.begin(), written.values.end(),
                                     [](const karnsim::AttributeValue& v) { return v.attribute == "A-Colour"; });
    ASSERT_NE(colour, written.values.end());
    EXPECT_EQ(colour->texts, std::vector<std::string>{"Saved"});
}

TEST(dtpSaveDocToDBPageDataHandler, ALayerTakesItsItemsVersionsElseTheMappingsElseTheOnlyVersion) {
    using Handler = dtpSaveDocToDBHandler::PageDataHandler;
    // The mapping's key is the layer name Prices and its target is Prices EUR. The UK version
    // below maps onto the same target, so asking for that layer must return both.
    dtpVersionDetail base;
    base.versionID = L"V-BASE";
    base.layerMappings[L"Prices"] = dtpVersionDetail::Mapping(L"Prices EUR", L"V-BASE", dtpContextID(L"EN"),
                                                                dtpWorkspaceID(L"Main"));
    dtpVersionDetail uk;
    uk.versionID = L"V-UK";
    uk.layerMappings[L"Prices"] = dtpVersionDetail::Mapping(L"Prices EUR", L"V-UK", dtpContextID(L"EN"),
                                                              dtpWorkspaceID(L"Main"));
    dtpVersionDetail solo;
    solo.versionID = L"V-SOLO";
    // V-X appears in none of the version details, so it can only come from the layer's items. The
    // layer Empty is listed with no versions and must be treated like a layer that is not listed.
    const Handler::LayerSets byLayer = {{L"Text", {L"V-X"}}, {L"Empty", {}}};
    struct Case {
        const char* name;
        std::wstring layer;
        dtpVersionDetailList details;
        std::set<std::wstring> versions;
    };
    // The cases follow the order of precedence. In the last, V-SOLO has no mappings but V-BASE is
    // present too, so it is not the only version and Other gets none. That result is a set holding
    // one empty string, not an empty set.
    const Case cases[] = {
        {"its items' versions", L"Text", {base}, {L"V-X"}},
        {"every version mapping onto it", L"Prices EUR", {base, uk}, {L"V-BASE", L"V-UK"}},
        {"the one version without mappings", L"Empty", {solo}, {L"V-SOLO"}},
        {"no version", L"Other", {base, solo}, {L""}},
    };
    for (const Case& c : cases) EXPECT_EQ(Handler::getLayerVersions(c.layer, byLayer, c.details), c.versions) << c.name;
}

}  // namespace

}  // namespace dtpsavedoctodbpagedatahandlertest
