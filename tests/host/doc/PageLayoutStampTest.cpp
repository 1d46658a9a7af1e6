// The page layout (page order, page placements, spread origins) is kept while its stamp
// stays. Placing content in stories (inline graphics, tables, elements, scratch stories made
// and deleted again) must leave the stamp where it was, so that a document of many pages is
// not laid out again per item; edits of pages, spreads and the page size, and their undo and
// redo, must move it, and every answer must be what a walk of the spreads gives.

#include "tests/host/doc/DocTestSupport.h"

#include "host/doc/GenericCmdData.h"
#include "host/doc/IGeometry.h"
#include "host/doc/SpreadLayout.h"
#include "host/doc/SpreadLayoutStamp.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "host/text/TextCmdData.h"
#include "host/text/TextIDs.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace pagelayoutstamptest {

using namespace doctests;

namespace {
constexpr PMReal kStampPageWidth = 600;
constexpr PMReal kStampPageHeight = 800;

// What the kept layout answers, or what a walk of the spreads gives.
struct LayoutSeen {
    std::vector<UID> pages;
    std::vector<int32_t> indexes;
    std::vector<PMReal> spreadOrigins;
    std::vector<PMRect> pageBounds;

    bool operator==(const LayoutSeen&) const = default;
};

void PrintTo(const LayoutSeen& seen, std::ostream* os) {
    *os << "pages";
    for (UID page : seen.pages)
        *os << " " << page.Get();
    *os << " indexes";
    for (int32_t index : seen.indexes)
        *os << " " << index;
    *os << " origins";
    for (PMReal y : seen.spreadOrigins)
        *os << " " << y;
    *os << " bounds";
    for (const PMRect& r : seen.pageBounds)
        PrintTo(r, os);
}

PMRect StampPageSize(const Database* db, UID page) {
    InterfacePtr<IGeometry> geometry = Query<IGeometry>(db, page);
    return geometry ? geometry->GetPathBoundingBox() : PMRect();
}

// Five facing pages (spreads of one, two and two pages) and a story threaded through frames
// on the first and the last page. Public, so that tables of edits can drive it.
class HostDocPageLayoutStamp : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(builder.Pages(5).Facing().PageSize(kStampPageWidth, kStampPageHeight).Build().GetDataBase())
            << builder.GetLastError();
        ASSERT_EQ(DocAccess::GetSpreads(DB()).size(), 3u);
        const UIDRef first = text.TextFrame(0, PMRect(36, 36, 536, 736), "Name: A\rAbout: B\rPrice: C\r");
        const UIDRef last = text.TextFrame(4, PMRect(36, 36, 536, 736), "");
        ASSERT_TRUE(first.GetDataBase() && last.GetDataBase()) << text.GetLastError();
        ASSERT_TRUE(text.Thread({first, last})) << text.GetLastError();
        story = text.Story(first);
        ASSERT_TRUE(story.GetDataBase());
        // Asked before the edits, so that what is kept can go stale.
        ExpectAsWalked("set up");
    }

    Database* DB() { return builder.GetDataBase(); }
    CommandProcessor& Processor() { return env.GetSession().GetCommandProcessor(); }
    uint64_t Stamp() { return SpreadLayout::PageLayoutStamp(DB()); }

    ErrorCode Run(ClassID cls, const UIDList& items, const std::function<void(ICommand*)>& fill = nullptr,
                  UIDList* result = nullptr) {
        return doctests::RunCommand(cls, items, fill, result, lastError);
    }

    LayoutSeen Kept() {
        LayoutSeen seen;
        const auto order = SpreadLayout::GetPageOrder(DB());
        seen.pages = order->pages;
        for (UID page : seen.pages) {
            const auto found = order->indexByPage.find(page.Get());
            seen.indexes.push_back(found == order->indexByPage.end() ? -1 : found->second);
            seen.pageBounds.push_back(SpreadLayout::GetPageBoundsInSpread(DB(), page));
        }
        for (UID spread : DocAccess::GetSpreads(DB())) {
            const PMMatrix toPasteboard = SpreadLayout::GetSpreadToPasteboard(DB(), spread);
            seen.spreadOrigins.push_back(toPasteboard.Transform(PMPoint(0, 0)).y);
        }
        return seen;
    }

    // The same walked spread by spread: pages in their spreads' order, side by side, centred
    // on the spread's middle, spreads stacked a gap apart from the top down.
    LayoutSeen Walked() {
        LayoutSeen seen;
        PMReal y = 0;
        PMReal previousHalf = 0;
        bool firstSpread = true;
        for (UID spread : DocAccess::GetSpreads(DB())) {
            PMReal height = 0;
            const std::vector<UID> pages = DocAccess::GetSpreadPages(DB(), spread);
            for (UID page : pages) {
                seen.indexes.push_back(static_cast<int32_t>(seen.pages.size()));
                seen.pages.push_back(page);
                height = std::max(height, StampPageSize(DB(), page).Height());
            }
            y += firstSpread ? height / 2 : previousHalf + SpreadLayout::kSpreadGap + height / 2;
            seen.spreadOrigins.push_back(y);
            previousHalf = height / 2;
            firstSpread = false;
            // The spine decides where the first page starts; each next page adjoins the one before.
            PMReal left = pages.empty() ? 0 : SpreadLayout::GetPageBoundsInSpread(DB(), pages.front()).Left();
            for (UID page : pages) {
                const PMRect size = StampPageSize(DB(), page);
                seen.pageBounds.push_back(PMRect(left, -size.Height() / 2, left + size.Width(), size.Height() / 2));
                left += size.Width();
            }
        }
        return seen;
    }

    void ExpectAsWalked(const std::string& after) {
        SCOPED_TRACE("after " + after);
        const LayoutSeen kept = Kept();
        EXPECT_EQ(kept, Walked());
        // The first page of a facing document is a right-hand page: the spine is its left edge.
        ASSERT_FALSE(kept.pageBounds.empty());
        EXPECT_EQ(kept.pageBounds.front().Left(), 0);
    }

    ErrorCode NewPages(int32_t spread, int32_t count, int32_t position) {
        return Run(kNewPageCmdBoss, UIDList(),
                   With<IPageCmdData>(PageCmdData{UIDRef(DB(), DocAccess::GetSpreads(DB())[spread]), count, position,
                                                  kPMPageSizeDefault, {}}));
    }

    // An inline graphic at the index, as an image value is placed.
    bool InlineGraphic(TextIndex at) {
        const UIDRef box = builder.SpreadRectangle(0, PMRect(0, 0, 40, 30));
        if (!box.GetDataBase() || Run(kRemoveFromHierarchyCmdBoss, UIDList(box)) != kSuccess)
            return false;
        if (!text.Insert(story, at, "\xEF\xBF\xBC"))
            return false;
        return Run(kChangeILGCmdBoss, UIDList(story), [&](ICommand* cmd) {
                   QueryOn<IRangeData>(cmd)->Set(RangeData{at, at});
                   QueryOn<IUIDData>(cmd)->Set(box);
               }) == kSuccess;
    }

    // A story of the document's own, made and deleted again, as styled values are converted.
    bool ScratchStory() {
        UIDList made;
        if (Run(
                kNewStoryCmdBoss, UIDList(), [&](ICommand* cmd) { QueryOn<IUIDData>(cmd)->Set(builder.GetDocument()); },
                &made) != kSuccess ||
            made.Length() != 1)
            return false;
        return Run(kDeleteStoryCmdBoss, UIDList(made.GetRef(0))) == kSuccess;
    }

    docfixture::TextSession env;
    DocumentBuilder builder;
    docfixture::TextBuilder text{builder};
    UIDRef story;
    std::string lastError;
};

