// The document's layer versions over a stand-in host document through the real adapters,
// with a karn-sim server serving the sample catalogue, whose shoes have prices of their own
// in the UK edition V-UK: the layer action with its one batched read and its drop-version
// list, the pass over an iterator, and what the document reports of its layers.

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpUpdateCounts.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/PageItemLists.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tests/indesign/logicCode/StoryElements.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dtpdocumentlayerstest {

namespace {

// Shares context EN and workspace Main with the tags that priceFrame writes, so moving a price to
// this edition changes nothing but the version.
const LayerVersionDetails kUK(L"V-UK", dtpContextID(L"EN"), dtpWorkspaceID(L"Main"));

// Names "Prices" alone. A frame on another layer, such as "Text", is therefore one the action has
// no target version for.
dtpLayerMap pricesToUK() {
    dtpLayerMap layers;
    layers.emplace(L"Prices", kUK);
    return layers;
}

using logictest::ListIterator;
using logictest::PartsItem;

// Each test adds any extra layers to the builder, calls build(), places frames with priceFrame and
// only then runs the document's methods. Results are read back from the host document through
// storyOf and dataOf, and from the server's request log, rather than from objects the test still
// holds.
class dtpDocumentLayersTest : public logictest::LogicDocumentFixture {
protected:
    dtpDocumentLayersTest() {
        // The counts are one shared object that outlives a test and remembers which items were
        // processed. They are reset here and again in the destructor, so that marks left by one
        // test cannot make another skip an item.
        dtpUpdateCounts::it()->reset();
    }
    ~dtpDocumentLayersTest() override { dtpUpdateCounts::it()->reset(); }
    // The layers "Prices" and "Text" over the given number of pages.
    void build(int pages = 1) {
        // The build is not done in the constructor because some tests first add layers of their
        // own to the builder. A failed assertion here ends only this helper, not the calling test.
        const UIDRef document = builder.Layer("Prices").Layer("Text").Pages(pages).Build();
        ASSERT_FALSE(document.IsNull()) << builder.GetLastError();
    }
    std::unique_ptr<dtpDocument> document() const {
        return std::make_unique<dtpDocument>(new inKARNDocumentHelper(builder.GetDocument()));
    }
    // A frame showing the product's euro price as placed from the base edition, the frame
    // bound to the given record.
    UIDRef priceFrame(int index, const std::string& product, const std::string& price, const std::string& layer,
                      const dtpKARNPageItemDataHolder& data, int page = 0) {
        // The index stacks the frames without overlap: index 0 spans 10 to 60 from top to bottom,
        // index 1 spans 80 to 130. Frames on different pages may reuse an index.
        const UIDRef frame = text.TextFrame(page, PMRect(10, 10 + 70 * index, 300, 60 + 70 * index),
                                            "Price: " + price, 1, PMRect(), layer);
        EXPECT_EQ(text.GetLastError(), "");
        // The tag says V-BASE whatever version the frame's record names. Tag and record can thus
        // disagree on purpose, and a test can tell which of the two a result was taken from.
        std::vector<std::pair<std::string, std::string>> keys{{"A", "A-Price"}, {"O", product}, {"OT", "Product"},
                                                              {"C", "EN"},      {"W", "Main"},  {"PV", price},
                                                              {"TN", "TR-EUR"}, {"VO", "V-BASE"}};
        // The range starts at 7, the length of "Price: ", and covers just the price: for "189.00"
        // it runs from 7 to 13. That is why the expected stories show braces around the number
        // only.
        EXPECT_TRUE(text.Tag(text.Story(frame), 7, static_cast<TextIndex>(7 + price.size()), "KARNREF", keys)
                        .GetDataBase())
            << text.GetLastError();
        dtpPageFactory::getPageItem(dtpPageItemIDData(frame), -1)->setKARNPageItemData(data);
        return frame;
    }
    // Leaves the master version field empty. For such a record with V-BASE alone, the tests expect
    // getMasterVersionObjectID() to answer V-BASE all the same.
    static dtpKARNPageItemDataHolder withVersions(const std::set<std::wstring>& versions) {
        dtpKARNPageItemDataHolder data;
        data.versionSet = versions;
        return data;
    }
    // The counterpart of withVersions: only the master version is set and the version set stays
    // empty, so a test can check that a version known from this field alone is found too.
    static dtpKARNPageItemDataHolder withMasterVersion(const std::wstring& version) {
        dtpKARNPageItemDataHolder data;
        data.masterVersionObjectID = version;
        return data;
    }
    // Removes the frames, so that the next case starts from an empty document.
    static void remove(const std::vector<UIDRef>& frames) {
        for (const UIDRef& frame : frames) dtpPageFactory::getPageItem(dtpPageItemIDData(frame), -1)->destroy();
    }
    // Asks the factory for the item on each call, so that the data compared is not that of an item
    // obtained before the action.
    static dtpKARNPageItemDataHolder dataOf(const UIDRef& frame) {
        return dtpPageFactory::getPageItem(dtpPageItemIDData(frame), -1)->getKARNPageItemData();
    }
    static void setDropVersions(dtpDocument& doc, const std::vector<std::wstring>& versions) {
        // Copies the whole holder, changes one field and writes it back, which leaves the
        // document's other data as it was.
        dtpKARNDocDataHolder data(doc.getDocDataHolder());
        data.dropVersions = versions;
        doc.setDocDataHolder(data);
    }
    std::string storyOf(const UIDRef& frame) { return docfixture::StoryText(text.Story(frame)); }
    std::size_t objectReads() const { return session.objectReads(); }

    logictest::SampleServerSession session;
    // Must stay declared after session: members are initialised in the order of their declaration,
    // and this reference binds to a member of session.
    std::unique_ptr<karnsim::Server>& server = session.server;
};

}  // namespace

// Two price frames move to the UK edition; the boot on the unmapped layer "Text" keeps the
// base edition in use. The drop-version list keeps V-BASE and adds V-UK for it, maps the
// master version V-OLD of the shoe's frame to V-UK and drops V-GONE, which no item carries.
TEST_F(dtpDocumentLayersTest, ALayerActionMovesThePriceLayerFromOneBatchedRead) {
    // The rule decides only about the text. With kUpdateValues the boot goes from 189.00 to its UK
    // price 159.00 and the shoe from 129.00 to 109.00; with kDontUpdateValues both texts stay, yet
    // the checks on tags and records below are the same for both cases.
    const struct {
        const char* what;
        dtpPageItem::DataUpdateRule rule;
        const char* boot;
        const char* shoe;
    } cases[] = {
        {"values updated", dtpPageItem::kUpdateValues, "Price: {159.00}\\r", "Price: {109.00}\\r"},
        {"values kept, bindings moved", dtpPageItem::kDontUpdateValues, "Price: {189.00}\\r", "Price: {129.00}\\r"},
    };
    build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef boot = priceFrame(0, "P-1001", "189.00", "Prices", withVersions({L"V-BASE"}));
        const UIDRef shoe = priceFrame(1, "P-1002", "129.00", "Prices", withMasterVersion(L"V-OLD"));
        const UIDRef kept = priceFrame(2, "P-1001", "189.00", "Text", withVersions({L"V-BASE"}));
        const std::unique_ptr<dtpDocument> doc = document();
        setDropVersions(*doc, {L"V-BASE", L"V-OLD", L"V-GONE"});
        // Forgets the requests made so far, including those of the previous case, so that the
        // counts below belong to this layer action alone.
        server->requests().clear();

        EXPECT_TRUE(doc->layerAction(pricesToUK(), true, c.rule, true));

        // Two different products move, so a read per item would show up here as two requests, or
        // as detail requests in the next check.
        EXPECT_EQ(server->requests().forOperation("getObjectList").size(), 1u) << "one batched read";
        EXPECT_EQ(server->requests().forOperation("getObjectDetail").size(), 0u);
        EXPECT_TRUE(dtpObjectRetrievalInterface::it()->fAttrCache.empty()) << "the prefetch cache is cleared";
        EXPECT_EQ(storyOf(boot), c.boot);
        EXPECT_EQ(storyOf(shoe), c.shoe);
        EXPECT_EQ(storyOf(kept), "Price: {189.00}\\r");
        // Checked under both rules: the tag's version moves even where the price text was kept.
        EXPECT_NE(logictest::elementsOf(text.Story(boot)).find("VO=V-UK"), std::string::npos);
        EXPECT_NE(logictest::elementsOf(text.Story(kept)).find("VO=V-BASE"), std::string::npos);
        EXPECT_EQ(dataOf(boot).getMasterVersionObjectID(), L"V-UK");
        EXPECT_EQ(dataOf(shoe).getMasterVersionObjectID(), L"V-UK");
        EXPECT_EQ(dataOf(kept).getMasterVersionObjectID(), L"V-BASE");
        // Compared as a vector, so order and repeats count. V-BASE gives two entries, itself and
        // V-UK; V-OLD is replaced in its place by V-UK; V-GONE gives none. The second V-UK is not
        // merged with the first.
        EXPECT_EQ(doc->getDocDataHolder().dropVersions, (std::vector<std::wstring>{L"V-BASE", L"V-UK", L"V-UK"}));
        remove({boot, shoe, kept});
    }
}

