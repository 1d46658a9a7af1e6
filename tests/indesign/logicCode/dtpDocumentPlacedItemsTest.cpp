// The document's placed items over stand-in host documents through the real adapters, with a
// karn-sim server serving the sample catalogue, whose shoes have prices of their own in the
// UK edition V-UK: marking items as placed, taking placements out again (also on the way to
// placing them anew), the server objects the items read, and copies into a document whose
// price layer belongs to the UK edition.

#include "generic/dtpDocument.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNCommandSequence.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPlaceData.h"
#include "generic/dtpVersionDetail.h"
#include "generic/dtpVersionDetailList.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "host/session/StringTables.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tests/indesign/logicCode/StoryElements.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dtpdocumentplaceditemstest {

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

dtpKARNObjectRef product(const std::wstring& id) { return dtpKARNObjectRef(id, L"Product"); }

dtpPlaceData request(const dtpKARNObjectRef& object) {
    dtpPlaceData data;
    data.appendItem(object);
    return data;
}

// The UK edition owns the document layer "Prices".
dtpVersionDetailList ukOwnsPrices() {
    dtpVersionDetail uk;
    uk.versionID = L"V-UK";
    uk.context = dtpContextID(L"EN");
    uk.workspace = dtpWorkspaceID(L"Main");
    uk.layerMappings[L"Prices"] = dtpVersionDetail::Mapping(L"Prices", L"V-UK", uk.context, uk.workspace);
    return dtpVersionDetailList{uk};
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
    return found;
}

class dtpDocumentPlacedItemsTest : public logictest::LogicDocumentFixture {
protected:
    dtpDocumentPlacedItemsTest() {
        const UIDRef built = builder.Layer("Prices").Layer("Text").Build();
        EXPECT_FALSE(built.IsNull()) << builder.GetLastError();
        doc = std::make_unique<dtpDocument>(new inKARNDocumentHelper(builder.GetDocument()));
    }

    // A frame showing the product's price as placed from the version, on the layer.
    UIDRef priceFrame(int index, const std::string& product, const std::string& price, const std::string& layer,
                      const std::string& version = "V-BASE") {
        const UIDRef frame = text.TextFrame(0, PMRect(10, 10 + 70 * index, 300, 60 + 70 * index),
                                            "Price: " + price, 1, PMRect(), layer);
        EXPECT_EQ(text.GetLastError(), "");
        std::vector<std::pair<std::string, std::string>> keys{{"A", "A-Price"}, {"O", product}, {"OT", "Product"},
                                                              {"C", "EN"},      {"W", "Main"},  {"PV", price},
                                                              {"TN", "TR-EUR"}, {"VO", version}};
        EXPECT_TRUE(text.Tag(text.Story(frame), 7, static_cast<TextIndex>(7 + price.size()), "KARNREF", keys)
                        .GetDataBase())
            << text.GetLastError();
        return frame;
    }
    static std::unique_ptr<dtpPageItem> itemOf(const UIDRef& frame) {
        return dtpPageFactory::getPageItem(dtpPageItemIDData(frame), -1);
    }
    static dtpKARNPageItemDataHolder dataOf(const UIDRef& frame) { return itemOf(frame)->getKARNPageItemData(); }

    // Records the frames as placed for the object, with the versions.
    void mark(const dtpKARNObjectRef& object, const std::vector<UIDRef>& frames,
              const dtpVersionDetailList& versions = {}) {
        std::vector<std::unique_ptr<dtpPageItem>> owned;
        std::vector<dtpPageItem*> items;
        for (const UIDRef& frame : frames) {
            owned.push_back(itemOf(frame));
            items.push_back(owned.back().get());
        }
        doc->markPlacedItems(request(object), items, versions);
    }
    // The objects of every placement the document records, in document order.
    std::vector<std::wstring> placements() const {
        std::vector<std::wstring> out;
        for (const dtpPlanMountRef& mount : doc->getDocumentHelper()->getItemsMountedFromPlan(L""))
            for (const dtpKARNObjectRef& object : mount.objects) out.push_back(object.objectID);
        return out;
    }

    logictest::SampleServerSession server;
    std::unique_ptr<dtpDocument> doc;
};

}  // namespace

