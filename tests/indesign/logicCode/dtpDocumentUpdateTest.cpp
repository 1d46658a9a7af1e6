// The document's passes over a stand-in host document through the real adapters, with a
// karn-sim server serving the sample catalogue: the whole-document update, the apply pass
// over any iterator, the compare-then-apply road of frame update data and the maps the
// document builds from its items.

#include "generic/dbInterface/dtpBase64Utils.h"
#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpFrameUpdateData.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpUserDetail.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"
#include "tests/indesign/logicCode/PageItemLists.h"
#include "tests/indesign/logicCode/StoryElements.h"
#include "tests/indesign/logicCode/TableCellFixture.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace dtpdocumentupdatetest {

namespace {

// The tests build a host document with the builder and text helpers, wrap it in a dtpDocument and
// run its update, apply and compare passes over it. Outcomes are read from the story text, the
// log, the requests the server recorded, and the update counts and prefetch cache. Those last two
// are reached through shared it() instances, so the fixture clears them before and after each
// test. Tests that expect catalogue values call serve() first. Those that skip the fetching passes
// and still need values also call prefetchFor().
const PMRect kFrame(10, 10, 200, 60);

// A value tag of the boot typed as text, in the sample's context and workspace.
std::string bootTag(const std::string& attribute) {
    // Object, type, context and workspace are the same as in bootKey() and tagStale(), so tags and
    // records made by the three helpers concern the same product. Only the attribute varies.
    return "<KARNREF A=\"" + attribute + "\" O=\"P-1001\" OT=\"Product\" C=\"EN\" W=\"Main\"/>";
}

// The boot's records in frame update data.
dtpFrameUpdateData::ObjectData bootKey() {
    return dtpFrameUpdateData::ObjectData(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"),
                                          dtpKARNObjectRef(L"P-1001", L"Product"), L"");
}

// The constructor takes only the range, so the kind is set afterwards. No attribute id is given:
// such a record points at its text by position alone, and the positions have to count the tag
// markers.
dtpFrameUpdateData::UpdateData recordOf(dtpFrameUpdateData::UpdateType kind, std::int64_t start, std::int64_t end) {
    dtpFrameUpdateData::UpdateData record(start, end);
    record.fType = kind;
    return record;
}

dtpKARNPageItemDataHolder boundTo(const std::wstring& product) {
    dtpKARNPageItemDataHolder data;
    data.object = dtpKARNObjectRef(product, L"Product");
    return data;
}

using logictest::ListIterator;
using logictest::PartsItem;

// The constructor and the destructor run the same three clearing steps. A login, a processed mark
// or a cached value left by one test would otherwise change what the next one counts.
class dtpDocumentUpdateTest : public logictest::LogicDataFixture {
protected:
    dtpDocumentUpdateTest() {
        forgetServer();
        dtpUpdateCounts::it()->reset();
        retrieval().clearPrefetchCache(false);
    }
    // The body runs before the members are destroyed, so the login that points at the server is
    // dropped while the server still exists.
    ~dtpDocumentUpdateTest() override {
        forgetServer();
        dtpUpdateCounts::it()->reset();
        retrieval().clearPrefetchCache(false);
    }

    static dtpObjectRetrievalInterface& retrieval() { return *dtpObjectRetrievalInterface::it(); }
    static void forgetServer() {
        dtpDBInterface::it()->userDetail.reset();
        dtpDBInterface::it()->clearCache();
    }