struct StampEdit {
    const char* name;
    std::function<bool(HostDocPageLayoutStamp&)> run;
};

// Each is what placing content into a story does many times over in one update.
TEST_F(HostDocPageLayoutStamp, PlacingContentInStoriesLeavesThePageLayout) {
    const StampEdit edits[] = {
        {"an inline graphic", [](HostDocPageLayoutStamp& t) { return t.InlineGraphic(6); }},
        {"a table",
         [](HostDocPageLayoutStamp& t) { return t.text.Table(t.story, 8, 1, 3, 0, 3).GetDataBase() != nullptr; }},
        {"an element over a value", [](HostDocPageLayoutStamp& t) {
             return t.text.Tag(t.story, 0, 4, "Name", {{"O", "P-1"}}).GetDataBase() != nullptr;
         }},
        {"a character style",
         [](HostDocPageLayoutStamp& t) { return t.text.CharacterStyle("Em").GetDataBase() != nullptr; }},
        {"a scratch story made and deleted", [](HostDocPageLayoutStamp& t) { return t.ScratchStory(); }},
        {"an inline graphic and a scratch story",
         [](HostDocPageLayoutStamp& t) { return t.InlineGraphic(2) && t.ScratchStory(); }},
        {"text with an inline graphic deleted", [](HostDocPageLayoutStamp& t) { return t.text.Delete(t.story, 0, 4); }},
        {"a text frame deleted with its story", [](HostDocPageLayoutStamp& t) {
             const UIDRef frame = t.text.TextFrame(2, PMRect(36, 36, 236, 136), "scratch");
             return frame.GetDataBase() && t.Run(kDeleteCmdBoss, UIDList(frame)) == kSuccess;
         }},
    };
    const LayoutSeen before = Kept();
    for (const StampEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const uint64_t stamp = Stamp();
        ASSERT_TRUE(edit.run(*this)) << lastError << text.GetLastError();
        EXPECT_EQ(Stamp(), stamp);
        ExpectAsWalked(edit.name);
        EXPECT_EQ(Kept(), before);
    }
}