TEST_F(dtpDocumentPlacedItemsTest, MarkingRecordsThePlacementAndBindsItemsToTheirLayersVersion) {
    const UIDRef price = priceFrame(0, "P-1001", "189.00", "Prices");
    const UIDRef name = priceFrame(1, "P-1001", "189.00", "Text");
    mark(product(L"P-1001"), {price, name}, ukOwnsPrices());

    EXPECT_EQ(inKARNPageItemHelper::getPlaceDataHolder(price).object, product(L"P-1001"));
    EXPECT_EQ(inKARNPageItemHelper::getPlaceDataHolder(name).object, product(L"P-1001"));
    EXPECT_EQ(dataOf(price).masterVersionObjectID, L"V-UK") << "the UK edition owns the price layer";
    EXPECT_EQ(dataOf(name).masterVersionObjectID, L"") << "no version maps the text layer";
    EXPECT_EQ(placements(), (std::vector<std::wstring>{L"P-1001"}));

    // The placed position goes into the record of the second form.
    const UIDRef shoe = priceFrame(2, "P-1002", "129.00", "Prices");
    std::unique_ptr<dtpPageItem> item = itemOf(shoe);
    std::vector<dtpPageItem*> items{item.get()};
    doc->markPlacedItems(request(product(L"P-1002")), items, ukOwnsPrices(), 4, 7);
    const dtpKARNPlaceDataHolder record = inKARNPageItemHelper::getPlaceDataHolder(shoe);
    EXPECT_EQ(record.object, product(L"P-1002"));
    EXPECT_EQ(record.deltaX, 4);
    EXPECT_EQ(record.deltaY, 7);
    EXPECT_EQ(dataOf(shoe).masterVersionObjectID, L"V-UK");

    dtpDocument none(nullptr);
    none.markPlacedItems(request(product(L"P-1003")), items, ukOwnsPrices(), 1, 1);
    EXPECT_EQ(inKARNPageItemHelper::getPlaceDataHolder(shoe).object, product(L"P-1002")) << "no adapter, no mark";
}

// The boot's price in a tagged story and the shoe's frame, placed in this order: unplacing
// takes out the last of the objects asked for that was placed, with its frames and its tags.
TEST_F(dtpDocumentPlacedItemsTest, UnplacingTakesOutTheLastPlacedObjectsFramesAndTags) {
    const UIDRef boot = priceFrame(0, "P-1001", "189.00", "Prices");
    const UIDRef shoe = builder.Rectangle(0, PMRect(10, 200, 100, 260), "Prices");
    mark(product(L"P-1001"), {boot});
    mark(product(L"P-1002"), {shoe});
    const std::vector<dtpKARNObjectRef> asked{product(L"P-1001"), product(L"P-1002"), product(L"P-1009")};

    EXPECT_FALSE(doc->unplaceItem(asked, true)) << "skipped: nothing taken out";
    EXPECT_TRUE(shoe.ExistsInDB());

    EXPECT_TRUE(doc->unplaceItem(asked, false));
    EXPECT_FALSE(shoe.ExistsInDB());
    EXPECT_TRUE(boot.ExistsInDB()) << "only the last object placed";
    EXPECT_EQ(placements(), (std::vector<std::wstring>{L"P-1001"}));

    const UIDRef story = text.Story(boot);
    ASSERT_THAT(logictest::elementsOf(story), HasSubstr("KARNREF"));
    EXPECT_TRUE(doc->unplaceItem({product(L"P-1001")}, false));
    EXPECT_FALSE(boot.ExistsInDB());
    EXPECT_FALSE(story.ExistsInDB()) << "the story and its tags go with the frame";
    EXPECT_TRUE(placements().empty());

    EXPECT_FALSE(doc->unplaceItem(asked, false)) << "nothing placed any more";
    EXPECT_FALSE(dtpDocument(nullptr).unplaceItem(asked, false));
}

