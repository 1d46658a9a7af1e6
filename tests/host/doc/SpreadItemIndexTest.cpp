// What the document keeps of a spread whose pages are many (every page of a long document
// in one spread): its items by page and by horizontal span, the pages' numbers and sections,
// and the owner page found among the placements. Each is asked after every edit, undo and
// redo, and must answer as if it were made anew.

#include "tests/host/doc/DocTestSupport.h"

#include "host/db/ChangeJournal.h"
#include "host/doc/IDocumentLog.h"
#include "host/doc/IGeometry.h"
#include "host/doc/IPageList.h"
#include "host/doc/ISectionList.h"
#include "host/doc/ISpread.h"
#include "host/doc/ISpreadList.h"
#include "host/doc/SpreadItemIndex.h"
#include "host/doc/SpreadLayout.h"
#include "host/doc/SpreadLayoutStamp.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace spreaditemindextest {

using namespace doctests;

namespace {
constexpr PMReal kWidth = 600;
constexpr PMReal kHeight = 800;

std::vector<UID> Listed(const UIDList& list) {
    return list.GetUIDs();
}

// Six single-sided pages in one spread (an island spread, which keeps the pages added to it),
// with items on several pages, one across two pages, one on the pasteboard above a page and a
// group.
class HostDocSpreadItemIndex : public DocFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(builder.Pages(1).PageSize(kWidth, kHeight).Build().GetDataBase()) << builder.GetLastError();
        ASSERT_EQ(Run(kNewSpreadCmdBoss, UIDList(),
                      With<INewSpreadCmdData>(NewSpreadCmdData{builder.GetDocument(), 1, -1, 6, kPMPageSizeDefault, {}})),
                  kSuccess)
            << lastError;
        ASSERT_EQ(Run(kDeleteSpreadCmdBoss, UIDList(UIDRef(DB(), builder.GetSpread(0)))), kSuccess) << lastError;
        spread = builder.GetSpread(0);
        ASSERT_EQ(Query<ISpread>(DB(), spread)->GetNumPages(), 6);
        for (int32_t page = 0; page < 6; ++page)
            items.push_back(builder.Rectangle(page, PMRect(50, 100, 250, 300)));
        items.push_back(builder.SpreadRectangle(0, PMRect(kWidth - 100, 0, kWidth + 50, 50)));    // pages 0 and 1
        items.push_back(builder.SpreadRectangle(0, PMRect(3 * kWidth + 10, -1000, 3 * kWidth + 60, -950)));  // above page 3
        member = builder.Rectangle(2, PMRect(300, 300, 350, 350));
        items.push_back(builder.Group({member, builder.Rectangle(2, PMRect(400, 400, 420, 420))}));
        for (const UIDRef& item : items)
            ASSERT_TRUE(item.GetDataBase()) << builder.GetLastError();
        // The index is there before the edits, so that what it keeps can go stale.
        ExpectFresh("set up");
    }

    ISpread* Spread() {
        held = Query<ISpread>(DB(), spread);
        return held.get();
    }

    // Every answer of the kept index against one made anew and against the items' own
    // bounds and owner pages.
    void ExpectFresh(const std::string& after) {
        SCOPED_TRACE("after " + after);
        const SpreadItemIndex fresh = SpreadItemIndex::Make(DB(), spread);
        UIDList all(DB());
        Spread()->GetAllItems(&all);
        std::vector<UID> freshAll;
        for (const SpreadItemIndex::Entry& entry : fresh.Items())
            freshAll.push_back(entry.item);
        ASSERT_EQ(Listed(all), freshAll);
        const int32_t pages = Spread()->GetNumPages();
        for (int32_t position = 0; position < pages; ++position) {
            UIDList onPage(DB());
            Spread()->GetItemsOnPage(position, &onPage);
            const UID page = Spread()->GetNthPageUID(position);
            std::vector<UID> owned;
            for (UID item : freshAll)
                if (SpreadLayout::GetOwnerPage(DB(), item) == page)
                    owned.push_back(item);
            EXPECT_EQ(Listed(onPage), owned) << "page " << position;
            EXPECT_EQ(fresh.OnPage(page), owned) << "page " << position;
        }
        UIDList pasteboard(DB());
        Spread()->GetPasteboardItems(&pasteboard);
        std::vector<UID> unowned;
        for (UID item : freshAll)
            if (!SpreadLayout::GetOwnerPage(DB(), item).IsValid())
                unowned.push_back(item);
        EXPECT_EQ(Listed(pasteboard), unowned);
        // Spans over each page, a narrow one at a page edge and one over everything.
        std::vector<std::pair<PMReal, PMReal>> spans = {{kWidth - 1, kWidth}, {-1e6, 1e6}, {3 * kWidth + 60, 3 * kWidth + 60}};
        for (int32_t position = 0; position < pages; ++position)
            spans.emplace_back(position * kWidth + 36, position * kWidth + 300);
        for (const auto& [left, right] : spans) {
            UIDList across(DB());
            Spread()->GetItemsAcross(left, right, &across);
            std::vector<UID> reaching;
            for (UID item : freshAll) {
                const PMRect bounds = SpreadLayout::GetBoundsInSpread(DB(), item);
                if (bounds.Left() <= right && left <= bounds.Right())
                    reaching.push_back(item);
            }
            EXPECT_EQ(Listed(across), reaching) << "span " << left << " to " << right;
        }
    }

    ErrorCode Move(const UIDRef& item, PMReal dx, PMReal dy) {
        return Run(kTransformCmdBoss, UIDList(item),
                   With<ITransformCmdData>(TransformCmdData{PMMatrix::Translation(dx, dy), kPasteboardSpace, PMPoint()}));
    }

    UID spread;
    std::vector<UIDRef> items;
    UIDRef member;
    InterfacePtr<ISpread> held;
};

