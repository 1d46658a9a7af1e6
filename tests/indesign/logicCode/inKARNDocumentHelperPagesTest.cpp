// The document adapter's pages: counting, numbering and sections, page and spread rectangles,
// the page under a point; adding, inserting and deleting pages, master pages, reducing a
// template to one page and the document's page height.

#include "indesign/logicCode/inKARNDocumentHelper.h"

#include "generic/dtpKARNLogicEvent.h"
#include "generic/dtpLocation.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemFilter.h"
#include "generic/dtpPageItemIterator.h"
#include "host/doc/DocQuery.h"
#include "host/doc/IMasterPage.h"
#include "host/doc/IMasterSpreadList.h"
#include "host/doc/IPageList.h"
#include "host/doc/IPathUtils.h"
#include "host/doc/ISpread.h"
#include "host/doc/QueryUtils.h"
#include "host/doc/PageCmdData.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <string>
#include <vector>

namespace inkarndocumenthelperpagestest {

using logictest::LogicDocumentFixture;

namespace {

// Letter-free sizes that keep the expected coordinates easy: 595 x 842 pages stacked 72
// points apart, so single-sided page n starts at y = 914 n.
constexpr double kWidth = 595;
constexpr double kHeight = 842;
constexpr double kStep = kHeight + 72;

// Counts the logic events an observer hears, in order.
class EventLog : public Observer {
public:
    // Listening starts with construction, so a test creates the log after its setup to keep events
    // of the setup out of it.
    EventLog() { addSubject(dtpKARNLogicEvent::it()); }
    // The subject is shared and holds the current event, so it has to be read during the
    // notification; a later event would replace it.
    void update(Subject*) override { events.push_back(dtpKARNLogicEvent::it()->getEvent()); }
    std::vector<int> events;
};

// The name must follow a comma and a space and end its line. Asking for "spread" is therefore not
// satisfied by an assertion on "theSpread".
bool asserted(const std::string& logged, const std::string& name) {
    return logged.find("software assert") != std::string::npos && logged.find(", " + name + "\n") != std::string::npos;
}

class PagesTest : public LogicDocumentFixture {
protected:
    // A document of that many pages, built with the builder's other settings.
    UIDRef build(int32_t pages, bool facing = false) {
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns one. A failed build is recorded, and the null reference is handed on.
        const UIDRef document = builder.PageSize(kWidth, kHeight).Margins(36, 36, 36, 36).Facing(facing).Pages(pages).Build();
        EXPECT_FALSE(document.IsNull()) << builder.GetLastError();
        return document;
    }
    inKARNDocumentHelper helper() const { return inKARNDocumentHelper(builder.GetDocument()); }
    // Asks the host's page list directly, so that the helper's changes are not checked with the
    // helper's own count.
    int pageCount() const { return Query<IPageList>(builder.GetDocument())->GetPageCount(); }
    UID page(int32_t index) const { return Query<IPageList>(builder.GetDocument())->GetNthPageUID(index); }
    // A second master, "B-Other", of the document.
    UID newMaster() {
        // The prefix "B" and the name "Other" together give the "B-Other" by which the helper
        // finds the master. The command's item list holds the new spread after processing.
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewMasterSpreadCmdBoss));
        QueryOn<IMasterSpreadCmdData>(cmd)->Set(MasterSpreadCmdData{builder.GetDocument(), PMString("B"), PMString("Other"), 1});
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), kSuccess);
        return cmd->GetItemList().At(0);
    }
    // Writes straight to the page's interface, without the helper, to get a page that has no
    // master.
    void clearMaster(int32_t index) { Query<IMasterPage>(db(), page(index))->SetMasterSpreadUID(kInvalidUID); }
};

}  // namespace

// ---- Numbering ----