    // A karn-sim server with the sample catalogue, logged in to without the login call.
    void serve() {
        // The ASSERT below returns from serve() alone. The calling test carries on with a recorded
        // failure, so look at the first failure reported.
        std::string error;
        server = karnsim::Server::start(KARN_SIM_SAMPLE_CATALOGUE, {}, error);
        ASSERT_TRUE(server) << error;
        const std::string password = "karn-demo";
        // The login is put in place directly. It carries the password as Base64 of its characters
        // without a terminator, and the URL this server instance reports for itself.
        dtpDBInterface::it()->userDetail = std::make_unique<dtpUserDetail>(
            L"editor", dtpBase64Utils::encode(reinterpret_cast<const unsigned char*>(password.data()), password.size()),
            dtpKARNStringUtils::fromUTF8(server->url()), L"", 0, L"", "");
    }
    // Adds up both operations that read objects, so a test need not know which one a pass chose.
    // The figure runs from the start of the server and is not reset between passes. Needs serve()
    // first.
    std::size_t objectReads() const {
        return server->requests().forOperation("getObjectList").size() +
               server->requests().forOperation("getObjectDetail").size();
    }
    std::size_t objectListCalls() const { return server->requests().forOperation("getObjectList").size(); }

    // EXPECT is used because the function returns a value; a fatal ASSERT compiles only in
    // functions returning void.
    UIDRef build() {
        const UIDRef document = builder.Build();
        EXPECT_FALSE(document.IsNull()) << builder.GetLastError();
        return document;
    }
    // Each call puts a new dtpDocument and a new adapter over the same host document. Whatever
    // carries over from one call to the next therefore lives in the host document or in the shared
    // instances.
    std::unique_ptr<dtpDocument> document() const {
        return std::make_unique<dtpDocument>(new inKARNDocumentHelper(builder.GetDocument()));
    }
    // Frames are 50 high and stand 70 apart, so they never overlap: index 0 spans 10 to 60, index
    // 1 spans 80 to 130 and index 2 spans 150 to 200.
    UIDRef frame(int index, const std::string& content, const std::string& layer = "") {
        const UIDRef made = text.TextFrame(0, PMRect(10, 10 + 70 * index, 200, 60 + 70 * index), content, 1,
                                           PMRect(), layer);
        EXPECT_EQ(text.GetLastError(), "");
        return made;
    }
    void bind(const UIDRef& item, const std::wstring& product) {
        ASSERT_EQ(setPageItemData(boundTo(product), listOf({item})), kSuccess);
    }
    // Fills the prefetch cache as a fetch would: one attribute value and one user type.
    static void fillCache() {
        // The entry is for context "de", while the tags in these tests use "EN". It only serves to
        // show whether a pass emptied the cache.
        const dtpKARNObjectRef product(L"P-1001", L"Product");
        retrieval().addToAttrCache(dtpObjectRetrievalInterface::AttrAssetKey(dtpContextID(L"de"),
                                                                               dtpWorkspaceID(L"Main"), product,
                                                                               dtpAttribID(L"Name"), L"", L""),
                                   dtpAttributeValue());
        retrieval().fPrefetchedUserTypes[product] = L"Shoe";
    }
    static int textUpdates() { return dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text); }
    std::string storyOf(const UIDRef& frame) { return docfixture::StoryText(text.Story(frame)); }
    // Fills the prefetch cache with what an update of the frame reads.
    static void prefetchFor(const UIDRef& frame, const dtpUpdateOptions& options) {
        // Collects the frame's requests in the holder, then has them fetched into the cache in one
        // go. It needs serve() first, and has to be repeated after performUpdates(), which empties
        // the cache.
        dtpQueryHolder holder;
        dtpPageFactory::getPageItem(dtpPageItemIDData(frame), -1)->getUpdateQuery(holder, options, false);
        retrieval().prefetchData(holder.getQueryRequests(), true);
    }
    // Makes [start, end) of the story a value tag of the boot whose placed value is stale.
    void tagStale(const UIDRef& story, TextIndex start, TextIndex end, const std::string& attribute,
                  const std::string& placed) {
        // PV records the value as placed; it makes the tag stale by differing from the catalogue.
        // Tagging inserts a marker before and one after the range, so text behind it moves by two:
        // a character at 13 is at 15 once an earlier range has been tagged.
        ASSERT_TRUE(text.Tag(story, start, end, "KARNREF",
                             {{"A", attribute}, {"O", "P-1001"}, {"OT", "Product"}, {"C", "EN"}, {"W", "Main"},
                              {"PV", placed}})
                        .GetDataBase())
            << text.GetLastError();
    }
    static bool processed(const UIDRef& item) {
        return dtpUpdateCounts::it()->isItemProcessed(dtpPageItemIDData(item));
    }

