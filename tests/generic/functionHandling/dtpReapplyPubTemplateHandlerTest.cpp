// Reapplying the publication template to a facing three-page document of the sample
// publication, with karn-sim serving TPL-PUB (or a changed copy of it): which furniture goes,
// which template page each document page takes, on which layers and with which binding, and
// the runs that must leave the document as it was.

#include "generic/dtpDocument.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemHelper.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpPlaceData.h"
#include "generic/functionHandling/dtpReapplyPubTemplateHandler.h"
#include "host/doc/LayoutHelper.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace dtpreapplypubtemplatehandlertest {

namespace {

namespace fs = std::filesystem;
using FrameType = dtpKARNPageItemDataHolder::FrameType;
const dtpKARNObjectRef kFootSection(L"SEC-FOOT", L"PublicationSection");

// One furniture frame as the document shows it afterwards.
struct Furniture {
    // Counted from 0, unlike the page numbers that the furniture texts show.
    int page = 0;
    std::wstring layer;
    std::wstring text;
    int frameType = 0;
    std::wstring object;
    std::wstring masterVersion;
    // Compares the same four fields as the equality below, so sorting and comparing lists agree.
    // The object and the master version are left out of both, and a test that cares about them has
    // to check them by itself.
    bool operator<(const Furniture& o) const {
        return std::tie(page, layer, text, frameType) < std::tie(o.page, o.layer, o.text, o.frameType);
    }
    bool operator==(const Furniture& o) const {
        return std::tie(page, layer, text, frameType) == std::tie(o.page, o.layer, o.text, o.frameType);
    }
};

// Lets the test framework print a frame in readable form when two lists differ. The object and the
// master version are not printed.
std::ostream& operator<<(std::ostream& out, const Furniture& f) {
    return out << f.page << " " << dtpKARNStringUtils::toUTF8(f.layer) << " \"" << dtpKARNStringUtils::toUTF8(f.text)
               << "\" " << f.frameType;
}

class ReapplyPubTemplateTest : public logictest::LogicDataFixture {
protected:
    ReapplyPubTemplateTest() {
        // With facing pages, index 0 stands alone as a right page, and 1 and 2 are the left and
        // right page of the next spread. The layer "Prices EUR" is the one on which the furniture
        // of a template's "Prices" layer is expected.
        document = builder.PageSize(595.276, 841.89).Facing().Pages(3).Layer("Text").Layer("Images").Layer(
                               "Prices EUR").Build();
        EXPECT_FALSE(document.IsNull()) << builder.GetLastError();
        doc = std::make_unique<dtpDocument>(new inKARNDocumentHelper(document));
    }

    // A frame of the product placed into the section on the page, carrying the versions.
    UIDRef product(int page, double left, double top, const std::wstring& section = L"SEC-FOOT",
                   std::set<std::wstring> versions = {L"V-BASE"}) {
        // The frame gets no frame type, so furniture() passes over it, and it can stand on a page
        // without changing the expected lists.
        const UIDRef made = builder.Rectangle(page, PMRect(left, top, left + 60, top + 40), "Text");
        dtpKARNPageItemDataHolder data;
        data.object = dtpKARNObjectRef(L"P-1001", L"Product");
        data.versionSet = std::move(versions);
        EXPECT_EQ(setPageItemData(data, listOf({made})), kSuccess);
        dtpPlaceData placed;
        placed.appendItem(data.object);
        // The record keeps where the placement started.
        placed.destLocation.x = left;
        placed.destLocation.y = top;
        // The section recorded here is what the page record later takes over, and with it the
        // template spreads of that section's mount settings.
        placed.setSectionInfo(dtpKARNObjectRef::Factory::createPublicationSection(section), 0);
        const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(made);
        inKARNDocumentHelper(document).markPlacedItems(placed, {item.get()}, {});
        return made;
    }
    // Stores a new binding that holds nothing but the type, and returns the frame so that the call
    // can be wrapped around its creation.
    UIDRef typed(const UIDRef& frame, FrameType type) {
        dtpKARNPageItemDataHolder data;
        data.frameType = type;
        EXPECT_EQ(setPageItemData(data, listOf({frame})), kSuccess);
        return frame;
    }
    // The old furniture: a frame per page, a furniture group and a furniture frame in a group.
    std::vector<UIDRef> oldFurniture() {
        // Five references in the end: three heads, the group and the single member. These are the
        // items that a successful run has to remove.
        std::vector<UIDRef> frames;
        for (int page = 0; page < 3; ++page)
            frames.push_back(typed(text.TextFrame(page, PMRect(40, 10, 200, 30), "old head", 1, PMRect(), "Text"),
                                   dtpKARNPageItemDataHolder::FURNITURE));
        const UIDRef a = builder.Rectangle(0, PMRect(40, 700, 80, 740), "Text");
        const UIDRef b = builder.Rectangle(0, PMRect(90, 700, 130, 740), "Text");
        // The type is on the group itself; its two members have none.
        frames.push_back(typed(builder.Group({a, b}), dtpKARNPageItemDataHolder::FURNITURE));
        const UIDRef member = typed(builder.Rectangle(1, PMRect(40, 700, 80, 740), "Text"),
                                    dtpKARNPageItemDataHolder::FURNITURE);
        // Shares a group with a furniture frame but is not furniture, so it has to survive when
        // its neighbour is removed. The group around them has no type either.
        kept = builder.Rectangle(1, PMRect(90, 700, 130, 740), "Text");
        builder.Group({member, kept});
        frames.push_back(member);
        return frames;
    }

