// The update of a template section over host text frames: a column of parts, each a copy of
// one name template bound to one of the boot's accessories, brought up to date by its last
// part after the sample server's list of accessories changed; and the rebinding of a single
// frame to another object.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "generic/dtpPageItemText.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/dtpPageItemTextNew.h"
#include "generic/dtpSpaceUsageModel.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dtppageitemupdatesectiontest {

namespace {

const std::string kNameTemplate = "Name: <KARNREF A=\"A-Name\"/>";
const double kPageHeight = 800;

// A box relative to the page's top-left corner.
struct Box {
    double left;
    double top;
    double right;
    double bottom;
};

// A frame of the section as the document now holds it.
struct Part {
    std::wstring object;
    Box box;
    std::wstring shown;
};

void expectBox(const Box& actual, const Box& expected) {
    EXPECT_NEAR(actual.left, expected.left, 1e-6);
    EXPECT_NEAR(actual.top, expected.top, 1e-6);
    EXPECT_NEAR(actual.right, expected.right, 1e-6);
    EXPECT_NEAR(actual.bottom, expected.bottom, 1e-6);
}

bool shows(const Part& part, const std::wstring& text) {
    return part.shown.find(text) != std::wstring::npos;
}

class dtpPageItemUpdateSectionTest : public logictest::LogicDocumentFixture {
protected:
    dtpPageItemUpdateSectionTest() {
        builder.PageSize(600, kPageHeight).Build();
        dtpSpaceUsageModel::PageInfo info;
        EXPECT_TRUE(inKARNDocumentHelper(builder.GetDocument()).getPageInfo(info, 0));
        pageLeft = info.page.left;
        pageTop = info.page.top;
        dtpUpdateCounts::it()->reset();
        options.fTemplateSection = true;
        unfilledText = unfilled();
    }
    ~dtpPageItemUpdateSectionTest() override {
        dtpUpdateCounts::it()->reset();
        dtpUpdateCounts::it()->fSuppressCount = false;
    }

    static void change(const UIDRef& frame, const std::function<void(dtpKARNPageItemDataHolder&)>& edit) {
        const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(frame);
        dtpKARNPageItemDataHolder data(item->getKARNPageItemData());
        edit(data);
        item->setKARNPageItemData(data);
    }

    // A name template in the sample's context and workspace, bound to the product.
    UIDRef frame(const Box& box, const std::wstring& product, const std::string& content = kNameTemplate) {
        const UIDRef made = text.TextFrame(0, PMRect(box.left, box.top, box.right, box.bottom), content);
        EXPECT_EQ(text.GetLastError(), "");
        change(made, [&](dtpKARNPageItemDataHolder& data) {
            data.templateContext = dtpContextID(L"EN");
            data.workspace = dtpWorkspaceID(L"Main");
            if (!product.empty()) data.object = dtpKARNObjectRef(product, L"Product");
        });
        return made;
    }

    // A part of section 1 over the boot's accessories, tiled in a column with gap 10 up to
    // the maximum distance.
    UIDRef part(const Box& box, const std::wstring& accessory, double maxDistance = 240) {
        const UIDRef made = frame(box, accessory);
        change(made, [&](dtpKARNPageItemDataHolder& data) {
            data.attribID = dtpAttribID(L"A-Name");
            data.attribID.setSourceRef(L"Accessory", L"Accessories");
            data.parentObject = dtpKARNObjectRef(L"P-1001", L"Product");
            data.sectionID = 1;
            data.gap = 10;
            data.maxDistance = maxDistance;
        });
        return made;
    }

    // Three parts in a column: socks, gaiters and poles, as the sample lists them.
    std::vector<UIDRef> column(double maxDistance = 240) {
        return {part({20, 20, 220, 70}, L"P-1004", maxDistance), part({20, 80, 220, 130}, L"P-1005", maxDistance),
                part({20, 140, 220, 190}, L"P-1020", maxDistance)};
    }