    // Null until serve() has run, so the request counters may be used only after it.
    std::unique_ptr<karnsim::Server> server;
};

}  // namespace

TEST_F(dtpDocumentUpdateTest, ADocumentWithoutModifiableItemsReportsNothingUpdatedAndSucceeds) {
    // The server is up although no object list is expected, so the zero checked below means that
    // nothing was asked for, not that nothing could be reached.
    serve();
    builder.Layer("Locked");
    build();
    bind(frame(0, "Name: tagged", "Locked"), L"P-1001");
    bind(frame(1, "Price: tagged", "Locked"), L"P-1002");
    // The layer is locked only after the frames on it have been made and bound. Both items then
    // exist with product data, and the lock alone keeps them out of the update.
    ASSERT_TRUE(builder.LockLayer("Locked"));
    // Without something in both caches beforehand, the two checks for emptiness at the end would
    // pass even if update() cleared nothing.
    fillCache();
    dtpUpdateOptions options = dtpUpdateOptions::everything(false);
    options.fDisplayUpdateCount = false;

    bool updated = false;
    const std::string log = loggedWhile([&] { updated = document()->update(options); });

    EXPECT_TRUE(updated);
    EXPECT_NE(log.find(" Nothing had changed on the server, so nothing was updated.\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Problem updating part"), std::string::npos) << log;
    EXPECT_EQ(objectListCalls(), 0u);
    EXPECT_TRUE(retrieval().fAttrCache.empty());
    EXPECT_TRUE(retrieval().fPrefetchedUserTypes.empty()) << "an update clears the user types as well";
}

// No server is started: the texts hold no tags, so the pass has no values to look up. The marks of
// the processed items are the evidence that it reached the three threaded parts and the lone
// frame.
TEST_F(dtpDocumentUpdateTest, AThreadedStoryIsUpdatedOncePartByPart) {
    build();
    const UIDRef first = frame(0, "one two three four five six seven eight nine ten");
    const UIDRef second = frame(1, "");
    const UIDRef third = frame(2, "");
    ASSERT_TRUE(text.Thread({first, second, third}));
    const UIDRef lone = frame(3, "alone");
    // The document is kept in a local because the iterator is created from its raw pointer and is
    // used after that statement.
    const std::unique_ptr<dtpDocument> doc = document();
    const dtpPageItemFilter filter = dtpDocument::getUpdateFilter(dtpUpdateOptions::everything(false), false);
    const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, doc.get());
    ASSERT_TRUE(items);

    EXPECT_TRUE(dtpDocument::updateIteratorItems(*items, dtpUpdateOptions::everything(false)));

    for (const UIDRef& part : {first, second, third, lone}) EXPECT_TRUE(processed(part));
}

TEST_F(dtpDocumentUpdateTest, AMissingPartIsLoggedAndTheOthersAreStillUpdated) {
    build();
    const UIDRef first = frame(0, "first");
    const UIDRef gone = frame(1, "gone");
    const UIDRef last = frame(2, "last");
    // The identity is taken while the frame exists. It outlives the item and is still needed for
    // the parts list, the expected log text and the check of the mark.
    const dtpPageItemIDData goneIdentity(gone);
    dtpPageFactory::getPageItem(goneIdentity, -1)->destroy();
    ASSERT_FALSE(goneIdentity.existsInDatabase());
    std::vector<std::unique_ptr<dtpPageItem>> list;
    // One item reports three parts with the destroyed one in the middle, so a pass that stopped at
    // the gap would leave the last part unmarked.
    list.push_back(std::make_unique<PartsItem>(
        first, std::vector<dtpPageItemIDData>{dtpPageItemIDData(first), goneIdentity, dtpPageItemIDData(last)}));
    ListIterator items(std::move(list));

    // Starts as true, so the false expected below can only come from the call.
    bool updated = true;
    const std::string log =
        loggedWhile([&] { updated = dtpDocument::updateIteratorItems(items, dtpUpdateOptions::everything(false)); });

    EXPECT_FALSE(updated);
    EXPECT_NE(log.find("Null item part for " + dtpKARNStringUtils::toUTF8(goneIdentity.toString())),
              std::string::npos)
        << log;
    EXPECT_TRUE(processed(first));
    EXPECT_TRUE(processed(last));
    EXPECT_TRUE(dtpUpdateCounts::it()->isItemProcessed(goneIdentity)) << "a missing part is recorded as well";
}

