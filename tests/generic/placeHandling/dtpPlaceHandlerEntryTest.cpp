// The placement entry over a real three-column document with karn-sim serving the sample
// catalogue: the way each kind of item takes, property placement into the frame at the
// position or a new frame sized by the request, the version and layer checks, and object
// placement without a template.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLocation.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/testsupport/PageDump.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/generic/placeHandling/LocalTemplates.h"
#include "tests/generic/placeHandling/PlaceHandlerFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tools/karn-sim/Server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace dtpplacehandlerentrytest {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// The names below stand for entries the sample server knows. The tests rely on the shoe's A-Name
// reading "Summit Lite trail shoe" and its A-Price containing 129.00, on the boot having the table
// attribute A-Sizes, and on the image being an asset object in its own right.
const dtpKARNObjectRef kBoot(L"P-1001", L"Product");
const dtpKARNObjectRef kShoe(L"P-1002", L"Product");
const dtpKARNObjectRef kImage(L"IMG-1002", L"Asset");
// The layer of every request unless a test picks "Prices"; the sizing test expects new frames to
// be on it.
const std::wstring kFirstLayer = L"Layer 1";

// The logic events raised while it lives, with the request each published.
class RaisedEvents : public Observer {
public:
    // Subscribes to the shared event subject, so only events raised after construction are
    // recorded. Declare it after the test's own setup and just before the call to be observed.
    RaisedEvents() { addSubject(dtpKARNLogicEvent::it()); }
    void update(Subject*) override {
        // The subject is asked for its event during the notification, so entry i of both lists
        // belongs to the same event.
        events.push_back(dtpKARNLogicEvent::it()->getEvent());
        requests.push_back(dtpKARNLogicEvent::it()->getPlaceData());
    }
    std::vector<int> events;
    // Borrowed pointers, compared by address: they show that the caller's own request is published
    // and not a copy of it.
    std::vector<dtpPlaceData*> requests;
};

class dtpPlaceHandlerEntryTest : public placetest::PlaceHandlerFixture {
protected:
    // The extra layer has to be declared before build() makes the document, and the page model is
    // read after it, because the columns come from the built page.
    dtpPlaceHandlerEntryTest() {
        builder.Layer("Prices");
        build();
        request.init(dtpContextID(L"EN"));
        request.workspace = dtpWorkspaceID(L"Main");
        request.layer = kFirstLayer;
        page = pageModel(0);
        placetest::useLocalTemplates(templates);
    }
    // The cache outlives every test: it lets its adapters go before the host session ends.
    ~dtpPlaceHandlerEntryTest() override { dtpCachedDoc::shutdownCache(); }
    // The request placed in the base edition.
    void inBaseEdition() {
        // The ID and the detail of the same version are set together. A request that skips this
        // call has the empty version, which the layer check treats as a version of its own.
        request.addVersionObjectID(L"V-BASE");
        request.setVersionDetail(placetest::version(L"V-BASE"));
    }
    // The frame of the kind (text, its tables included, or graphic) at the location; none
    // when there is none.
    std::unique_ptr<dtpPageItem> frameAt(const dtpLocation& location, bool graphic) const {
        const dtpPageItemFilter filter;
        std::unique_ptr<dtpPageItem> item = dtpPageFactory::findPageItemAt(*destination, location, filter, L"");
        if (!item) return nullptr;
        // Any type other than "ASSET" counts as text, which is how a table frame passes as text.
        const bool isGraphic = item->getPageItemType() == "ASSET";
        // A frame of the other kind gives null as well, so null alone does not prove the position
        // is free. A test that needs that asks for both kinds.
        return isGraphic == graphic ? std::move(item) : nullptr;
    }
    std::string storyOf(dtpPageItem& frame) {
        return docfixture::StoryText(text.Story(frame.getPageItemHelper()->getFrameUIDRef()));
    }
    // A position in the column, rows of 150 points from the top.
    dtpLocation cell(std::size_t column, int row) const {
        // The point lies 20 points inside the column and 10 below the top of the row; cell(2, 2)
        // is 310 points below the top of the third column. New frames are 100 points high by
        // default, so frames in neighbouring rows stay apart. A column the page lacks makes at()
        // throw.
        return dtpLocation{page.columns.at(column).left + 20, page.columns.at(column).top + 10 + 150 * row};
    }
    // Two object items mounted with a one-page template of the template folder.
    void objectsWithLocalTemplate() {
        docfixture::DocumentBuilder other;
        const UIDRef made = other.Pages(1).Build();
        // The template is saved under the name that mountSource gives below, then closed, so that
        // the placement has to open it from the folder. It has a page but no frame.
        ASSERT_EQ(LayoutHelper::SaveDocumentAs(made, IDFile((templates / "local.kdoc").string())), kSuccess);
        ASSERT_EQ(LayoutHelper::CloseDocument(made), kSuccess);
        request.appendItem(kShoe);
        request.appendItem(kBoot);
        request.mountType = dtpPlaceData::TEMPLATE_FILE;
        // Only the file name: the folder was handed over by useLocalTemplates in the constructor.
        request.mountSource = L"local.kdoc";
    }
    // The count covers the whole server session, so a test about one call compares it with the
    // count taken before.
    std::size_t calls(const std::string& operation) const { return server.server->requests().forOperation(operation).size(); }

