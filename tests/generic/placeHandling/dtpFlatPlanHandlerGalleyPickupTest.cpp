// The galley pickup mounter over a galley document built in the test: which runs of the
// galley frames belong to the object, how the frames and keyletter items are copied, and how
// the runs land in the copied frames on their own layers, each read once.

#include "generic/dbInterface/dtpVersionInterfaceAdaptor.h"
#include "generic/dtpKARNStringUtils.h"
#include "tests/generic/placeHandling/GalleyPickupFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace dtpflatplanhandlergalleypickuptest {

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using galleytest::tag;

class dtpFlatPlanHandlerGalleyPickupTest : public galleytest::GalleyPickupFixture {};

// The galley frames' text: the boot's name, price and description, the trail shoe's name
// between them, and some untagged words.
struct RunsCase {
    const char* name;
    std::vector<std::string> pieces;
    // Per run: the piece it starts with and the piece it ends before (empty: the story's end).
    std::vector<std::pair<std::string, std::string>> runs;
    bool wantsKeyletter;
};

}  // namespace

TEST_F(dtpFlatPlanHandlerGalleyPickupTest, RunsStartAtTheObjectsFirstTagAndEndAtAnotherObjectsTag) {
    const std::string a1 = tag("A-Name");
    const std::string a2 = tag("A-Price");
    const std::string a3 = tag("A-Description");
    const std::string b1 = tag("A-Name", "P-1002");
    const std::string none = tag("A-Name", "");
    const std::string key = tag("varel.pseudoKeyletter");
    const std::vector<RunsCase> cases = {
        {"A1 A2 B1 A3", {"intro ", a1, " ", a2, " then ", b1, " more ", a3, " tail"}, {{a1, b1}, {a3, ""}}, false},
        {"untagged tail", {a1, " only words follow"}, {{a1, ""}}, false},
        {"tag without object before", {none, " ", a1, " ", b1}, {{a1, b1}}, false},
        {"tag without object inside", {b1, " ", a1, " ", none, " words"}, {{a1, ""}}, false},
        {"no tag of the object", {b1, " ", none}, {}, false},
        {"keyletter among the tags", {a1, " ", key, " ", b1}, {{a1, b1}}, true},
    };
    for (const RunsCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string content;
        for (const std::string& piece : c.pieces) content += piece;
        const UIDRef frame = galleyFrame("Text", content, PMRect(36, 36, 300, 400));

        galleytest::ProbePickup& scan = mounterFor(flatplantest::kBoot);

        EXPECT_EQ(scan.wantsKeyletter(), c.wantsKeyletter);
        const dtpPageItemIDData id = identityOf(frame);
        if (c.runs.empty()) {
            EXPECT_EQ(scan.fGalleyRanges.count(id), 0u);
        } else {
            ASSERT_EQ(scan.fGalleyRanges.count(id), 1u);
            const auto& runs = scan.fGalleyRanges.at(id);
            ASSERT_EQ(runs.size(), c.runs.size());
            for (std::size_t i = 0; i < runs.size(); ++i) {
                const auto& [first, endsBefore] = c.runs[i];
                EXPECT_EQ(runText(id, runs[i].start, runs[i].start + static_cast<long>(first.size())), first);
                if (endsBefore.empty())
                    EXPECT_EQ(runs[i].end, storyEnd(id));
                else
                    EXPECT_EQ(runText(id, runs[i].end, runs[i].end + static_cast<long>(endsBefore.size())),
                              endsBefore);
            }
        }
        pickup.reset();
        inKARNLogicUtils::createPageItem(frame)->destroy();
    }
}

