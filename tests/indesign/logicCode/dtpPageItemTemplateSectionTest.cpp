// Frames with a data source in a template page that a place request fills through the page's
// template items: each repeats once per object the placed product references as an accessory,
// numbered from the document's section counter; frames of the stand-in host, values from a
// karn-sim server serving the sample catalogue, whose boot P-1001 has three accessories and
// whose socks P-1004 have none.

#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpTemplateItem.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "indesign/logicCode/inKARNPageItemTextHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tests/indesign/logicCode/TemplatePageFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dtppageitemtemplatesectiontest {

namespace {

const dtpKARNObjectRef kBoot(L"P-1001", L"Product");
const dtpKARNObjectRef kSocks(L"P-1004", L"Product");
// The order counts: tests compare the copy at an index with the entry at the same index. kSocks
// has to stand above, since objects at namespace scope are initialised in the order they are
// defined and this list copies it.
const std::vector<dtpKARNObjectRef> kBootAccessories{
    kSocks, dtpKARNObjectRef(L"P-1005", L"Product"), dtpKARNObjectRef(L"P-1020", L"Product")};
// Runs parallel to kBootAccessories, so an accessory added or moved there needs its name added or
// moved here. The names are UTF-8 and are widened before they are searched for in a story.
const std::vector<std::string> kAccessoryNames{"Merino hiking socks", "Scree gaiters", "Trekking poles"};
const std::string kNameTag = "<KARNREF A=\"A-Name\"/>";
// The anchor character of an inline item.
const std::string kAnchor = "\xEF\xBF\xBC";

// The tests share one order of steps: lay out the frames, call buildRoots to get the nodes, look a
// node up by its frame, gather the cache from the roots, then apply a request. Nodes are looked up
// before applying, because a section that is copied loses the frame it is found by.
class dtpPageItemTemplateSectionTest : public logictest::TemplatePageFixture {
protected:
    // The product in the sample's context and workspace.
    static dtpPlaceData requestFor(const dtpKARNObjectRef& product) {
        // The request carries one item. A test that wants no current item moves itemCursor to
        // items.size() itself.
        dtpPlaceData request;
        request.init(dtpContextID(L"EN"));
        request.workspace = dtpWorkspaceID(L"Main");
        request.appendItem(product);
        return request;
    }
    // A frame naming each accessory of the placed product, with a graphic anchored after the
    // name unless bare.
    UIDRef accessorySection(const PMRect& box, bool deleteWhenEmpty = false, bool bare = false) {
        const UIDRef frame = text.TextFrame(0, box, "Name: " + kNameTag + (bare ? "" : " " + kAnchor));
        // The graphic is anchored at index 28: "Name: " fills 0 to 5, the 21 characters of
        // kNameTag fill 6 to 26 and the blank is 27. A change to the prefix or the tag has to
        // change that index too.
        if (!bare) {
            // An image frame takes its object in a template only for an asset attribute.
            const UIDRef graphic = inlineAt(text.Story(frame), 28, PMRect(0, 0, 20, 10));
            bind(graphic, [](dtpKARNPageItemDataHolder& data) { data.attribID = dtpAttribID(L"DetailImage"); });
        }
        // The source reference is what makes the frame a section; with the name tag alone it is an
        // ordinary frame. deleteWhenNoContent is the D mark the tests speak of.
        bind(frame, [&](dtpKARNPageItemDataHolder& data) {
            data.attribID.setSourceRef(L"Accessory", L"Accessories");
            data.deleteWhenNoContent = deleteWhenEmpty;
        });
        return frame;
    }
    // Gathers from every root into one cache, so it has to follow buildRoots, and two sections on
    // a page are applied with the same cache.
    dtpPageItem::TemplateCache cacheOfRoots() const {
        dtpPageItem::TemplateCache cache;
        for (dtpTemplateItem* root : rootList()) root->buildApplyCache(cache);
        return cache;
    }
    std::int32_t documentSectionCounter() const {
        // The number is copied into the return value before the temporary document object goes at
        // the end of the statement. Each call reads through a new one, so the counter is not a
        // value remembered by the test.
        return dtpDocument(new inKARNDocumentHelper(builder.GetDocument())).getDocDataHolder().sectionID;
    }
    // The raw text from the item's start to the end of the story, not to the end of the frame, so
    // a name that no longer fits the frame is still found. An item without a text helper yields an
    // empty string.
    static std::wstring storyOf(const dtpPageItem& item) {
        dtpPageItemTextHelper* story = item.getPageItemTextHelper();
        if (story == nullptr) return L"";
        long start = 0;
        long end = 0;
        long storyEnd = 0;
        story->getTextRange(start, end, storyEnd);
        return story->getRawText(static_cast<int>(start), static_cast<int>(storyEnd));
    }