TEST_F(dtpDocumentLayersTest, TheDropVersionListFollowsWhatTheItemsStillCarry) {
    // In the first case nothing moves, and V-GONE falls out because no record names it. In the
    // second, V-UK stays for the frame on "Text", while V-BASE stays for the same frame and also
    // adds V-UK for the moved one, hence V-UK at both ends. In the third, versions carried by
    // items are not added to a list that was empty.
    const struct {
        const char* what;
        dtpLayerMap layers;
        std::vector<std::wstring> before;
        std::vector<std::wstring> after;
    } cases[] = {
        {"no layer of the document mapped", dtpLayerMap(), {L"V-BASE", L"V-GONE", L"V-UK"}, {L"V-BASE", L"V-UK"}},
        {"an entry both kept and mapped", pricesToUK(), {L"V-UK", L"V-BASE"}, {L"V-UK", L"V-BASE", L"V-UK"}},
        {"an empty list stays empty", pricesToUK(), {}, {}},
    };
    build();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef moved = priceFrame(0, "P-1001", "189.00", "Prices", withVersions({L"V-BASE"}));
        // Carries both versions on the unmapped layer, so V-BASE and V-UK remain in use whatever
        // happens to the frame on "Prices".
        const UIDRef kept = priceFrame(1, "P-1001", "189.00", "Text", withVersions({L"V-BASE", L"V-UK"}));
        const std::unique_ptr<dtpDocument> doc = document();
        setDropVersions(*doc, c.before);

        EXPECT_TRUE(doc->layerAction(c.layers, false, dtpPageItem::kUpdateValues, false));

        EXPECT_EQ(doc->getDocDataHolder().dropVersions, c.after);
        remove({moved, kept});
    }
}