// Only galley frames on layers the versions pick up are scanned; keyletter frames and groups
// count only when placed for the object.
TEST_F(dtpFlatPlanHandlerGalleyPickupTest, ScanKeepsToGalleyFramesOnPickedUpLayersAndTheObjectsKeyletterItems) {
    const UIDRef text = galleyFrame("Text", tag("A-Name"), PMRect(36, 36, 300, 200));
    const UIDRef gbp = galleyFrame("Prices GBP", tag("A-Price"), PMRect(36, 220, 300, 300));
    const UIDRef plain = galleyText.TextFrame(0, PMRect(320, 36, 560, 200), tag("A-Name"), 1, PMRect(), "Text");
    const UIDRef otherKey = keyletterItem(PMRect(320, 220, 360, 250), galleytest::kTrailShoe);
    const UIDRef inGroup = galleyText.TextFrame(0, PMRect(320, 300, 360, 330), "?", 1, PMRect(), "Text");
    bind(inGroup, dtpKARNPageItemDataHolder::KEY_LETTER);
    const UIDRef group = galleyBuilder.Group({inGroup});
    placedFor({group}, flatplantest::kBoot);

    galleytest::ProbePickup& scan = mounter();

    ASSERT_EQ(scan.fGalleyRanges.size(), 1u);
    EXPECT_EQ(scan.fGalleyRanges.begin()->first, identityOf(text));
    EXPECT_EQ(scan.fPickupItems, std::set<dtpPageItemIDData>{identityOf(group)});
    EXPECT_TRUE(scan.wantsKeyletter());
    (void)gbp;
    (void)plain;
    (void)otherKey;
}

TEST_F(dtpFlatPlanHandlerGalleyPickupTest, PrepareWithoutRunsFailsWithoutCopying) {
    galleyFrame("Text", tag("A-Name", "P-1002"), PMRect(36, 36, 300, 200));
    const std::size_t before = destinationItems().size();

    bool prepared = true;
    const std::string logged = loggedWhile([&] { prepared = mounter().prepareToMount(); });

    EXPECT_FALSE(prepared);
    EXPECT_THAT(logged, HasSubstr("GalleyPickupHandler::prepareToMount - galley frame not found."));
    EXPECT_EQ(destinationItems().size(), before);
}

// The galley frames of two layers, the boot's runs between the trail shoe's: the first mounter
// copies the frames emptied, then each object's runs land in the copy on their own layer.
TEST_F(dtpFlatPlanHandlerGalleyPickupTest, RunsLandInTheCopiedFrameOfTheirOwnLayerEachReadOnce) {
    galleyFrame("Text",
                tag("A-Name") + " | " + tag("A-Name", "P-1002") + " | " + tag("A-Description") + " | ",
                PMRect(36, 36, 300, 400));
    // Stacked on their layers, as the versions of one galley are.
    galleyFrame("Prices EUR", tag("A-Price") + " | " + tag("A-Price", "P-1002"), PMRect(36, 36, 300, 400));

    ASSERT_TRUE(mounter().prepareToMount());
    auto text = itemsOnLayer(L"Text");
    auto prices = itemsOnLayer(L"Prices EUR");
    ASSERT_EQ(text.size(), 1u);
    ASSERT_EQ(prices.size(), 1u);
    EXPECT_EQ(storyOf(*text.front()), "\\r");
    EXPECT_EQ(storyOf(*prices.front()), "\\r");
    EXPECT_TRUE(request.fixedPosition);
    // The location ends at the bottom-right corner of the last copy.
    const PMRect last = boundsOf(*prices.front());
    EXPECT_DOUBLE_EQ(request.destLocation.x, last.Right());
    EXPECT_GE(request.destLocation.y, last.Bottom());

    const std::size_t before = objectListCalls();
    bool mounted = false;
    const std::string logged = loggedWhile([&] { mounted = mounter().performMount(nullptr); });
    EXPECT_TRUE(mounted);
    EXPECT_THAT(storyOf(*text.front()), HasSubstr(galleytest::kBootName));
    EXPECT_THAT(storyOf(*text.front()), Not(HasSubstr(galleytest::kTrailShoeName)));
    EXPECT_THAT(storyOf(*prices.front()), HasSubstr("189.00"));
    EXPECT_THAT(storyOf(*prices.front()), Not(HasSubstr(galleytest::kBootName)));
    // Three runs: each read by its own prefetch, nothing read again by the fill.
    EXPECT_EQ(objectListCalls() - before, 3u) << logged;

    mounterFor(galleytest::kTrailShoe);
    EXPECT_TRUE(mounter().performMount(nullptr));
    EXPECT_THAT(storyOf(*text.front()), HasSubstr(galleytest::kTrailShoeName));
    // The copied frames stay the only ones; later objects copy nothing.
    EXPECT_EQ(itemsOnLayer(L"Text").size(), 1u);
}