    // A gtest fixture is constructed anew for each test, so the session spans exactly one test.
    // Its request log is what the getMapping checks count.
    logictest::SampleServerSession session;
};

}  // namespace

// The section frame gives way to three copies, one per accessory, each filled with its own
// accessory together with the graphic anchored in it; the node of the frame holds the copies
// and, being their container, does not hand the boot to them again.
TEST_F(dtpPageItemTemplateSectionTest, ASectionIsRepeatedOncePerReferencedObject) {
    const UIDRef frame = accessorySection(PMRect(10, 100, 300, 150));
    buildRoots(0);
    dtpTemplateItem* node = nodeOf(frame);
    ASSERT_NE(node, nullptr);
    dtpPageItem::TemplateCache cache = cacheOfRoots();

    int result = 0;
    const std::string log = loggedWhile([&] { result = node->applyToTemplate(requestFor(kBoot), true, cache); });

    // 1 is the answer when the node still has an item afterwards; an empty section that is deleted
    // answers 2.
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(node->isContainer());
    EXPECT_FALSE(frame.ExistsInDB()) << "the placeholder frame goes";
    const std::vector<dtpTemplateItem*> copies = node->getChildren();
    // This has to be an assertion that stops the test, because the loop below uses one index for
    // the copies, the accessories and the mounted items.
    ASSERT_EQ(copies.size(), kBootAccessories.size());
    ASSERT_NE(node->getPageItem(), nullptr);
    ASSERT_EQ(node->getPageItem()->getMountedItems().size(), copies.size());
    for (std::size_t index = 0; index < copies.size(); ++index) {
        SCOPED_TRACE(index);
        const dtpPageItem* copy = copies[index]->getPageItem();
        ASSERT_NE(copy, nullptr);
        // Compares pointers: the mounted items are the very items held by the child nodes, in the
        // same order, not further wrappers around the same frames.
        EXPECT_EQ(node->getPageItem()->getMountedItems()[index], copy);
        const dtpKARNPageItemDataHolder& data = copy->getKARNPageItemData();
        // A copy is bound twice: its object is the accessory it shows, its parent object the
        // product whose reference led to it. The socks copy, for example, has P-1004 as object and
        // P-1001 as parent.
        EXPECT_EQ(data.object, kBootAccessories[index]);
        EXPECT_EQ(data.parentObject, kBoot);
        EXPECT_EQ(data.sectionID, 1);
        EXPECT_NE(storyOf(*copy).find(dtpKARNStringUtils::fromUTF8(kAccessoryNames[index])), std::wstring::npos);
        // The graphic anchored in the section was copied along with the text and hangs as the only
        // child below its copy's node.
        ASSERT_EQ(copies[index]->getChildren().size(), 1u);
        const dtpPageItem* graphic = copies[index]->getChildren()[0]->getPageItem();
        ASSERT_NE(graphic, nullptr);
        EXPECT_EQ(graphic->getKARNPageItemData().object, kBootAccessories[index]) << "not filled with the boot again";
    }
    EXPECT_EQ(dtpPageFactory::getPageItemIDData(*node->getPageItem()),
              dtpPageFactory::getPageItemIDData(*copies[0]->getPageItem()))
        << "the frame's item stands for its first copy";
    // One section was applied, so the counter stands at 1 although there are three copies; all
    // three carry that number.
    EXPECT_EQ(documentSectionCounter(), 1);
    EXPECT_NE(log.find("handleTemplateSection - for item "), std::string::npos) << log;
    EXPECT_NE(log.find("handleCopiedSection - page item "), std::string::npos) << log;
    // P-1020 is the last accessory, so its line shows that the copying ran to the end of the list.
    EXPECT_NE(log.find(", for object P-1020"), std::string::npos) << log;
    EXPECT_NE(log.find("handleCopiedSection adding copied item to fMountedItems "), std::string::npos) << log;
    EXPECT_TRUE(session.server->requests().forOperation("getMapping").empty())
        << "copies without a version ask for no mapping";
    EXPECT_EQ(log.find("Unknown version"), std::string::npos) << log;
}

