// A host text frame in a server update, through the page factory's text item, the host's text
// adapter and iterator, against a karn-sim server serving the sample catalogue: the tag
// factory's exclusions, the batched reads of a frame, its rewrite with the counts, the update
// of one range, the layer-version reads and the placing walk of an overset frame. Server
// calls are read from karn-sim's request log.

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNTextIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpRef.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionDetailList.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/StoryElements.h"
#include "tests/indesign/logicCode/TextItemServerFixture.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace dtppageitemtextupdatetest {

namespace {

const dtpKARNObjectRef kBoot(L"P-1001", L"Product");
const dtpKARNObjectRef kShoe(L"P-1002", L"Product");

// The keys of a value tag of the boot in the sample's context and workspace.
std::string bootTag(const std::string& attribute) {
    return logictest::productTag("P-1001", attribute);
}

std::vector<std::pair<std::string, std::string>> bootKeys(const std::string& attribute, const std::string& placed) {
    return logictest::productKeys("P-1001", attribute, placed);
}

class dtpPageItemTextUpdateTest : public logictest::TextItemServerFixture {
protected:
    // The story as the text adapter reads it, markers included.
    static std::wstring rawStoryOf(const dtpPageItemText& item) {
        long start = 0;
        long end = 0;
        long storyEnd = 0;
        item.getPageItemTextHelper()->getTextRange(start, end, storyEnd);
        return item.getPageItemTextHelper()->getRawText(0, static_cast<int>(storyEnd));
    }

    // The two passes of a document update over one frame; the text updates counted.
    int updateOnce(const UIDRef& frame, const dtpUpdateOptions& options) {
        dtpQueryHolder holder;
        itemOf(frame)->getUpdateQuery(holder, options, false);
        dtpObjectRetrievalInterface::it()->prefetchData(holder.getQueryRequests(), true);
        dtpUpdateCounts::it()->reset();
        EXPECT_TRUE(itemOf(frame)->update(options));
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        return dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text);
    }
    std::size_t objectReads() const {
        return server->requests().forOperation("getObjectList").size() +
               server->requests().forOperation("getObjectDetail").size();
    }

    // The frame's last placement was of the object.
    void markPlaced(const UIDRef& frame, const dtpKARNObjectRef& object) {
        dtpPlaceData request;
        request.appendItem(object);
        const std::unique_ptr<dtpPageItem> placed = inKARNLogicUtils::createPageItem(frame);
        inKARNDocumentHelper(builder.GetDocument()).markPlacedItems(request, {placed.get()}, {});
        ASSERT_EQ(placed->getPlaceDataHolder().object, object);
    }
};

}  // namespace