    // Every item with a frame type, page by page.
    std::vector<Furniture> furniture() const {
        std::vector<Furniture> found;
        const dtpPageItemFilter filter =
            dtpPageItemFilter::withFlags(true, true, true, true, true, false, true, false, false, false);
        // The iterator may be null, in which case the loop does not start and the list stays
        // empty.
        const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(filter, doc.get());
        while (items && items->hasNext()) {
            const std::unique_ptr<dtpPageItem> item = items->get();
            const dtpKARNPageItemDataHolder& data = item->getKARNPageItemData();
            // Placed products and plain frames have no type, so only typed items reach the list.
            // Items with a type other than furniture are included as well.
            if (data.frameType == dtpKARNPageItemDataHolder::NO_FRAME_TYPE) continue;
            Furniture f{item->getPageItemHelper()->getPageIndex(), item->getLayerName(), L"", data.frameType,
                        data.object.objectID, data.masterVersionObjectID};
            if (dtpPageItemTextHelper* textHelper = item->getPageItemTextHelper()) {
                long start = 0;
                long end = 0;
                long storyEnd = 0;
                textHelper->getTextRange(start, end, storyEnd);
                // Reads on to the end of the story and not just to the end of the visible range,
                // so text that does not fit its frame is compared too. The trailing paragraph ends
                // are then cut off.
                f.text = textHelper->getRawText(static_cast<int>(start), static_cast<int>(storyEnd));
                while (!f.text.empty() && f.text.back() == L'\r') f.text.pop_back();
            }
            found.push_back(f);
        }
        // Makes the result independent of the order of the walk, so the expected lists have to be
        // written in sorted order: page, layer, text, type.
        std::sort(found.begin(), found.end());
        return found;
    }
    // Asks by identity and does not build a page item, so it can be used for frames that have been
    // deleted.
    static bool exists(const UIDRef& item) { return dtpPageFactory::exists(dtpPageItemIDData(item)); }

    // Serves a template of three facing pages built by the function as TPL-PUB's content, with
    // SEC-FOOT's mount settings naming its spreads.
    void serveTemplate(const std::function<void(docfixture::DocumentBuilder&, docfixture::TextBuilder&)>& fill,
                       int leftSpread, int rightSpread) {
        // A builder of its own keeps the template apart from the document under test. The template
        // is filled, saved and closed, and only then are its bytes read and put into the
        // catalogue.
        docfixture::DocumentBuilder other;
        docfixture::TextBuilder otherText(other);
        const UIDRef made =
            other.PageSize(595.276, 841.89).Facing().Pages(3).Layer("Text").Layer("Images").Layer("Prices").Build();
        // A fatal check leaves only this helper: the calling test is marked as failed but carries
        // on after the call.
        ASSERT_FALSE(made.IsNull()) << other.GetLastError();
        fill(other, otherText);
        const fs::path file = home / "template.kdoc";
        ASSERT_EQ(LayoutHelper::SaveDocumentAs(made, IDFile(file.string())), kSuccess);
        ASSERT_EQ(LayoutHelper::CloseDocument(made), kSuccess);
        const std::string bytes = logictest::readFile(file);
        ASSERT_TRUE(server.server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            catalogue.findObject("TPL-PUB")->content.assign(bytes.begin(), bytes.end());
            for (karnsim::MountSettings& settings : catalogue.mountSettings) {
                // Other sections keep their spreads, so a test that uses this template has to
                // place its products into SEC-FOOT.
                if (settings.sectionID != "SEC-FOOT") continue;
                // Spread numbers count from 1: the call that passes 2 and 1 gives left pages the
                // second spread and right pages the first.
                settings.pubTemplateSpreadForLeftPage = leftSpread;
                settings.pubTemplateSpreadForRightPage = rightSpread;
            }
        }));
    }
    void typedIn(docfixture::DocumentBuilder& other, const UIDRef& frame, FrameType type) {
        dtpKARNPageItemDataHolder data;
        data.frameType = type;
        EXPECT_EQ(setPageItemData(data, UIDList(frame)), kSuccess);
    }

    // The handler is shared: what one call through it() collects can be read through the next,
    // which the test of the page records depends on.
    std::wstring perform() { return dtpReapplyPubTemplateHandler::it()->perform(*doc); }

    // Declared before the document members, so it is there before the constructor body builds the
    // document and is destroyed after them.
    logictest::SampleServerSession server;
    UIDRef document;
    // Set only by oldFurniture(); until then it is a null reference.
    UIDRef kept;
    std::unique_ptr<dtpDocument> doc;
};