// Marked D, a section that has copies is no empty section: it stays mounted on its copies
// and counts the objects it repeats over.
TEST_F(dtpPageItemTemplateSectionTest, ASectionMarkedDWithCopiesIsKept) {
    const UIDRef frame = accessorySection(PMRect(10, 100, 300, 150), true);
    buildRoots(0);
    dtpTemplateItem* node = nodeOf(frame);
    ASSERT_NE(node, nullptr);
    dtpPageItem::TemplateCache cache = cacheOfRoots();
    // The pointer is taken before the call and used after it: the node keeps the same item while
    // the frame behind it is replaced.
    dtpPageItem* item = node->getPageItem();
    std::uint64_t count = 0;

    // Calls the section step directly instead of applyToTemplate, to read the object count through
    // the third argument. The node passed last is the one the copies are hung on.
    EXPECT_EQ(item->processTemplateSection(requestFor(kBoot), cache, &count, node), 1);

    EXPECT_EQ(count, kBootAccessories.size());
    const std::vector<dtpTemplateItem*> copies = node->getChildren();
    ASSERT_EQ(copies.size(), kBootAccessories.size());
    ASSERT_EQ(item->getMountedItems().size(), copies.size());
    for (std::size_t index = 0; index < copies.size(); ++index) {
        ASSERT_NE(copies[index]->getPageItem(), nullptr);
        EXPECT_EQ(item->getMountedItems()[index], copies[index]->getPageItem());
        EXPECT_TRUE(dtpPageFactory::getPageItemIDData(*copies[index]->getPageItem()).existsInDatabase());
    }
    ASSERT_NE(item->getPageItemHelper(), nullptr);
    EXPECT_EQ(dtpPageFactory::getPageItemIDData(*item), dtpPageFactory::getPageItemIDData(*copies[0]->getPageItem()));
}

// Placed from the base edition, each copy is filled through a request of that edition.
TEST_F(dtpPageItemTemplateSectionTest, CopiesAreFilledInTheVersionOfTheSection) {
    const UIDRef frame = accessorySection(PMRect(10, 100, 300, 150));
    buildRoots(0);
    dtpTemplateItem* node = nodeOf(frame);
    ASSERT_NE(node, nullptr);
    dtpPageItem::TemplateCache cache = cacheOfRoots();
    const dtpVersionDetail base = dtpVersionInterface::it()->getVersionDetail(L"V-BASE");
    // Stops here if the edition was not found, since the request below would otherwise be built
    // from a detail without the expected id.
    ASSERT_EQ(base.versionID, L"V-BASE");
    dtpPlaceData request = requestFor(kBoot);
    request.init(base);
    request.versionList = {base};
    request.appendItem(kBoot);
    // Counted after the edition was looked up, so only requests sent while applying could raise
    // the number.
    const std::size_t asked = session.server->requests().forOperation("getMapping").size();

    ASSERT_EQ(node->applyToTemplate(request, true, cache), 1);

    ASSERT_EQ(node->getChildren().size(), kBootAccessories.size());
    for (const dtpTemplateItem* copy : node->getChildren()) {
        ASSERT_NE(copy->getPageItem(), nullptr);
        EXPECT_EQ(copy->getPageItem()->getKARNPageItemData().getMasterVersionObjectID(), L"V-BASE");
    }
    EXPECT_EQ(session.server->requests().forOperation("getMapping").size(), asked) << "the mapping is cached";
}