// The parts of a template section read once, from the last part: what the parent object
// references in the layer's version.
TEST_F(dtpDocumentLayersTest, ATemplateSectionGathersItsLayerActionReadFromItsLastPart) {
    build();
    // Both parts get the same record, with the same section number and parent, so they differ only
    // in the frame they belong to. The frames hold no tags, which leaves the record as the source
    // of the request.
    const auto sectionPart = [&](double top) {
        const UIDRef frame = builder.Rectangle(0, PMRect(10, top, 60, top + 50), "Prices");
        EXPECT_TRUE(frame.GetDataBase() != nullptr) << builder.GetLastError();
        std::unique_ptr<dtpPageItem> part = dtpPageFactory::getPageItem(dtpPageItemIDData(frame), -1);
        dtpKARNPageItemDataHolder record;
        record.attribID.setSourceRef(L"R-Accessories", L"");
        record.sectionID = 7;
        // Parent and own object are different products, so that the request's object ID below
        // shows which of them was asked for.
        record.parentObject = dtpKARNObjectRef(L"P-1001", L"Product");
        record.object = dtpKARNObjectRef(L"P-1004", L"Product");
        // Differs from kUK, so the V-UK expected in the request can only come from the layer's
        // version passed in.
        record.masterVersionObjectID = L"V-BASE";
        part->setKARNPageItemData(record);
        return part;
    };
    const std::unique_ptr<dtpPageItem> first = sectionPart(10);
    const std::unique_ptr<dtpPageItem> last = sectionPart(100);

    dtpQueryHolder fromFirst;
    first->getLayerActionQuery(fromFirst, kUK);
    // An empty request list from the first part is what keeps a section from being read once per
    // part.
    EXPECT_TRUE(fromFirst.getQueryRequests().empty());

    // A holder of its own, so that the single request counted below is surely the last part's.
    dtpQueryHolder fromLast;
    last->getLayerActionQuery(fromLast, kUK);
    const std::vector<dtpObjectDetailRequest> requests = fromLast.getQueryRequests();
    // Stops the test here if the count is wrong, since the lines below index the first element.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].objectRef.objectID, L"P-1001");
    EXPECT_EQ(requests[0].versionObjectID, L"V-UK");
    EXPECT_EQ(last->getKARNPageItemData().masterVersionObjectID, L"V-BASE") << "the item itself is not changed";
}