    // Started as a member and therefore before the constructor body, so the server is up while the
    // document is built.
    logictest::SampleServerSession server;
    dtpPagePlaceData page;
    // The base class supplies home, which is ready when this initializer runs; the constructor
    // body can then pass on the finished path.
    fs::path templates = home / "templates";
};

}  // namespace

TEST_F(dtpPlaceHandlerEntryTest, AnEmptyListPlacesNothingAndKeepsThePrefetchCache) {
    // The prefetch entry for the boot is a witness: no placement here involves the boot, so its
    // disappearance can only come from the cache being cleared.
    dtpObjectRetrievalInterface::it()->fPrefetchedUserTypes[kBoot] = L"UT-Boot";
    EXPECT_FALSE(dtpPlaceHandler::place(*destination, request, L""));
    EXPECT_EQ(dtpObjectRetrievalInterface::it()->fPrefetchedUserTypes.count(kBoot), 1u);

    request.appendItem(kShoe, dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_TEXT);
    // The list holds one item, so index 1 leaves nothing to place although the list is not empty.
    request.itemCursor = 1;
    EXPECT_FALSE(dtpPlaceHandler::place(*destination, request, L"")) << "a cursor past the end is the same";
    EXPECT_EQ(dtpObjectRetrievalInterface::it()->fPrefetchedUserTypes.count(kBoot), 1u);

    // With the cursor back on the only item and a version set there is something to place, and the
    // witness has to go.
    request.itemCursor = 0;
    inBaseEdition();
    EXPECT_TRUE(dtpPlaceHandler::place(*destination, request, L""));
    EXPECT_EQ(dtpObjectRetrievalInterface::it()->fPrefetchedUserTypes.count(kBoot), 0u) << "a placement starts afresh";
}