// Every edit of pages, spreads or the page size moves the stamp, and so do its undo and
// redo; each time the kept layout answers what a walk gives, and undo brings back the
// layout from before.
TEST_F(HostDocPageLayoutStamp, EditsOfPagesMoveThePageLayoutAndUndoBringsItBack) {
    const StampEdit edits[] = {
        {"a page added at the end", [](HostDocPageLayoutStamp& t) { return t.NewPages(2, 1, -1) == kSuccess; }},
        {"two pages inserted before the others of a spread",
         [](HostDocPageLayoutStamp& t) { return t.NewPages(1, 2, 0) == kSuccess; }},
        {"a page deleted", [](HostDocPageLayoutStamp& t) {
             return t.Run(kDeletePageCmdBoss, UIDList(UIDRef(t.DB(), DocAccess::GetPages(t.DB())[1])),
                          With<IBoolData>(false)) == kSuccess;
         }},
        {"a spread inserted before the others, moving every page", [](HostDocPageLayoutStamp& t) {
             return t.Run(kNewSpreadCmdBoss, UIDList(),
                          With<INewSpreadCmdData>(
                              NewSpreadCmdData{t.builder.GetDocument(), 1, 0, 2, kPMPageSizeDefault, {}})) == kSuccess;
         }},
        {"a larger page size", [](HostDocPageLayoutStamp& t) {
             return t.Run(kPageSetupCmdBoss, UIDList(),
                          With<IPageSetupCmdData>(PageSetupCmdData{t.builder.GetDocument(), 700, 900})) == kSuccess;
         }},
    };
    for (const StampEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        const LayoutSeen before = Kept();
        const uint64_t stamp = Stamp();
        ASSERT_TRUE(edit.run(*this)) << lastError;
        const uint64_t edited = Stamp();
        EXPECT_NE(edited, stamp);
        ExpectAsWalked(edit.name);
        const LayoutSeen after = Kept();
        EXPECT_NE(after, before);
        ASSERT_TRUE(Processor().Undo(DB()));
        EXPECT_NE(Stamp(), edited);
        ExpectAsWalked("undo");
        EXPECT_EQ(Kept(), before);
        ASSERT_TRUE(Processor().Redo(DB()));
        ExpectAsWalked("redo");
        EXPECT_EQ(Kept(), after);
    }
}
}  // namespace

}  // namespace pagelayoutstamptest