TEST_F(dtpPageItemTextUpdateTest, TheTagFactoryLeavesOutWhatTheUpdateExcludes) {
    const UIDRef frame = frameWith("Xa" + bootTag("A-Name") + "<KARNOTHER A=\"A-Name\"/>");
    ASSERT_TRUE(text.Tag(text.Story(frame), 0, 1, "KARNREF", bootKeys("A-Name", "X")).GetDataBase());
    markPlaced(frame, kBoot);
    const struct {
        const char* what;
        bool active;
        std::vector<std::wstring> attributes;  // empty: all
        dtpKARNObjectRef filter;
        bool madeFromElement;
        bool elementLeftOut;
        bool madeFromText;
    } cases[] = {
        {"no update in progress", false, {}, {}, true, false, true},
        {"every attribute, no object filter", true, {}, {}, true, false, true},
        {"the filter names the placed object", true, {}, kBoot, true, false, true},
        {"the filter names another object", true, {}, kShoe, false, true, false},
        {"the attribute is not updated", true, {L"A-Price"}, {}, false, true, false},
        {"the attribute is updated", true, {L"A-Name"}, kBoot, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<dtpPageItemText> item = itemOf(frame);
        ASSERT_TRUE(item);
        dtpUpdateOptions options(c.attributes.empty(), false, false, -1, -1);
        for (const std::wstring& attribute : c.attributes) options.fAttributes.insert(dtpAttribID(attribute));
        options.fObjectFilter = c.filter;
        if (c.active) item->setUpdateOptions(&options);

        std::unique_ptr<dtpKARNTextIterator> iterator = item->createTextIterator();
        ASSERT_EQ(iterator->next(), dtpKARNTextIterator::MarkerFound);
        bool leftOut = false;
        EXPECT_EQ(item->getRefHandler(iterator, leftOut, nullptr) != nullptr, c.madeFromElement);
        EXPECT_EQ(leftOut, c.elementLeftOut);

        ASSERT_EQ(iterator->next(), dtpKARNTextIterator::TextTagFound);
        leftOut = false;
        EXPECT_EQ(item->getRefHandler(iterator, leftOut, nullptr) != nullptr, c.madeFromText);
        EXPECT_FALSE(leftOut) << "tag text is passed over";

        ASSERT_EQ(iterator->next(), dtpKARNTextIterator::TextTagFound);
        leftOut = true;
        EXPECT_EQ(item->getRefHandler(iterator, leftOut, nullptr), nullptr);
        EXPECT_TRUE(leftOut) << "an unknown name leaves the flag alone";
    }
}

TEST_F(dtpPageItemTextUpdateTest, AnUpdateRewritesExactlyTheChangedValueAndCountsIt) {
    const UIDRef frame = frameWith("Name: " + bootTag("A-Name") + "\rNo: " + bootTag("A-ArticleNo") + "\rShort: " +
                                   bootTag("A-ShortDesc"));
    const dtpUpdateOptions options = dtpUpdateOptions::everything(false);

    EXPECT_EQ(updateOnce(frame, options), 3);
    EXPECT_EQ(objectReads(), 1u) << "one batched read for the frame";
    EXPECT_EQ(storyOf(frame),
              "Name: {Ridge GTX hiking boot}\\rNo: {TH-1001}\\rShort: {Waterproof leather boot for rough trails}\\r");

    ASSERT_TRUE(server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        for (karnsim::AttributeValue& value : catalogue.findObject("P-1001")->values) {
            if (value.attribute == "A-ShortDesc") value.texts = {"Light boot for long days"};
        }
    }));
    EXPECT_EQ(updateOnce(frame, options), 1);
    EXPECT_EQ(objectReads(), 2u);
    EXPECT_EQ(storyOf(frame), "Name: {Ridge GTX hiking boot}\\rNo: {TH-1001}\\rShort: {Light boot for long days}\\r");

    EXPECT_EQ(updateOnce(frame, options), 0);
    EXPECT_EQ(storyOf(frame), "Name: {Ridge GTX hiking boot}\\rNo: {TH-1001}\\rShort: {Light boot for long days}\\r");
}