// Marking and unplacing, each run as a user's action, are one step that one undo takes back
// whole: frames, tags, the items' records and the document's placements.
TEST_F(dtpDocumentPlacedItemsTest, OneUndoRestoresTheDocumentAfterMarkingOrUnplacing) {
    const UIDRef boot = priceFrame(0, "P-1001", "189.00", "Prices");
    const UIDRef shoe = priceFrame(1, "P-1002", "129.00", "Prices");
    mark(product(L"P-1001"), {boot});
    const struct {
        const char* name;
        std::function<void()> action;
    } cases[] = {
        {"marking", [&] { mark(product(L"P-1002"), {shoe}, ukOwnsPrices()); }},
        {"unplacing", [&] { EXPECT_TRUE(doc->unplaceItem({product(L"P-1001")}, false)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = dump();
        const std::vector<std::wstring> placedBefore = placements();
        const dtpKARNPlaceDataHolder shoePlaceBefore = inKARNPageItemHelper::getPlaceDataHolder(shoe);
        const dtpKARNPageItemDataHolder shoeDataBefore = dataOf(shoe);
        {
            const std::unique_ptr<dtpKARNCommandSequence> sequence =
                dtpPageFactory::createCommandSequence(c.name, true);
            ASSERT_NE(sequence, nullptr);
            c.action();
            sequence->normalEnd();
        }
        ASSERT_NE(placements(), placedBefore) << "the action changed the placements";

        ASSERT_TRUE(processor().Undo(db()));

        EXPECT_EQ(dump(), before);
        EXPECT_EQ(placements(), placedBefore);
        EXPECT_TRUE(boot.ExistsInDB());
        EXPECT_EQ(inKARNPageItemHelper::getPlaceDataHolder(shoe).object, shoePlaceBefore.object);
        EXPECT_EQ(dataOf(shoe), shoeDataBefore);
        EXPECT_THAT(logictest::elementsOf(text.Story(boot)), HasSubstr("KARNREF"));
    }
    // What the document finds of its placements is what the undo left.
    EXPECT_FALSE(doc->unplaceItem({product(L"P-1002")}, false)) << "the shoe's marking was undone";
    EXPECT_TRUE(doc->unplaceItem({product(L"P-1001")}, false));
    EXPECT_FALSE(boot.ExistsInDB());
}

// With a local presentation source and no mount source there is nothing to place again:
// changing a placed item only takes it out and answers whether it found one.
TEST_F(dtpDocumentPlacedItemsTest, ChangingAPlacedItemWithoutReplacingOnlyTakesItOut) {
    dtpKARNAppDataHolder settings(dtpKARNUtils::getKARNAppDataHolder(false));
    settings.presentationSource = dtpKARNAppDataHolder::USE_LOCAL;
    dtpKARNUtils::setKARNAppDataHolder(settings);
    const UIDRef boot = builder.Rectangle(0, PMRect(10, 10, 100, 60), "Prices");
    const UIDRef shoe = builder.Rectangle(0, PMRect(10, 100, 100, 160), "Prices");
    mark(product(L"P-1001"), {boot});
    mark(product(L"P-1002"), {shoe});

    // The first form: a galley placement takes nothing out.
    EXPECT_FALSE(doc->changePlacedItem({product(L"P-1001")}, L"", dtpVersionDetail(), true, false));
    EXPECT_TRUE(boot.ExistsInDB());
    EXPECT_TRUE(doc->changePlacedItem({product(L"P-1001")}, L"", dtpVersionDetail(), false, true));
    EXPECT_FALSE(boot.ExistsInDB());
    EXPECT_FALSE(doc->changePlacedItem({product(L"P-1001")}, L"", dtpVersionDetail(), false, false));

    // The second form: the adapter's answer.
    EXPECT_FALSE(doc->changePlacedItem(product(L"P-1002"), true, false, L"", L"", 0)) << "galley";
    EXPECT_TRUE(shoe.ExistsInDB());
    EXPECT_TRUE(doc->changePlacedItem(product(L"P-1002"), false, false, L"V-UK", L"", 0));
    EXPECT_FALSE(shoe.ExistsInDB());
    EXPECT_FALSE(doc->changePlacedItem(product(L"P-1002"), false, false, L"", L"", 0));
    EXPECT_TRUE(placements().empty());

    dtpDocument none(nullptr);
    EXPECT_FALSE(none.changePlacedItem({product(L"P-1001")}, L"", dtpVersionDetail(), false, false));
    EXPECT_FALSE(none.changePlacedItem(product(L"P-1001"), false, false, L"", L"", 0));
}

// Where the item is to be placed again with a template of the template folder that is not
// there, the placement is taken out and the answer says that nothing was placed.
TEST_F(dtpDocumentPlacedItemsTest, ChangingAPlacedItemWithoutATemplateToPlaceItAgainDoesNotClaimSuccess) {
    dtpKARNAppDataHolder settings(dtpKARNUtils::getKARNAppDataHolder(false));
    settings.presentationSource = dtpKARNAppDataHolder::USE_LOCAL;
    dtpKARNUtils::setKARNAppDataHolder(settings);
    const UIDRef boot = builder.Rectangle(0, PMRect(10, 10, 100, 60), "Prices");
    const UIDRef shoe = builder.Rectangle(0, PMRect(10, 100, 100, 160), "Prices");
    mark(product(L"P-1001"), {boot});
    mark(product(L"P-1002"), {shoe});

    EXPECT_FALSE(doc->changePlacedItem({product(L"P-1001")}, L"Prices.kdoc", dtpVersionDetail(), false, false));
    EXPECT_FALSE(boot.ExistsInDB());
    EXPECT_FALSE(doc->changePlacedItem(product(L"P-1002"), false, true, L"V-UK", L"Prices.kdoc", 1));
    EXPECT_FALSE(shoe.ExistsInDB());
}

// Two frames of the boot and one of the shoe on two layers, and a frame without tags: one
// request per root object.
TEST_F(dtpDocumentPlacedItemsTest, ThePlacedObjectsAreOneRequestPerObjectRead) {
    priceFrame(0, "P-1001", "189.00", "Prices");
    priceFrame(1, "P-1002", "129.00", "Text");
    priceFrame(2, "P-1001", "189.00", "Text");
    builder.Rectangle(0, PMRect(400, 10, 500, 60), "Prices");

    const std::vector<dtpObjectDetailRequest> requests = doc->getPlacedObjects();

    std::multiset<std::wstring> objects;
    for (const dtpObjectDetailRequest& read : requests) objects.insert(read.objectRef.objectID);
    EXPECT_EQ(objects, (std::multiset<std::wstring>{L"P-1001", L"P-1002"}));
    EXPECT_TRUE(dtpDocument(nullptr).getPlacedObjects().empty());
}

class dtpDocumentCopyTest : public dtpDocumentPlacedItemsTest {
protected:
    dtpDocumentCopyTest() {
        StringTables& strings = session->GetStringTables();
        strings.AddTranslation("0xa7a00kKARNDifferentVersionOnLayer1Key", "Version ");
        strings.AddTranslation("0xa7a00kKARNDifferentVersionOnLayer2Key", "on layer ");
        strings.AddTranslation("0xa7a00kKARNDifferentVersionOnLayer3Key", "belongs to ");
        strings.AddTranslation("0xa7a00kKARNDifferentVersionOnLayer4DKey", "- move?");
        destBuilder.Layer("Prices").Layer("Text");
        EXPECT_FALSE(destBuilder.Build().IsNull()) << destBuilder.GetLastError();
        destination = std::make_unique<dtpDocument>(new inKARNDocumentHelper(destBuilder.GetDocument()));
    }
    // Copies the frames onto the destination's page; the copies kept are owned by the test.
    std::vector<dtpPageItem*> copy(const std::vector<UIDRef>& frames,
                                   const std::map<std::wstring, std::set<std::wstring>>& layers = {}) {
        std::vector<std::unique_ptr<dtpPageItem>> sources;
        std::set<dtpPageItem*> items;
        for (const UIDRef& frame : frames) {
            sources.push_back(itemOf(frame));
            items.insert(sources.back().get());
        }
        std::vector<dtpPageItem*> result;
        logged = loggedWhile(
            [&] { doc->copyToDestination(*destination, 0, 0, 0, items, ukOwnsPrices(), layers, result); });
        for (dtpPageItem* kept : result) owned.emplace_back(kept);
        return result;
    }
    // The number of items on the destination's page.
    int itemsOnDestination() const {
        const std::unique_ptr<dtpPageItemIterator> items =
            destination->getDocumentHelper()->createPageItemIteratorForNthPage(dtpSpaceUsageModel::getPageItemFilter(),
                                                                               0);
        int found = 0;
        while (items && items->hasNext())
            if (items->get()) ++found;
        return found;
    }
    std::string elementsOfCopy(const dtpPageItem* copy) {
        auto* helper = dynamic_cast<inKARNPageItemHelper*>(copy->getPageItemHelper());
        if (helper == nullptr) return "";
        return logictest::elementsOf(text.Story(helper->getFrameUIDRef()));
    }
    std::size_t questions() const {
        std::size_t asked = 0;
        for (const AlertRecord& alert : alerts()) asked += alert.kind == AlertKind::Modal ? 1 : 0;
        return asked;
    }

    docfixture::DocumentBuilder destBuilder;
    std::unique_ptr<dtpDocument> destination;
    std::vector<std::unique_ptr<dtpPageItem>> owned;
    std::string logged;
};

// Two base-edition prices on the UK price layer: one question for both. OK moves both copies
// to the UK edition, logging each; Cancel removes both from the destination.
TEST_F(dtpDocumentCopyTest, CopiesOfAnotherVersionAskOncePerVersion) {
    const UIDRef boot = priceFrame(0, "P-1001", "189.00", "Prices");
    const UIDRef shoe = priceFrame(1, "P-1002", "129.00", "Prices");

    session->GetUserInteraction().QueueAnswer(2);
    EXPECT_TRUE(copy({boot, shoe}).empty());
    EXPECT_EQ(questions(), 1u);
    EXPECT_EQ(itemsOnDestination(), 0) << "refused copies are removed";
    EXPECT_EQ(count(logged, "Found layer version mismatch"), 0u);
    ASSERT_FALSE(alerts().empty());
    EXPECT_THAT(alerts().back().message, HasSubstr("Version V-BASE on layer Prices belongs to V-UK - move?"));

    session->GetUserInteraction().QueueAnswer(1);
    const std::vector<dtpPageItem*> copies = copy({boot, shoe});
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(questions(), 2u) << "one more question";
    EXPECT_EQ(itemsOnDestination(), 2);
    EXPECT_EQ(count(logged, "Found layer version mismatch on layer(Prices) mapping to version(V-UK)"), 2u)
        << logged;
    for (const dtpPageItem* kept : copies) {
        EXPECT_THAT(elementsOfCopy(kept), HasSubstr("VO=V-UK"));
        EXPECT_THAT(elementsOfCopy(kept), Not(HasSubstr("VO=V-BASE")));
    }
    EXPECT_THAT(logictest::elementsOf(text.Story(boot)), HasSubstr("VO=V-BASE")) << "the source stays";
}

// A copy already on the owner's version and a frame without tags are kept without a question.
TEST_F(dtpDocumentCopyTest, CopiesThatNeedNoNewVersionAreKeptWithoutAQuestion) {
    const UIDRef uk = priceFrame(0, "P-1001", "159.00", "Prices", "V-UK");
    const UIDRef plain = builder.Rectangle(0, PMRect(400, 10, 500, 60), "Prices");

    const std::vector<dtpPageItem*> copies = copy({uk, plain});

    EXPECT_EQ(copies.size(), 2u);
    EXPECT_EQ(questions(), 0u);
    EXPECT_EQ(itemsOnDestination(), 2);
    EXPECT_EQ(count(logged, "Found layer version mismatch"), 0u);
}

// Copies of one version on two layers share the answer, whatever their layer; a second
// version is asked about on its own. The first question is refused, the second agreed to.
TEST_F(dtpDocumentCopyTest, TheAnswerHoldsForTheVersionWhateverTheLayer) {
    const UIDRef price = priceFrame(0, "P-1001", "189.00", "Prices");
    const UIDRef name = priceFrame(1, "P-1002", "129.00", "Text");
    const UIDRef other = priceFrame(2, "P-1003", "149.00", "Prices", "V-OLD");
    session->GetUserInteraction().QueueAnswer(2);
    session->GetUserInteraction().QueueAnswer(1);

    const std::vector<dtpPageItem*> copies = copy({price, name, other});

    ASSERT_EQ(questions(), 2u);
    const bool baseFirst = alerts()[0].message.find("Version V-BASE ") != std::string::npos;
    EXPECT_THAT(alerts()[baseFirst ? 1 : 0].message, HasSubstr("Version V-OLD on layer Prices"));
    // V-BASE's copies lie on both layers; V-OLD's one on "Prices".
    ASSERT_EQ(copies.size(), baseFirst ? 1u : 2u);
    for (const dtpPageItem* kept : copies) {
        EXPECT_EQ(elementsOfCopy(kept).find("O=P-1003") != std::string::npos, baseFirst);
    }
    EXPECT_EQ(itemsOnDestination(), baseFirst ? 1 : 2);
}

}  // namespace dtpdocumentplaceditemstest