// A threaded story with one part gone, and a frame on a locked layer: every part that is
// there is acted on once, from the last to the first, the locked one left alone, and the
// missing one makes the pass fail without stopping it.
TEST_F(dtpDocumentLayersTest, ThePassOverAnIteratorActsOnEveryPartOnce) {
    build();
    const UIDRef first = priceFrame(0, "P-1001", "189.00", "Prices", withVersions({L"V-BASE"}));
    const UIDRef gone = priceFrame(1, "P-1002", "129.00", "Prices", withVersions({L"V-BASE"}));
    const UIDRef last = priceFrame(2, "P-1003", "149.00", "Prices", withVersions({L"V-BASE"}));
    // Taken while the frame still exists, because the identity is needed after the destruction to
    // name a part that is no longer there.
    const dtpPageItemIDData goneIdentity(gone);
    dtpPageFactory::getPageItem(goneIdentity, -1)->destroy();
    ASSERT_FALSE(goneIdentity.existsInDatabase());
    std::vector<std::unique_ptr<dtpPageItem>> items;
    // Stands in for a threaded story: the item on the first frame reports three parts, the middle
    // one being the destroyed frame, without any real threading in the document.
    items.push_back(std::make_unique<PartsItem>(
        first, std::vector<dtpPageItemIDData>{dtpPageItemIDData(first), goneIdentity, dtpPageItemIDData(last)}));
    // The last frame comes up a second time as an item of its own. It was already handled as a
    // part of the first item, so this visit must not process it again.
    items.push_back(dtpPageFactory::getPageItem(dtpPageItemIDData(last), -1));
    std::unique_ptr<dtpPageItemIterator> iterator = std::make_unique<ListIterator>(std::move(items));

    // Starts as true, so that the check for false below proves the call's answer and not the
    // initial value.
    bool acted = true;
    const std::string log = loggedWhile([&] {
        acted = dtpDocument::layerActionIteratorItems(iterator, pricesToUK(), true, false,
                                                      dtpPageItem::kUpdateValues, false);
    });

    EXPECT_FALSE(acted);
    EXPECT_NE(log.find("Null item part for " + dtpKARNStringUtils::toUTF8(goneIdentity.toString())),
              std::string::npos)
        << log;
    EXPECT_EQ(dataOf(first).getMasterVersionObjectID(), L"V-UK");
    EXPECT_EQ(dataOf(last).getMasterVersionObjectID(), L"V-UK");
    const std::string processedLast = "  processed item ID " + dtpKARNStringUtils::toUTF8(
                                                                   dtpPageItemIDData(last).toString());
    const std::string processedFirst = "  processed item ID " + dtpKARNStringUtils::toUTF8(
                                                                    dtpPageItemIDData(first).toString());
    // Has to hold before the comparisons below: if the line were absent, find and rfind would both
    // give npos and the check for a single occurrence would pass.
    ASSERT_NE(log.find(processedLast), std::string::npos) << log;
    EXPECT_LT(log.find(processedLast), log.find(processedFirst)) << "from the last part to the first";
    // The first and the last occurrence being at the same place means the line was logged exactly
    // once.
    EXPECT_EQ(log.find(processedLast), log.rfind(processedLast)) << "the second item was done already";
    // Shows that the iterator did reach the second item, so the single processing above is due to
    // the item being skipped and not to the pass ending early.
    EXPECT_NE(log.find("Iterator item ID " + dtpKARNStringUtils::toUTF8(dtpPageItemIDData(last).toString()) +
                       " - type TEXT"),
              std::string::npos)
        << log;
    for (const UIDRef& part : {first, last}) {
        EXPECT_TRUE(dtpUpdateCounts::it()->isItemProcessed(dtpPageItemIDData(part)));
    }

    std::unique_ptr<dtpPageItemIterator> none;
    // A null iterator means there is nothing to do, which counts as success, unlike the missing
    // part above.
    EXPECT_TRUE(dtpDocument::layerActionIteratorItems(none, pricesToUK(), true, false,
                                                      dtpPageItem::kUpdateValues, false));
}

