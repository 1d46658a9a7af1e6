// The mount of one object into the working copy of DOC-FOOT-BUILT and what follows from what
// the placement did: kept, asked for again on the next page, cut before, laid out again after
// a reflow. What the placement did is told the way its logic events tell it, by setting the
// handler's change flags while the object is placed.

#include "generic/dtpKARNLogicEvent.h"
#include "generic/placeHandling/dtpPlaceHandler.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/AutoPageRunFixture.h"
#include "tests/indesign/logicCode/LogicEventObserver.h"

#include <gtest/gtest.h>

#include <regex>

namespace dtpautoplacehandler2itemmounttest {

namespace {

using Section = dtpAutoPlaceHandler2::SectionData;
using Mode = dtpAutoPlaceHandler2::Params::Mount::Mode;

// Opens three members of the handler to the tests: the two flags are set from inside a placement
// to pretend an outcome, the phase is read afterwards. The inherited constructors keep it usable
// wherever a ProbeHandler is built.
class StateProbe : public autopagetest::ProbeHandler {
public:
    using ProbeHandler::ProbeHandler;
    using dtpAutoPlaceHandler2::fMountedOnDifferentPage;
    using dtpAutoPlaceHandler2::fMountPhase;
    using dtpAutoPlaceHandler2::fSplitOnPage;
};

class AutoPageItemMountTest : public autopagetest::AutoPageRunFixture {
protected:
    // A handler on the working copy, mounting SEC-FOOT from the top of the page's first column.
    std::unique_ptr<StateProbe> handlerOnPage(int pageIndex, const std::string& attributes = "") {
        // The handler comes first because the section is built from its version detail and the
        // page number and columns are read from its document. pageIndex counts from 0, so index 1
        // is the page that requests name "2".
        auto handler = std::make_unique<StateProbe>(actualRun(attributes), false, nullptr, pageIndex);
        EXPECT_NE(handler->fDestDoc.getDocumentHelper(), nullptr);
        handler->fCurrentSectionData = Section(handler->fVersionDetail, footSection(), Mode::kSectionRange);
        handler->fPageNumber = handler->fDestDoc.getDocumentHelper()->getPageNumber(pageIndex);
        const dtpSpaceUsageModel::PageInfo info = pageInfo(handler->fDestDoc, pageIndex);
        // Placement starts at the top left corner of the first column, so the page must have at
        // least one column.
        handler->fPlaceData.destLocation = {info.columns.front().left, info.columns.front().top};
        return handler;
    }
    static dtpKARNObjectRef footSection() { return dtpKARNObjectRef::Factory::createPublicationSection(L"SEC-FOOT"); }
    static dtpKARNObjectRef product(int nth) {
        // nth counts from 0 and works for 0 to 9: 0 gives P-1001 and 8 gives P-1009. The last one
        // needs its own text, since appending 10 to the prefix would give P-10010.
        return dtpKARNObjectRef(nth == 9 ? L"P-1010" : L"P-100" + std::to_wstring(nth + 1), L"Product");
    }
    // Applies the change to each settings entry of SEC-FOOT in the catalogue. The tests call it
    // before they build the handler and ask for settings, so that the answers already carry the
    // change.
    void changeFootSettings(const std::function<void(karnsim::MountSettings&)>& change) {
        modify([&](karnsim::Catalogue& c) {
            for (karnsim::MountSettings& settings : c.mountSettings) {
                if (settings.sectionID == "SEC-FOOT") change(settings);
            }
        });
    }
    // SEC-FOOT's products flow through the product modules without a fixed position; a saved
    // document has minPages pages.
    void flowFreely(int minPages) {
        // Only the first info is changed, and at() throws if an entry has none. minPages decides
        // whether a move to the next page still fits: the tests use 5 to keep that limit out of
        // reach and 2 to hit it at once.
        changeFootSettings([minPages](karnsim::MountSettings& settings) {
            settings.infos.at(0).mountPosition = 0;
            settings.infos.at(0).mountObject = karnsim::AssetLink{"varel.asset.content", "TPL-MODULES", {}, {}};
            settings.minPages = minPages;
        });
    }
    // Runs the object's mount as its section range would.
    static bool mount(StateProbe& handler, int nth, std::wstring mountSource = L"") {
        // Asks for the settings once itself and then hands request and response to
        // handleItemMount, which may ask again for a later page. So a mount that stays on its page
        // shows up as one request, a mount that moved on as two. The section and object filled in
        // on the way are dropped; only the result is returned.
        dtpMount::Request request = handler.initMountRequest(product(nth), nth, Mode::kSectionRange);
        dtpMount::Response response;
        handler.getMountResponse(request, response);
        std::wstring section;
        dtpKARNObjectRef object;
        return handler.handleItemMount(response, request, false, false, section, object, mountSource, false, 0, 0,
                                       false, 0, false);
    }
    // A page without an entry in the map counts as 0, so a test can ask about a page that holds no
    // products or was deleted.
    static int countOf(const std::map<int, std::vector<std::wstring>>& products, int page, const std::wstring& id) {
        const auto found = products.find(page);
        return found == products.end() ? 0 : static_cast<int>(std::count(found->second.begin(), found->second.end(), id));
    }
    static int totalOf(const std::map<int, std::vector<std::wstring>>& products, const std::wstring& id) {
        int total = 0;
        for (const auto& [page, ids] : products) total += countOf(products, page, id);
        return total;
    }
    // Lists the page numbers in the order of the requests. A request without a page number is
    // entered as "?", so the length of the list is still the number of requests.
    std::vector<std::string> requestedPages() const {
        std::vector<std::string> pages;
        for (const karnsim::CapturedRequest& request : sent("getMountSettings")) {
            std::smatch match;
            pages.push_back(std::regex_search(request.body, match, std::regex("pageNumber=\"([^\"]*)\"")) ? match[1].str()
                                                                                                         : std::string("?"));
        }
        return pages;
    }
};

// Tells the handler, on the first placements only, what the placement did with the object.
class PlacementOutcome {
public:
    // The observer's callback captures this, so the object has to stay where it was built and must
    // live as long as the mount it watches. With times 0 it only counts.
    PlacementOutcome(int times, std::function<void()> outcome)
        : fObserver([this, times, outcome = std::move(outcome)] {
              if (dtpKARNLogicEvent::it()->getEvent() != dtpKARNLogicEvent::AfterMountEvent) return;
              // The count goes on after the outcome has been used up. With times 1 the first
              // placement gets the outcome, and a second one runs undisturbed but is still
              // counted.
              if (fPlacements++ < times) outcome();
          }) {}
    int placements() const { return fPlacements; }

private:
    // Declared before the observer so that the counter is initialised before the callback can run
    // and is destroyed after it.
    int fPlacements = 0;
    logictest::EventObserver fObserver;
};

// ---- What is never mounted ----

struct Unusable {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    std::wstring status;
    int mountType;
    // A setting not to mount is done with; a bad status keeps the object out, which the run
    // reports.
    bool done;
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
void PrintTo(const Unusable& c, std::ostream* out) { *out << c.name; }

class AutoPageUnusableResponseTest : public AutoPageItemMountTest, public ::testing::WithParamInterface<Unusable> {};

// The response is filled by hand instead of being asked for, so that status and mount type are
// exactly those of the case. The products of each page and the page count are compared with the
// state before the call.
TEST_P(AutoPageUnusableResponseTest, LeavesTheDocumentAsItWas) {
    const Unusable& c = GetParam();
    std::unique_ptr<StateProbe> handler = handlerOnPage(1);
    const auto before = mountedProducts(handler->fDestDoc);
    dtpMount::Response response;
    response.status = c.status;
    response.infos.emplace_back();
    response.infos.back().mountType = c.mountType;
    dtpMount::Request request = handler->initMountRequest(product(0), 0, Mode::kSectionRange);
    std::wstring section;
    std::wstring source;
    dtpKARNObjectRef object;
    bool sequenceOpened = false;
    // Looks at every logic event during the call and keeps a true once seen, so a sequence that
    // was opened and closed again would still be noticed.
    const logictest::EventObserver watch([&] { sequenceOpened |= dtpPlaceHandler::fActiveMountSplitInfo != nullptr; });
    EXPECT_EQ(handler->handleItemMount(response, request, false, true, section, object, source, false, 0, 0, false,
                                       0, false),
              c.done);
    // An assertion that ends the test, because the next line reads the front of the list. A
    // setting not to mount leaves the list empty, a bad status adds the object once.
    ASSERT_EQ(handler->fParams.fNotPlaced.size(), c.done ? 0u : 1u);
    if (!c.done) EXPECT_EQ(handler->fParams.fNotPlaced.front().object, product(0));
    EXPECT_FALSE(sequenceOpened);
    EXPECT_EQ(mountedProducts(handler->fDestDoc), before);
    EXPECT_EQ(handler->fDestDoc.getDocumentHelper()->getNumPages(), 4);
}

// Each case is unusable for one reason only: the first has a good status with mount type 3, the
// second a bad status with mount type 1.
INSTANTIATE_TEST_SUITE_P(Responses, AutoPageUnusableResponseTest,
                         ::testing::Values(Unusable{"NoMount", L"OK", 3, true}, Unusable{"StatusNotOk", L"broken", 1, false}),
                         [](const ::testing::TestParamInfo<Unusable>& info) { return std::string(info.param.name); });

TEST_F(AutoPageItemMountTest, SettingsOfAnotherMountSourceMountNothing) {
    std::unique_ptr<StateProbe> handler = handlerOnPage(1);
    // No outcome is wanted here; the observer only proves that no placement took place.
    const PlacementOutcome outcome(0, [] {});
    EXPECT_FALSE(mount(*handler, 0, L"TPL-ELSEWHERE"));
    EXPECT_EQ(outcome.placements(), 0);
    EXPECT_EQ(handler->fMountPhase, 0);
}

TEST_F(AutoPageItemMountTest, TheRunLimitBeforeTheFirstSettingMountsNothingAndTracesNoState) {
    std::unique_ptr<StateProbe> handler = handlerOnPage(1);
    // With a save position already entered, performMountResponse stops before it looks at the
    // first setting.
    handler->fSaveDocPositions = {1};
    dtpMount::Response response;
    handler->getMountResponse(handler->initMountRequest(product(0), 0, Mode::kSectionRange), response);
    std::wstring section;
    std::wstring source;
    dtpKARNObjectRef object;
    dtpAutoPlaceHandler2::MountPerformState state{};
    const std::string log = loggedWhile([&] {
        state = handler->performMountResponse(response, product(0), 0, false, section, object, source, false, 0, 0,
                                              0, true);
    });
    EXPECT_EQ(state, dtpAutoPlaceHandler2::kNothingMounted);
    EXPECT_NE(log.find("(mountedEnded before perform - nothing mounted)"), std::string::npos) << log;
    // The opening bracket matters: the message found above ends in "- nothing mounted)" and would
    // match a search for the bare words. With the bracket, only the trace of the state itself
    // matches.
    EXPECT_EQ(log.find("(nothing mounted)"), std::string::npos) << log;
}

TEST_F(AutoPageItemMountTest, EveryStateHasItsTraceText) {
    // The position in the list is the number of the state, 0 to 7. The last entry, 8, is the first
    // number past the known states and gets the fallback text, as does -1 below.
    const std::vector<std::string> texts = {"nothing mounted",
                                            "performed OK",
                                            "response split (page)",
                                            "mounted on different page",
                                            "mounted on different column",
                                            "response split (column)",
                                            "other object in mount area",
                                            "restart section mount from object",
                                            "default???"};
    for (int state = 0; state < static_cast<int>(texts.size()); ++state) {
        EXPECT_EQ(dtpAutoPlaceHandler2::getMountPerformStateText(state), texts[static_cast<std::size_t>(state)]);
    }
    EXPECT_STREQ(dtpAutoPlaceHandler2::getMountPerformStateText(-1), "default???");
}

// ---- Moved on to the next page ----

// Settings without a fixed position, so that only the move decides.
TEST_F(AutoPageItemMountTest, AnObjectMovedOnAndAnsweredAlikeIsKeptWhereItWent) {
    flowFreely(5);
    std::unique_ptr<StateProbe> handler = handlerOnPage(1);
    StateProbe& h = *handler;
    // The working copy may already hold this product, so the test compares totals before and after
    // instead of expecting a fixed number.
    const int before = totalOf(mountedProducts(h.fDestDoc), L"P-1004");
    const PlacementOutcome outcome(1, [&h] { h.fMountedOnDifferentPage = true; });
    EXPECT_TRUE(mount(h, 3));
    EXPECT_EQ(outcome.placements(), 1) << "kept without a second placement";
    // Page index 1 asks for page 2, and the move on asks once more for page 3. The second answer
    // equals the first, so the placement is kept.
    EXPECT_EQ(requestedPages(), (std::vector<std::string>{"2", "3"}));
    EXPECT_GT(totalOf(mountedProducts(h.fDestDoc), L"P-1004"), before) << "not rolled back";
}

TEST_F(AutoPageItemMountTest, AnObjectMovedOnAndAnsweredOtherwiseIsMountedAgainOnTheNextPage) {
    flowFreely(5);
    // Right pages have settings of their own.
    modify([](karnsim::Catalogue& c) {
        for (const karnsim::MountSettings& settings : c.mountSettings) {
            if (settings.sectionID != "SEC-FOOT") continue;
            // The copy is taken before the append, since growing the list can invalidate both the
            // reference and the loop's position. The break right after the append is needed for
            // the same reason. Only the justification differs, which is enough for page 3 to be
            // answered otherwise than page 2.
            karnsim::MountSettings right = settings;
            right.pageSide = "right";
            right.justifyOption = 2;
            c.mountSettings.push_back(right);
            break;
        }
    });
    std::unique_ptr<StateProbe> handler = handlerOnPage(1);
    StateProbe& h = *handler;
    const PlacementOutcome outcome(1, [&h] { h.fMountedOnDifferentPage = true; });
    EXPECT_TRUE(mount(h, 2));
    // The first placement is undone and the second one stays, because the outcome is told only
    // once and the flag is not raised again.
    EXPECT_EQ(outcome.placements(), 2);
    EXPECT_EQ(requestedPages(), (std::vector<std::string>{"2", "3"}));
    const auto products = mountedProducts(h.fDestDoc);
    EXPECT_EQ(countOf(products, 1, L"P-1003"), 0) << "rolled back from the start page";
    EXPECT_GT(totalOf(products, L"P-1003"), 0) << "mounted again after the start page";
}

TEST_F(AutoPageItemMountTest, AMoveOnThatReachesTheMinimumPagesCutsTheDocumentBeforeTheObject) {
    flowFreely(2);
    std::unique_ptr<StateProbe> handler = handlerOnPage(1);
    StateProbe& h = *handler;
    const PlacementOutcome outcome(1, [&h] { h.fMountedOnDifferentPage = true; });
    // False although the object was placed: that placement is undone and the object is left
    // unmounted.
    EXPECT_FALSE(mount(h, 2));
    EXPECT_EQ(h.fSaveDocPositions, (std::list<long>{2}));
    // Of the four pages, indexes 0 and 1 remain, which matches the save position 2 and the minimum
    // of 2 pages.
    EXPECT_EQ(h.fDestDoc.getDocumentHelper()->getNumPages(), 2) << "the pages from the object's on are deleted";
    const auto products = mountedProducts(h.fDestDoc);
    EXPECT_EQ(countOf(products, 1, L"P-1003"), 0);
    EXPECT_EQ(countOf(products, 0, L"P-1001"), 2) << "what was mounted before stays";
    EXPECT_GE(h.fSectionsByPage.size(), 2u) << "the start page has its section";
    EXPECT_EQ(requestedPages().size(), 1u) << "not asked again";
}

// ---- A split at a fixed position ----

TEST_F(AutoPageItemMountTest, ASplitAtTheFixedPositionOfTheFirstPageIsKept) {
    // The position is set before the info is copied, so both infos carry the fixed position 5 and
    // the response has a second part that a split could leave over.
    changeFootSettings([](karnsim::MountSettings& settings) {
        settings.infos.at(0).mountPosition = 5;
        settings.infos.push_back(settings.infos.at(0));
    });
    std::unique_ptr<StateProbe> handler = handlerOnPage(0);
    StateProbe& h = *handler;
    const PlacementOutcome outcome(1, [&h] { h.fSplitOnPage = true; });
    bool mounted = false;
    const std::string log = loggedWhile([&] { mounted = mount(h, 0); });
    EXPECT_TRUE(mounted);
    // One placement although the response holds two infos: after the split the second is not
    // tried.
    EXPECT_EQ(outcome.placements(), 1);
    EXPECT_NE(log.find("Responses split, but rules specific position.  No further process for this mount"),
              std::string::npos)
        << log;
    EXPECT_EQ(requestedPages().size(), 1u);
}

// ---- Reflow of an existing document ----

TEST_F(AutoPageItemMountTest, AReflowPastTheBoundaryUndoesAndMountsAgain) {
    std::unique_ptr<StateProbe> handler = handlerOnPage(0, " reflowBoundaryPage=\"1\"");
    StateProbe& h = *handler;
    // The first placement claims to have ended on page index 1, which counts as past the boundary
    // given in the attribute. The second one is left alone and ends the reflow.
    const PlacementOutcome outcome(1, [&h] { h.fPageIndex = 1; });
    EXPECT_TRUE(mount(h, 0));
    EXPECT_EQ(outcome.placements(), 2);
    // The reflow also moves the boundary on, here from 1 to 3.
    EXPECT_EQ(h.fParams.fReflowBoundaryPage, 3);
}

// An object that always ends beyond the boundary stops reflowing.
TEST_F(AutoPageItemMountTest, ReflowsOfOneObjectAreBounded) {
    // Only how often the object is placed matters here, not what: the one-frame heading keeps
    // each of the hundred and one placements light. Each reflow rolls the document back to the
    // same mark, so a rollback that cost more each time would keep this case from ending.
    changeFootSettings([](karnsim::MountSettings& settings) {
        settings.infos.at(0).mountObject = karnsim::AssetLink{"varel.asset.content", "TPL-HEADING", {}, {}};
    });
    std::unique_ptr<StateProbe> handler = handlerOnPage(0, " reflowBoundaryPage=\"1\"");
    StateProbe& h = *handler;
    // 1000 is far above the expected count, so each placement gets the outcome and only the
    // handler's own bound can end the mount. The boundary is put back to 1 every time because a
    // reflow moves it on, and a later placement could then end within it.
    const PlacementOutcome outcome(1000, [&h] {
        h.fPageIndex = 1;
        h.fParams.fReflowBoundaryPage = 1;
    });
    bool mounted = false;
    const std::string log = loggedWhile([&] { mounted = mount(h, 0); });
    EXPECT_TRUE(mounted);
    // The first placement and 100 reflows. After the last one the object is kept, so the mount
    // still returns true, and the log tells that it ends beyond the boundary.
    EXPECT_EQ(outcome.placements(), 101);
    EXPECT_NE(log.find("still ends beyond reflow boundary page"), std::string::npos);
}

}  // namespace

}  // namespace dtpautoplacehandler2itemmounttest
