// Galley cells of a planned page mounted through galley templates: a page template with a
// galley frame and keyletter frames of orders 5, 1 and 3, galley templates with and without a
// keyletter tag, all served by karn-sim from the test's own catalogue objects.

#include "tests/generic/placeHandling/FlatPlanFixture.h"

#include "generic/dbInterface/dtpVersionInterface.h"
#include "generic/dbInterface/dtpVersionInterfaceAdaptor.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocumentHelper.h"
#include "generic/dtpPageItemTextHelper.h"
#include "generic/placeHandling/dtpFlatPlanHandlerGalleyHandler.h"
#include "host/doc/LayoutHelper.h"
#include "tools/karn-sim/Server.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

namespace dtpflatplanhandlergalleytest {

using namespace flatplantest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace fs = std::filesystem;

namespace {

constexpr double kPointsPerMillimetre = 72.0 / 25.4;
const std::string kNameTag = "<KARNREF A=\"A-Name\" C=\"EN\" W=\"Main\"/>";
const std::string kKeyletterTag = "<KARNREF A=\"varel.pseudoKeyletter\" C=\"EN\" W=\"Main\"/>";

const dtpKARNObjectRef kShoe(L"P-1002", L"Product");
const dtpKARNObjectRef kApproach(L"P-1003", L"Product");
const dtpKARNObjectRef kSocks(L"P-1004", L"Product");

PMRect pointsOf(double left, double top, double right, double bottom) {
    return PMRect(left * kPointsPerMillimetre, top * kPointsPerMillimetre, right * kPointsPerMillimetre,
                  bottom * kPointsPerMillimetre);
}

dtpPagePlan::MountObject galleyMount(const dtpKARNObjectRef& object, const std::wstring& source,
                                     bool isTemplate = true) {
    dtpPagePlan::MountObject mount = mountOf(object);
    if (!source.empty()) mount.placeObject = dtpKARNObjectRef(source, L"DTPDocument");
    mount.isTemplate = isTemplate;
    return mount;
}

dtpPageTemplateFrameData node(int type, int order, std::vector<dtpPageTemplateFrameData> children = {}) {
    dtpPageTemplateFrameData frame = templateFrame(0, 0, 10, 10, type, order);
    if (!children.empty()) {
        frame.kind = dtpPageTemplateFrameData::GROUP;
        frame.frameType = 0;
        frame.children = std::move(children);
    }
    return frame;
}

}  // namespace

class dtpFlatPlanHandlerGalleyTest : public FlatPlanFixture {
protected:
    static constexpr int kGalley = dtpKARNPageItemDataHolder::GALLEY_TEXT_FRAME;
    static constexpr int kKeyletter = dtpKARNPageItemDataHolder::KEY_LETTER;

    dtpFlatPlanHandlerGalleyTest() { buildDestination(); }
    ~dtpFlatPlanHandlerGalleyTest() override {
        handler.reset();
        dtpCachedDoc::shutdownCache();
    }

    // The page template TPL-PAGE-G, one page numbered 2: a galley frame of order 2 on "Text"
    // and, with keyletters, keyletter frames showing "c", "a" and "b" of orders 5, 1 and 3.
    void servePageTemplate(bool keyletters = true) {
        docfixture::DocumentBuilder builder;
        docfixture::TextBuilder frames(builder);
        builder.PageSize(600, 800).Pages(1).Margins(36, 36, 36, 36).Columns(3, 12).Section(0, 2);
        builder.Layer("Text").Layer("Images");
        builder.Build();
        role(frames.TextFrame(0, pointsOf(20, 20, 100, 200), "", 1, PMRect(), "Text"), kGalley, 2);
        if (keyletters) {
            const struct {
                const char* letter;
                int order;
                double top;
            } letters[] = {{"c", 5, 210}, {"a", 1, 230}, {"b", 3, 250}};
            for (const auto& l : letters)
                role(frames.TextFrame(0, pointsOf(120, l.top, 140, l.top + 10), l.letter, 1, PMRect(), "Text"),
                     kKeyletter, l.order);
        }
        serve("TPL-PAGE-G", builder.GetDocument());
    }
    // A galley template of one text frame on "Text" holding the name tag and, with keyletter,
    // the keyletter tag.
    void serveGalleyTemplate(const std::string& id, bool keyletter) {
        docfixture::DocumentBuilder builder;
        docfixture::TextBuilder frames(builder);
        builder.PageSize(300, 400).Pages(1).Layer("Text");
        builder.Build();
        frames.TextFrame(0, PMRect(20, 20, 280, 120),
                         "Name: " + kNameTag + (keyletter ? " Key: " + kKeyletterTag : std::string()) + "\r", 1,
                         PMRect(), "Text");
        serve(id, builder.GetDocument());
    }