// With no frames there is nothing to fail, so the result is true, and both caches are emptied just
// as after a pass with work to do.
TEST_F(dtpDocumentUpdateTest, AnEmptyMapIsAppliedAndStillClearsTheCache) {
    build();
    fillCache();
    dtpDocument::FrameUpdateMap frames;

    EXPECT_TRUE(document()->performUpdates(frames));
    EXPECT_TRUE(retrieval().fAttrCache.empty());
    EXPECT_TRUE(retrieval().fPrefetchedUserTypes.empty());
}

TEST_F(dtpDocumentUpdateTest, RecordsOfModifiableFramesAreAppliedAndLockedFramesSkipped) {
    builder.Layer("Locked");
    build();
    const UIDRef open = frame(0, "0123456789 0123456789 0123456789 0123456789 0123456789 0123456789 0123456789");
    const UIDRef locked = frame(1, "locked", "Locked");
    ASSERT_TRUE(builder.LockLayer("Locked"));
    const dtpFrameUpdateData::ObjectData key = bootKey();
    // The attribute record at 20 to 30 lies inside this area of 10 to 100, so of the two records
    // of the open frame only the area is applied by itself.
    const dtpFrameUpdateData::UpdateData area = recordOf(dtpFrameUpdateData::RepeatAreaUpdate, 10, 100);
    const dtpFrameUpdateData::UpdateData attribute = recordOf(dtpFrameUpdateData::AttributeValueUpdate, 20, 30);
    dtpDocument::FrameUpdateMap frames;
    frames[dtpPageItemIDData(open)].add(key, area);
    frames[dtpPageItemIDData(open)].add(key, attribute);
    // The locked story has six characters, so a record starting at 20 lies beyond it. If the frame
    // were not skipped, the record would be tried against text that does not exist; the pass still
    // returns true.
    frames[dtpPageItemIDData(locked)].add(key, attribute);
    fillCache();

    EXPECT_TRUE(document()->performUpdates(frames));
    EXPECT_TRUE(processed(open));
    EXPECT_FALSE(processed(locked)) << "a frame that cannot be modified is not applied";
    EXPECT_TRUE(retrieval().fAttrCache.empty());
}

// The flag decides only about the cached attribute values here. The cache is filled once: the call
// with false must leave it for the call with true to empty. The user types survive both calls,
// whereas update() and performUpdates() drop them.
TEST_F(dtpDocumentUpdateTest, UpdateDataKeepsTheCacheUnlessFinal) {
    serve();
    build();
    // The frame is bound to a product but holds no tag, so there is no placed value to compare and
    // the result is empty.
    bind(frame(0, "Name"), L"P-1001");

    fillCache();
    EXPECT_TRUE(document()->getUpdateData(false).empty());
    EXPECT_FALSE(retrieval().fAttrCache.empty());

    EXPECT_TRUE(document()->getUpdateData(true).empty());
    EXPECT_TRUE(retrieval().fAttrCache.empty());
    EXPECT_FALSE(retrieval().fPrefetchedUserTypes.empty()) << "the user types are kept";
    EXPECT_EQ(objectListCalls(), 0u) << "nothing to compare, nothing fetched";
}