TEST_F(HostDocSpreadItemIndex, EveryEditUndoAndRedoLeavesTheSpreadsItemsAsIfFound) {
    struct Edit {
        std::string name;
        std::function<ErrorCode()> run;
    };
    const std::vector<Edit> edits = {
        {"an item moved two pages on", [&] { return Move(items[2], 2 * kWidth, 0); }},
        {"a group's member grown onto the next page",
         [&] {
             return Run(kSetBoundingBoxCmdBoss, UIDList(member),
                        With<IBoundsData>(BoundsData{kPasteboardSpace, {PMRect(2 * kWidth + 300, 0, 3 * kWidth + 500, 50)}}));
         }},
        {"an item copied onto the pasteboard",
         [&] {
             return Run(kCopyCmdBoss, UIDList(items[1]),
                        With<ICopyCmdData>(CopyCmdData{UIDList(items[1]), builder.GetSpreadLayer(0), PMPoint(0, -2000), {}}));
         }},
        {"an item deleted", [&] { return Run(kDeleteCmdBoss, UIDList(items[4])); }},
        {"two pages inserted in the middle",
         [&] {
             return Run(kNewPageCmdBoss, UIDList(),
                        With<IPageCmdData>(PageCmdData{UIDRef(DB(), spread), 2, 2, kPMPageSizeDefault, {}}));
         }},
        {"a page deleted in the middle",
         [&] {
             UIDList page(DB());
             page.Append(Spread()->GetNthPageUID(4));
             return Run(kDeletePageCmdBoss, page, With<IBoolData>(false));
         }},
        {"an item moved onto the pasteboard", [&] { return Move(items[5], 0, -3000); }},
    };
    for (const Edit& edit : edits) {
        ASSERT_EQ(edit.run(), kSuccess) << edit.name << ": " << lastError;
        ExpectFresh(edit.name);
    }
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
        ASSERT_TRUE(Processor().Undo(DB())) << edit->name;
        ExpectFresh("undoing " + edit->name);
    }
    for (const Edit& edit : edits) {
        ASSERT_TRUE(Processor().Redo(DB())) << edit.name;
        ExpectFresh("redoing " + edit.name);
    }
}