TEST_F(ReapplyPubTemplateTest, EachPageTakesTheFurnitureOfItsSideFilledFromItsSection) {
    const std::vector<UIDRef> old = oldFurniture();
    // Every page gets a placed product, so each has a section from which its furniture is filled.
    for (int page = 0; page < 3; ++page) product(page, 300, 300);

    EXPECT_EQ(perform(), L"OK");

    // All five must go, also the one that was a member of a group.
    for (const UIDRef& frame : old) EXPECT_FALSE(exists(frame));
    EXPECT_TRUE(exists(kept)) << "the plain member of a group stays";
    // Page numbers 1 and 3 are right pages: TPL-PUB's right page is numbered 3, its left 2.
    const std::vector<Furniture> expected{
        {0, L"Text", L"3", 1},        {0, L"Text", L"Product catalogue", 1}, {1, L"Text", L"2", 1},
        {1, L"Text", L"Product catalogue", 1}, {2, L"Text", L"3", 1},        {2, L"Text", L"Product catalogue", 1}};
    const std::vector<Furniture> found = furniture();
    EXPECT_EQ(found, expected);
    for (const Furniture& f : found) {
        // Equality of the lists does not cover these two fields, so they are checked here: the
        // section comes from the page's placed product and the version from the set on that
        // product.
        EXPECT_EQ(f.object, L"SEC-FOOT") << f;
        EXPECT_EQ(f.masterVersion, L"V-BASE") << f;
    }
}

// A changed template: the right page of spread 1 holds a frame without a frame type on the
// price layer and a kept frame type; the left page of spread 2 holds only a continuation note.
TEST_F(ReapplyPubTemplateTest, CopiesBecomeFurnitureUnlessTypedAndNotesAreNotCopied) {
    serveTemplate(
        [&](docfixture::DocumentBuilder& other, docfixture::TextBuilder& otherText) {
            // Has no frame type in the template, so the copy is expected as type 1, and on the
            // document's layer "Prices EUR" instead of "Prices".
            otherText.TextFrame(0, PMRect(40, 40, 200, 80), "price", 1, PMRect(), "Prices");
            typedIn(other, otherText.TextFrame(0, PMRect(40, 100, 200, 140), "kept", 1, PMRect(), "Text"),
                    dtpKARNPageItemDataHolder::TEXT_LOCATION);
            // The only item on the left page. As notes are not copied, page index 1 has no entry
            // in the expected list.
            typedIn(other, otherText.TextFrame(1, PMRect(40, 40, 200, 80), "note", 1, PMRect(), "Text"),
                    dtpKARNPageItemDataHolder::CONTINUATION_AFTER_SPLIT);
        },
        2, 1);
    for (int page = 0; page < 3; ++page) product(page, 300, 300);

    EXPECT_EQ(perform(), L"OK");

    const int textLocation = dtpKARNPageItemDataHolder::TEXT_LOCATION;
    const std::vector<Furniture> expected{{0, L"Prices EUR", L"price", 1}, {0, L"Text", L"kept", textLocation},
                                          {2, L"Prices EUR", L"price", 1}, {2, L"Text", L"kept", textLocation}};
    EXPECT_EQ(furniture(), expected);
}