// Each case at a free position of its own: the kind of the frame made there tells the way
// property placement took; object placement makes none and reports the missing template.
TEST_F(dtpPlaceHandlerEntryTest, TheCurrentItemChoosesTheWay) {
    enum Way { Text, Graphic, Object };
    // The two image rows differ in mount type alone: without a template the asset object becomes a
    // graphic frame, with one it goes the object way. For the shoe's A-Image attribute a template
    // makes no difference. The type is kept as a number and cast to TextType when the item is
    // appended.
    const struct {
        const char* what;
        dtpKARNObjectRef object;
        const wchar_t* attribute;
        int type;
        dtpPlaceData::MountType mountType;
        Way way;
    } cases[] = {
        {"attribute value", kShoe, L"A-Name", 1, dtpPlaceData::NO_TEMPLATE, Text},
        {"attribute group", kShoe, L"A-Name", 7, dtpPlaceData::NO_TEMPLATE, Text},
        {"attribute as template", kShoe, L"A-Name", 8, dtpPlaceData::NO_TEMPLATE, Text},
        {"asset", kShoe, L"A-Image", 2, dtpPlaceData::TEMPLATE_FILE, Graphic},
        {"asset object without template", kImage, L"", 0, dtpPlaceData::NO_TEMPLATE, Graphic},
        {"asset object with a template", kImage, L"", 0, dtpPlaceData::TEMPLATE_FILE, Object},
        {"object", kShoe, L"", 0, dtpPlaceData::NO_TEMPLATE, Object},
        {"type 4", kShoe, L"", 4, dtpPlaceData::NO_TEMPLATE, Object},
        {"plan text marker", kShoe, L"", 5, dtpPlaceData::NO_TEMPLATE, Object},
        // Last: its frame grows with the table.
        {"table", kBoot, L"A-Sizes", 3, dtpPlaceData::NO_TEMPLATE, Text},
    };
    inBaseEdition();
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Ten cases fill three columns row by row: index 4 gives column 1, row 1, and index 9, the
        // table, gives column 0, row 3, with nothing below it to run into.
        const dtpLocation at = cell(static_cast<std::size_t>(index % 3), index / 3);
        ++index;
        // Each case changes a copy, so its item, mount type and position do not reach the next
        // one; layer and version come from the shared request.
        dtpPlaceData item(request);
        item.clearItemList();
        item.appendItem(c.object, dtpAttribID(c.attribute), static_cast<dtpPlaceData::TextType>(c.type));
        item.mountType = c.mountType;
        // No such file is in the template folder, so the object way ends in an alert that the
        // other two ways never raise.
        item.mountSource = L"missing.indd";
        item.setDestLocation(at);
        // Alerts pile up over the cases. Without this count, the alert of an earlier object case
        // would be taken for one of this case.
        const std::size_t alertsBefore = alerts().size();

        dtpPlaceHandler::place(*destination, item, L"");

        // Both kinds are checked in every case, so a frame of the wrong kind fails, and the object
        // way has to leave the position empty.
        EXPECT_EQ(frameAt(at, false) != nullptr, c.way == Text);
        EXPECT_EQ(frameAt(at, true) != nullptr, c.way == Graphic);
        // The size comparison comes first and also guards back(), which must not be called on an
        // empty list.
        const bool templateAlert = alerts().size() > alertsBefore &&
                                   alerts().back().message == "The template was not found, so nothing was placed.";
        EXPECT_EQ(templateAlert, c.way == Object);
    }
}

TEST_F(dtpPlaceHandlerEntryTest, AValueFillsTheFrameAtThePositionAndConsumesEveryItem) {
    // The positions used below fall inside these frames: (60, 60) from the page corner lies within
    // 40 to 300 across and 40 to 120 down, and (60, 260) within 240 to 320 down.
    const UIDRef one = text.TextFrame(0, PMRect(40, 40, 300, 120), "");
    const UIDRef two = text.TextFrame(0, PMRect(40, 240, 300, 320), "");
    inBaseEdition();
    // Copied while the request still has no items, so this placement has exactly one and the
    // request can be filled separately further down.
    dtpPlaceData single(request);
    single.appendItem(kShoe, dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_TEXT);
    single.setDestLocation(dtpLocation{page.left + 60, page.top + 60});
    const std::size_t readsBefore = calls("getObjectList");

    EXPECT_TRUE(dtpPlaceHandler::place(*destination, single, L""));

    EXPECT_EQ(single.itemCursor, 1u);
    EXPECT_THAT(docfixture::StoryText(text.Story(one)), HasSubstr("Summit Lite trail shoe"));
    // The placement gets by with a single object read from the server.
    EXPECT_EQ(calls("getObjectList") - readsBefore, 1u);
    const std::unique_ptr<dtpPageItem> found = frameAt(single.destLocation, false);
    ASSERT_TRUE(found);
    // The topmost proof is identity: a new frame laid over the old one would have another UID.
    EXPECT_EQ(found->getPageItemHelper()->getFrameUIDRef(), one) << "no frame was made";

    request.appendItem(kShoe, dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_TEXT);
    request.appendItem(kShoe, dtpAttribID(L"A-Price"), dtpPlaceData::ATTRIBUTE_TEXT);
    request.setDestLocation(dtpLocation{page.left + 60, page.top + 260});
    EXPECT_TRUE(dtpPlaceHandler::place(*destination, request, L""));
    EXPECT_EQ(request.itemCursor, 2u) << "one frame takes every item";
    EXPECT_THAT(docfixture::StoryText(text.Story(two)), HasSubstr("Summit Lite trail shoe"));
    EXPECT_THAT(docfixture::StoryText(text.Story(two)), HasSubstr("129.00"));
}