TEST_F(dtpDocumentUpdateTest, PageItemDataHoldersAreKeyedByIdentityWithGroupMembersInPlaceOfTheGroup) {
    build();
    const UIDRef a = frame(0, "a");
    const UIDRef b = frame(1, "b");
    bind(a, L"P-1001");
    bind(b, L"P-1002");

    const UIDRef group = builder.Group({a, b});
    ASSERT_FALSE(group.IsNull()) << builder.GetLastError();
    // The group gets a product of its own, so that three bindings exist. Only the two of its
    // members may come back, and P-1003 must not show up.
    bind(group, L"P-1003");

    const auto holders = document()->getPageItemDataHolders();

    ASSERT_EQ(holders.size(), 2u) << "the members of a group stand for it";
    EXPECT_EQ(holders.at(dtpPageItemIDData(a)).object, dtpKARNObjectRef(L"P-1001", L"Product"));
    EXPECT_EQ(holders.at(dtpPageItemIDData(b)).object, dtpKARNObjectRef(L"P-1002", L"Product"));
}

// Different pointers with equal page counts show that the adapter was copied rather than shared.
// Two documents sharing one adapter would depend on each other's lifetime.
TEST_F(dtpDocumentUpdateTest, AssignmentWorksOnACloneOfTheAdapter) {
    build();
    const std::unique_ptr<dtpDocument> source = document();
    // Starts without an adapter, so the assignment must also cope with a target that has nothing
    // to replace.
    dtpDocument target(nullptr);

    target = *source;

    ASSERT_NE(target.getDocumentHelper(), nullptr);
    EXPECT_NE(target.getDocumentHelper(), source->getDocumentHelper());
    EXPECT_EQ(target.getDocumentHelper()->getNumPages(), source->getDocumentHelper()->getNumPages());
    dtpDocumentHelper* kept = target.getDocumentHelper();
    // An assignment that released the old adapter before cloning the source would lose it here,
    // since both are the same object.
    target = target;
    EXPECT_EQ(target.getDocumentHelper(), kept) << "assigning a document to itself changes nothing";
    // The source has no adapter, so there is nothing to clone. The target must give up its own and
    // end with null rather than keep the old one.
    target = dtpDocument(nullptr);
    EXPECT_EQ(target.getDocumentHelper(), nullptr);
}

// Each frame of the story shows one tag; the story's first frame met updates all three
// frames, and the other two are passed over as already processed.
TEST_F(dtpDocumentUpdateTest, AThreadedStoryIsReadOnceAndEachOfItsTagsRewrittenOnce) {
    serve();
    build();
    std::string content = "Name: " + bootTag("A-Name") + "\r";
    for (int line = 0; line < 3; ++line) content += "line\r";
    content += "No: " + bootTag("A-ArticleNo") + "\r";
    for (int line = 0; line < 3; ++line) content += "line\r";
    content += "Short: " + bootTag("A-ShortDesc");
    const UIDRef first = text.TextFrame(0, PMRect(10, 10, 300, 60), content);
    const UIDRef second = text.TextFrame(0, PMRect(10, 100, 300, 150), "");
    const UIDRef third = text.TextFrame(0, PMRect(10, 200, 300, 400), "");
    ASSERT_TRUE(text.Thread({first, second, third})) << text.GetLastError();
    dtpUpdateOptions options = dtpUpdateOptions::everything(false);
    options.fDisplayUpdateCount = false;

    EXPECT_TRUE(document()->update(options));

    EXPECT_EQ(textUpdates(), 3);
    // One read serves all three tags, because they name the same product, context and workspace. A
    // read for each frame or each tag would give a higher number.
    EXPECT_EQ(objectReads(), 1u);
    for (const UIDRef& part : {first, second, third}) EXPECT_TRUE(processed(part));
    const std::string story = storyOf(first);
    EXPECT_NE(story.find("Name: {Ridge GTX hiking boot}"), std::string::npos) << story;
    EXPECT_NE(story.find("No: {TH-1001}"), std::string::npos) << story;
    EXPECT_NE(story.find("Short: {Waterproof leather boot for rough trails}"), std::string::npos) << story;
    EXPECT_TRUE(retrieval().fAttrCache.empty());

    EXPECT_TRUE(document()->update(options));
    // The count was 3 after the first update, so 0 also shows that update() starts its counts
    // afresh.
    EXPECT_EQ(textUpdates(), 0) << "a second update finds nothing changed";
    // The counter runs on from the first update, so 2 means one more read. The first update
    // emptied the cache, and the second has to ask the server again before it can find that
    // nothing changed.
    EXPECT_EQ(objectReads(), 2u);
}