    // The frames placed as one placement whose autopage mount object is the one given.
    void mountedFor(const std::vector<UIDRef>& frames, const dtpKARNObjectRef& mount) {
        std::vector<std::unique_ptr<dtpPageItem>> items;
        std::vector<dtpPageItem*> placed;
        for (const UIDRef& made : frames) {
            items.push_back(inKARNLogicUtils::createPageItem(made));
            placed.push_back(items.back().get());
        }
        dtpPlaceData request;
        request.appendItem(mount);
        inKARNDocumentHelper(builder.GetDocument()).markPlacedItems(request, placed, {});
        for (dtpPageItem* item : placed) {
            dtpKARNPlaceDataHolder place = item->getPlaceDataHolder();
            place.mountObject = mount;
            item->setPlaceDataHolder(place);
            ASSERT_EQ(item->getPlaceDataHolder().mountObject, mount);
        }
    }

    // What a part shows before any filling.
    std::wstring unfilled() {
        const UIDRef made = frame({300, 600, 500, 650}, L"");
        const std::wstring shown = shownText(*inKARNLogicUtils::createPageItem(made));
        inKARNLogicUtils::createPageItem(made)->destroy();
        return shown;
    }

    // The boot now references these products as accessories, in this order.
    void accessories(const std::vector<std::string>& targets) {
        ASSERT_TRUE(session.server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            auto& references = catalogue.findObject("P-1001")->references;
            std::erase_if(references, [](const karnsim::ObjectReference& ref) { return ref.refType == "Accessory"; });
            int number = 0;
            for (const std::string& target : targets) {
                references.push_back(karnsim::ObjectReference{
                    "Accessory", target, "R-1001-" + target + "-" + std::to_string(++number), "Accessories"});
            }
        }));
    }

    // The base update of the section's last part, which text frames run before their own.
    bool updateFrom(const UIDRef& last) {
        const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(last);
        return item->dtpPageItem::update(options);
    }

    Box at(const dtpPageItem& item) const {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
        EXPECT_TRUE(item.getLocation(left, top, right, bottom, false, false));
        return {left - pageLeft, top - pageTop, right - pageLeft, bottom - pageTop};
    }
    static std::wstring shownText(const dtpPageItem& item) {
        dtpPageItemTextHelper* helper = item.getPageItemTextHelper();
        if (helper == nullptr) return L"";
        long start = 0;
        long end = 0;
        long storyEnd = 0;
        helper->getTextRange(start, end, storyEnd);
        return helper->getRawText(static_cast<int>(start), static_cast<int>(end));
    }

    // Every text frame of the document.
    std::vector<std::unique_ptr<dtpPageItem>> textFrames() const {
        std::vector<std::unique_ptr<dtpPageItem>> frames;
        dtpDocument document(new inKARNDocumentHelper(builder.GetDocument()));
        dtpPageItemFilter texts = dtpPageItemFilter::none();
        texts.includeText = true;
        const std::unique_ptr<dtpPageItemIterator> items = dtpPageFactory::createPageItemIterator(texts, &document);
        while (items && items->hasNext()) {
            if (std::unique_ptr<dtpPageItem> item = items->get()) frames.push_back(std::move(item));
        }
        return frames;
    }
    // For the next case of a table.
    void clearFrames() {
        for (const std::unique_ptr<dtpPageItem>& item : textFrames()) item->destroy();
        dtpUpdateCounts::it()->reset();
        options = dtpUpdateOptions();
        options.fTemplateSection = true;
    }

    // The frames of section 1 in reading order.
    std::vector<Part> sectionParts() const {
        std::vector<Part> parts;
        for (const std::unique_ptr<dtpPageItem>& item : textFrames()) {
            if (item->getKARNPageItemData().sectionID != 1) continue;
            parts.push_back({item->getKARNPageItemData().object.objectID, at(*item), shownText(*item)});
        }
        std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) {
            return a.box.top != b.box.top ? a.box.top < b.box.top : a.box.left < b.box.left;
        });
        return parts;
    }
    static int sectionCount() { return dtpUpdateCounts::it()->getCount(dtpUpdateCounts::TemplateSections); }

    logictest::SampleServerSession session;
    dtpUpdateOptions options;
    // What an unfilled part shows.
    std::wstring unfilledText;
    double pageLeft = 0;
    double pageTop = 0;
};

}  // namespace