TEST_F(dtpPlaceHandlerEntryTest, ANewFrameIsSizedByTheRequest) {
    // The rows about column counts depend on three columns: 2 fits and 4 does not.
    ASSERT_EQ(page.columns.size(), 3u);
    const dtpColumnData first = page.columns[0], second = page.columns[1];
    // The position is 20 points inside the column, so a snapped left edge differs from an
    // unsnapped one.
    const double x = first.left + 20, y = first.top + 10;
    // The default size is 100 x 100. Options 0 and 6 take the value as width, 1 and 7 as height,
    // and 3 as a number of columns; a value of 0 leaves the default. Two columns run from
    // first.left to second.right. A count of 4 or 1e30 falls back to the width of 100, and 1e30
    // does not fit any integer type, so its range must be checked before it is converted.
    const struct {
        const char* what;
        bool snap;
        int option;
        double value;
        double left, right, bottom;
        // The call may rewrite the option in the request: 3 becomes 0 once the columns have been
        // turned into a width, but stays 3 when the count does not fit. The value is expected
        // unchanged in both cases.
        int optionAfter;
    } cases[] = {
        {"100 x 100 at the position", false, 4, 0, x, x + 100, y + 100, 4},
        {"snapped to its column", true, 4, 0, first.left, first.left + 100, y + 100, 4},
        {"width", false, 0, 50, x, x + 50, y + 100, 0},
        {"width, second option", false, 6, 50, x, x + 50, y + 100, 6},
        {"height", false, 1, 30, x, x + 100, y + 30, 1},
        {"height, second option", false, 7, 30, x, x + 100, y + 30, 7},
        {"no value keeps the size", false, 0, 0, x, x + 100, y + 100, 0},
        {"two of three columns, then a width option", true, 3, 2, first.left, first.left + second.right - first.left,
         y + 100, 0},
        {"more columns than the page has", true, 3, 4, first.left, first.left + 100, y + 100, 3},
        {"a column count beyond any number", true, 3, 1e30, first.left, first.left + 100, y + 100, 3},
    };
    // Text and graphic frames follow the same size rules, so every row runs for both with the same
    // edges.
    for (const bool asAsset : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (asAsset ? ", graphic" : ", text"));
            // A fresh copy for each run, because the call can change the size option.
            dtpPlaceData sized(request);
            sized.snapToColumn = c.snap;
            sized.assetSizeOption = c.option;
            sized.assetSizeValue = c.value;
            sized.setDestLocation(dtpLocation{x, y});
            std::unique_ptr<dtpPageItem> frame;

            // The frame step is called directly and needs no items in the request; the frame comes
            // back through the last argument.
            dtpPlaceHandler::createPropertyPageItem(sized, *destination, asAsset, frame);

            ASSERT_TRUE(frame);
            EXPECT_EQ(frame->getPageItemType(), asAsset ? "ASSET" : "TEXT");
            double left = 0, top = 0, right = 0, bottom = 0;
            ASSERT_TRUE(frame->getLocation(left, top, right, bottom, false, true));
            EXPECT_DOUBLE_EQ(left, c.left);
            EXPECT_DOUBLE_EQ(top, y);
            EXPECT_DOUBLE_EQ(right, c.right);
            EXPECT_DOUBLE_EQ(bottom, c.bottom);
            EXPECT_EQ(frame->getLayerName(), kFirstLayer);
            EXPECT_EQ(sized.assetSizeOption, c.optionAfter);
            EXPECT_EQ(sized.assetSizeValue, c.value);
            // All runs use the same position, so each frame is removed before the next one is
            // made.
            frame->destroy();
        }
    }
}

TEST_F(dtpPlaceHandlerEntryTest, ALockedLayerMakesNoFrame) {
    // The builder keeps working on the document that the constructor built, so the layer is locked
    // with the document already open.
    builder.LockLayer("Prices");
    request.layer = L"Prices";
    inBaseEdition();
    request.appendItem(kShoe, dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_TEXT);
    request.setDestLocation(cell(1, 0));
    // Comparing dumps of the document catches leftovers anywhere, not just at the requested
    // position.
    const std::string before = dump();

    EXPECT_FALSE(dtpPlaceHandler::place(*destination, request, L""));

    EXPECT_EQ(dump(), before);
    // The item is not consumed, so the same request can be placed again once another layer is
    // chosen.
    EXPECT_EQ(request.itemCursor, 0u);
    std::unique_ptr<dtpPageItem> frame;
    // The same request passed straight to the frame step narrows the failure down to making the
    // frame.
    dtpPlaceHandler::createPropertyPageItem(request, *destination, false, frame);
    EXPECT_FALSE(frame) << "the host refuses the frame";
}