TEST_F(PagesTest, PagesOfSectionsNamedLikeTheLaterListedNamesAreNotCounted) {
    struct Case {
        const char* what;
        std::vector<std::tuple<int32_t, int32_t, std::string>> sections;  // page index, start, name
        int expected;
    };
    // In the third case Main covers pages 0, 1 and 4 and Tablet pages 2 and 3, so 3 are counted.
    // In the fourth Tablet comes first and covers pages 0 to 2, which again leaves 3 of the 5.
    const Case cases[] = {
        {"no names", {}, 5},
        {"one name", {{0, 1, "Main"}}, 5},
        {"Main then Tablet", {{0, 1, "Main"}, {2, 1, "Tablet"}, {4, 1, "Main"}}, 3},
        {"the first listed name is kept, whichever it is", {{0, 1, "Tablet"}, {3, 1, "Main"}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A builder for each case keeps the sections of one case out of the next.
        docfixture::DocumentBuilder documents;
        for (const auto& [index, start, name] : c.sections) documents.Section(index, start, "", name);
        const UIDRef document = documents.Pages(5).Build();
        ASSERT_FALSE(document.IsNull()) << documents.GetLastError();
        EXPECT_EQ(inKARNDocumentHelper(document).getNumPages(), c.expected);
    }
}

TEST_F(PagesTest, NumbersLabelsAndIndicesFollowTheSections) {
    // The three pages are numbered 5, 6 and 1: the first section runs over two pages, and the
    // second starts again on page 2.
    builder.Section(0, 5, "A-").Section(2, 1);
    build(3);
    const inKARNDocumentHelper pages = helper();
    // An invalid index is added to the number of the first page: 5 - 1 = 4 and 5 + 3 = 8. The way
    // back also counts from the first page, so number 7 gives index 7 - 5 = 2, although that page
    // is numbered 1 by its own section. The label of page 1 is "6", without the prefix "A-".
    struct Case {
        const char* what;
        // The call is stored and not its result, so that it runs inside loggedWhile and its
        // messages are caught.
        std::function<std::wstring()> answer;
        std::wstring expected;
        const char* logged;  // null: no error
    } cases[] = {
        {"number of page 0", [&] { return std::to_wstring(pages.getPageNumber(0)); }, L"5", nullptr},
        {"number of page 2", [&] { return std::to_wstring(pages.getPageNumber(2)); }, L"1", nullptr},
        {"number of index -1", [&] { return std::to_wstring(pages.getPageNumber(-1)); }, L"4",
         "Invalid page index requested index: -1 count: 3\n"},
        {"number of index count", [&] { return std::to_wstring(pages.getPageNumber(3)); }, L"8",
         "Invalid page index requested index: 3 count: 3\n"},
        {"index of number 7", [&] { return std::to_wstring(pages.getPageIndex(7)); }, L"2", nullptr},
        {"prefix of page 0", [&] { return pages.getPageNumberPrefix(0); }, L"A-", nullptr},
        {"prefix without one", [&] { return pages.getPageNumberPrefix(2); }, L"", nullptr},
        {"prefix of index count", [&] { return pages.getPageNumberPrefix(3); }, L"",
         "Invalid page index requested index: 3 count: 3\n"},
        {"label of page 1", [&] { return pages.getPageNumberStr(1); }, L"6", nullptr},
        {"label of index -1", [&] { return pages.getPageNumberStr(-1); }, L"", nullptr},
        {"spreads", [&] { return std::to_wstring(pages.getNumSpreads()); }, L"3", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::wstring answer;
        const std::string logged = loggedWhile([&] { answer = c.answer(); });
        EXPECT_EQ(answer, c.expected);
        if (c.logged != nullptr) {
            EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        } else {
            EXPECT_EQ(logged.find("Invalid page index"), std::string::npos) << logged;
        }
    }
}

TEST_F(PagesTest, ADocumentWithoutPagesNumbersAnInvalidIndexByItself) {
    // The model keeps a page in every document it makes: a bare document object has none.
    Database bare(session->GetObjectModel(), "bare");
    // The root is set by hand because no builder is used here; the helper reaches the page list
    // through it.
    bare.SetRootUID(bare.NewUID(kDocumentClass));
    const UIDRef document(&bare, bare.GetRootUID());
    ASSERT_EQ(Query<IPageList>(document)->GetPageCount(), 0);
    int number = -1;
    // With no first page there is no number to add to, so the index 3 comes back unchanged, with
    // the same error logged.
    const std::string logged = loggedWhile([&] { number = inKARNDocumentHelper(document).getPageNumber(3); });
    EXPECT_EQ(number, 3);
    EXPECT_NE(logged.find("Invalid page index requested index: 3 count: 0\n"), std::string::npos) << logged;
}

TEST_F(PagesTest, FirstLeftOrRightPageOfASpread) {
    // Facing: spread 1 holds page 1 (right), spread 2 pages 2 and 3, spread 3 pages 4 and 5.
    build(5, true);
    const inKARNDocumentHelper pages = helper();
    // Spreads are counted from 1 and the resulting page index from 0. Spreads 0 and 9 do not exist
    // and are answered like spread 1. A side that is not there also gives 0, so the result alone
    // does not tell it from the first page; the quiet flag changes which message is logged.
    struct Case {
        int spread;
        bool left;
        bool quiet;
        int expected;
        const char* logged;  // null: nothing of a missing page
    } cases[] = {
        {2, true, false, 1, nullptr},
        {2, false, false, 2, nullptr},
        {3, false, false, 4, nullptr},
        {1, false, false, 0, nullptr},
        {0, true, false, 0, "Requested page not found 1, 1\n"},
        {9, false, false, 0, nullptr},
        {1, true, true, 0, "getPageIndex() page not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.spread << (c.left ? " left" : " right"));
        int index = -1;
        const std::string logged = loggedWhile([&] { index = pages.getPageIndex(c.spread, c.left, c.quiet); });
        EXPECT_EQ(index, c.expected);
        if (c.logged != nullptr) {
            EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        } else {
            EXPECT_EQ(logged.find("not found"), std::string::npos) << logged;
        }
    }
}

TEST_F(PagesTest, SpreadOfAPageAndThePagePositionInIt) {
    build(5, true);
    const inKARNDocumentHelper pages = helper();
    // Five facing pages lie on spreads as 0, then 1 and 2, then 3 and 4. Index 2 is thus the
    // second page of spread 1. Indices 5 and -1 are just outside the document.
    const struct {
        int index;
        int spread;
        int position;  // -1: no spread
    } cases[] = {{0, 0, 0}, {2, 1, 1}, {3, 2, 0}, {5, -1, -1}, {-1, -1, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // An index without a spread gives 0, the same as a page of the first spread. Callers that
        // need to know the difference can ask for the spread itself, which is null then.
        EXPECT_EQ(pages.getSpreadIndex(c.index), c.spread < 0 ? 0 : c.spread);
        // The argument works both ways: it goes in as the page's index in the document and comes
        // out as its position in the spread.
        int position = c.index;
        InterfacePtr<ISpread> spread(pages.queryISpreadForPageIndex(position));
        if (c.position < 0) {
            EXPECT_FALSE(spread);
            continue;
        }
        ASSERT_TRUE(spread);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(spread->GetNthPageUID(position), page(c.index));
    }
    // A helper on a null document reference gives the same neutral 0.
    EXPECT_EQ(inKARNDocumentHelper(UIDRef()).getSpreadIndex(2), 0);
}

TEST_F(PagesTest, PageAndSpreadRectangles) {
    build(2);
    const inKARNDocumentHelper pages = helper();
    double top = 0, left = 0, right = 0, bottom = 0;
    ASSERT_TRUE(pages.getPageDimensions(top, left, right, bottom, 0));
    // The values come in the order top, left, right, bottom. Top and left are moved in by the
    // margin of 36, while right and bottom are the edges of the page itself.
    EXPECT_EQ(std::vector<double>({top, left, right, bottom}), std::vector<double>({36, 36, kWidth, kHeight}));
    ASSERT_TRUE(pages.getPageDimensions(top, left, right, bottom, 1));
    // The second page starts at y = 914, so its top is 950 and its bottom 1756.
    EXPECT_EQ(std::vector<double>({top, left, right, bottom}),
              std::vector<double>({kStep + 36, 36, kWidth, kStep + kHeight}));
    EXPECT_FALSE(pages.getPageDimensions(top, left, right, bottom, 2));

    // The pasteboard reaches a page width beyond the pages and half the gap above and below.
    const std::vector<double> first = {-36, -kWidth, 2 * kWidth, kHeight + 36};
    // The document has spreads 0 and 1. The numbers 2 and -1 are out of range and give the first
    // spread's pasteboard, with true as the result.
    for (const int spread : {0, 2, -1}) {
        SCOPED_TRACE(spread);
        ASSERT_TRUE(pages.getPasteboardDimensions(top, left, right, bottom, spread));
        EXPECT_EQ(std::vector<double>({top, left, right, bottom}), first);
    }
    ASSERT_TRUE(pages.getPasteboardDimensions(top, left, right, bottom, 1));
    // 914 - 36 = 878 is also the bottom of the first pasteboard, 842 + 36, so the two meet without
    // a gap.
    EXPECT_EQ(top, kStep - 36);
}

TEST_F(PagesTest, TheNumberOfThePageAfterTheLastAddsExactlyThatPage) {
    build(3);
    inKARNDocumentHelper pages = helper();
    dtpLocation location;
    // The page is given by its number: 2 is the page at index 1, whose origin is at y = 914.
    // Asking for a page that exists adds none.
    ASSERT_TRUE(pages.getPageNCoordinates(2, location));
    EXPECT_EQ(pageCount(), 3);
    EXPECT_EQ(location.x, 0);
    EXPECT_EQ(location.y, kStep);
    // The new page of the single-sided document takes a spread of its own after the last.
    ASSERT_TRUE(pages.getPageNCoordinates(4, location));
    EXPECT_EQ(pageCount(), 4);
    EXPECT_EQ(location.x, 0);
    EXPECT_EQ(location.y, 3 * kStep);
    // Page numbers start at 1, so 0 is refused.
    EXPECT_FALSE(pages.getPageNCoordinates(0, location));
}

TEST_F(PagesTest, ASpineEdgePointBelongsToTheFirstOfItsPages) {
    build(3, true);
    inKARNDocumentHelper pages = helper();
    // Spread 1 starts below spread 0: its pages 2 (left) and 3 (right) meet at x = 0.
    const struct {
        const char* what;
        dtpLocation location;
        int expected;
    } cases[] = {
        {"spine", {0, kStep + 100}, 2},
        {"left page", {-10, kStep + 100}, 2},
        {"right page", {10, kStep + 100}, 3},
        {"corner of page 1", {kWidth, kHeight}, 1},
        {"pasteboard", {-100, 100}, -1},
        {"gap", {10, kHeight + 10}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pages.getPageNumberAtLocation(c.location), c.expected);
    }
}

TEST_F(PagesTest, TheFirstSectionStartsAtTheGivenNumber) {
    build(3);
    helper().setSectionStart(7);
    EXPECT_EQ(helper().getPageNumber(0), 7);
    // The numbering runs on from the new start: 7 + 2 = 9.
    EXPECT_EQ(helper().getPageNumber(2), 9);
}

// ---- Pages ----

TEST_F(PagesTest, CreatePageRaisesBeforeThenAfterAndKeepsTheLastMaster) {
    build(2);
    // The last page has no master in the first round, so the new page must have none either. In
    // the second round the page just added gets "A-Master", and the next one must take it over.
    clearMaster(1);
    for (const bool withMaster : {false, true}) {
        SCOPED_TRACE(withMaster);
        if (withMaster) helper().applyMasterPage(L"A-Master", pageCount() - 1);
        // Created after the master is applied, so that the list holds just the events of
        // createPage.
        EventLog log;
        ASSERT_TRUE(helper().createPage());
        EXPECT_EQ(log.events, std::vector<int>({dtpKARNLogicEvent::BeforeAddPageEvent, dtpKARNLogicEvent::AfterAddPageEvent}));
        EXPECT_EQ(helper().getMasterPageName(pageCount() - 1), withMaster ? L"A-Master" : L"");
    }
    EXPECT_EQ(pageCount(), 4);
}

TEST_F(PagesTest, APageThatCannotBeAddedGivesFalse) {
    build(2);
    struct Case {
        // The Before event comes before the command is made, so it is heard in both cases. The
        // After event follows even when the command has failed; an observer cannot take it as a
        // sign that a page was added.
        const char* what;
        std::function<void()> fault;
        std::vector<int> events;
    } cases[] = {
        {"no command", [&] { processor().RefuseNextCreation(kNewPageCmdBoss); }, {dtpKARNLogicEvent::BeforeAddPageEvent}},
        {"failed command", [&] { processor().FailNextCommand(kNewPageCmdBoss, kFailure, PMString("no room")); },
         {dtpKARNLogicEvent::BeforeAddPageEvent, dtpKARNLogicEvent::AfterAddPageEvent}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fault is set for one command at a time, so it has to be set again for each case.
        c.fault();
        EventLog log;
        EXPECT_FALSE(helper().createPage());
        EXPECT_EQ(log.events, c.events);
        EXPECT_EQ(pageCount(), 2);
    }
}

// The new pages take their spreads as the host lays out pages added to a facing document:
// after the first page, alone on the right, two pages a spread.
TEST_F(PagesTest, InsertedPagesFollowThePageWithItsMasterAndTakeTheirSpreads) {
    build(3, true);
    newMaster();
    helper().applyMasterPage(L"B-Other", 0);
    // The pages are remembered by UID, since their indices change with the insertion.
    const std::vector<UID> before = {page(0), page(1), page(2)};
    EventLog log;
    // Two pages after the page at index 0: the first argument is the count, the second the index.
    ASSERT_TRUE(helper().insertPages(2, 0));
    EXPECT_EQ(log.events,
              std::vector<int>({dtpKARNLogicEvent::BeforeInsertPagesEvent, dtpKARNLogicEvent::AfterInsertPagesEvent}));
    ASSERT_EQ(pageCount(), 5);
    // After the given page, not before it: the old pages keep their order around the new ones.
    EXPECT_EQ(page(0), before[0]);
    for (const int index : {1, 2}) {
        // A UID that was not there before proves a new page and not a moved one.
        EXPECT_EQ(std::find(before.begin(), before.end(), page(index)), before.end()) << index << " is new";
    }
    EXPECT_EQ(page(3), before[1]);
    EXPECT_EQ(page(4), before[2]);
    for (const int index : {1, 2}) EXPECT_EQ(helper().getMasterPageName(index), L"B-Other") << index;
    // Page 0 stays alone, then the pages pair up, so the old pages 1 and 2 move on together from
    // spread 1 to spread 2.
    const std::vector<int> spreads = {0, 1, 1, 2, 2};
    for (int index = 0; index < 5; ++index) EXPECT_EQ(helper().getSpreadIndex(index), spreads[index]) << index;
    // The old page at index 1 is now at 3 and keeps its own master; "B-Other" goes to the new
    // pages alone.
    EXPECT_EQ(helper().getMasterPageName(3), L"A-Master");
}

TEST_F(PagesTest, InsertingAfterNoPageRaisesOnlyBefore) {
    build(2);
    EventLog log;
    // Index 2 is one past the last of two pages, so there is no spread to insert into. The call
    // stops after the Before event, and no After event closes it.
    std::string logged = loggedWhile([&] { EXPECT_FALSE(helper().insertPages(1, 2)); });
    EXPECT_EQ(log.events, std::vector<int>({dtpKARNLogicEvent::BeforeInsertPagesEvent}));
    EXPECT_TRUE(asserted(logged, "spread")) << logged;
}

TEST_F(PagesTest, DeletePagesFromAnIndexOn) {
    // The end is exclusive, and -1 stands for the end of the document: 3 to -1 removes pages 3 and
    // 4, and 1 to 3 removes pages 1 and 2. A start outside the document is refused, and so is 0 to
    // -1, which would leave no page at all. A refusal changes nothing.
    const struct {
        int first;
        int end;
        bool expected;
        int left;
    } cases[] = {{3, -1, true, 3}, {5, -1, false, 5}, {1, 3, true, 3}, {-1, 2, false, 5}, {0, -1, false, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << " to " << c.end);
        docfixture::DocumentBuilder documents;
        const UIDRef document = documents.Pages(5).Build();
        ASSERT_FALSE(document.IsNull());
        inKARNDocumentHelper pages(document);
        EXPECT_EQ(pages.deletePages(c.first, c.end, nullptr, 0), c.expected);
        EXPECT_EQ(pages.getNumPages(), c.left);
    }
}

TEST_F(PagesTest, AKeptLocationMovesWithItsPage) {
    build(5);
    // A point 50 below the top of the page at index 3, y = 2792. Deleting the two pages before it
    // brings that page to index 1, so the point must end at 914 + 50 = 964, with x unchanged.
    dtpLocation onPage3{100, 3 * kStep + 50};
    ASSERT_TRUE(helper().deletePages(0, 2, &onPage3, 7));
    EXPECT_EQ(pageCount(), 3);
    EXPECT_EQ(onPage3.x, 100);
    EXPECT_EQ(onPage3.y, kStep + 50);
    // The last argument of deletePages has become the number of the first remaining page.
    EXPECT_EQ(helper().getPageNumber(0), 7);

    // A point on the pasteboard belongs to no page that it could move with. The deletion still
    // succeeds; the point keeps its values and a message is logged.
    dtpLocation outside{-100, 50};
    bool deleted = false;
    const std::string logged = loggedWhile([&] { deleted = helper().deletePages(0, 1, &outside, 0); });
    EXPECT_TRUE(deleted);
    EXPECT_EQ(outside.x, -100);
    EXPECT_EQ(outside.y, 50);
    EXPECT_NE(logged.find("Failed to adjust location X: -100 Y: 50"), std::string::npos) << logged;
}

TEST_F(PagesTest, MastersAreFoundByTheirExactName) {
    build(2);
    newMaster();
    // A name that differs in case is not found, and page 0 keeps "A-Master". Index 2 is past the
    // last of two pages; the "max" in the message is the page count and not the highest valid
    // index.
    struct Case {
        const wchar_t* name;
        int index;
        const wchar_t* expected;  // the page's master afterwards
        const char* logged;
    } cases[] = {
        {L"B-Other", 1, L"B-Other", nullptr},
        {L"b-other", 0, L"A-Master", "Master spread name not found b-other to page index 0"},
        {L"B-Other", 2, nullptr, "Invalid page index 2 (max 2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const std::string logged = loggedWhile([&] { helper().applyMasterPage(c.name, c.index); });
        // A null expectation marks the case whose index has no page to ask.
        if (c.expected != nullptr) {
            EXPECT_EQ(helper().getMasterPageName(c.index), c.expected);
        }
        if (c.logged != nullptr) {
            EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        } else {
            EXPECT_EQ(logged.find("not found"), std::string::npos) << logged;
        }
    }
    clearMaster(0);
    // A page without a master and an index without a page both give an empty name.
    EXPECT_EQ(helper().getMasterPageName(0), L"");
    EXPECT_EQ(helper().getMasterPageName(2), L"");
}

TEST_F(PagesTest, ASinglePageIsLeftOfTheTemplate) {
    // The sides are asked once the other spreads are gone: the kept spread's pages are then
    // numbered from 1, so that its first page is the right-hand one.
    const struct {
        const char* what;
        bool facing;
        int spread;
        bool left;
        int kept;  // index of the page that stays, before the change
    } cases[] = {
        {"right page of spread 2", true, 2, false, 1},
        {"left page of spread 2", true, 2, true, 2},
        {"no left page on spread 1", true, 1, true, 0},
        {"spread number out of range", true, 7, false, 0},
        {"page of neither side", false, 2, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        docfixture::DocumentBuilder documents;
        const UIDRef document = documents.Facing(c.facing).Pages(c.facing ? 5 : 3).Build();
        ASSERT_FALSE(document.IsNull());
        // The UID is taken before the change, because afterwards the remaining page has index 0
        // whichever it was.
        const UID kept = Query<IPageList>(document)->GetNthPageUID(c.kept);
        inKARNDocumentHelper pages(document);
        pages.makeSinglePage(c.spread, c.left, {}, true);
        ASSERT_EQ(pages.getNumPages(), 1);
        EXPECT_EQ(Query<IPageList>(document)->GetNthPageUID(0), kept);
        EXPECT_EQ(pages.getNumSpreads(), 1);
    }
}

TEST_F(PagesTest, ThePageHeightIsTheDocumentsAndReadingItChangesNothing) {
    build(2);
    inKARNDocumentHelper pages = helper();
    // The commands of the build are dropped first, so that an empty list means that neither the
    // reading nor the setting of an equal height has run one.
    processor().ClearRecords();
    EXPECT_EQ(pages.resizeToAllowPageBelowMargin(dtpLocation{}), kHeight);
    pages.setPageHeight(dtpLocation{}, kHeight);
    EXPECT_TRUE(processor().GetProcessedCommands().empty());

    pages.setPageHeight(dtpLocation{}, 600);
    int setups = 0;
    // The comparison gives 0 or 1, so the sum counts the page setup commands. One is enough for
    // both pages, since the height belongs to the document.
    for (const CommandRecord& record : processor().GetProcessedCommands()) setups += record.cls == kPageSetupCmdBoss;
    EXPECT_EQ(setups, 1);
    double top = 0, left = 0, right = 0, bottom = 0;
    for (const int index : {0, 1}) {
        ASSERT_TRUE(pages.getPageDimensions(top, left, right, bottom, index));
        EXPECT_EQ(right, kWidth) << index;
        // The top returned lies 36 inside the page, so the margin is added back to get the full
        // height.
        EXPECT_EQ(bottom - top + 36, 600) << index;
    }
    EXPECT_EQ(pages.resizeToAllowPageBelowMargin(dtpLocation{}), 600);
}

// ---- Missing host objects ----

TEST_F(PagesTest, EachFamilyGivesItsNeutralResultWhenTheHostFails) {
    // A row breaks one thing in a new document of two pages and then calls the methods that depend
    // on it. neutral() returns true when they all gave their fallback, and the assertion names the
    // pointer whose check must appear in the log.
    struct Case {
        const char* what;
        std::function<void(Database*, CommandProcessor&)> fault;
        std::function<bool(inKARNDocumentHelper&)> neutral;
        const char* assertion;  // null: none expected
    } cases[] = {
        {"counting without a page list",
         [](Database* d, CommandProcessor&) { d->GetObject(d->GetRootUID())->HideInterface(IID_IPAGELIST); },
         [](inKARNDocumentHelper& h) {
             // The fallback is not the same for all: counts and numbers give 0, a prefix is empty,
             // and a page searched by location gives -1.
             return h.getNumPages() == 0 && h.getPageNumber(0) == 0 && h.getPageNumberPrefix(0).empty() &&
                    h.getPageNumberAtLocation(dtpLocation{1, 1}) == -1;
         },
         "pageList"},
        {"spreads without a spread list",
         [](Database* d, CommandProcessor&) { d->GetObject(d->GetRootUID())->HideInterface(IID_ISPREADLIST); },
         [](inKARNDocumentHelper& h) {
             double a = 0, b = 0, c = 0, d = 0;
             // Adding and inserting pages depend on the spread list too, so they must refuse and
             // not go on with half the work.
             return h.getNumSpreads() == 0 && h.getPageIndex(1, false, false) == 0 &&
                    !h.getPasteboardDimensions(a, b, c, d, 0) && !h.createPage() && !h.insertPages(1, 0);
         },
         "spreadList"},
        {"geometry without the page's",
         [](Database* d, CommandProcessor&) {
             d->GetObject(Query<IPageList>(d, d->GetRootUID())->GetNthPageUID(0))->HideInterface(IID_IGEOMETRY);
         },
         [](inKARNDocumentHelper& h) {
             double a = 0, b = 0, c = 0, d = 0;
             return !h.getPageDimensions(a, b, c, d, 0) && h.resizeToAllowPageBelowMargin(dtpLocation{}) == 0.0;
         },
         "pageGeom"},
        {"page coordinates when no page can be added",
         [](Database* d, CommandProcessor&) {
             // The page at index 1 is the last one, from which a new page takes its master.
             // Without that interface no page can be added.
             d->GetObject(Query<IPageList>(d, d->GetRootUID())->GetNthPageUID(1))->HideInterface(IID_IMASTERPAGE);
         },
         [](inKARNDocumentHelper& h) {
             dtpLocation location{5, 5};
             // The location still holds the 5 it came with: on failure the output is left
             // untouched.
             return !h.getPageNCoordinates(4, location) && h.getNumPages() == 2 && location.x == 5;
         },
         "lastMasterPage"},
        {"masters without the master list",
         [](Database* d, CommandProcessor&) { d->GetObject(d->GetRootUID())->HideInterface(IID_IMASTERSPREADLIST); },
         [](inKARNDocumentHelper& h) {
             h.applyMasterPage(L"A-Master", 0);
             // applyMasterPage returns nothing, so this row rests on the assertion in the log.
             return true;
         },
         "masterSpreadList"},
        {"section without its command",
         [](Database*, CommandProcessor& p) { p.RefuseNextCreation(kModifySectionSettingsCmdBoss); },
         [](inKARNDocumentHelper& h) {
             h.setSectionStart(9);
             // The number is still 1 and not 9, so the section has kept its start.
             return h.getPageNumber(0) == 1;
         },
         "modifySectionSettingsCmd"},
        {"deletion without its command",
         [](Database*, CommandProcessor& p) { p.RefuseNextCreation(kDeletePageCmdBoss); },
         [](inKARNDocumentHelper& h) { return !h.deletePages(1, -1, nullptr, 0) && h.getNumPages() == 2; },
         "deletePageCmd"},
        {"deletion refused by the host",
         [](Database*, CommandProcessor& p) { p.FailNextCommand(kDeletePageCmdBoss, kFailure, PMString("locked")); },
         [](inKARNDocumentHelper& h) { return !h.deletePages(1, -1, nullptr, 0) && h.getNumPages() == 2; },
         nullptr},
        {"page height without its command",
         [](Database*, CommandProcessor& p) { p.RefuseNextCreation(kPageSetupCmdBoss); },
         [](inKARNDocumentHelper& h) {
             h.setPageHeight(dtpLocation{}, 500);
             return h.resizeToAllowPageBelowMargin(dtpLocation{}) == kHeight;
         },
         "setDataCmd"},
        {"single spread without its command",
         [](Database*, CommandProcessor& p) { p.RefuseNextCreation(kDeleteSpreadCmdBoss); },
         [](inKARNDocumentHelper& h) {
             // The method returns nothing; the two spreads still there show that it did not delete
             // any.
             h.makeSingleSpread(2);
             return h.getNumSpreads() == 2;
         },
         "deleteSpreadCmd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        docfixture::DocumentBuilder documents;
        const UIDRef document = documents.PageSize(kWidth, kHeight).Pages(2).Build();
        ASSERT_FALSE(document.IsNull());
        // The fault comes after the build, which uses the same command processor and would
        // otherwise meet it first.
        c.fault(document.GetDataBase(), processor());
        inKARNDocumentHelper pages(document);
        bool neutral = false;
        const std::string logged = loggedWhile([&] { neutral = c.neutral(pages); });
        EXPECT_TRUE(neutral);
        // A command that exists but is refused by the host breaks no pointer check, so that row
        // expects no assertion.
        if (c.assertion != nullptr) {
            EXPECT_TRUE(asserted(logged, c.assertion)) << logged;
        }
    }
}

// ---- The items of one page ----

namespace {

// Walks the iterator to its end and returns the frames in the order found. A null iterator gives
// an empty list, and get() hands over an item that the loop owns and frees on each turn.
std::vector<UID> yielded(dtpPageItemIterator* iterator) {
    std::vector<UID> uids;
    while (iterator != nullptr && iterator->hasNext()) {
        const std::unique_ptr<dtpPageItem> item = iterator->get();
        // An item without a helper has no frame to name and is skipped.
        if (item && item->getPageItemHelper()) uids.push_back(item->getPageItemHelper()->getFrameUIDRef().GetUID());
    }
    return uids;
}

}  // namespace

TEST_F(PagesTest, APageYieldsItsOwnItemsAndThoseOfEarlierPagesOfItsSpreadThatReachOntoIt) {
    build(3, true);
    // On facing pages, page 0 stands alone and pages 1 and 2 share a spread.
    const UIDRef across = builder.Rectangle(1, PMRect(450, 10, 650, 60));
    const UIDRef left = builder.Rectangle(1, PMRect(10, 100, 60, 150));
    const UIDRef right = builder.Rectangle(2, PMRect(10, 100, 60, 150));
    const UIDRef alone = builder.Rectangle(0, PMRect(10, 100, 60, 150));
    dtpPageItemFilter filter;
    filter.hostLayoutTest = false;
    const inKARNDocumentHelper document = helper();
    // Page 2 yields the rectangle from page 1 that reaches over, and before its own, because the
    // earlier pages of the spread are walked first. The one ending at x = 60 stays with page 1.
    const struct {
        int pageIndex;
        std::vector<UID> expected;
    } cases[] = {
        {0, {alone.GetUID()}},
        {1, {across.GetUID(), left.GetUID()}},
        {2, {across.GetUID(), right.GetUID()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageIndex);
        const std::unique_ptr<dtpPageItemIterator> iterator = document.createPageItemIteratorForNthPage(filter, c.pageIndex);
        ASSERT_TRUE(iterator);
        EXPECT_EQ(yielded(iterator.get()), c.expected);
    }
    const std::string logged =
        loggedWhile([&] { EXPECT_EQ(document.createPageItemIteratorForNthPage(filter, 3), nullptr); });
    EXPECT_TRUE(asserted(logged, "theSpread")) << logged;
}

TEST_F(PagesTest, WithMasterSpreadsAPageAlsoYieldsTheMasterItemsItShows) {
    build(1);
    const UIDRef own = builder.Rectangle(0, PMRect(10, 100, 60, 150));
    InterfacePtr<IMasterSpreadList> masters = Query<IMasterSpreadList>(builder.GetDocument());
    ASSERT_EQ(masters->GetMasterSpreadCount(), 1);
    InterfacePtr<ISpread> master = Query<ISpread>(db(), masters->GetNthMasterSpreadUID(0));
    const UIDRef layer(db(), master->GetSpreadLayerUID(builder.GetLayer("")));
    // Drawn directly on the master spread's part of the layer, because the item must belong to the
    // master and not to the page.
    const UIDRef shown = QueryUtils<IPathUtils>()->CreateRectangleSpline(layer, PMRect(10, 10, 60, 60));
    ASSERT_FALSE(shown.IsNull());
    dtpPageItemFilter filter;
    filter.hostLayoutTest = false;
    const inKARNDocumentHelper document = helper();
    // The temporary iterator lives until the whole expression has been evaluated, so the plain
    // pointer stays valid while yielded() walks it. With the filter's default the master item is
    // left out.
    EXPECT_EQ(yielded(document.createPageItemIteratorForNthPage(filter, 0).get()), std::vector<UID>{own.GetUID()});
    filter.includeMasterSpreads = true;
    // The page's own items come first, and those of its master follow.
    EXPECT_EQ(yielded(document.createPageItemIteratorForNthPage(filter, 0).get()),
              (std::vector<UID>{own.GetUID(), shown.GetUID()}));
}

}  // namespace inkarndocumenthelperpagestest