    static dtpObjectDetail galleyPage(std::vector<dtpPagePlan::MountObject> mounts) {
        dtpPagePlan::CellArea area = cell(20, 20, 100, 200, 3, L"C-G");
        area.mounts = std::move(mounts);
        dtpObjectDetail page = plannedPage(L"2 Footwear", {L"V-BASE"}, {area});
        page.pagePlan.pageTemplate = dtpKARNObjectRef(L"TPL-PAGE-G", L"DTPDocument");
        page.pagePlan.documentPageCount = 2;
        return page;
    }
    bool mountPage(const dtpObjectDetail& page) {
        return handler->mountPlannedPage(page, nullptr, dtpVersionInterface::it()->getMapping({L"V-BASE"}), false);
    }

    std::vector<std::unique_ptr<dtpPageItem>> framesOfType(int type) const {
        std::vector<std::unique_ptr<dtpPageItem>> frames;
        for (auto& item : destinationItems())
            if (item->getKARNPageItemData().frameType == type) frames.push_back(std::move(item));
        return frames;
    }
    static std::string storyOf(const dtpPageItem& frame) {
        dtpPageItemTextHelper* text = frame.getPageItemTextHelper();
        if (text == nullptr) return "";
        long start = 0;
        long end = 0;
        long storyEnd = 0;
        text->getTextRange(start, end, storyEnd);
        const std::wstring story = text->getText(static_cast<int>(start), static_cast<int>(storyEnd), false);
        return std::string(story.begin(), story.end());
    }
    // The letters of the keyletter frames, with the objects they were placed for.
    std::vector<std::pair<std::wstring, std::string>> keyletters() const {
        std::vector<std::pair<std::wstring, std::string>> letters;
        for (const auto& frame : framesOfType(kKeyletter))
            letters.emplace_back(frame->getPlaceDataHolder().object.objectID, storyOf(*frame));
        std::sort(letters.begin(), letters.end());
        return letters;
    }
    std::size_t objectReads(const std::string& objectID) const {
        std::size_t count = 0;
        for (const auto& request : server.server->requests().forOperation("getObjectList"))
            count += request.body.find(objectID) != std::string::npos;
        return count;
    }
    static std::size_t count(const std::vector<int>& events, int event) {
        return static_cast<std::size_t>(std::count(events.begin(), events.end(), event));
    }
};

// Keyletter nodes in keyletter order: frames of orders 5, 1 and 3 come as 1, 3, 5; a group
// in a group gives its inner group, whatever else the outer one holds; a group without
// keyletter is no keyletter node and sorts after every node that has one.
TEST_F(dtpFlatPlanHandlerGalleyTest, KeyletterNodesComeInKeyletterOrder) {
    dtpPageTemplateFrameData root;
    root.children = {node(kKeyletter, 5), node(kGalley, 0), node(kKeyletter, 1),
                     node(0, 9, {node(0, 0, {node(kKeyletter, 4)}), node(kKeyletter, 2)}),
                     node(0, 8, {node(1, 1)}), node(kKeyletter, 3)};
    const dtpPageTemplateFrameData& outer = root.children[3];
    dtpPlaceData request;
    request.setDestLocation(dtpLocation{100, 100});
    const FlatPlanGalleyHandler galley(*destination, root, nullptr, plannedPage(L"2 Footwear"), 0, request);

    std::vector<const dtpPageTemplateFrameData*> located;
    galley.locatePageTemplateKeyLetters(root, located);

    ASSERT_EQ(located.size(), 4u);
    EXPECT_EQ(located[0], &root.children[2]);
    EXPECT_EQ(located[1], &root.children[5]);
    EXPECT_EQ(located[2], &outer.children[0]);
    EXPECT_EQ(located[3], &root.children[0]);

    const FlatPlanGalleyHandler::KeyLetterOrderCompare before;
    const dtpPageTemplateFrameData& withoutKeyletter = root.children[4];
    EXPECT_TRUE(before(&root.children[0], &withoutKeyletter));
    EXPECT_FALSE(before(&withoutKeyletter, &root.children[0]));
    int order = -1;
    EXPECT_FALSE(before.findKeyletterOrder(withoutKeyletter, order));
    EXPECT_TRUE(before.findKeyletterOrder(outer, order));
    EXPECT_EQ(order, 4);
}

// Three objects through galley templates, the first and third wanting a keyletter: the
// galley frame is copied once for the cell and emptied, each object's text is appended in
// order, each object is read once, and the wanting objects' keyletter frames show their
// letters.
TEST_F(dtpFlatPlanHandlerGalleyTest, AGalleyTemplateFillsTheCopiedGalleyFrameObjectByObject) {
    servePageTemplate();
    serveGalleyTemplate("TPL-GALLEY-K", true);
    serveGalleyTemplate("TPL-GALLEY-N", false);
    RaisedEvents raised;

    bool mounted = false;
    const std::string logged = loggedWhile([&] {
        mounted = mountPage(galleyPage({galleyMount(kBoot, L"TPL-GALLEY-K"), galleyMount(kShoe, L"TPL-GALLEY-N"),
                                        galleyMount(kApproach, L"TPL-GALLEY-K")}));
    });

    EXPECT_TRUE(mounted) << logged;
    const auto galleys = framesOfType(kGalley);
    ASSERT_EQ(galleys.size(), 1u) << logged;
    EXPECT_EQ(storyOf(*galleys[0]),
              "Name: Ridge GTX hiking boot Key: a\rName: Summit Lite trail shoe\rName: Canyon approach shoe Key: b\r");
    EXPECT_THAT(keyletters(), ElementsAre(std::pair<std::wstring, std::string>(L"P-1001", "a"),
                                          std::pair<std::wstring, std::string>(L"P-1003", "b")));
    for (const char* object : {"P-1001", "P-1002", "P-1003"}) EXPECT_EQ(objectReads(object), 1u) << object;
    EXPECT_EQ(count(raised.events, 8), 3u);
    EXPECT_EQ(count(raised.events, 3), 3u);
}

// Four objects want a keyletter and the page template has three: the fourth is not mounted
// and raises no afterMount, the others are; an object that wants none takes none.
TEST_F(dtpFlatPlanHandlerGalleyTest, AnObjectThatFindsNoKeyletterLeftIsNotMounted) {
    servePageTemplate();
    serveGalleyTemplate("TPL-GALLEY-K", true);
    serveGalleyTemplate("TPL-GALLEY-N", false);
    RaisedEvents raised;

    // The last mount object names no source: it keeps the one before it.
    const bool mounted = mountPage(galleyPage({galleyMount(kBoot, L"TPL-GALLEY-K"), galleyMount(kShoe, L"TPL-GALLEY-N"),
                                               galleyMount(kApproach, L"TPL-GALLEY-K"),
                                               galleyMount(kSocks, L"TPL-GALLEY-K"),
                                               galleyMount(dtpKARNObjectRef(L"P-1005", L"Product"), L"")}));

    EXPECT_FALSE(mounted);
    const auto galleys = framesOfType(kGalley);
    ASSERT_EQ(galleys.size(), 1u);
    EXPECT_THAT(storyOf(*galleys[0]), Not(HasSubstr("Scree gaiters")));
    EXPECT_THAT(keyletters(), ElementsAre(std::pair<std::wstring, std::string>(L"P-1001", "a"),
                                          std::pair<std::wstring, std::string>(L"P-1003", "b"),
                                          std::pair<std::wstring, std::string>(L"P-1004", "c")));
    EXPECT_EQ(count(raised.events, 8), 5u);
    EXPECT_EQ(count(raised.events, 3), 4u);
}

// Mount objects whose source cannot be used: each is logged and raises afterMount without
// changing the result; when the first one fails no galley frame is copied for the cell.
TEST_F(dtpFlatPlanHandlerGalleyTest, MountObjectsWithoutUsableSourceAreLoggedAndSkipped) {
    servePageTemplate(false);
    serveGalleyTemplate("TPL-GALLEY-N", false);
    const struct {
        const char* what;
        std::vector<dtpPagePlan::MountObject> mounts;
        std::vector<std::string> logged;
        std::size_t galleyFrames;
    } cases[] = {
        {"no source at all",
         {galleyMount(kBoot, L""), galleyMount(kShoe, L"TPL-GALLEY-N")},
         {"No template for galley mount of P-1001"},
         0},
        {"a source that does not open, named twice",
         {galleyMount(kBoot, L"DOC-MISSING"), galleyMount(kShoe, L"DOC-MISSING"),
          galleyMount(kApproach, L"TPL-GALLEY-N")},
         {"Problem with source document DOC-MISSING", "Problem with source document DOC-MISSING"},
         0},
        {"a failing object after a good first one",
         {galleyMount(kBoot, L"TPL-GALLEY-N"), galleyMount(kShoe, L"DOC-MISSING")},
         {"Problem with source document DOC-MISSING"},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& item : destinationItems()) item->destroy();
        RaisedEvents raised;
        const std::size_t missingReads = objectReads("DOC-MISSING");

        bool mounted = false;
        const std::string logged = loggedWhile([&] { mounted = mountPage(galleyPage(c.mounts)); });

        EXPECT_TRUE(mounted) << logged;
        EXPECT_EQ(framesOfType(kGalley).size(), c.galleyFrames);
        std::size_t at = 0;
        for (const std::string& line : c.logged) {
            at = logged.find(line, at);
            ASSERT_NE(at, std::string::npos) << line << " in order in\n" << logged;
            ++at;
        }
        // A source that failed is not asked for again by the objects after it.
        EXPECT_LE(objectReads("DOC-MISSING") - missingReads, 1u);
        EXPECT_EQ(count(raised.events, 8), c.mounts.size());
        EXPECT_EQ(count(raised.events, 3), c.mounts.size());
    }
}

// Mount objects alternating between two galley templates open the source at every change.
TEST_F(dtpFlatPlanHandlerGalleyTest, AlternatingSourcesAreOpenedAtEveryChange) {
    servePageTemplate(false);
    serveGalleyTemplate("TPL-GALLEY-A", false);
    serveGalleyTemplate("TPL-GALLEY-N", false);

    EXPECT_TRUE(mountPage(galleyPage({galleyMount(kBoot, L"TPL-GALLEY-A"), galleyMount(kShoe, L"TPL-GALLEY-A"),
                                      galleyMount(kApproach, L"TPL-GALLEY-N"), galleyMount(kSocks, L"TPL-GALLEY-A")})));

    // A is opened twice, N once; each document is also asked for once beside its opens.
    EXPECT_EQ(objectReads("TPL-GALLEY-A"), objectReads("TPL-GALLEY-N") + 1);
}

// One version that maps no layer: the galley frame is copied onto its own layer and filled
// there.
TEST_F(dtpFlatPlanHandlerGalleyTest, OneVersionWithoutLayerMappingUsesTheGalleyFramesOwnLayer) {
    servePageTemplate(false);
    serveGalleyTemplate("TPL-GALLEY-N", false);
    dtpVersionInterfaceAdaptor::setCache({placetest::version(L"V-BASE")});

    bool mounted = false;
    const std::string logged = loggedWhile([&] {
        mounted = mountPage(galleyPage({galleyMount(kBoot, L"TPL-GALLEY-N"), galleyMount(kShoe, L"")}));
    });

    EXPECT_TRUE(mounted) << logged;
    const auto galleys = framesOfType(kGalley);
    ASSERT_EQ(galleys.size(), 1u) << logged;
    EXPECT_EQ(galleys[0]->getLayerName(), L"Text");
    EXPECT_EQ(storyOf(*galleys[0]), "Name: Ridge GTX hiking boot\rName: Summit Lite trail shoe\r");
}

}  // namespace dtpflatplanhandlergalleytest