TEST_F(dtpDocumentLayersTest, ItemsOnALockedLayerAreLeftAlone) {
    builder.Layer("Locked");
    build();
    const UIDRef locked = priceFrame(0, "P-1001", "189.00", "Locked", withVersions({L"V-BASE"}));
    // Locked only after the frame, its tag and its record are in place, so that the setup itself
    // does not have to change a locked layer.
    ASSERT_TRUE(builder.LockLayer("Locked"));
    dtpLayerMap layers;
    // The locked layer itself is mapped to the UK edition, so the lock is the only thing that can
    // keep the frame on V-BASE.
    layers.emplace(L"Locked", kUK);

    // Items left alone because of a lock do not make the action fail.
    EXPECT_TRUE(document()->layerAction(layers, false, dtpPageItem::kUpdateValues, false));

    EXPECT_EQ(storyOf(locked), "Price: {189.00}\\r");
    EXPECT_EQ(dataOf(locked).getMasterVersionObjectID(), L"V-BASE");
}

// Each layer reports the version its placed tags carry.
TEST_F(dtpDocumentLayersTest, TheMountedVersionsAreReportedPerLayer) {
    build();
    priceFrame(0, "P-1001", "189.00", "Prices", withVersions({L"V-BASE"}));
    priceFrame(1, "P-1002", "129.00", "Text", withVersions({L"V-BASE"}));
    const std::unique_ptr<dtpDocument> doc = document();
    // Both layers start on V-BASE; moving only "Prices" makes them differ, so a report that mixed
    // up the layers would be noticed.
    ASSERT_TRUE(doc->layerAction(pricesToUK(), false, dtpPageItem::kUpdateValues, false));

    const dtpLayerMap layers = doc->getMountedLayerVersionData();

    // Exactly the two layers with placed frames are reported. The size is asserted first because
    // at() throws for a missing key.
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers.at(L"Prices").versionID, L"V-UK");
    EXPECT_EQ(layers.at(L"Text").versionID, L"V-BASE");
    // "Text" is not in the mapping passed to the action, so its workspace is that of the placed
    // tag.
    EXPECT_EQ(layers.at(L"Text").workspace.id, L"Main");
    EXPECT_TRUE(dtpDocument(nullptr).getMountedLayerVersionData().empty());
}