// An attribute record on its own rewrites its tag; inside a repeat-area record it is dropped,
// and the repeat area (which holds no repeat tag here) leaves the tag as it was.
TEST_F(dtpDocumentUpdateTest, ARecordInsideAnEnclosingRecordIsNotAppliedByItself) {
    serve();
    build();
    // The leading text has 20 characters, so "Stale name" occupies 20 to 30. The 90 dots after it
    // bring the story to 120 characters, enough for the area that ends at 100.
    std::string content = "Name of the product:Stale name";
    content += std::string(90, '.');
    const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 400, 300), content);
    tagStale(text.Story(frame), 20, 30, "A-Name", "Stale name");
    // Taken after tagging, so the comparison in the first block includes the tag markers.
    const std::string stale = storyOf(frame);
    const dtpFrameUpdateData::ObjectData key = bootKey();
    const dtpFrameUpdateData::UpdateData area = recordOf(dtpFrameUpdateData::RepeatAreaUpdate, 10, 100);
    // The range ends at 32, not 30, because the two tag markers count as characters: 10 of text
    // plus 2. It lies wholly within the area of 10 to 100.
    const dtpFrameUpdateData::UpdateData attribute = recordOf(dtpFrameUpdateData::AttributeValueUpdate, 20, 32);

    {
        SCOPED_TRACE("inside a repeat area");
        dtpDocument::FrameUpdateMap frames;
        // The inner record is added before the area, so it must be dropped because of its range
        // and not because it came second.
        frames[dtpPageItemIDData(frame)].add(key, attribute);
        frames[dtpPageItemIDData(frame)].add(key, area);
        prefetchFor(frame, dtpUpdateOptions::everything(false));
        EXPECT_TRUE(document()->performUpdates(frames));
        EXPECT_EQ(textUpdates(), 0);
        EXPECT_EQ(storyOf(frame), stale);
        EXPECT_TRUE(retrieval().fAttrCache.empty());
    }
    {
        SCOPED_TRACE("on its own");
        dtpDocument::FrameUpdateMap frames;
        frames[dtpPageItemIDData(frame)].add(key, attribute);
        // Fetched again because the pass in the block above emptied the cache; without values the
        // tag could not be rewritten.
        prefetchFor(frame, dtpUpdateOptions::everything(false));
        EXPECT_TRUE(document()->performUpdates(frames));
        EXPECT_EQ(textUpdates(), 1);
        EXPECT_NE(storyOf(frame).find("{Ridge GTX hiking boot}"), std::string::npos) << storyOf(frame);
        EXPECT_TRUE(retrieval().fAttrCache.empty());
    }
}

