// Placing one item of a place request: a module through one auto-pagination run at the drop
// position, everything else through the place handler, and the record written while message
// recording is on.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/functionHandling/PlaceActionFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace dtpxmlactionhandlerplacetest {

namespace {

namespace fs = std::filesystem;
using placeactiontest::FinishedRuns;
using placeactiontest::kBoot;
using placeactiontest::kShoe;
using PerformPlaceTest = placeactiontest::PerformPlaceFixture;
using RecordPlaceTest = placeactiontest::RecordPlaceFixture;

// How often the server facade told its observers to forget what they keep.
class FacadeNotices : public Observer {
public:
    FacadeNotices() { addSubject(dtpDBInterface::it()); }
    void update(Subject*) override { ++count; }
    int count = 0;
};

// The left edge of the page's column that holds x.
double columnLeftAt(dtpDocument& document, int pageIndex, double x) {
    dtpSpaceUsageModel::PageInfo info;
    EXPECT_TRUE(document.getDocumentHelper()->getPageInfo(info, pageIndex));
    for (const auto& column : info.columns)
        if (column.left <= x && x < column.right) return column.left;
    ADD_FAILURE() << "no column holds " << x;
    return 0;
}

// The top-left corners of the frames a mount left, each bound to its mount object, with the items
// themselves so that the next case starts from a clean page.
struct MountedCorners {
    explicit MountedCorners(dtpDocument& document) {
        const dtpPageItemFilter filter = dtpPageItemFilter::withFlags(true, true, true, false, false, false, true,
                                                                      false, false, false);
        const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, &document);
        while (items && items->hasNext()) {
            std::unique_ptr<dtpPageItem> item = items->get();
            if (!item || item->getPlaceDataHolder().mountObject.empty()) continue;
            double left = 0, top = 0, right = 0, bottom = 0;
            if (item->getLocation(left, top, right, bottom, false, true)) corners.push_back({left, top});
            frames.push_back(std::move(item));
        }
        std::sort(corners.begin(), corners.end());
    }
    void destroy() {
        for (const auto& frame : frames) frame->destroy();
    }
    std::vector<std::pair<double, double>> corners;
    std::vector<std::unique_ptr<dtpPageItem>> frames;
};