// The layer already carries the UK edition; a value without version would add a second one.
TEST_F(dtpPlaceHandlerEntryTest, AValueWithoutVersionOnALayerCarryingOneIsRefused) {
    // The request gets no version in this test, so the check compares "" with V-UK.
    versionedFrame(500, "Prices", "V-UK");
    request.layer = L"Prices";
    request.appendItem(kShoe, dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_TEXT);
    request.setDestLocation(cell(1, 0));
    // Taken after the UK frame was added, so equality later shows both that this frame is
    // untouched and that the new one was removed.
    const std::string before = dump();

    // Starts as the opposite of the expected result, so a call that never ran could not pass.
    bool placed = true;
    const std::string logged = loggedWhile([&] { placed = dtpPlaceHandler::place(*destination, request, L""); });

    EXPECT_FALSE(placed);
    EXPECT_THAT(logged, HasSubstr("Mounting version \"\" on layer \"Prices\" would cause a mismatch. Version \"V-UK\" "
                                  "is already mounted on this layer"));
    // The log names the layer and both versions, while the user gets one alert in plain words.
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_THAT(logged, HasSubstr("The item cannot be placed: its layer already carries another version. Choose another layer or version."));
    EXPECT_EQ(dump(), before) << "the frame made for it is gone";
    EXPECT_EQ(request.itemCursor, 0u);
}

TEST_F(dtpPlaceHandlerEntryTest, ASecondAttributeJoinsThePlacementOfItsObject) {
    inBaseEdition();
    request.appendItem(kShoe, dtpAttribID(L"A-Name"), dtpPlaceData::ATTRIBUTE_TEXT);
    request.setDestLocation(cell(0, 0));
    ASSERT_TRUE(dtpPlaceHandler::place(*destination, request, L""));
    // The copy is taken after the first placement, whose item is used up. The list is emptied, and
    // the cursor must be at 0 again for the price, since 1 would be past the end of a one-item
    // list.
    dtpPlaceData second(request);
    second.clearItemList();
    second.appendItem(kShoe, dtpAttribID(L"A-Price"), dtpPlaceData::ATTRIBUTE_TEXT);
    second.setDestLocation(cell(2, 2));

    ASSERT_TRUE(dtpPlaceHandler::place(*destination, second, L""));

    const std::unique_ptr<dtpPageItem> first = frameAt(cell(0, 0), false);
    const std::unique_ptr<dtpPageItem> joined = frameAt(cell(2, 2), false);
    ASSERT_TRUE(first && joined);
    // The recorded position ties the frames of one object together. It equals the real position
    // for the first frame only: the second stands at cell(2, 2) but records cell(0, 0).
    EXPECT_EQ(first->getPlaceDataHolder().x, cell(0, 0).x);
    EXPECT_EQ(joined->getPlaceDataHolder().x, cell(0, 0).x) << "recorded at the first frame's position";
    EXPECT_EQ(joined->getPlaceDataHolder().y, cell(0, 0).y);
    EXPECT_EQ(joined->getPlaceDataHolder().object, kShoe);
}