// Items with a version but no place record: the furniture still comes, resolved with an empty
// section.
TEST_F(ReapplyPubTemplateTest, PagesWithoutPlacedItemsStillGetTheFurniture) {
    const UIDRef loose = builder.Rectangle(0, PMRect(300, 300, 360, 340), "Text");
    // The version is still needed: without one on the document the run would end with "No version
    // found on document".
    dtpKARNPageItemDataHolder data;
    data.versionSet = {L"V-BASE"};
    ASSERT_EQ(setPageItemData(data, listOf({loose})), kSuccess);

    EXPECT_EQ(perform(), L"OK");

    const std::vector<Furniture> found = furniture();
    // Two frames for each of the three pages. Sorted, 0 and 1 belong to the first page and 2 and 3
    // to the second, and the page number sorts before the catalogue title.
    ASSERT_EQ(found.size(), 6u);
    EXPECT_EQ(found[0].text, L"3");
    EXPECT_EQ(found[2].text, L"2");
}

TEST_F(ReapplyPubTemplateTest, TheTopmostThenLeftmostPlacedItemGivesThePageRecord) {
    oldFurniture();
    product(0, 50, 400, L"SEC-OTHER");
    product(0, 300, 200, L"SEC-CAMP");
    // The expected winner: a top of 200 beats 400, and among the three items at 200 a left edge of
    // 100 beats 200 and 300. It is neither the first nor the last one made, so the order of
    // creation cannot give the same result.
    product(0, 100, 200, L"SEC-FOOT");
    product(0, 200, 200, L"SEC-LATE");
    product(2, 50, 400, L"SEC-CAMP", {L"V-UK"});

    // Runs only the collecting step, without fetching a template or touching the furniture.
    dtpReapplyPubTemplateHandler::it()->storeSourceDocInfo(*doc);

    const std::vector<dtpKARNPlaceDataHolder>& records = dtpReapplyPubTemplateHandler::it()->getPageRecords();
    // One record for each page, also for the page without a placed item, so the list can be
    // indexed by page.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].sectionID, L"SEC-FOOT");
    EXPECT_EQ(records[1].sectionID, L"") << "no placed item";
    EXPECT_EQ(records[2].sectionID, L"SEC-CAMP");
    // The versions are gathered over the whole document, not page by page.
    EXPECT_EQ(dtpReapplyPubTemplateHandler::it()->getVersionObjects(), (std::set<std::wstring>{L"V-BASE", L"V-UK"}));
    EXPECT_EQ(furniture().size(), 5u) << "collecting deletes nothing";
}

// Runs that cannot get a template leave every old frame in place.
TEST_F(ReapplyPubTemplateTest, WithoutATemplateNothingChanges) {
    // The cases share one document and one server. The last one takes the template away from the
    // publication for good, so a case that needs it has to come before.
    const struct {
        const char* what;
        std::set<std::wstring> versions;
        std::function<void(karnsim::Catalogue&)> change;
        const wchar_t* reply;
    } cases[] = {
        {"no version on the items", {}, nullptr, L"No version found on document"},
        {"a version the server does not know", {L"V-NONE"}, nullptr, L"No version found on document"},
        {"the publication has no template",
         {L"V-BASE"},
         [](karnsim::Catalogue& catalogue) { catalogue.findObject("PUB-2024")->assets.clear(); },
         L"Error opening Publication Template"},
    };
    const std::vector<UIDRef> old = oldFurniture();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty function means that the case leaves the server as it is.
        if (c.change) ASSERT_TRUE(server.server->state().catalogue.modify(c.change));
        const UIDRef placed = product(0, 300, 300, L"SEC-FOOT", c.versions);
        EXPECT_EQ(perform(), c.reply);
        for (const UIDRef& frame : old) EXPECT_TRUE(exists(frame));
        // Removes the product again, so that its versions do not count in the next case.
        dtpPageFactory::getPageItem(dtpPageItemIDData(placed), -1)->destroy();
    }
    dtpDocument withoutAdapter(nullptr);
    // Without an adapter the run ends with a message of its own, before any question of versions
    // or templates.
    EXPECT_EQ(dtpReapplyPubTemplateHandler::it()->perform(withoutAdapter), L"Destination document not setup correctly");
}

}  // namespace

}  // namespace dtpreapplypubtemplatehandlertest