// A frame on the layer "Images" lies under the drop point: the name of the dropped object goes
// into it only when the place handler looks on that layer.
TEST_F(PerformPlaceTest, ModulesMountThroughOneRunAndEverythingElseGoesToThePlaceHandler) {
    const struct {
        const char* name;
        dtpKARNObjectRef object;
        bool failFetch;
        std::size_t cursor;
        std::wstring layerName;
        bool result;
        std::vector<std::wstring> runs;  // the last page index of each run
        std::size_t cursorAfter;
        std::string frameText;
        bool mountedAtDrop;
    } cases[] = {
        {"a module on page 3", kBoot, false, 0, L"Images", true, {L"2"}, 1, "", true},
        {"a module with another layer's name", kBoot, false, 0, L"Text", true, {L"2"}, 1, "", true},
        {"a module without a layer's name", kBoot, false, 0, L"", true, {L"2"}, 1, "", true},
        {"an object that is no module", kShoe, false, 0, L"Images", true, {}, 1, "Summit Lite trail shoe", false},
        // Unread, the boot would be placed as a plain object: nothing is placed.
        {"a module whose fetch fails", kBoot, true, 0, L"Images", false, {}, 0, "", false},
        {"another layer's name", kShoe, false, 0, L"Text", true, {}, 1, "", false},
        {"a cursor past the end", kShoe, false, 1, L"Images", false, {}, 1, "", false},
    };
    // The boot's own mount settings, those of its section, with the block laid out by the
    // product template where it is asked for.
    modify([](karnsim::Catalogue& c) {
        for (const karnsim::MountSettings& settings : c.mountSettings) {
            if (settings.sectionID != "SEC-FOOT" || settings.infos.empty()) continue;
            karnsim::MountSettings own = settings;
            own.sectionID.clear();
            own.objectID = "P-1001";
            own.infos.resize(1);
            own.infos.front().mountPosition = 0;
            own.infos.front().mountObject = karnsim::AssetLink{"varel.asset.content", "TPL-MODULES", {}, {}};
            c.mountSettings.push_back(own);
            break;
        }
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UIDRef frame = text.TextFrame(2, PMRect(90, 90, 300, 200), "", 1, PMRect(), "Images");
        dtpPlaceData place(request);
        place.appendItem(c.object, dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_TEXT);
        place.itemCursor = c.cursor;
        const dtpLocation drop = onPage(3);
        place.destLocation = drop;
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        // The first object read is the placement's own fetch of the object.
        if (c.failFetch)
            server.server->faults().add(karnsim::FaultTarget::operationNamed("getObjectList"),
                                        karnsim::Fault::httpStatus(500), 1);
        FinishedRuns runs;
        EXPECT_EQ(dtpXMLActionHandler::performPlace(*document, place, c.layerName), c.result);
        EXPECT_EQ(runs.pages, c.runs);
        EXPECT_EQ(place.itemCursor, c.cursorAfter);
        // the text of a value placed into the frame is tagged
        EXPECT_EQ(docfixture::StoryText(text.Story(frame)), (c.frameText.empty() ? "" : "{" + c.frameText + "}") + "\\r");
        // The module's first frame starts at the drop point's height in the column it fell
        // into, whatever layer was named.
        MountedCorners mounted(*document);
        if (c.mountedAtDrop) {
            ASSERT_FALSE(mounted.corners.empty());
            EXPECT_DOUBLE_EQ(mounted.corners.front().first, columnLeftAt(*document, 2, drop.x));
            EXPECT_DOUBLE_EQ(mounted.corners.front().second, drop.y);
        } else {
            EXPECT_TRUE(mounted.corners.empty());
        }
        mounted.destroy();
        inKARNLogicUtils::createPageItem(frame)->destroy();
        server.server->faults().clear();
    }
}


TEST_F(RecordPlaceTest, EachPlaceWritesItsActionAndItsPlaceDataUnderTheResponseCounter) {
    startRecording();
    const std::int64_t number = dtpLog::it().responseCounter;
    ASSERT_TRUE(placeName());

    EXPECT_EQ(logictest::readFile(recorded(number, "_Action.dat")), std::string("\x01\0\0\0", 4));
    const dtpPlaceData written(dtpKARNStringUtils::fromUTF8(logictest::readFile(recorded(number, "_ActionParameters.txt"))));
    ASSERT_EQ(written.items.size(), 1u);
    EXPECT_EQ(written.getObjectRef(), kShoe);
    EXPECT_EQ(written.itemCursor, 0u) << "recorded before it was placed";
    EXPECT_FALSE(fs::exists(recorded(number, "_Document.indd"))) << "no login since recording began";
    EXPECT_GT(dtpLog::it().responseCounter, number) << "the placement's replies are recorded after it";
}

TEST_F(RecordPlaceTest, TheFirstPlaceAfterALoginAlsoKeepsTheDocument) {
    startRecording();
    login();
    dtpLog::it().downloadCounter = 5;
    const std::int64_t first = dtpLog::it().responseCounter;
    ASSERT_TRUE(placeName());
    EXPECT_TRUE(fs::exists(recorded(first, "_Document.indd")));
    EXPECT_FALSE(dtpLog::it().recordingActive);
    EXPECT_EQ(dtpLog::it().downloadCounter, 1);

    const std::int64_t second = dtpLog::it().responseCounter;
    ASSERT_NE(second, first);
    ASSERT_TRUE(placeName());
    EXPECT_TRUE(fs::exists(recorded(second, "_ActionParameters.txt")));
    EXPECT_FALSE(fs::exists(recorded(second, "_Document.indd")));
}

// While recording, each placement tells the server facade's observers, the service clients,
// to empty their caches, so that its requests reach the server and the record.
TEST_F(RecordPlaceTest, OnlyARecordedPlaceEmptiesTheCachesAndWritesFiles) {
    const struct {
        const char* name;
        bool recording;
        bool playback;
        bool cachesEmptied;
        std::size_t files;
    } cases[] = {
        {"recording", true, false, true, 2},
        {"not recording", false, false, false, 0},
        {"playing back", true, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dtpLog::resetInstance();
        // A log not yet initialised lets every category through, recording included.
        if (c.recording) startRecording();
        else initialiseLog("");
        if (c.playback) {
            // The replies come from an empty record: nothing reaches karn-sim.
            dtpLog::it().playBackFolder = (home / "no-record").string() + "/";
            dtpLog::it().playBackRunning = true;
        }
        // Nothing to place: the place handler answers at once.
        dtpPlaceData nothing(request);
        FacadeNotices notices;
        EXPECT_FALSE(dtpXMLActionHandler::performPlace(*document, nothing, L""));
        EXPECT_EQ(notices.count > 0, c.cachesEmptied);
        EXPECT_EQ(recordedFiles(), c.files);
        dtpLog::it().playBackRunning = false;
        fs::remove_all(processFolder() / "comms");
    }
}

}  // namespace

}  // namespace dtpxmlactionhandlerplacetest

namespace dtpxmlactionhandlerplacetest {

namespace {

// A module flows over pages from the one it is dropped on: dropped off every page it is
// refused, with the location named, and no run starts.
TEST_F(PerformPlaceTest, AModuleDroppedOffEveryPageIsRefused) {
    dtpPlaceData place(request);
    place.appendItem(kBoot, dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_TEXT);
    place.destLocation = dtpLocation{onPage(3).x, 99999999};
    placeactiontest::FinishedRuns runs;
    bool placed = true;
    const std::string logged =
        loggedWhile([&] { placed = dtpXMLActionHandler::performPlace(*document, place, L"Images"); });
    EXPECT_FALSE(placed);
    EXPECT_TRUE(runs.pages.empty());
    EXPECT_NE(logged.find("lies outside every page"), std::string::npos) << logged;
}

}  // namespace

}  // namespace dtpxmlactionhandlerplacetest