// The same accessories in another order: each part matches its own object and is updated where
// it is; none is rebound, filled, added or deleted, and nothing counts.
TEST_F(dtpPageItemUpdateSectionTest, AnUnchangedListUpdatesEachPartInPlace) {
    const std::vector<UIDRef> frames = column();
    accessories({"P-1020", "P-1004", "P-1005"});

    EXPECT_TRUE(updateFrom(frames.back()));

    const std::vector<Part> parts = sectionParts();
    ASSERT_EQ(parts.size(), 3u);
    const std::wstring bound[] = {L"P-1004", L"P-1005", L"P-1020"};
    for (std::size_t index = 0; index < parts.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(parts[index].object, bound[index]);
        expectBox(parts[index].box, {20, 20 + 60.0 * index, 220, 70 + 60.0 * index});
        EXPECT_EQ(parts[index].shown, unfilledText) << "not filled again";
    }
    EXPECT_EQ(sectionCount(), 0);
}

// Only the section's last part updates, and only when the update includes the object the
// section was mounted for; otherwise nothing is read or changed.
TEST_F(dtpPageItemUpdateSectionTest, OnlyTheLastPartOfAnIncludedMountUpdates) {
    const struct {
        const char* what;
        std::size_t from;
        std::wstring filter;
        bool runs;
    } cases[] = {
        {"not the last part", 0, L"", false},
        {"the mount object is filtered out", 2, L"P-1002", false},
        {"the mount object is the one included", 2, L"P-1001", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<UIDRef> frames = column();
        mountedFor(frames, dtpKARNObjectRef(L"P-1001", L"Product"));
        accessories({"P-1004", "P-1005", "P-1020", "P-1002"});
        options.fObjectFilter = c.filter.empty() ? dtpKARNObjectRef() : dtpKARNObjectRef(c.filter, L"Product");
        const std::size_t reads = session.objectReads();

        EXPECT_TRUE(updateFrom(frames[c.from]));

        EXPECT_EQ(session.objectReads() > reads, c.runs);
        EXPECT_EQ(sectionParts().size(), c.runs ? 4u : 3u);
        clearFrames();
    }
}

// The section reads the accessories as a prefetch filed them for its planned page: the list
// fetched for that page is used, and the server is not asked again.
TEST_F(dtpPageItemUpdateSectionTest, TheObjectsAreReadForTheSectionsPlannedPage) {
    const std::vector<UIDRef> frames = column();
    mountedFor(frames, dtpKARNObjectRef(L"P-1001", L"Product"));
    for (const UIDRef& made : frames) {
        const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(made);
        dtpKARNPlaceDataHolder place = item->getPlaceDataHolder();
        place.plannedPageID = L"PLAN-7";
        item->setPlaceDataHolder(place);
    }
    dtpObjectDetailRequest request(dtpWorkspaceID(L"Main"), dtpContextID(L"EN"),
                                   dtpKARNObjectRef(L"P-1001", L"Product"), dtpContextID(L"EN"), L"", L"PLAN-7");
    request.getSelector(dtpAttribID::SourceRefID(L"Accessory", L"Accessories"));
    dtpObjectRetrievalInterface::it()->prefetchData({request}, true);
    accessories({"P-1004", "P-1005", "P-1020", "P-1002"});
    const std::size_t reads = session.objectReads();

    EXPECT_TRUE(updateFrom(frames.back()));

    EXPECT_EQ(session.objectReads(), reads);
    EXPECT_EQ(sectionParts().size(), 3u);
    dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
}

// Two accessories more: the parts keep theirs, and copies of the last part bound to and filled
// with the new ones follow the far corner of the column, starting a new column at the top when
// the maximum distance would be passed. Each new part counts once, whatever its filling wrote.
TEST_F(dtpPageItemUpdateSectionTest, NewObjectsGetCopiesAfterTheFarCornerWrappingAtTheMaximum) {
    const struct {
        const char* what;
        double maxDistance;
        Box fifth;
    } cases[] = {
        {"wraps at the maximum", 240, {230, 20, 430, 70}},
        {"no maximum, no wrapping", 0, {20, 260, 220, 310}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<UIDRef> frames = column(c.maxDistance);
        accessories({"P-1004", "P-1005", "P-1002", "P-1020", "P-1003"});

        EXPECT_TRUE(updateFrom(frames.back()));

        std::vector<Part> parts = sectionParts();
        ASSERT_EQ(parts.size(), 5u);
        const auto added =
            std::find_if(parts.begin(), parts.end(), [](const Part& p) { return p.object == L"P-1002"; });
        ASSERT_NE(added, parts.end());
        expectBox(added->box, {20, 200, 220, 250});
        EXPECT_TRUE(shows(*added, L"Summit Lite trail shoe")) << std::string(added->shown.begin(), added->shown.end());
        const auto wrapped =
            std::find_if(parts.begin(), parts.end(), [](const Part& p) { return p.object == L"P-1003"; });
        ASSERT_NE(wrapped, parts.end());
        expectBox(wrapped->box, c.fifth);
        EXPECT_TRUE(shows(*wrapped, L"Canyon approach shoe"));
        for (const Part& p : parts) {
            if (p.object == L"P-1004" || p.object == L"P-1005" || p.object == L"P-1020") {
                EXPECT_EQ(p.shown, unfilledText);
            }
        }
        EXPECT_EQ(sectionCount(), 2);
        EXPECT_EQ(dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Text), 0);
        EXPECT_FALSE(dtpUpdateCounts::it()->fSuppressCount);

        clearFrames();
    }
}

// The list names the socks twice: the socks' part consumes both entries and no frame is added
// for the second.
TEST_F(dtpPageItemUpdateSectionTest, ADuplicateIsConsumedByThePartThatShowsIt) {
    const std::vector<UIDRef> frames = column();
    accessories({"P-1004", "P-1005", "P-1004", "P-1020"});

    EXPECT_TRUE(updateFrom(frames.back()));

    const std::vector<Part> parts = sectionParts();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].object, L"P-1004");
    EXPECT_EQ(parts[1].object, L"P-1005");
    EXPECT_EQ(parts[2].object, L"P-1020");
    EXPECT_EQ(sectionCount(), 0);
}