// The apply pass passes over an item that an earlier item of the pass has already updated as
// one of its parts.
TEST_F(dtpDocumentUpdateTest, AnItemAlreadyProcessedInThePassIsPassedOver) {
    serve();
    build();
    const UIDRef fresh = text.TextFrame(0, PMRect(10, 10, 300, 60), "Name: " + bootTag("A-Name"));
    const UIDRef skipped = text.TextFrame(0, PMRect(10, 100, 300, 150), "Name: " + bootTag("A-Name"));
    const dtpUpdateOptions options = dtpUpdateOptions::everything(false);
    // Only the first frame's query is fetched. Both frames hold the same tag, so the values would
    // serve the second one too, and its unchanged text is due to the mark alone.
    prefetchFor(fresh, options);
    // Sets by hand the mark that an earlier item would leave. It counts only because
    // updateIteratorItems() keeps the marks it finds; a reset at its start would lose this one.
    dtpUpdateCounts::it()->addProcessedItem(dtpPageItemIDData(skipped));
    const std::unique_ptr<dtpDocument> doc = document();
    const dtpPageItemFilter filter = dtpDocument::getUpdateFilter(options, false);
    const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, doc.get());
    ASSERT_TRUE(items);

    EXPECT_TRUE(dtpDocument::updateIteratorItems(*items, options));

    EXPECT_EQ(textUpdates(), 1);
    EXPECT_EQ(storyOf(fresh), "Name: {Ridge GTX hiking boot}\\r");
    EXPECT_EQ(storyOf(skipped).find("Ridge"), std::string::npos) << storyOf(skipped);
}

// The first frame's name shrinks from two lines to one when it is rewritten, which pulls the
// second frame's first line, and its tag, back into the first frame. Updated from the last
// part to the first, that tag has been rewritten before it moves; updated the other way it
// would move out of the second frame unseen.
TEST_F(dtpDocumentUpdateTest, TheLastPartOfAStoryIsUpdatedFirst) {
    serve();
    build();
    const UIDRef first = text.TextFrame(0, PMRect(10, 10, 300, 40), "Old\rname\rNo: Y\rlast");
    const UIDRef second = text.TextFrame(0, PMRect(10, 100, 300, 130), "");
    // The frames must be threaded before the text is tagged and checked, since only then does the
    // overflow of the first, 30 high, run into the second.
    ASSERT_TRUE(text.Thread({first, second})) << text.GetLastError();
    const UIDRef story = text.Story(first);
    // Covers both lines of the old name, "Old", the return and "name", which are 8 characters. The
    // one-line catalogue name that replaces them frees a line in the first frame.
    tagStale(story, 0, 8, "A-Name", "Old\rname");
    // The first element's two markers stand before the second tag.
    tagStale(story, 15, 16, "A-ArticleNo", "Y");
    // A precondition of the test: unless the second tag starts out at the top of the second frame,
    // nothing moves between the frames and the order of the parts makes no difference.
    ASSERT_EQ(docfixture::FrameText(second).find("No: "), 0u) << docfixture::FrameText(second);
    dtpUpdateOptions options = dtpUpdateOptions::everything(false);
    options.fDisplayUpdateCount = false;

    EXPECT_TRUE(document()->update(options));

    // Two rewrites mean that each tag was updated once. The text of the first frame below then
    // shows that the second tag did move there.
    EXPECT_EQ(textUpdates(), 2);
    EXPECT_EQ(storyOf(first), "{Ridge GTX hiking boot}\\rNo: {TH-1001}\\rlast\\r");
    EXPECT_NE(docfixture::FrameText(first).find("No: "), std::string::npos) << docfixture::FrameText(first);
}