TEST_F(HostDocSpreadItemIndex, AnIndexHandedOutStaysAsItWasWhenTheSpreadChanges) {
    const std::shared_ptr<const SpreadItemIndex> before = SpreadItemIndex::Of(DB(), spread);
    const std::vector<UID> onPage2 = before->OnPage(Spread()->GetNthPageUID(2));
    ASSERT_EQ(Move(items[2], 2 * kWidth, 0), kSuccess) << lastError;
    EXPECT_EQ(before->OnPage(Spread()->GetNthPageUID(2)), onPage2);
    EXPECT_NE(SpreadItemIndex::Of(DB(), spread)->OnPage(Spread()->GetNthPageUID(2)), onPage2);
    ExpectFresh("the move");
}

TEST_F(HostDocSpreadItemIndex, AnInterfaceHiddenOnAnItemIsSeenByTheIndex) {
    // Without its geometry an item has empty bounds at the spread's origin.
    DB()->GetObject(items[3].GetUID())->HideInterface(IID_IGEOMETRY);
    ExpectFresh("hiding the geometry");
    DB()->GetObject(items[3].GetUID())->RevealInterface(IID_IGEOMETRY);
    ExpectFresh("showing it again");
}

// The page numbers and sections of a long spread, kept while the pages stay, follow a new
// section, pages inserted before it and undo.
TEST_F(HostDocSpreadItemIndex, PageNumbersAndSectionsFollowEditsInTheMiddleAndUndo) {
    InterfacePtr<IPageList> pageList = Query<IPageList>(builder.GetDocument());
    InterfacePtr<ISectionList> sections = Query<ISectionList>(builder.GetDocument());
    const auto numbers = [&] {
        std::string text;
        for (int32_t i = 0; i < pageList->GetPageCount(); ++i) {
            const UID page = pageList->GetNthPageUID(i);
            text += pageList->GetPageString(page, true).GetUTF8String() + "/" +
                    std::to_string(sections->GetSectionIndexForPage(page)) + " ";
        }
        return text + "sections " + std::to_string(sections->GetSectionCount());
    };
    EXPECT_EQ(numbers(), "1/0 2/0 3/0 4/0 5/0 6/0 sections 1");
    SectionCmdData data;
    data.startPage = UIDRef(DB(), pageList->GetNthPageUID(3));
    data.settings.startNumber = 20;
    data.settings.prefix = PMString("B", false);
    ASSERT_EQ(Run(kNewSectionCmdBoss, UIDList(), With<ISectionCmdData>(data)), kSuccess) << lastError;
    EXPECT_EQ(numbers(), "1/0 2/0 3/0 B20/1 B21/1 B22/1 sections 2");
    ASSERT_EQ(Run(kNewPageCmdBoss, UIDList(),
                  With<IPageCmdData>(PageCmdData{UIDRef(DB(), spread), 2, 1, kPMPageSizeDefault, {}})),
              kSuccess)
        << lastError;
    EXPECT_EQ(numbers(), "1/0 2/0 3/0 4/0 5/0 B20/1 B21/1 B22/1 sections 2");
    ASSERT_TRUE(Processor().Undo(DB()));
    EXPECT_EQ(numbers(), "1/0 2/0 3/0 B20/1 B21/1 B22/1 sections 2");
    ASSERT_TRUE(Processor().Undo(DB()));
    EXPECT_EQ(numbers(), "1/0 2/0 3/0 4/0 5/0 6/0 sections 1");
    ExpectFresh("the undos");
}