// A frame placed for a product whose text no longer fits after the update grows into the free
// space below it when it fits its height to its content; otherwise it is reported: a warning
// names it, and the update's report counts it once, however often it is updated. A frame that
// fits is not reported.
TEST_F(dtpPageItemTextUpdateTest, AFrameWhoseTextNoLongerFitsGrowsOrIsReportedAsOverset) {
    const auto placedFor = [](const UIDRef& frame, bool fitsItsContent) {
        dtpKARNPageItemDataHolder data;
        data.object = kBoot;
        data.fitHeightToContent = fitsItsContent;
        InterfacePtr<IinKARNPageItemData>(frame, IID_IINKARNPAGEITEMDATA)->setData(data);
    };
    // One line of 12 points (at 6 points a character, 24 characters to a line); the short
    // description takes two.
    const UIDRef fits = frameWith("No: " + bootTag("A-ArticleNo"), "", PMRect(10, 10, 154, 26));
    const UIDRef overset = frameWith("Text: " + bootTag("A-ShortDesc"), "", PMRect(10, 300, 154, 316));
    const UIDRef growing = frameWith("Text: " + bootTag("A-ShortDesc"), "", PMRect(200, 300, 344, 316));
    placedFor(fits, false);
    placedFor(overset, false);
    placedFor(growing, true);
    const dtpUpdateOptions options = dtpUpdateOptions::everything(false);

    std::string logged = loggedWhile([&] { updateOnce(fits, options); });
    EXPECT_TRUE(dtpUpdateCounts::it()->getOversetFrames().empty());
    EXPECT_EQ(logged.find("does not fit"), std::string::npos) << logged;

    logged = loggedWhile([&] { updateOnce(growing, options); });
    EXPECT_TRUE(dtpUpdateCounts::it()->getOversetFrames().empty()) << logged;
    EXPECT_GT(inKARNPageItemHelper::getLocation(growing).Bottom(), 316 + 10) << "grown by a line";
    EXPECT_EQ(itemOf(growing)->getOversetState(), 2);

    logged = loggedWhile([&] {
        dtpQueryHolder holder;
        itemOf(overset)->getUpdateQuery(holder, options, false);
        dtpObjectRetrievalInterface::it()->prefetchData(holder.getQueryRequests(), true);
        dtpUpdateCounts::it()->reset();
        const dtpUpdateOptions forced = dtpUpdateOptions::everything(true);
        EXPECT_TRUE(itemOf(overset)->update(options));
        EXPECT_TRUE(itemOf(overset)->update(forced));
    });
    EXPECT_EQ(dtpUpdateCounts::it()->getOversetFrames().size(), 1u);
    EXPECT_NE(logged.find("WRN "), std::string::npos) << logged;
    const std::string named = "Text of frame " + std::to_string(overset.GetUID().Get()) + " (object P-1001)";
    EXPECT_NE(logged.find(named), std::string::npos) << logged;
    EXPECT_NE(logged.find("does not fit its frame after the update"), std::string::npos) << logged;
    const std::string report = loggedWhile([] { dtpUpdateCounts::it()->logUpdates(false); });
    const std::string line =
        dtpKARNStringUtils::toUTF8(dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNOversetFramesKey")) + "1\n";
    EXPECT_NE(report.find(line), std::string::npos) << report;
}

TEST_F(dtpPageItemTextUpdateTest, AnObjectFilterLimitsTheReadsOfAnOpenRange) {
    const UIDRef frame = frameWith(bootTag("A-Name") +
                                   "<KARNREF A=\"A-Name\" O=\"P-1002\" OT=\"Product\" C=\"EN\" W=\"Main\"/>");
    markPlaced(frame, kShoe);
    dtpUpdateOptions options = dtpUpdateOptions::everything(false);
    options.fObjectFilter = kShoe;
    dtpQueryHolder holder;
    itemOf(frame)->getUpdateQuery(holder, options, false);
    const std::vector<dtpObjectDetailRequest> requests = holder.getQueryRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].objectRef, kShoe);

    // With a range the filter plays no part: the tag there is read.
    const std::unique_ptr<dtpPageItemText> item = itemOf(frame);
    const long bootEnd = static_cast<long>(bootTag("A-Name").size());
    options.fRangeStart = 1;
    options.fRangeEnd = bootEnd - 1;
    dtpQueryHolder ranged;
    item->getUpdateQuery(ranged, options, false);
    const std::vector<dtpObjectDetailRequest> rangedRequests = ranged.getQueryRequests();
    ASSERT_EQ(rangedRequests.size(), 1u);
    EXPECT_EQ(rangedRequests[0].objectRef, kBoot);
    EXPECT_EQ(item->getUpdateOptions(), nullptr) << "the options are active only while the query runs";
}

// The name tag inside an element of no known kind: the range names the tag, not the element,
// so the tag is rewritten; its neighbour is left as it was, and the graphic anchored in the
// text is updated too.
TEST_F(dtpPageItemTextUpdateTest, ARangeUpdateRewritesOnlyTheInnermostTagAndTheAnchoredItems) {
    const UIDRef frame = frameWith("Name: X; No: Y\xEF\xBF\xBC");
    const UIDRef story = text.Story(frame);
    const UIDRef graphic = inlineAt(story, 14, PMRect(0, 0, 20, 10));
    ASSERT_TRUE(text.Tag(story, 0, 14, "KARNBLOCK").GetDataBase()) << text.GetLastError();
    ASSERT_TRUE(text.Tag(story, 7, 8, "KARNREF", bootKeys("A-Name", "X")).GetDataBase()) << text.GetLastError();
    ASSERT_TRUE(text.Tag(story, 16, 17, "KARNREF", bootKeys("A-ArticleNo", "Y")).GetDataBase())
        << text.GetLastError();
    ASSERT_EQ(logictest::elementsOf(story),
              "KARNBLOCK[]@0-19{KARNREF[A=A-Name O=P-1001 OT=Product C=EN W=Main PV=X]@7-9 "
              "KARNREF[A=A-ArticleNo O=P-1001 OT=Product C=EN W=Main PV=Y]@16-18}");

    // The name tag's content only.
    const dtpUpdateOptions options(true, true, true, 8, 9);
    EXPECT_EQ(updateOnce(frame, options), 1);
    EXPECT_EQ(storyOf(frame), "{Name: {Ridge GTX hiking boot}; No: {Y}}@\\r");
    EXPECT_TRUE(dtpUpdateCounts::it()->isItemProcessed(dtpPageItemIDData(graphic)));
}