// A table answers with its frame's identity: the comparison keeps the frame's stale name
// beside the record of the table's cell, and applying both rewrites both.
TEST_F(dtpDocumentUpdateTest, AFramesOwnRecordsAndThoseOfItsTableAreComparedAndAppliedTogether) {
    serve();
    build();
    const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 400, 300), "Name: X\r");
    const UIDRef story = text.Story(frame);
    // The table goes in at 8, just behind the return that ends "Name: X". The X at 6 is not
    // shifted by it and can still be tagged at 6 to 7 afterwards.
    const UIDRef table = text.Table(story, 8, 0, 1, 0, 2, 20, 80);
    ASSERT_FALSE(table.IsNull()) << text.GetLastError();
    // Records in two cells of the frame, applied before the frame's own.
    ASSERT_TRUE(text.CellText(table, 0, 0, bootTag("A-ArticleNo"))) << text.GetLastError();
    ASSERT_TRUE(text.CellText(table, 0, 1, bootTag("A-ArticleNo"))) << text.GetLastError();
    tagStale(story, 6, 7, "A-Name", "X");

    // Passing false keeps the values fetched for the comparison, and performUpdates() below reads
    // them. That is why this test has no prefetchFor().
    dtpDocument::FrameUpdateMap frames = document()->getUpdateData(false);
    // A single entry, although the records come from the frame and from two cells; an identity of
    // its own for the table would make a second one.
    ASSERT_EQ(frames.size(), 1u);
    std::vector<std::wstring> attributes;
    for (const auto& [key, records] : frames.begin()->second.fObjectMap) {
        for (const dtpFrameUpdateData::UpdateData& record : records) attributes.push_back(record.fAttribID.id);
    }
    // Sorted because the test is about which records are found, not about the order in which keys
    // and cells deliver them.
    std::sort(attributes.begin(), attributes.end());
    EXPECT_EQ(attributes, (std::vector<std::wstring>{L"A-ArticleNo", L"A-ArticleNo", L"A-Name"}));

    EXPECT_TRUE(document()->performUpdates(frames));
    EXPECT_EQ(textUpdates(), 3);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the story and ignores the table's text after it.
    EXPECT_EQ(storyOf(frame).rfind("Name: {Ridge GTX hiking boot}", 0), 0u) << storyOf(frame);
    EXPECT_NE(logictest::cellTextOf(table, 0, 0).find("TH-1001"), std::string::npos);
    EXPECT_NE(logictest::cellTextOf(table, 0, 1).find("TH-1001"), std::string::npos);
}

// Frames are applied in the order of their identities; the frame whose record lies beyond its
// story stops the application: what came before stays applied, what follows is left alone.
TEST_F(dtpDocumentUpdateTest, TheFirstFailureStopsTheApplication) {
    serve();
    build();
    std::vector<UIDRef> frames;
    for (int index = 0; index < 3; ++index) {
        frames.push_back(text.TextFrame(0, PMRect(10, 10 + 70 * index, 300, 60 + 70 * index), "Name: X"));
        tagStale(text.Story(frames.back()), 6, 7, "A-Name", "X");
    }
    // The map is walked in the order of its keys, so the test holds only if the failing frame lies
    // between the other two. A change in how identities are handed out would show up here first.
    ASSERT_LT(dtpPageItemIDData(frames[0]), dtpPageItemIDData(frames[1]));
    ASSERT_LT(dtpPageItemIDData(frames[1]), dtpPageItemIDData(frames[2]));
    const dtpFrameUpdateData::ObjectData key = bootKey();
    // Runs from 6 to 9, which is the X and the two markers around it.
    const dtpFrameUpdateData::UpdateData name = recordOf(dtpFrameUpdateData::AttributeValueUpdate, 6, 9);
    const dtpFrameUpdateData::UpdateData beyond = recordOf(dtpFrameUpdateData::AttributeValueUpdate, 5000, 5010);
    dtpDocument::FrameUpdateMap map;
    map[dtpPageItemIDData(frames[0])].add(key, name);
    map[dtpPageItemIDData(frames[1])].add(key, beyond);
    map[dtpPageItemIDData(frames[2])].add(key, name);
    // One fetch is enough for all three frames, as their tags are alike. The third could therefore
    // be rewritten if it were reached, so its unchanged text shows that the pass stopped.
    prefetchFor(frames[0], dtpUpdateOptions::everything(false));

    EXPECT_FALSE(document()->performUpdates(map));

    EXPECT_EQ(storyOf(frames[0]), "Name: {Ridge GTX hiking boot}\\r");
    EXPECT_EQ(storyOf(frames[2]), "Name: {X}\\r");
    EXPECT_FALSE(processed(frames[2]));
    // The cache is emptied on the failing road as well, so a later pass does not meet values
    // fetched for this one.
    EXPECT_TRUE(retrieval().fAttrCache.empty());
}

}  // namespace dtpdocumentupdatetest