// The document object holds more than the layout reads: its log (as its stories, structure
// and links) changes without moving the page layout, which its pages still move.
TEST_F(HostDocSpreadItemIndex, TheDocumentsLogLeavesThePageLayoutWhileItsPagesMoveIt) {
    const uint64_t layout = SpreadLayout::PageLayoutStamp(DB());
    InterfacePtr<IDocumentLog> log = Query<IDocumentLog>(builder.GetDocument());
    ASSERT_TRUE(log);
    log->AppendEntry(DocumentLogEntry{IDocumentLog::kThisPlatform, PMString("saved", false)});
    EXPECT_EQ(SpreadLayout::PageLayoutStamp(DB()), layout);
    ExpectFresh("the log entry");
    ASSERT_EQ(Run(kNewPageCmdBoss, UIDList(),
                  With<IPageCmdData>(PageCmdData{UIDRef(DB(), spread), 1, 2, kPMPageSizeDefault, {}})),
              kSuccess)
        << lastError;
    EXPECT_NE(SpreadLayout::PageLayoutStamp(DB()), layout);
    ExpectFresh("a page inserted");
    ASSERT_TRUE(Processor().Undo(DB()));
    ExpectFresh("undoing the page");
}

// The owner page found among pages side by side, against the rule stated plainly: the page
// the rectangle meets most, the earlier on a tie, a rectangle of no width counting where it
// lies.
TEST(HostDocOwnerPage, TheOwnerAmongPagesSideBySideIsTheOneMetMost) {
    std::vector<SpreadLayout::PagePlacement> pages;
    for (uint32_t i = 0; i < 4; ++i)
        pages.push_back({UID(10 + i), PMRect(i * kWidth - kWidth, -400, i * kWidth, 400), IPageUtils::kUnisexPage});
    const auto overlap = [](PMReal a1, PMReal a2, PMReal b1, PMReal b2) -> PMReal {
        if (a2 <= a1)
            return a1 >= b1 && a1 <= b2 ? 1 : 0;
        return std::max<PMReal>(0, std::min(a2, b2) - std::max(a1, b1));
    };
    const auto plainly = [&](const PMRect& r) {
        UID best;
        PMReal most = 0;
        for (const SpreadLayout::PagePlacement& page : pages) {
            const PMReal measure = overlap(r.Left(), r.Right(), page.bounds.Left(), page.bounds.Right()) *
                                   overlap(r.Top(), r.Bottom(), page.bounds.Top(), page.bounds.Bottom());
            if (measure > most) {
                most = measure;
                best = page.page;
            }
        }
        return best;
    };
    struct Case {
        PMRect rect;
        uint32_t owner;  // 0: none
    };
    // Pages 10 to 13 lie at -600 to 0, 0 to 600, 600 to 1200 and 1200 to 1800.
    const Case cases[] = {
        {PMRect(10, 0, 100, 100), 11},                  // inside the second page
        {PMRect(-50, 0, 100, 100), 11},                 // more on the second
        {PMRect(-100, 0, 100, 100), 10},                // a tie: the earlier
        {PMRect(0, 0, 0, 100), 10},                     // no width, on an edge: the earlier
        {PMRect(1200, 0, 1200, 100), 12},               // no width, on the edge of the last two
        {PMRect(1900, 0, 2000, 100), 0},                // right of every page
        {PMRect(-2000, 0, -500, 100), 10},              // reaching onto the first page only
        {PMRect(-700, 500, 100, 600), 0},               // below the pages
        {PMRect(-1000, -10, 2000, 10), 10},             // over all, equal on the first three
        {PMRect(100, 0, -100, 100), 11},                // turned inside out: counted where it starts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.rect));
        EXPECT_EQ(SpreadLayout::FindOwnerPage(pages, c.rect), UID(c.owner));
        EXPECT_EQ(SpreadLayout::FindOwnerPage(pages, c.rect), plainly(c.rect));
    }
    for (PMReal left = -1300; left <= 1300; left += 50)
        for (PMReal width = 0; width <= 1300; width += 150) {
            const PMRect r(left, 0, left + width, 10);
            EXPECT_EQ(SpreadLayout::FindOwnerPage(pages, r), plainly(r)) << left << " " << width;
        }
}