// No accessories any more: the other parts go, and the last part stays as an emptied
// placeholder so that the section can be found again; every part counts.
TEST_F(dtpPageItemUpdateSectionTest, AnEmptiedListKeepsOneEmptiedFrame) {
    const std::vector<UIDRef> frames = column();
    accessories({});

    EXPECT_TRUE(updateFrom(frames.back()));

    EXPECT_FALSE(frames[0].ExistsInDB());
    EXPECT_FALSE(frames[1].ExistsInDB());
    ASSERT_TRUE(frames[2].ExistsInDB());
    const std::vector<Part> parts = sectionParts();
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].object, L"");
    expectBox(parts[0].box, {20, 140, 220, 190});
    EXPECT_EQ(sectionCount(), 3);
}

// A part that lost its object while others remain is deleted, even the last part itself.
TEST_F(dtpPageItemUpdateSectionTest, APartWhoseObjectIsGoneIsDeleted) {
    const std::vector<UIDRef> frames = column();
    accessories({"P-1004", "P-1020"});

    EXPECT_TRUE(updateFrom(frames.back()));

    const std::vector<Part> parts = sectionParts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].object, L"P-1004");
    EXPECT_EQ(parts[1].object, L"P-1020");
    EXPECT_FALSE(frames[1].ExistsInDB());
    EXPECT_EQ(sectionCount(), 1);
}

// Forced: the parts are first tiled again in reading order, then given the objects in list
// order without matching; the part left over goes and counts by the difference of the lists.
TEST_F(dtpPageItemUpdateSectionTest, ForcedReTilesPairsInListOrderAndCountsTheDifference) {
    const std::vector<UIDRef> frames = {part({20, 20, 220, 70}, L"P-1004"), part({300, 300, 500, 350}, L"P-1005"),
                                        part({20, 100, 220, 150}, L"P-1020")};
    accessories({"P-1005", "P-1020"});
    options.fForced = true;

    EXPECT_TRUE(updateFrom(frames.back()));

    const std::vector<Part> parts = sectionParts();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].object, L"P-1005");
    expectBox(parts[0].box, {20, 20, 220, 70});
    EXPECT_TRUE(shows(parts[0], L"Scree gaiters"));
    EXPECT_EQ(parts[1].object, L"P-1020");
    expectBox(parts[1].box, {20, 80, 220, 130});
    EXPECT_TRUE(shows(parts[1], L"Trekking poles"));
    EXPECT_FALSE(frames[1].ExistsInDB()) << "third in reading order";
    EXPECT_EQ(sectionCount(), 3);
}