// The boot's keyletter item lies below the galley frames: it is copied unshifted with the page
// template's letter, the location moves below the frames, and they are no longer filled.
TEST_F(dtpFlatPlanHandlerGalleyPickupTest, KeyletterCopyCarriesTheTemplatesLetterAndMovesTheLocation) {
    galleyFrame("Text", tag("A-Name") + " | " + tag("A-Name", "P-1002"), PMRect(36, 36, 300, 300));
    const UIDRef key = keyletterItem(PMRect(36, 500, 80, 530), flatplantest::kBoot);
    ASSERT_TRUE(mounter().prepareToMount());
    const dtpPageTemplateFrameData node = keyletterNode("B");

    EXPECT_TRUE(mounter().performMount(&node));

    EXPECT_EQ(mounter().fKeyletterValue, L"B");
    const auto copies = itemsOnLayer(L"Text");
    ASSERT_EQ(copies.size(), 2u);
    const dtpPageItem* keyCopy = nullptr;
    const dtpPageItem* galleyCopy = nullptr;
    for (const auto& copy : copies)
        (copy->getKARNPageItemData().frameType == dtpKARNPageItemDataHolder::KEY_LETTER ? keyCopy : galleyCopy) =
            copy.get();
    ASSERT_NE(keyCopy, nullptr);
    ASSERT_NE(galleyCopy, nullptr);
    EXPECT_EQ(storyOf(*keyCopy), "B\\r");
    const PMRect source = inKARNPageItemHelper::getLocation(key);
    EXPECT_DOUBLE_EQ(boundsOf(*keyCopy).Top(), source.Top());
    EXPECT_DOUBLE_EQ(boundsOf(*keyCopy).Left(), source.Left());
    EXPECT_GE(request.destLocation.y, boundsOf(*keyCopy).Bottom());
    EXPECT_THAT(storyOf(*galleyCopy), Not(HasSubstr(galleytest::kBootName)));
}

TEST_F(dtpFlatPlanHandlerGalleyPickupTest, MountWithoutKeyletterCopiesNothing) {
    galleyFrame("Text", tag("A-Name"), PMRect(36, 36, 300, 300));
    keyletterItem(PMRect(36, 500, 80, 530), flatplantest::kBoot);
    ASSERT_TRUE(mounter().prepareToMount());
    const std::size_t items = destinationItems().size();

    EXPECT_TRUE(mounter().performMount(nullptr));

    EXPECT_EQ(destinationItems().size(), items);
    auto text = itemsOnLayer(L"Text");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_THAT(storyOf(*text.front()), HasSubstr(galleytest::kBootName));
}

// A version without layer mapping: the galley frame's master version owns its own layer, the
// run is read once and fills the copy on that layer.
TEST_F(dtpFlatPlanHandlerGalleyPickupTest, OneVersionWithoutMappingUsesTheGalleyFramesOwnLayer) {
    dtpVersionInterfaceAdaptor::setCache({placetest::version(L"V-BASE")});
    galleyFrame("Prices EUR", tag("A-Name") + " | " + tag("A-Name", "P-1002"), PMRect(36, 36, 300, 300));
    galleyFrame("Images", tag("A-Name", "P-1002"), PMRect(320, 36, 560, 300));
    ASSERT_TRUE(mounter().prepareToMount());
    const std::size_t before = objectListCalls();

    EXPECT_TRUE(mounter().performMount(nullptr));

    auto prices = itemsOnLayer(L"Prices EUR");
    ASSERT_EQ(prices.size(), 1u);
    EXPECT_THAT(storyOf(*prices.front()), HasSubstr(galleytest::kBootName));
    EXPECT_EQ(objectListCalls() - before, 1u);
}

}  // namespace dtpflatplanhandlergalleypickuptest