// A copy names the objects it made, so that the journal still reaches back past it and the
// page layout kept before it stays; the index follows the copy and its undo.
TEST_F(HostDocSpreadItemIndex, ACopyIntoTheMiddleKeepsTheJournalAndThePageLayout) {
    const uint64_t before = DB()->GetChangeCount();
    const uint64_t layout = SpreadLayout::PageLayoutStamp(DB());
    ASSERT_EQ(Run(kCopyCmdBoss, UIDList(items[1]),
                  With<ICopyCmdData>(CopyCmdData{UIDList(items[1]), builder.GetSpreadLayer(0), PMPoint(2 * kWidth, 0), {}})),
              kSuccess)
        << lastError;
    std::vector<UID> changed;
    ASSERT_TRUE(ChangeJournal::ChangedSince(*DB(), before, changed));
    UIDList onPage3(DB());
    Spread()->GetItemsOnPage(3, &onPage3);
    ASSERT_EQ(onPage3.Length(), 2);
    const UID copy = onPage3.GetUIDs().back();
    EXPECT_NE(std::find(changed.begin(), changed.end(), copy), changed.end());
    EXPECT_EQ(SpreadLayout::PageLayoutStamp(DB()), layout);
    ExpectFresh("the copy");
    ASSERT_TRUE(Processor().Undo(DB()));
    ExpectFresh("undoing the copy");
    ASSERT_TRUE(Processor().Redo(DB()));
    ExpectFresh("redoing the copy");
}

// The change journal answers what changed after a count while it reaches back.
TEST_F(HostDocSpreadItemIndex, TheChangeJournalNamesWhatChangedWhileItReachesBack) {
    const uint64_t before = DB()->GetChangeCount();
    std::vector<UID> changed;
    ASSERT_TRUE(ChangeJournal::ChangedSince(*DB(), before, changed));
    EXPECT_TRUE(changed.empty());
    ASSERT_EQ(Move(items[1], 10, 0), kSuccess) << lastError;
    ASSERT_TRUE(ChangeJournal::ChangedSince(*DB(), before, changed));
    EXPECT_NE(std::find(changed.begin(), changed.end(), items[1].GetUID()), changed.end());
    EXPECT_EQ(std::find(changed.begin(), changed.end(), items[2].GetUID()), changed.end());
    const uint64_t moved = DB()->GetChangeCount();

    // A change that names no object: nothing before it can be told.
    ChangeJournal::Break(*DB());
    EXPECT_FALSE(ChangeJournal::ChangedSince(*DB(), before, changed));
    ASSERT_EQ(Move(items[2], 10, 0), kSuccess) << lastError;
    changed.clear();
    ASSERT_TRUE(ChangeJournal::ChangedSince(*DB(), moved, changed));
    EXPECT_NE(std::find(changed.begin(), changed.end(), items[2].GetUID()), changed.end());

    // A journal that let its oldest changes go no longer answers for a count before them.
    const uint64_t now = DB()->GetChangeCount();
    for (int i = 0; i < (1 << 16) + 1; ++i)
        ChangeJournal::Note(*DB(), items[3].GetUID());
    EXPECT_FALSE(ChangeJournal::ChangedSince(*DB(), moved, changed));
    EXPECT_TRUE(ChangeJournal::ChangedSince(*DB(), now + 1, changed));
    ExpectFresh("the notes");
}

// The same spread with a second layer above the first, empty at first: copies onto the top
// layer add their entries to the end of the spread's order, copies onto the layer below and
// reorderings are listed again.
class HostDocSpreadItemIndexTwoLayers : public HostDocSpreadItemIndex {
protected:
    void SetUp() override {
        builder.Layer("Top");
        HostDocSpreadItemIndex::SetUp();
    }
    ErrorCode CopyOnto(const UIDRef& item, const std::string& layer, PMReal dx) {
        return Run(kCopyCmdBoss, UIDList(item),
                   With<ICopyCmdData>(CopyCmdData{UIDList(item), builder.GetSpreadLayer(0, layer), PMPoint(dx, 0), {}}));
    }
};