// Values are not to be updated: the server's list is set aside, each part updates what it
// holds, and no part is filled, added or deleted.
TEST_F(dtpPageItemUpdateSectionTest, DontUpdateValueAddsAndDeletesNothing) {
    const std::vector<UIDRef> frames = column();
    accessories({"P-1002", "P-1003", "P-1020"});
    options.fDontUpdateValue = true;

    EXPECT_TRUE(updateFrom(frames.back()));

    const std::vector<Part> parts = sectionParts();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].object, L"P-1004");
    EXPECT_EQ(parts[1].object, L"P-1005");
    EXPECT_EQ(parts[2].object, L"P-1020");
    for (const Part& p : parts) EXPECT_EQ(p.shown, unfilledText);
    EXPECT_EQ(sectionCount(), 0);
}

TEST_F(dtpPageItemUpdateSectionTest, AddingWithoutPageItemHelperIsAnError) {
    const std::unique_ptr<dtpPageItem> item = dtpPageFactory::createTextPageItem();
    dtpObjectDetail socks;
    socks.object = dtpKARNObjectRef(L"P-1004", L"Product");

    const std::string logged = loggedWhile([&] { item->updateAddItems(20, 200, 0, {socks}, true); });

    EXPECT_NE(logged.find("updateAddItems has invalid page item helper"), std::string::npos) << logged;
}

// A frame that is no longer in its document, or not yet in one, cannot be rebound.
TEST_F(dtpPageItemUpdateSectionTest, ReplacingWithoutItemsToOperateOnIsAnError) {
    const UIDRef made = frame({20, 20, 220, 70}, L"P-1005");
    const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(made);
    const std::unique_ptr<dtpPageItem> gone = inKARNLogicUtils::createPageItem(made);
    gone->destroy();
    const std::unique_ptr<dtpPageItem> unplaced = dtpPageFactory::createTextPageItem();
    dtpObjectDetail socks;
    socks.object = dtpKARNObjectRef(L"P-1004", L"Product");

    for (dtpPageItem* target : {item.get(), static_cast<dtpPageItem*>(unplaced.get())}) {
        const std::string logged = loggedWhile([&] { target->replaceContents(socks); });
        EXPECT_NE(logged.find("Error creating items to operate on"), std::string::npos) << logged;
    }
}

// Rebinding fills the frame from its template; a frame that fits its height to its content
// grows with it down to the bottom of its page and no further.
TEST_F(dtpPageItemUpdateSectionTest, ReplacingFillsTheFrameGrowingItToThePageBottomAtMost) {
    std::string content = kNameTemplate;
    for (int line = 0; line < 30; ++line) content += "\rline";
    const UIDRef made = frame({20, 700, 220, 720}, L"P-1005", content);
    change(made, [](dtpKARNPageItemDataHolder& data) { data.fitHeightToContent = true; });
    dtpObjectDetail socks;
    socks.object = dtpKARNObjectRef(L"P-1004", L"Product");

    inKARNLogicUtils::createPageItem(made)->replaceContents(socks);

    const std::unique_ptr<dtpPageItem> item = inKARNLogicUtils::createPageItem(made);
    EXPECT_EQ(item->getKARNPageItemData().object, dtpKARNObjectRef(L"P-1004", L"Product"));
    EXPECT_NE(shownText(*item).find(L"Merino hiking socks"), std::wstring::npos);
    const Box box = at(*item);
    EXPECT_NEAR(box.top, 700, 1e-6);
    EXPECT_NEAR(box.bottom, kPageHeight, 1e-6);
}

}  // namespace dtppageitemupdatesectiontest