// The counter lives in the document and not in the request or the cache, so the second section
// continues where the first one stopped.
TEST_F(dtpPageItemTemplateSectionTest, TwoSectionsGetConsecutiveSectionNumbers) {
    const UIDRef first = accessorySection(PMRect(10, 100, 300, 150));
    const UIDRef second = accessorySection(PMRect(10, 400, 300, 450));
    buildRoots(0);
    dtpPageItem::TemplateCache cache = cacheOfRoots();

    for (const UIDRef& frame : {first, second}) {
        dtpTemplateItem* node = nodeOf(frame);
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(node->applyToTemplate(requestFor(kBoot), true, cache), 1);
    }

    // The six copies hang below the nodes of their frames and add no roots of their own.
    ASSERT_EQ(roots.size(), 2u);
    std::vector<std::int64_t> numbers;
    for (const auto& root : roots) {
        ASSERT_EQ(root->getChildren().size(), kBootAccessories.size());
        for (const dtpTemplateItem* copy : root->getChildren()) {
            ASSERT_NE(copy->getPageItem(), nullptr);
            numbers.push_back(copy->getPageItem()->getKARNPageItemData().sectionID);
        }
    }
    // Three copies share each number: the first section gives 1, 1, 1 and the second 2, 2, 2. The
    // parentheses keep the commas of the braced list from splitting the macro's arguments.
    EXPECT_EQ(numbers, (std::vector<std::int64_t>{1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(documentSectionCounter(), 2);
}

// The socks reference nothing: the frame stays and stands for itself, its node no container,
// or goes when marked D.
TEST_F(dtpPageItemTemplateSectionTest, AnEmptySectionStaysAsItsOwnMountedItemUnlessMarkedD) {
    // Both passes run in the same document, so the section counter carries over from the first to
    // the second.
    for (const bool deleteWhenEmpty : {false, true}) {
        SCOPED_TRACE(deleteWhenEmpty ? "D set" : "D clear");
        const UIDRef frame = accessorySection(PMRect(10, 100, 300, 150), deleteWhenEmpty, true);
        buildRoots(0);
        dtpTemplateItem* node = nodeOf(frame);
        ASSERT_NE(node, nullptr);
        dtpPageItem::TemplateCache cache = cacheOfRoots();

        int result = 0;
        const std::string log =
            loggedWhile([&] { result = node->applyToTemplate(requestFor(kSocks), true, cache); });

        EXPECT_EQ(result, deleteWhenEmpty ? 2 : 1);
        EXPECT_EQ(frame.ExistsInDB(), !deleteWhenEmpty);
        EXPECT_FALSE(node->isContainer());
        if (deleteWhenEmpty) {
            // The node outlives its frame but no longer has an item, so the checks on the item
            // below are skipped for this pass.
            EXPECT_EQ(node->getPageItem(), nullptr);
            EXPECT_EQ(log.find("applyToTemplate adding this into fMountedItems"), std::string::npos) << log;
            continue;
        }
        dtpPageItem* item = node->getPageItem();
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(item->getMountedItems().size(), 1u);
        EXPECT_EQ(item->getMountedItems()[0], item);
        // The section is bound to the socks before it turns out that they reference nothing.
        EXPECT_EQ(item->getKARNPageItemData().parentObject, kSocks);
        EXPECT_NE(log.find("applyToTemplate adding this into fMountedItems"), std::string::npos) << log;
        // Removes the frame that stayed, so that the next pass builds its roots from its own frame
        // alone.
        inKARNLogicUtils::createPageItem(frame)->destroy();
    }
    EXPECT_EQ(documentSectionCounter(), 2) << "an empty section is numbered all the same";
}

// Past the request's items the frame is neither bound again nor numbered, and has no objects
// to repeat over: it stays as it was.
TEST_F(dtpPageItemTemplateSectionTest, ARequestWithoutCurrentItemLeavesTheSectionAsItWas) {
    const UIDRef frame = accessorySection(PMRect(10, 100, 300, 150));
    const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
    dtpPlaceData request = requestFor(kBoot);
    // One past the last index: with one item the cursor becomes 1 and points at nothing.
    request.itemCursor = request.items.size();
    dtpPageItem::TemplateCache cache;
    // Starts at a value the call would not produce here, so the 0 expected below proves that the
    // count was written and not merely left alone.
    std::uint64_t count = 7;

    EXPECT_EQ(item->processTemplateSection(request, cache, &count, nullptr), 1);

    EXPECT_EQ(count, 0u);
    EXPECT_TRUE(frame.ExistsInDB());
    // A default reference means the frame was never bound; the boot in the request did not reach
    // it.
    EXPECT_EQ(dataOf(frame).parentObject, dtpKARNObjectRef());
    EXPECT_EQ(dataOf(frame).sectionID, 0);
    EXPECT_EQ(documentSectionCounter(), 0);
}

// A frame that cannot name its document keeps its parent object and section number: the
// section is filled from what it referenced before, here nothing.
TEST_F(dtpPageItemTemplateSectionTest, ASectionWithoutDocumentKeepsItsBinding) {
    // Hides only the frame reference, through which the document would be found. The text helper
    // and dataOf still work on the real frame, so its stored data can be checked afterwards.
    struct HomelessFrame : inKARNPageItemHelper {
        using inKARNPageItemHelper::inKARNPageItemHelper;
        UIDRef getFrameUIDRef() override { return UIDRef::gNull; }
    };
    const UIDRef frame = accessorySection(PMRect(10, 100, 300, 150), false, true);
    dtpPageItemText item(std::make_unique<HomelessFrame>(frame), std::make_unique<inKARNPageItemTextHelper>(frame));
    dtpPageItem::TemplateCache cache;

    int result = 0;
    const std::string log =
        loggedWhile([&] { result = item.processTemplateSection(requestFor(kBoot), cache, nullptr, nullptr); });

    EXPECT_EQ(result, 1);
    EXPECT_NE(log.find("Cannot find document for template section?"), std::string::npos) << log;
    EXPECT_EQ(dataOf(frame).parentObject, dtpKARNObjectRef());
    EXPECT_EQ(dataOf(frame).sectionID, 0);
    EXPECT_EQ(documentSectionCounter(), 0);
    // With no objects to repeat over, the item mounts itself, just as an empty section with a
    // document does.
    ASSERT_EQ(item.getMountedItems().size(), 1u);
    EXPECT_EQ(item.getMountedItems()[0], &item);
}

// The call still answers 1, but unlike an empty section the item does not mount itself, and no
// section number is used up.
TEST_F(dtpPageItemTemplateSectionTest, AFrameWithoutDataSourceIsNoSection) {
    const UIDRef frame = text.TextFrame(0, PMRect(10, 100, 300, 150), "Name: " + kNameTag);
    const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
    dtpPageItem::TemplateCache cache;

    EXPECT_EQ(item->processTemplateSection(requestFor(kBoot), cache, nullptr, nullptr), 1);

    EXPECT_EQ(dataOf(frame).parentObject, dtpKARNObjectRef());
    EXPECT_TRUE(item->getMountedItems().empty());
    EXPECT_EQ(documentSectionCounter(), 0);
}

// Without a node to hang the copies on nothing is copied and the frame stays.
TEST_F(dtpPageItemTemplateSectionTest, ASectionWithoutNodeIsNotCopied) {
    const UIDRef frame = accessorySection(PMRect(10, 100, 300, 150));
    const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
    dtpPageItem::TemplateCache cache;
    std::uint64_t count = 0;

    int result = 0;
    const std::string log =
        loggedWhile([&] { result = item->processTemplateSection(requestFor(kBoot), cache, &count, nullptr); });

    EXPECT_EQ(result, 1);
    // The count tells how many objects were found, not how many copies were made: it is 3 here
    // although nothing was copied.
    EXPECT_EQ(count, kBootAccessories.size());
    EXPECT_TRUE(frame.ExistsInDB());
    EXPECT_TRUE(item->getMountedItems().empty());
    EXPECT_NE(log.find("Parent for template section not specified"), std::string::npos) << log;
}

// Bits: 1 the D flag was cleared, 2 the data source was removed.
TEST_F(dtpPageItemTemplateSectionTest, MarkingForATemplateSectionAnswersWhatItChanged) {
    // The first row shows that nothing changes while set is false, even with both marks present.
    // With set true each mark found adds its bit, so the last row gives 1 + 2 = 3.
    const struct {
        bool deleteWhenEmpty;
        bool dataSource;
        bool set;
        int bits;
    } cases[] = {
        {true, true, false, 0}, {false, false, true, 0}, {true, false, true, 1},
        {false, true, true, 2}, {true, true, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.deleteWhenEmpty << c.dataSource << c.set);
        const UIDRef frame = text.TextFrame(0, PMRect(10, 100, 300, 150), "Name: " + kNameTag);
        bind(frame, [&](dtpKARNPageItemDataHolder& data) {
            // Has to come before setSourceRef, because the assignment replaces the whole
            // attribute, source reference included.
            data.attribID = dtpAttribID(L"A-Name");
            if (c.dataSource) data.attribID.setSourceRef(L"Accessory", L"Accessories");
            data.deleteWhenNoContent = c.deleteWhenEmpty;
        });
        const dtpKARNPageItemDataHolder before = dataOf(frame);

        EXPECT_EQ(inKARNLogicUtils::createPageItem(frame)->setForTemplateSection(c.set), c.bits);

        const dtpKARNPageItemDataHolder after = dataOf(frame);
        // The flag survives only if it was set and bit 1 is absent; the source reference follows
        // the same rule with bit 2. For the row answering 2, the flag was clear from the start and
        // the reference ends up empty.
        EXPECT_EQ(after.deleteWhenNoContent, c.deleteWhenEmpty && (c.bits & 1) == 0);
        EXPECT_EQ(after.attribID.sourceRef.empty(), !c.dataSource || (c.bits & 2) != 0);
        EXPECT_EQ(after.attribID.id, L"A-Name");
        // An answer of 0 promises that the data is unchanged as a whole, not just in the two
        // marks.
        if (c.bits == 0) {
            EXPECT_TRUE(after == before);
        }
    }
}

}  // namespace dtppageitemtemplatesectiontest