TEST_F(HostDocSpreadItemIndexTwoLayers, CopiesOntoEitherLayerReorderingsAndTheirUndoLeaveTheItemsAsIfFound) {
    UIDRef topItem;
    const std::vector<std::pair<std::string, std::function<ErrorCode()>>> edits = {
        {"a copy onto the empty top layer", [&] { return CopyOnto(items[1], "Top", kWidth); }},
        {"a second copy onto the top layer", [&] { return CopyOnto(items[2], "Top", kWidth); }},
        {"a copy onto the layer below", [&] { return CopyOnto(items[3], "", kWidth); }},
        {"a top item sent backward",
         [&] {
             const std::vector<UID> onTop = DocAccess::GetChildren(DB(), builder.GetSpreadLayer(0, "Top").GetUID());
             if (onTop.size() != 2) return ErrorCode(kFailure);
             topItem = UIDRef(DB(), onTop.back());
             return Run(kSendBackwardCmdBoss, UIDList(topItem));
         }},
        {"a third copy onto the top layer after the reordering", [&] { return CopyOnto(items[0], "Top", 2 * kWidth); }},
        {"a top item deleted in the middle", [&] { return Run(kDeleteCmdBoss, UIDList(topItem)); }},
        {"a copy onto the top layer after the deletion", [&] { return CopyOnto(items[5], "Top", -kWidth); }},
    };
    for (const auto& [name, run] : edits) {
        ASSERT_EQ(run(), kSuccess) << name << ": " << lastError;
        ExpectFresh(name);
    }
    ASSERT_EQ(DocAccess::GetChildren(DB(), builder.GetSpreadLayer(0, "Top").GetUID()).size(), 3u);
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
        ASSERT_TRUE(Processor().Undo(DB())) << edit->first;
        ExpectFresh("undoing " + edit->first);
    }
    for (const auto& [name, run] : edits) {
        ASSERT_TRUE(Processor().Redo(DB())) << name;
        ExpectFresh("redoing " + name);
    }
}

// A document of one page per spread, whose kept indexes are asked in turns, some of them only
// after several edits elsewhere: each spread's index follows the edits that concern it (an
// item moved, a group's member moved, copies onto a spread in the middle, a deletion, a page
// inserted before others) and their undo and redo, and answers as one made anew.
class HostDocSpreadItemIndexManySpreads : public DocFixture {
protected:
    static constexpr int32_t kSpreads = 5;

    void SetUp() override {
        ASSERT_TRUE(builder.Pages(kSpreads).PageSize(kWidth, kHeight).Build().GetDataBase()) << builder.GetLastError();
        for (int32_t page = 0; page < kSpreads; ++page) {
            ASSERT_EQ(Query<ISpread>(DB(), builder.GetSpread(page))->GetNumPages(), 1);
            items.push_back(builder.Rectangle(page, PMRect(50, 100, 250, 300)));
            items.push_back(builder.Rectangle(page, PMRect(300, 400, 500, 500)));
        }
        member = builder.Rectangle(2, PMRect(300, 50, 350, 80));
        group = builder.Group({member, builder.Rectangle(2, PMRect(400, 50, 420, 80))});
        for (const UIDRef& item : items)
            ASSERT_TRUE(item.GetDataBase()) << builder.GetLastError();
        ASSERT_TRUE(group.GetDataBase()) << builder.GetLastError();
        for (int32_t spread = 0; spread < kSpreads; ++spread)
            ExpectFresh(spread, "set up");
    }

    std::vector<UID> Spreads() {
        std::vector<UID> spreads;
        InterfacePtr<ISpreadList> list = Query<ISpreadList>(builder.GetDocument());
        for (int32_t index = 0; list && index < list->GetSpreadCount(); ++index)
            spreads.push_back(list->GetNthSpreadUID(index));
        return spreads;
    }