TEST_F(dtpPageItemTextUpdateTest, LayerVersionReadsComeOncePerVersionThatMapsTheLayer) {
    const UIDRef frame = frameWith("Price: <KARNREF A=\"A-Price\" OT=\"Product\"/>", "Prices");
    dtpVersionDetailList versions;
    versions.push_back(dtpVersionInterface::it()->getVersionDetail(L"V-BASE"));
    versions.push_back(dtpVersionInterface::it()->getVersionDetail(L"V-UK"));
    ASSERT_EQ(versions[1].layerMappings.count(L"Prices"), 1u);

    dtpQueryHolder holder;
    const std::unique_ptr<dtpPageItemText> item = itemOf(frame);
    item->addDBQueryTo(holder, versions, kBoot, -1, -1);
    const std::vector<dtpObjectDetailRequest> requests = holder.getQueryRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].versionObjectID, L"V-BASE");
    EXPECT_EQ(requests[1].versionObjectID, L"V-UK");
    for (const dtpObjectDetailRequest& request : requests) {
        EXPECT_EQ(request.objectRef, kBoot);
        EXPECT_EQ(request.context.id, L"EN");
    }
    EXPECT_EQ(item->getActionFlags(), 0u);

    // A layer no version maps adds nothing.
    dtpQueryHolder none;
    itemOf(frameWith(bootTag("A-Price")))->addDBQueryTo(none, versions, kBoot, -1, -1);
    EXPECT_TRUE(none.getQueryRequests().empty());
}

// A frame of about two lines over a story of many: the first tag is in the frame, the second
// in the overset text. The fail texts stand in for the values.
TEST_F(dtpPageItemTextUpdateTest, ThePlacingWalkStopsAtTheFramesEndOnlyWhenAsked) {
    std::string content = "A <KARNREF A=\"A-Name\" TF=\"first\"/>\r";
    for (int line = 0; line < 30; ++line) content += "line\r";
    content += "B <KARNREF A=\"A-Name\" TF=\"second\"/>";
    {
        SCOPED_TRACE("all tags stop");
        const UIDRef frame = frameWith(content, "", PMRect(10, 10, 300, 40));
        const std::unique_ptr<dtpPageItemText> item = itemOf(frame);
        ASSERT_EQ(item->getOversetState(), 1);
        EXPECT_EQ(item->processText(dtpPageItemText::kAllTagsStop), 2) << "the first changed, the second will resolve";
        const std::wstring story = rawStoryOf(*item);
        const std::size_t second = story.find(L"<KARNREF");
        ASSERT_NE(second, std::wstring::npos) << "the second tag is left for the next frame";
        EXPECT_EQ(item->getProcessToIndex(), static_cast<long>(second));
        EXPECT_EQ(storyOf(frame).find("A {first}\\r"), 0u);
        EXPECT_TRUE(item->isFullyPlaced());
    }
    {
        SCOPED_TRACE("no tag stops");
        const UIDRef frame = frameWith(content, "", PMRect(10, 10, 300, 40));
        const std::unique_ptr<dtpPageItemText> item = itemOf(frame);
        EXPECT_EQ(item->processText(dtpPageItemText::kNoTagStops), 2);
        const std::wstring story = rawStoryOf(*item);
        EXPECT_EQ(story.find(L"<KARNREF"), std::wstring::npos);
        EXPECT_NE(storyOf(frame).find("B {second}"), std::string::npos) << storyOf(frame);
        EXPECT_EQ(item->getProcessToIndex(), static_cast<long>(story.size()));
    }
}

// The frame is brought to its master version, the UK edition: the price tag placed from the
// base edition takes the version and shows the pound price.
TEST_F(dtpPageItemTextUpdateTest, AVersionChangeTurnsThePricesIntoTheMasterVersions) {
    const UIDRef frame = frameWith("Price: 189.00");
    ASSERT_TRUE(text.Tag(text.Story(frame), 7, 13, "KARNREF",
                         {{"A", "A-Price"}, {"TN", "TR-EUR"}, {"O", "P-1001"}, {"OT", "Product"}, {"C", "EN"},
                          {"W", "Main"}, {"VO", "V-BASE"}, {"PV", "189.00"}})
                    .GetDataBase())
        << text.GetLastError();
    dtpKARNPageItemDataHolder data;
    data.setVersionInformation(L"V-UK", dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), dtpContextID());
    itemOf(frame)->setKARNPageItemData(data);

    dtpUpdateOptions options = dtpUpdateOptions::everything(false);
    EXPECT_EQ(updateOnce(frame, options), 0) << "without a version change the base price stands";
    EXPECT_EQ(storyOf(frame), "Price: {189.00}\\r");

    options.fVersionChange = 1;
    EXPECT_EQ(updateOnce(frame, options), 1);
    EXPECT_EQ(storyOf(frame), "Price: {159.00}\\r");
    EXPECT_NE(logictest::elementsOf(text.Story(frame)).find("VO=V-UK"), std::string::npos)
        << logictest::elementsOf(text.Story(frame));
}