// Page 0 holds a UK price, a base-edition name, a frame without versions on "Images" (which
// both editions map), one on "Loose" (which none maps) and a UK frame on the note layer;
// page 1 a UK frame on "Text".
TEST_F(dtpDocumentLayersTest, TheLayerVersionUsageCountsThePlacedVersionsPerLayer) {
    builder.Layer("Images").Layer("Loose").Layer("Notes");
    build(3);
    // The tag in this frame still says V-BASE, so the V-UK expected for "Prices" below comes from
    // the frame's record.
    priceFrame(0, "P-1001", "189.00", "Prices", withVersions({L"V-UK"}));
    priceFrame(1, "P-1002", "129.00", "Text", withVersions({L"V-BASE"}));
    priceFrame(2, "P-1003", "149.00", "Images", dtpKARNPageItemDataHolder());
    priceFrame(3, "P-1003", "149.00", "Loose", dtpKARNPageItemDataHolder());
    priceFrame(4, "P-1003", "149.00", "Notes", withVersions({L"V-UK"}));
    priceFrame(0, "P-1001", "189.00", "Text", withVersions({L"V-UK"}), 1);
    const std::unique_ptr<dtpDocument> doc = document();
    using Usage = std::map<std::wstring, std::set<std::wstring>>;
    // Page -1 stands for the whole document: "Text" then joins V-BASE from page 0 and V-UK from
    // page 1. "Images" lists both editions though its frame records neither, while "Loose" and
    // "Notes" never appear. Page 2 exists but is empty and page 3 is past the end of the three
    // pages; both give an empty result.
    const struct {
        int page;
        Usage expected;
    } cases[] = {
        {-1, {{L"Images", {L"V-BASE", L"V-UK"}}, {L"Prices", {L"V-UK"}}, {L"Text", {L"V-BASE", L"V-UK"}}}},
        {0, {{L"Images", {L"V-BASE", L"V-UK"}}, {L"Prices", {L"V-UK"}}, {L"Text", {L"V-BASE"}}}},
        {1, {{L"Text", {L"V-UK"}}}},
        {2, {}},
        {3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(doc->getLayerVersionUsage(c.page), c.expected);
    }
    EXPECT_TRUE(dtpDocument(nullptr).getLayerVersionUsage(-1).empty());

    // Only the frame on the layer no version maps goes without a version.
    const dtpDocument::PlacedItemList placed = doc->getPlacedItemList(0);
    const auto unknown = placed.find(L"");
    ASSERT_NE(unknown, placed.end());
    EXPECT_EQ(unknown->second.layers, (std::set<std::wstring>{L"Loose"}));
    EXPECT_EQ(unknown->second.frames.size(), 1u);
    ASSERT_EQ(placed.count(L"V-UK"), 1u);
    // The shoe P-1002 is on the same page but recorded as V-BASE, so it must not be listed here.
    EXPECT_EQ(placed.at(L"V-UK").objects,
              (std::set<dtpKARNObjectRef>{dtpKARNObjectRef(L"P-1001", L"Product"),
                                          dtpKARNObjectRef(L"P-1003", L"Product")}));
}

TEST_F(dtpDocumentLayersTest, ItemsAreCreatedOnlyOnLayersThatAreNotLocked) {
    builder.Layer("Shut");
    build();
    ASSERT_TRUE(builder.LockLayer("Shut"));
    const std::unique_ptr<dtpDocument> doc = document();
    // answerForMissing counts only for a layer the document does not have: "Missing" returns it
    // unchanged, while "Prices" is accepted despite false and "Shut" refused despite true.
    const struct {
        const wchar_t* layer;
        bool answerForMissing;
        bool expected;
    } cases[] = {
        {L"Prices", false, true},
        {L"Shut", true, false},
        {L"Missing", true, true},
        {L"Missing", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(c.layer));
        EXPECT_EQ(doc->canCreateOnLayer(c.layer, c.answerForMissing), c.expected);
    }
    // Without an adapter the answer is false even where the caller asks for true on a missing
    // layer.
    EXPECT_FALSE(dtpDocument(nullptr).canCreateOnLayer(L"Prices", true));
}

TEST_F(dtpDocumentLayersTest, ADocumentWithoutAdapterActsOnNothing) {
    dtpDocument doc(nullptr);
    // Having no document to act on is reported as success, in the same way as a null iterator.
    EXPECT_TRUE(doc.layerAction(pricesToUK(), true, dtpPageItem::kUpdateValues, true));
    EXPECT_TRUE(doc.getDocDataHolder().dropVersions.empty());
}

}  // namespace dtpdocumentlayerstest