    // The kept index of the spread at the position against one made anew.
    void ExpectFresh(int32_t position, const std::string& after) {
        SCOPED_TRACE("spread " + std::to_string(position) + " after " + after);
        const std::vector<UID> spreads = Spreads();
        ASSERT_LT(static_cast<size_t>(position), spreads.size());
        const UID spread = spreads[static_cast<size_t>(position)];
        const std::shared_ptr<const SpreadItemIndex> kept = SpreadItemIndex::Of(DB(), spread);
        const SpreadItemIndex fresh = SpreadItemIndex::Make(DB(), spread);
        ASSERT_EQ(kept->Items().size(), fresh.Items().size());
        for (size_t at = 0; at < fresh.Items().size(); ++at) {
            EXPECT_EQ(kept->Items()[at].item, fresh.Items()[at].item) << "entry " << at;
            EXPECT_EQ(kept->Items()[at].owner, fresh.Items()[at].owner) << "entry " << at;
            EXPECT_EQ(kept->Items()[at].bounds, fresh.Items()[at].bounds) << "entry " << at;
        }
        InterfacePtr<ISpread> held = Query<ISpread>(DB(), spread);
        for (int32_t page = 0; page < held->GetNumPages(); ++page)
            EXPECT_EQ(kept->OnPage(held->GetNthPageUID(page)), fresh.OnPage(held->GetNthPageUID(page))) << "page " << page;
        EXPECT_EQ(kept->OnPage(kInvalidUID), fresh.OnPage(kInvalidUID));
        for (const auto& [left, right] : {std::pair<PMReal, PMReal>{0, 260}, {280, 310}, {-1e6, 1e6}})
            EXPECT_EQ(kept->Across(left, right), fresh.Across(left, right)) << "span " << left << " to " << right;
    }

    void ExpectAllFresh(const std::string& after) {
        for (int32_t spread = 0; spread < static_cast<int32_t>(Spreads().size()); ++spread)
            ExpectFresh(spread, after);
    }

    ErrorCode Move(const UIDRef& item, PMReal dx, PMReal dy) {
        return Run(kTransformCmdBoss, UIDList(item),
                   With<ITransformCmdData>(TransformCmdData{PMMatrix::Translation(dx, dy), kPasteboardSpace, PMPoint()}));
    }
    ErrorCode CopyOnto(const UIDRef& item, int32_t page, PMReal dx) {
        return Run(kCopyCmdBoss, UIDList(item),
                   With<ICopyCmdData>(CopyCmdData{UIDList(item), builder.GetSpreadLayer(page), PMPoint(dx, 0), {}}));
    }

    std::vector<UIDRef> items;
    UIDRef member;
    UIDRef group;
};

TEST_F(HostDocSpreadItemIndexManySpreads, EachSpreadFollowsTheEditsThatConcernItWhenAskedLateAndAfterUndo) {
    struct Edit {
        std::string name;
        std::function<ErrorCode()> run;
        int32_t asked;  // the spread asked right after the edit; the others later
    };
    const std::vector<Edit> edits = {
        {"an item moved on the middle spread", [&] { return Move(items[5], 0, 40); }, 0},
        {"a group's member moved down the page", [&] { return Move(member, 100, 500); }, 4},
        {"an item copied from the first spread onto the middle one", [&] { return CopyOnto(items[0], 2, 10); }, 1},
        {"an item of the fourth spread deleted", [&] { return Run(kDeleteCmdBoss, UIDList(items[6])); }, 2},
        {"an item moved onto the pasteboard", [&] { return Move(items[9], 0, -2000); }, 3},
        {"a page inserted before the first spread's page",
         [&] {
             return Run(kNewPageCmdBoss, UIDList(),
                        With<IPageCmdData>(PageCmdData{UIDRef(DB(), builder.GetSpread(0)), 1, 0, kPMPageSizeDefault, {}}));
         },
         1},
    };
    for (const Edit& edit : edits) {
        ASSERT_EQ(edit.run(), kSuccess) << edit.name << ": " << lastError;
        ExpectFresh(edit.asked, edit.name);
    }
    ExpectAllFresh("the edits");
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
        ASSERT_TRUE(Processor().Undo(DB())) << edit->name;
        ExpectFresh(edit->asked, "undoing " + edit->name);
    }
    ExpectAllFresh("the undos");
    for (const Edit& edit : edits) {
        ASSERT_TRUE(Processor().Redo(DB())) << edit.name;
        ExpectFresh(edit.asked, "redoing " + edit.name);
    }
    ExpectAllFresh("the redos");
}
}  // namespace

}  // namespace spreaditemindextest