TEST_F(dtpPlaceHandlerEntryTest, AnObjectWithoutTemplateIsReportedAndLeftForTheNextCall) {
    // The holder is a local copy, so the changed path takes effect only when it is set again. The
    // path serves to be recognised in the log line.
    dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
    data.templatePath = L"/templates/here";
    dtpKARNUtils::setKARNAppDataHolder(data);
    request.appendItem(kShoe);
    request.mountType = dtpPlaceData::TEMPLATE_FILE;
    request.mountSource = L"missing.indd";
    // Shows up in the log as "Override default: 1".
    request.overrideDefaultTemplate = true;
    RaisedEvents raised;

    bool placed = true;
    const std::string logged = loggedWhile([&] { placed = dtpPlaceHandler::place(*destination, request, L""); });
    EXPECT_FALSE(placed);

    EXPECT_EQ(request.itemCursor, 0u);
    // The first event is raised before the template is looked up, so an observer must not expect
    // every BeforeMountEvent to be followed by an AfterMountEvent.
    EXPECT_EQ(raised.events, std::vector<int>{dtpKARNLogicEvent::BeforeMountEvent}) << "no mount, no afterMount";
    ASSERT_FALSE(alerts().empty());
    // Told in words; where the template was looked for is for the log.
    EXPECT_EQ(alerts().back().message, "The template was not found, so nothing was placed.");
    EXPECT_THAT(logged, HasSubstr("Template name: missing.indd Override default: 1 Template path: /templates/here"));
}

// A local template opens, but it has no frame: each object is passed with the no-data
// alert, the position moves on by the gap, and the limit holds.
TEST_F(dtpPlaceHandlerEntryTest, AnEmptyTemplatePassesEachObjectAndTheLimitHolds) {
    objectsWithLocalTemplate();
    // With nothing mounted, the gap is the only thing that can move the position, which makes the
    // expected shift exactly 20.
    request.multiPlaceGap = 20;
    request.itemLimit = 1;
    request.setDestLocation(cell(0, 0));
    RaisedEvents raised;

    bool placed = false;
    std::string logged = loggedWhile([&] { placed = dtpPlaceHandler::place(*destination, request, L""); });

    EXPECT_TRUE(placed);
    // Passing an object without data still consumes it and counts towards the limit.
    EXPECT_EQ(request.itemCursor, 1u) << "the limit stops before the second object";
    EXPECT_THAT(logged, HasSubstr("Mount start\n"));
    EXPECT_THAT(logged, HasSubstr("Nothing was placed: the template has no items for this data."));
    EXPECT_THAT(logged, HasSubstr("Mount done\n"));
    EXPECT_DOUBLE_EQ(request.destLocation.y, cell(0, 0).y + 20);
    // One object gives one round of events, and the copy event is raised even though the template
    // has no items.
    EXPECT_EQ(raised.events, (std::vector<int>{dtpKARNLogicEvent::BeforeMountEvent,
                                               dtpKARNLogicEvent::AfterCopyTemplateToDestinationEvent,
                                               dtpKARNLogicEvent::AfterMountEvent}));
    EXPECT_EQ(raised.requests, (std::vector<dtpPlaceData*>{&request, &request, &request}));

    // The second call goes on at cursor 1. The limit counts per call: were the first object still
    // counted, the limit of 1 would already be used up.
    logged = loggedWhile([&] { placed = dtpPlaceHandler::place(*destination, request, L""); });
    EXPECT_TRUE(placed);
    EXPECT_EQ(request.itemCursor, 2u);
}

// The balance gap in points follows its millimetres after each mount, except in a galley,
// where the position stays too.
TEST_F(dtpPlaceHandlerEntryTest, AGalleyMountLeavesThePositionAndTheBalanceGap) {
    objectsWithLocalTemplate();
    request.multiPlaceGap = 20;
    // 25.4 millimetres are one inch, so the expected gap is 72 points.
    request.columnBalancing.balanceGapMillimetres = 25.4;
    request.setDestLocation(cell(0, 0));
    // Copied before either placement, so both runs start with the same items and position and
    // differ only in the galley flag.
    dtpPlaceData galley(request);
    galley.placeInGalley = true;

    EXPECT_TRUE(dtpPlaceHandler::place(*destination, galley, L""));
    EXPECT_EQ(galley.itemCursor, 2u);
    // Two objects were passed with a gap of 20, yet the position has not moved.
    EXPECT_EQ(galley.destLocation.y, cell(0, 0).y);
    EXPECT_EQ(galley.columnBalancing.balanceGapPoints, 0);

    EXPECT_TRUE(dtpPlaceHandler::place(*destination, request, L""));
    EXPECT_EQ(request.itemCursor, 2u);
    // The conversion is floating point, hence the tolerance instead of an exact comparison.
    EXPECT_NEAR(request.columnBalancing.balanceGapPoints, 72, 1e-9);
}

}  // namespace dtpplacehandlerentrytest