// A story over two frames: each frame reports the objects of the tags it shows.
TEST_F(dtpPageItemTextUpdateTest, PlacedObjectsAreThoseOfTheTagsInTheFrame) {
    std::string content = bootTag("A-Name") + "\r";
    for (int line = 0; line < 30; ++line) content += "line\r";
    content += "<KARNREF A=\"A-Name\" O=\"P-1002\" OT=\"Product\"/>";
    const UIDRef first = frameWith(content, "", PMRect(10, 10, 300, 40));
    const UIDRef second = builder.TextFrame(0, PMRect(10, 300, 300, 700));
    ASSERT_TRUE(text.Thread({first, second})) << text.GetLastError();

    std::set<dtpKARNObjectRef> placed;
    itemOf(first)->addPlacedObjects(placed);
    EXPECT_EQ(placed, (std::set<dtpKARNObjectRef>{kBoot}));
    placed.clear();
    itemOf(second)->addPlacedObjects(placed);
    EXPECT_EQ(placed, (std::set<dtpKARNObjectRef>{kShoe})) << "tags before the frame's text are passed over";
}

// The story runs on into the next frame: the walk of this frame ends at its text's end and
// the next frame's walk resumes after this frame's last tag.
TEST_F(dtpPageItemTextUpdateTest, ThePlacingWalkOfAThreadedFrameResumesAfterItsLastTag) {
    std::string content = "A <KARNREF A=\"A-Name\" TF=\"first\"/>\r";
    for (int line = 0; line < 30; ++line) content += "line\r";
    content += "B <KARNREF A=\"A-Name\" TF=\"second\"/>";
    const UIDRef first = frameWith(content, "", PMRect(10, 10, 300, 40));
    const UIDRef second = builder.TextFrame(0, PMRect(10, 300, 300, 700));
    ASSERT_TRUE(text.Thread({first, second})) << text.GetLastError();

    const std::unique_ptr<dtpPageItemText> item = itemOf(first);
    EXPECT_EQ(item->processText(dtpPageItemText::kAllTagsStop), 1);
    const std::wstring story = rawStoryOf(*item);
    EXPECT_EQ(item->getProcessToIndex(), static_cast<long>(story.find(L"\r")));
    EXPECT_NE(story.find(L"<KARNREF A=\"A-Name\" TF=\"second\"/>"), std::wstring::npos) << "the next frame's";
}

TEST_F(dtpPageItemTextUpdateTest, AFrameNarrowsToARangeInItsTextFromItsStartOn) {
    std::string content = "first\r";
    for (int line = 0; line < 30; ++line) content += "line\r";
    const UIDRef first = frameWith(content, "", PMRect(10, 10, 300, 40));
    const UIDRef second = builder.TextFrame(0, PMRect(10, 300, 300, 700));
    ASSERT_TRUE(text.Thread({first, second})) << text.GetLastError();
    const std::unique_ptr<dtpPageItemText> head = itemOf(first);
    const std::unique_ptr<dtpPageItemText> tail = itemOf(second);
    long start = 0;
    long end = 0;
    long storyEnd = 0;
    tail->getPageItemTextHelper()->getTextRange(start, end, storyEnd);
    ASSERT_GT(start, 0);

    EXPECT_TRUE(head->mutateToTextRange(0, 3));
    EXPECT_TRUE(head->mutateToTextRange(start + 1, start + 2)) << "the story goes on from this frame";
    EXPECT_FALSE(tail->mutateToTextRange(0, 3)) << "before the frame, with nothing anchored";
    EXPECT_TRUE(tail->mutateToTextRange(start, start + 1));
    EXPECT_TRUE(tail->mutateToTextRange(-1, -1));
    EXPECT_FALSE(tail->mutateToTextRange(storyEnd + 5, storyEnd + 9));
}

}  // namespace dtppageitemtextupdatetest
