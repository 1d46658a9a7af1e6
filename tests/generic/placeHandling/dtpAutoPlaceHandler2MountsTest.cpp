// The mount requests of a run and the server's answers: which objects of a section range are
// asked for, what each request carries, how an answer is normalised and how one mount setting
// is loaded into the place request.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/placeHandling/dtpAutopageMountSplitInfo.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/AutoPageRunFixture.h"

#include <gtest/gtest.h>

#include <regex>

namespace dtpautoplacehandler2mountstest {

namespace {

using autopagetest::ProbeHandler;

// The inherited constructors build it just like ProbeHandler, and the using declarations open the
// two members to the tests. fColumn is read after setMountPosition to see which column the
// position fell into.
class MountProbe : public ProbeHandler {
public:
    using ProbeHandler::ProbeHandler;
    using dtpAutoPlaceHandler2::fColumn;
    using dtpAutoPlaceHandler2::fColumnBalanceControl;
};

// Tests edit the server's catalogue through modify, build a run from its XML with params, call one
// step of the handler and then read back the requests the server captured. The catalogue has to be
// changed before the handler asks for settings, because the answers are what the tests steer.
class AutoPageMountsTest : public autopagetest::AutoPageRunFixture {
protected:
    // SEC-FOOT's settings mount nothing, so that a range is walked without placing.
    void mountNothingInFoot() {
        // Option 3 in the first info is what keeps an answer from placing anything, while the
        // request for each object is still sent and can be counted. Only the first info is
        // changed, and at(0) throws for settings that have none.
        modify([](karnsim::Catalogue& c) {
            for (karnsim::MountSettings& settings : c.mountSettings) {
                if (settings.sectionID == "SEC-FOOT") settings.infos.at(0).mountOption = 3;
            }
        });
    }
    // The change runs on every settings entry of SEC-FOOT, not just the first, so it must be valid
    // for each of them.
    void changeFootSettings(const std::function<void(karnsim::MountSettings&)>& change) {
        modify([&](karnsim::Catalogue& c) {
            for (karnsim::MountSettings& settings : c.mountSettings) {
                if (settings.sectionID == "SEC-FOOT") change(settings);
            }
        });
    }
    // The attributes are inserted verbatim right behind processInternalID, so a non-empty string
    // has to bring its own leading space, as in " firstPage=\"5\"". An empty mount gives a run
    // without mounts, for tests that call the handler's steps directly.
    static std::string mountRun(const std::string& mount, const std::string& attributes = "") {
        return "<autopage2 V=\"V-BASE\" processInternalID=\"PID-7\"" + attributes + ">" + mount + "</autopage2>";
    }
    // An attribute, or an element's text, of the captured request.
    static std::string field(const karnsim::CapturedRequest& request, const std::string& name) {
        // The match points into request.body and is copied into the returned string, so the result
        // outlives the request. The value comes back as sent, with entities such as &lt; still
        // escaped.
        std::smatch match;
        // The attribute form wins over the element form. The name is not anchored: a short one
        // would also match the tail of a longer attribute, so "ID" would find sectionID. Pass full
        // names.
        if (std::regex_search(request.body, match, std::regex(name + "=\"([^\"]*)\""))) return match[1];
        // Only an element without attributes is found here, since the name must be followed
        // directly by the closing bracket.
        if (std::regex_search(request.body, match, std::regex(name + ">([^<]*)<"))) return match[1];
        // A marker instead of an empty string lets a failed comparison tell an absent field from
        // one that was sent empty.
        return "<none>";
    }
    // One entry per request, in the order of sent and with repeats kept, so a comparison checks
    // the order and also that no object was asked for twice.
    std::vector<std::string> askedObjects() const {
        std::vector<std::string> objects;
        for (const karnsim::CapturedRequest& request : sent("getMountSettings")) {
            objects.push_back(field(request, "objectID"));
        }
        return objects;
    }
};

// ---- Ranges ----

struct Range {
    // One range of a section: the mount element, whether column balancing is on, the objects
    // expected in the requests, and the value fMountNth must have once the range is done.
    const char* name;
    const char* mount;
    bool balancing;
    std::vector<std::string> asked;
    int mountNthAfter;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the type. Without it, failure messages would show the parameter as raw bytes.
void PrintTo(const Range& range, std::ostream* out) { *out << range.name; }

class AutoPageRangesTest : public AutoPageMountsTest, public ::testing::WithParamInterface<Range> {};

// SEC-EMPTY is added to the catalogue for every case, though only the two empty-section cases
// mount it.
TEST_P(AutoPageRangesTest, MountsTheObjectsFromMountNthBeforeUntilNth) {
    const Range& range = GetParam();
    mountNothingInFoot();
    modify([](karnsim::Catalogue& c) {
        karnsim::CatalogueObject empty;
        empty.id = "SEC-EMPTY";
        empty.type = "PublicationSection";
        empty.name = "Nothing yet";
        EXPECT_TRUE(c.addObject(empty));
    });
    MountProbe handler(params(mountRun(range.mount)), false, nullptr, 0);
    // Balancing must be switched on before performMounts, because it changes where the range
    // starts: with it, mountNth is ignored and the walk begins at the first object.
    handler.fPlaceData.columnBalancing.balancingOn = range.balancing;
    dtpMount::JustifyOption justify{};
    handler.performMounts(justify);

    EXPECT_EQ(askedObjects(), range.asked);
    // The mount stays in the list after it is done. Its fMountNth has moved on to the index behind
    // the last object handled, which is where a later step would continue.
    ASSERT_EQ(handler.fParams.fMounts.size(), 1u);
    EXPECT_EQ(handler.fParams.fMounts.front().fMountNth, range.mountNthAfter);
}

// mountNth counts from zero and untilNth is exclusive: 3 until 6 asks for P-1004, P-1005 and
// P-1006 and ends at 6. SEC-FOOT holds ten products, so 9 until 40 asks for P-1010 alone and ends
// at 10, not 40. An empty section leaves the index as it was, 0 or 2. The names become test names,
// so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Sections, AutoPageRangesTest,
    ::testing::Values(
        Range{"ThreeBeforeSix", "<mount sectionID=\"SEC-FOOT\" mountNth=\"3\" untilNth=\"6\"/>", false,
              {"P-1004", "P-1005", "P-1006"}, 6},
        Range{"ToTheEnd", "<mount sectionID=\"SEC-FOOT\" mountNth=\"8\"/>", false, {"P-1009", "P-1010"}, 10},
        Range{"WholeSection", "<mount sectionID=\"SEC-FOOT\" untilNth=\"2\"/>", false, {"P-1001", "P-1002"}, 2},
        Range{"UntilBeyondTheEnd", "<mount sectionID=\"SEC-FOOT\" mountNth=\"9\" untilNth=\"40\"/>", false,
              {"P-1010"}, 10},
        Range{"BalancingStartsAtTheFirst", "<mount sectionID=\"SEC-FOOT\" mountNth=\"3\" untilNth=\"2\"/>", true,
              {"P-1001", "P-1002"}, 2},
        Range{"EmptySection", "<mount sectionID=\"SEC-EMPTY\"/>", false, {}, 0},
        Range{"EmptySectionFromAnIndex", "<mount sectionID=\"SEC-EMPTY\" mountNth=\"2\"/>", false, {}, 2}),
    [](const ::testing::TestParamInfo<Range>& info) { return std::string(info.param.name); });

TEST_F(AutoPageMountsTest, ARemountObjectMissingFromTheSectionStopsIt) {
    mountNothingInFoot();
    MountProbe handler(params(mountRun("")), false, nullptr, 0);
    // The range step is called directly here, so the section's data that it walks has to be put in
    // place by hand first.
    handler.fCurrentSectionData = dtpAutoPlaceHandler2::SectionData(
        handler.fVersionDetail, dtpKARNObjectRef::Factory::createPublicationSection(L"SEC-FOOT"),
        dtpAutoPlaceHandler2::Params::Mount::kSectionRange);
    dtpAutoPlaceHandler2::Params::Mount mount;
    mount.fSectionID = L"SEC-FOOT";
    dtpMount::JustifyOption justify{};
    std::wstring section;
    std::wstring source;
    // P-1011 is not among the objects of SEC-FOOT. The walk looks for the remount object first, so
    // it returns false before a single request is sent.
    dtpKARNObjectRef missing(L"P-1011", L"Product");
    EXPECT_FALSE(handler.handleSectionRangeMount(mount, justify, section, missing, source, false, 0, 0, false, 0,
                                                 false, false, false));
    EXPECT_TRUE(askedObjects().empty());

    dtpKARNObjectRef present(L"P-1009", L"Product");
    // P-1009 has index 8, so the walk resumes there, asks for the last two products and leaves
    // fMountNth at 10. The remount object is an in-out argument: were it not emptied, the caller
    // would take it as still to be found.
    EXPECT_TRUE(handler.handleSectionRangeMount(mount, justify, section, present, source, false, 0, 0, false, 0,
                                                false, false, false));
    EXPECT_TRUE(present.empty()) << "the remount object is handed back once found";
    EXPECT_EQ(askedObjects(), (std::vector<std::string>{"P-1009", "P-1010"}));
    EXPECT_EQ(mount.fMountNth, 10);
}

// ---- Requests ----

TEST_F(AutoPageMountsTest, EachRequestCarriesTheRunsCountersAndTheMessagesSinceTheLastOne) {
    // Range 4 until 6 gives two requests, with nthInSection 4 and 5. Nothing is placed between
    // them, so both carry an empty message element.
    mountNothingInFoot();
    MountProbe handler(params(mountRun("<mount sectionID=\"SEC-FOOT\" mountNth=\"4\" untilNth=\"6\"/>",
                                       " firstPage=\"5\"")),
                       false, nullptr, 0);
    dtpMount::JustifyOption justify{};
    handler.performMounts(justify);

    const std::vector<karnsim::CapturedRequest> requests = sent("getMountSettings");
    ASSERT_EQ(requests.size(), 2u);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(field(requests[i], "sectionID"), "SEC-FOOT");
        EXPECT_EQ(field(requests[i], "nthInSection"), std::to_string(4 + i));
        // Without a destination yet, the section's first page.
        EXPECT_EQ(field(requests[i], "pageNumber"), "5");
        EXPECT_EQ(field(requests[i], "processInternalID"), "PID-7");
        EXPECT_EQ(field(requests[i], "previousRequestErrorMessages"), "&lt;autopage2>&lt;/autopage2>");
    }
}

// A request for the section itself gets index 0 although 4 is passed, and page 1 because this run
// names no first page.
TEST_F(AutoPageMountsTest, ARequestForAnObjectOfItsOwnHasNoSection) {
    ProbeHandler handler(params(mountRun("")), false, nullptr, 0);
    const dtpKARNObjectRef section = dtpKARNObjectRef::Factory::createPublicationSection(L"SEC-CAMP");
    const dtpMount::Request forSection = handler.initMountRequest(section, 4, dtpAutoPlaceHandler2::Params::Mount::kSectionRange);
    EXPECT_EQ(forSection.section, section);
    EXPECT_EQ(forSection.nthInSection, 0);
    EXPECT_EQ(forSection.pageNumber, 1);

    // From here on the handler has a current section. A product in a range takes it over, while an
    // auto-placed object leaves it out even though it is set; both keep the index 4.
    handler.fCurrentSectionData = dtpAutoPlaceHandler2::SectionData(
        handler.fVersionDetail, section, dtpAutoPlaceHandler2::Params::Mount::kSectionRange);
    const dtpKARNObjectRef product(L"P-1011", L"Product");
    const dtpMount::Request inRange =
        handler.initMountRequest(product, 4, dtpAutoPlaceHandler2::Params::Mount::kSectionRange);
    EXPECT_EQ(inRange.section, section);
    EXPECT_EQ(inRange.nthInSection, 4);
    const dtpMount::Request autoPlaced =
        handler.initMountRequest(product, 4, dtpAutoPlaceHandler2::Params::Mount::kObjectAutoPlace);
    EXPECT_TRUE(autoPlaced.section.empty());
    EXPECT_EQ(autoPlaced.nthInSection, 4);
}

// ---- Responses ----

struct Spreads {
    // The spread numbers the server sends for left and right pages, and what the handler must make
    // of them.
    const char* name;
    int left;
    int right;
    int expectedLeft;
    int expectedRight;
};

void PrintTo(const Spreads& spreads, std::ostream* out) { *out << spreads.name; }

class AutoPageSpreadsTest : public AutoPageMountsTest, public ::testing::WithParamInterface<Spreads> {};

// The built publication template has two spreads.
TEST_P(AutoPageSpreadsTest, SpreadsOutsideTheTemplateBecomeTheFirst) {
    const Spreads& spreads = GetParam();
    // The continuation notes spread gets the left value, so it is expected to be corrected just as
    // the left one is. One page as the minimum lies below the two that a document needs.
    changeFootSettings([&](karnsim::MountSettings& settings) {
        settings.pubTemplateSpreadForLeftPage = spreads.left;
        settings.pubTemplateSpreadForRightPage = spreads.right;
        settings.continuationNotesSpread = spreads.left;
        settings.minPages = 1;
        settings.docStoreSectionID = "SEC-STORE";
    });
    ProbeHandler handler(params(mountRun("")), false, nullptr, 0);
    handler.fCurrentSectionData = dtpAutoPlaceHandler2::SectionData(
        handler.fVersionDetail, dtpKARNObjectRef::Factory::createPublicationSection(L"SEC-FOOT"),
        dtpAutoPlaceHandler2::Params::Mount::kSectionRange);
    dtpMount::Response response;
    // getMountResponse corrects the numbers in the response and also carries them into
    // fCurrentSectionData, so both places are checked.
    handler.getMountResponse(handler.initMountRequest(dtpKARNObjectRef(L"P-1001", L"Product"), 0,
                                                      dtpAutoPlaceHandler2::Params::Mount::kSectionRange),
                             response);
    EXPECT_EQ(response.leftSpread, spreads.expectedLeft);
    EXPECT_EQ(response.rightSpread, spreads.expectedRight);
    EXPECT_EQ(response.continuationNotesSpread, spreads.expectedLeft);
    EXPECT_EQ(handler.fCurrentSectionData.fLeftSpread, spreads.expectedLeft);
    EXPECT_EQ(handler.fCurrentSectionData.fRightSpread, spreads.expectedRight);
    EXPECT_EQ(handler.fCurrentSectionData.fMinPages, 2) << "a saved document has two pages at least";
    EXPECT_EQ(handler.fCurrentSectionData.fDocSectionID, L"SEC-STORE");
}

// Valid numbers are 1 and 2. Left and right are corrected independently: 0 and 2 become 1 and 2,
// while 3 and 3 both become 1.
INSTANTIATE_TEST_SUITE_P(Settings, AutoPageSpreadsTest,
                         ::testing::Values(Spreads{"InRange", 2, 1, 2, 1}, Spreads{"Zero", 0, 2, 1, 2},
                                           Spreads{"BeyondTheCount", 3, 3, 1, 1}, Spreads{"Negative", -1, 2, 1, 2}),
                         [](const ::testing::TestParamInfo<Spreads>& info) { return std::string(info.param.name); });

// The built template's columns are 728 points high: no split may ask for more than 364.
TEST_F(AutoPageMountsTest, SplitSizesBecomePointsAndAtMostHalfATemplateColumn) {
    // The server sends millimetres. 200 mm is about 566.9 points and is cut to 364; 36 mm is about
    // 102 points and passes unchanged, so only the first size may be logged.
    changeFootSettings([](karnsim::MountSettings& settings) {
        settings.infos.at(0).minFirstSplitSize = 200;
        settings.infos.at(0).minLastSplitSize = 36;
    });
    ProbeHandler handler(params(mountRun("")), false, nullptr, 0);
    dtpMount::Request request = handler.initMountRequest(dtpKARNObjectRef(L"P-1001", L"Product"), 0,
                                                         dtpAutoPlaceHandler2::Params::Mount::kSectionRange);
    // This handler has no current section, so the request is given one by hand to be answered with
    // the settings of SEC-FOOT.
    request.section = dtpKARNObjectRef::Factory::createPublicationSection(L"SEC-FOOT");
    dtpMount::Response response;
    const std::string log = loggedWhile([&] { handler.getMountResponse(request, response); });
    ASSERT_EQ(response.infos.size(), 1u);
    EXPECT_NEAR(response.infos[0].minFirstSplitSize, 364, 0.001);
    EXPECT_NEAR(response.infos[0].minLastSplitSize, 36 * 72 / 25.4, 0.001);
    EXPECT_NE(log.find("Min first split size too large, constraining to 364.000000 points"), std::string::npos) << log;
    EXPECT_EQ(log.find("Min last split size too large"), std::string::npos);
}

// ---- One mount setting into the place request ----

struct Gap {
    // Gaps are in millimetres. A previousGap of -1 stands for no mount before this one, and
    // expectedAdjustMillimetres is then not checked.
    const char* name;
    int method;
    double overrideGap;
    double previousGap;
    double expectedAdjustMillimetres;
};

void PrintTo(const Gap& gap, std::ostream* out) { *out << gap.name; }

class AutoPageGapTest : public AutoPageMountsTest, public ::testing::WithParamInterface<Gap> {};

TEST_P(AutoPageGapTest, TheGapBeforeAMountFollowsItsCalculation) {
    const Gap& gap = GetParam();
    ProbeHandler handler(params(mountRun("")), false, nullptr, 0);
    handler.fPreviousMountGap = gap.previousGap;
    dtpMount::Info info;
    info.gapMethod = gap.method;
    info.overrideGap = gap.overrideGap;
    info.gap = 10;
    info.columnHandling = 3;
    info.balanceGap = 4;
    // An unlikely value put in beforehand shows whether setPlaceData wrote the adjustment at all,
    // which a zero could not.
    handler.fPlaceData.preMountGapAdjust = -99;
    handler.setPlaceData(info, dtpKARNObjectRef(L"P-1001", L"Product"), false, {});
    if (gap.previousGap == -1.0) {
        EXPECT_EQ(handler.fPlaceData.preMountGapAdjust, -99) << "no gap before the first mount";
    } else {
        EXPECT_NEAR(handler.fPlaceData.preMountGapAdjust, gap.expectedAdjustMillimetres * 72 / 25.4, 0.001);
    }
    // The place request takes points, so 10 mm becomes about 28.35, while fPreviousMountGap and
    // the balance gap stay in millimetres. The remembered gap is the basis for the next mount's
    // adjustment.
    EXPECT_NEAR(handler.fPlaceData.multiPlaceGap, 10 * 72 / 25.4, 0.001);
    EXPECT_EQ(handler.fPreviousMountGap, 10);
    EXPECT_EQ(handler.fPlaceData.columnBalancing.columnHandlingModel, 3);
    EXPECT_EQ(handler.fPlaceData.columnBalancing.balanceGapMillimetres, 4);
    ASSERT_EQ(handler.fPlaceData.items.size(), 1u);
    EXPECT_EQ(handler.fPlaceData.items[0].objectRef, dtpKARNObjectRef(L"P-1001", L"Product"));
    EXPECT_TRUE(handler.fPlaceData.overrideDefaultTemplate);
    EXPECT_FALSE(handler.fPlaceData.fixedPosition);
}

// Method 0 uses the override itself, 8. Method 1 adjusts only downwards: 3 against 5 gives -2, 8
// against 5 gives 0. Method 2 adjusts only upwards: 8 against 5 gives 3, 3 against 5 gives 0. An
// unknown method adjusts by 0.
INSTANTIATE_TEST_SUITE_P(Calculations, AutoPageGapTest,
                         ::testing::Values(Gap{"FirstMount", 0, 8, -1.0, 0}, Gap{"Override", 0, 8, 5, 8},
                                           Gap{"SmallerWhenBelow", 1, 3, 5, -2}, Gap{"SmallerNotAbove", 1, 8, 5, 0},
                                           Gap{"LargerWhenAbove", 2, 8, 5, 3}, Gap{"LargerNotBelow", 2, 3, 5, 0},
                                           Gap{"UnknownMethod", 7, 8, 5, 0}),
                         [](const ::testing::TestParamInfo<Gap>& info) { return std::string(info.param.name); });

// The info names its own object, which wins over the one passed in. Its gap is left unset, so the
// preference is used as it stands, without conversion to points.
TEST_F(AutoPageMountsTest, ASettingWithoutGapTakesThePreferenceAndItsOwnObject) {
    ProbeHandler handler(params(mountRun("")), false, nullptr, 0);
    dtpMount::Info info;
    info.object = dtpKARNObjectRef(L"P-1002", L"Product");
    // Set beforehand because the third argument, true here, makes setPlaceData leave the flag
    // alone.
    handler.fPlaceData.fixedPosition = true;
    handler.setPlaceData(info, dtpKARNObjectRef(L"P-1001", L"Product"), true, {});
    const double preference = dtpKARNUtils::getKARNAppDataHolder(false).multiGap;
    EXPECT_EQ(handler.fPlaceData.multiPlaceGap, preference);
    EXPECT_EQ(handler.fPreviousMountGap, preference);
    ASSERT_EQ(handler.fPlaceData.items.size(), 1u);
    EXPECT_EQ(handler.fPlaceData.items[0].objectRef, info.object);
    EXPECT_TRUE(handler.fPlaceData.fixedPosition) << "a requested position keeps its exact location";
}

// ---- An object at a page position ----

TEST_F(AutoPageMountsTest, AnObjectAtAPagePositionStandsRelativeToTheMargins) {
    mountNothingInFoot();
    MountProbe handler(actualRun(), false, nullptr, 0);
    ASSERT_NE(handler.fDestDoc.getDocumentHelper(), nullptr);
    dtpAutoPlaceHandler2::Params::Mount mount;
    mount.fMode = dtpAutoPlaceHandler2::Params::Mount::kObjectAtPosition;
    mount.fPageNumber = 2;
    // Mount coordinates count from the margins, so the margin is taken off the column's left edge.
    // The extra 10 puts the position inside the column, which is then expected in fColumn.
    mount.fMountX = 10 + columnLeft(1) - kMargin;
    mount.fMountY = 20;
    mount.fMountObject = dtpKARNObjectRef(L"P-1001", L"Product");
    handler.fPlaceData.useFreeSpace = true;

    handler.setMountPosition(mount, true);
    // Page number 2 is index 1. The margins of that page are added back to get the location on the
    // page.
    const dtpSpaceUsageModel::PageInfo info = pageInfo(handler.fDestDoc, 1);
    EXPECT_EQ(handler.fPageIndex, 1);
    EXPECT_NEAR(handler.fPlaceData.destLocation.x, info.margin.left + mount.fMountX, 0.001);
    EXPECT_NEAR(handler.fPlaceData.destLocation.y, info.margin.top + 20, 0.001);
    EXPECT_TRUE(handler.fPlaceData.fixedPosition);
    EXPECT_FALSE(handler.fPlaceData.useFreeSpace);
    EXPECT_EQ(handler.fColumn, 1);

    // setMountPosition has just switched the flag off. It is set again so that the check below
    // proves handleObjectPosMount puts back the value it found.
    handler.fPlaceData.useFreeSpace = true;
    handler.handleObjectPosMount(mount);
    EXPECT_TRUE(handler.fPlaceData.useFreeSpace) << "restored after the mount";
    const std::vector<karnsim::CapturedRequest> requests = sent("getMountSettings");
    // The one request comes from handleObjectPosMount; setting the position alone asks the server
    // for nothing.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(field(requests[0], "pageNumber"), "2");
}

// The page is looked up before the settings are requested, so an unknown number ends the mount
// with a log line and no request.
TEST_F(AutoPageMountsTest, AnObjectAtAPageThatDoesNotExistIsNotAskedFor) {
    MountProbe handler(actualRun(), false, nullptr, 0);
    dtpAutoPlaceHandler2::Params::Mount mount;
    mount.fMode = dtpAutoPlaceHandler2::Params::Mount::kObjectAtPosition;
    mount.fPageNumber = 40;
    mount.fMountObject = dtpKARNObjectRef(L"P-1001", L"Product");
    const std::string log = loggedWhile([&] { handler.handleObjectPosMount(mount); });
    EXPECT_NE(log.find("Page number not found 40"), std::string::npos) << log;
    EXPECT_TRUE(sent("getMountSettings").empty());
}

}  // namespace

}  // namespace dtpautoplacehandler2mountstest
