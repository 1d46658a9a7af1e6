// The page layout kept with a document (page order, numbers and sections, spread origins,
// page placements) is brought up to date from the first spread that changed. Whatever the
// edits, it must answer exactly what the layout read anew from the whole document answers,
// and pages added at the end must cost their own pages, not the document's.

#include "tests/host/doc/DocTestSupport.h"

#include "host/doc/DocumentStructure.h"
#include "host/doc/GenericCmdData.h"
#include "host/doc/PageLayoutState.h"

#include <cctype>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace pagelayoutstatetest {

using namespace doctests;
using SpreadLayout::PageLayoutState;

namespace {
constexpr PMReal kWidth = 600;
constexpr PMReal kHeight = 800;
// The edit sequences name pages and spreads by their index in this document, so another count
// would shift which pages and spreads they hit.
constexpr int32_t kPages = 12;  // facing: spreads {0}, {1, 2}, ... {11}

// The sizes are asserted before the loop because both lists are read at the indices of the whole
// layout. A failed ASSERT leaves this helper alone; the caller goes on to its next spread.
void ExpectSamePlacements(const PageLayoutState::Placements& kept, const PageLayoutState::Placements& whole) {
    ASSERT_EQ(kept.pages.size(), whole.pages.size());
    for (size_t i = 0; i < whole.pages.size(); ++i) {
        SCOPED_TRACE("placement " + std::to_string(i));
        EXPECT_EQ(kept.pages[i].page, whole.pages[i].page);
        EXPECT_EQ(kept.pages[i].bounds, whole.pages[i].bounds);
        EXPECT_EQ(kept.pages[i].side, whole.pages[i].side);
        // Find gives a pointer into the layout's own page list, so the two addresses can never be
        // equal. What must agree is the offset from the start of the list: the third placement has
        // to be found at offset 2 in both.
        const SpreadLayout::PagePlacement* found = kept.Find(whole.pages[i].page);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found - kept.pages.data(), whole.Find(whole.pages[i].page) - whole.pages.data());
    }
}

// Every answer of the kept layout against the one read whole.
void ExpectSameAsReadWhole(const Database* db, const PageLayoutState& kept, const PageLayoutState& whole) {
    // The plain lists come first and are compared as a whole. A mismatch here doesn't stop the
    // function, so the output also shows how far the sections, labels and placements went astray.
    EXPECT_EQ(kept.GetSpreads(), whole.GetSpreads());
    EXPECT_EQ(kept.GetMasterSpreads(), whole.GetMasterSpreads());
    EXPECT_EQ(kept.GetOrder().pages, whole.GetOrder().pages);
    EXPECT_EQ(kept.GetOrder().indexByPage, whole.GetOrder().indexByPage);

    // A different number of sections ends the comparison, since the loop would otherwise read past
    // the end of the shorter list. The labels below are guarded in the same way.
    ASSERT_EQ(kept.GetSectionStarts().size(), whole.GetSectionStarts().size());
    for (size_t i = 0; i < whole.GetSectionStarts().size(); ++i) {
        EXPECT_EQ(kept.GetSectionStarts()[i].section, whole.GetSectionStarts()[i].section);
        EXPECT_EQ(kept.GetSectionStarts()[i].startIndex, whole.GetSectionStarts()[i].startIndex);
    }
    ASSERT_EQ(kept.GetLabels().size(), whole.GetLabels().size());
    for (size_t i = 0; i < whole.GetLabels().size(); ++i) {
        SCOPED_TRACE("label " + std::to_string(i));
        const PageNumbering::PageLabel& a = kept.GetLabels()[i];
        const PageNumbering::PageLabel& b = whole.GetLabels()[i];
        EXPECT_EQ(a.page, b.page);
        EXPECT_EQ(a.number, b.number);
        EXPECT_EQ(a.sectionIndex, b.sectionIndex);
        // Compared as UTF-8 text, so a prefix counts as equal when its characters are.
        EXPECT_EQ(a.prefix.GetUTF8String(), b.prefix.GetUTF8String());
    }

    // The flag picks the list to walk and is also passed to FindSpreadOrigin, so ordinary and
    // master spreads are each looked up as what they are.
    for (const bool master : {false, true}) {
        for (UID spread : master ? whole.GetMasterSpreads() : whole.GetSpreads()) {
            SCOPED_TRACE((master ? "master spread " : "spread ") + std::to_string(spread.Get()));
            // The two origins start out different on purpose. If both lookups failed and wrote
            // nothing, their results would agree, but -1 against -2 would still fail the
            // comparison of the origins.
            PMReal keptY = -1;
            PMReal wholeY = -2;
            EXPECT_EQ(kept.FindSpreadOrigin(spread, master, keptY), whole.FindSpreadOrigin(spread, master, wholeY));
            EXPECT_EQ(keptY, wholeY);
            const auto keptPlacements = kept.GetPlacements(db, spread);
            const auto wholePlacements = whole.GetPlacements(db, spread);
            // Both results are dereferenced in the next line, so a missing one ends the function
            // here, leaving the remaining spreads unchecked.
            ASSERT_TRUE(keptPlacements && wholePlacements);
            ExpectSamePlacements(*keptPlacements, *wholePlacements);
        }
    }
}

// Public, so that tables of edits can drive it.
class HostDocPageLayoutState : public DocFixture {
public:
    void Build(bool facing, int32_t pages = kPages) {
        ASSERT_TRUE(builder.Pages(pages).Facing(facing).PageSize(kWidth, kHeight).Build().GetDataBase())
            << builder.GetLastError();
    }

    // Reads the spread list at the time of the call, so a step's index means the document as the
    // steps before it left it.
    UIDRef SpreadAt(int32_t index) {
        const std::vector<UID> spreads = DocAccess::GetSpreads(DB());
        // A negative index means the last spread. On an empty list size() - 1 wraps round to the
        // largest size_t, which the bounds check below turns into kInvalidUID, as it does for an
        // index past the end.
        const size_t at = index < 0 ? spreads.size() - 1 : static_cast<size_t>(index);
        return UIDRef(DB(), at < spreads.size() ? spreads[at] : kInvalidUID);
    }
    // The index runs through the pages of the whole document, not those of a spread: 5 is the
    // sixth page, and a negative one is the last.
    UIDRef PageAt(int32_t index) {
        const std::vector<UID> pages = DocAccess::GetPages(DB());
        const size_t at = index < 0 ? pages.size() - 1 : static_cast<size_t>(index);
        return UIDRef(DB(), at < pages.size() ? pages[at] : kInvalidUID);
    }

    // The spread is an index for SpreadAt, while the position goes to the command as it is; the
    // sequences pass 0 for before the first page and -1 for the end. The rectangle is given by the
    // steps that ask for kPMPageSizeGiven.
    ErrorCode NewPages(int32_t spread, int32_t count, int32_t position, PMPageSize size = kPMPageSizeNeighbor,
                       const PMRect& given = PMRect()) {
        return Run(kNewPageCmdBoss, UIDList(), With<IPageCmdData>(PageCmdData{SpreadAt(spread), count, position, size, given}));
    }
    // Calls the model directly instead of running a command. An invalid UID is its sign of
    // failure, turned into the ErrorCode that a step has to return.
    ErrorCode PutPage(int32_t spread) {
        const UID page = DocumentStructure::NewPage(DB(), SpreadAt(spread).GetUID(), -1,
                                                    DocumentStructure::DefaultPageSettings(DB()));
        return page.IsValid() ? kSuccess : kFailure;
    }
    ErrorCode DeletePage(int32_t index) {
        return Run(kDeletePageCmdBoss, UIDList(PageAt(index)), With<IBoolData>(false));
    }
    ErrorCode NewSpread(int32_t position, int32_t pages) {
        return Run(kNewSpreadCmdBoss, UIDList(),
                   With<INewSpreadCmdData>(NewSpreadCmdData{builder.GetDocument(), 1, position, pages, kPMPageSizeDefault, {}}));
    }
    ErrorCode NewSection(int32_t page, int32_t startNumber, const char* prefix) {
        SectionCmdData data;
        data.startPage = PageAt(page);
        data.settings.startNumber = startNumber;
        data.settings.prefix = PMString(prefix, false);
        return Run(kNewSectionCmdBoss, UIDList(), With<ISectionCmdData>(data));
    }
    // The section starting at the page numbers on from the one before, or from the number given.
    ErrorCode ChangeSection(int32_t page, int32_t startNumber, bool continuing) {
        // The section is looked up by the exact index of its first page, so callers must follow it
        // as it moves: the section made at page 5 is asked for at 6 once a page has been inserted
        // before it.
        UID section;
        for (const PageNumbering::SectionStart& start : PageNumbering::GetSectionStarts(DB()))
            if (start.startIndex == page)
                section = start.section;
        SectionCmdData data;
        data.settings.startNumber = startNumber;
        data.settings.continueNumbering = continuing;
        // The command takes its input from two interfaces, so a lambda fills both where the other
        // helpers pass a single value through With.
        return Run(kModifySectionSettingsCmdBoss, UIDList(UIDRef(DB(), section)),
                   [&](ICommand* cmd) {
                       QueryOn<ISectionCmdData>(cmd)->Set(data);
                       QueryOn<IBoolData>(cmd)->Set(false);
                   });
    }
    // Runs two commands in a row: the first makes the master and returns it in the list, the
    // second applies it to the page.
    ErrorCode NewMasterAppliedTo(int32_t page) {
        UIDList made;
        const MasterSpreadCmdData data{builder.GetDocument(), PMString("B", false), PMString("Other", false), 2};
        const ErrorCode code = Run(kNewMasterSpreadCmdBoss, UIDList(), With<IMasterSpreadCmdData>(data), &made);
        // Success with anything but one master made counts as a failure, because the next line
        // takes the first entry of the list.
        if (code != kSuccess || made.Length() != 1)
            return code != kSuccess ? code : kFailure;
        return Run(kApplyMasterCmdBoss, UIDList(PageAt(page)), With<IUIDData>(made.GetRef(0)));
    }

    // Asks for the kept layout after the edit, which is the moment it has to catch up, and checks
    // it against a fresh reading. The pointer is let go on return, so between steps the
    // parameterized test holds no layout but its first one.
    void ExpectKeptAsWhole(const std::string& after) {
        SCOPED_TRACE("after " + after);
        const std::shared_ptr<const PageLayoutState> kept = PageLayoutState::Of(DB());
        ASSERT_TRUE(kept);
        ExpectSameAsReadWhole(DB(), *kept, PageLayoutState::ReadWhole(DB()));
    }
};

// One edit, with the name that is shown when it fails. It gets the fixture as an argument because
// the table of steps is built before any test has a document.
struct Step {
    const char* name;
    std::function<ErrorCode(HostDocPageLayoutState&)> run;
};

// Edits made one after the other on the same document, so the indices in a step depend on the
// steps before it. The name also becomes part of the test's name.
struct EditSequence {
    const char* name;
    std::vector<Step> steps;
};

// The processor answers with a bool; the step turns it into an ErrorCode, so a refused undo fails
// the test like any other edit.
Step Undo() {
    return {"undo", [](HostDocPageLayoutState& t) { return t.Processor().Undo(t.DB()) ? kSuccess : kFailure; }};
}
Step Redo() {
    return {"redo", [](HostDocPageLayoutState& t) { return t.Processor().Redo(t.DB()) ? kSuccess : kFailure; }};
}
// The first -1 is resolved to the last spread when the step runs, so repeated steps keep following
// the end of the document.
Step PageAtEnd() {
    return {"a page added at the end", [](HostDocPageLayoutState& t) { return t.NewPages(-1, 1, -1); }};
}

// A sequence starts from a newly built document of kPages pages. PageAtEnd recurs after other
// edits to check that adding at the end still works from a layout those edits have changed.
const EditSequence kSequences[] = {
    {"pages added at the end one by one", {PageAtEnd(), PageAtEnd(), PageAtEnd(), PageAtEnd(), PageAtEnd()}},
    {"pages added at the end two at a time and undone",
     {{"two pages at the end", [](HostDocPageLayoutState& t) { return t.NewPages(-1, 2, -1); }},
      {"two more", [](HostDocPageLayoutState& t) { return t.NewPages(-1, 2, -1); }},
      Undo(),
      Redo(),
      PageAtEnd()}},
    // As the model adds a page to a spread's list, without the command's laying out again.
    {"pages put straight into spreads",
     {{"into the last", [](HostDocPageLayoutState& t) { return t.PutPage(-1); }},
      {"into the first", [](HostDocPageLayoutState& t) { return t.PutPage(0); }},
      PageAtEnd()}},
    {"pages inserted in the middle",
     {{"a page before a spread's first", [](HostDocPageLayoutState& t) { return t.NewPages(3, 1, 0); }},
      {"two pages after a spread's first", [](HostDocPageLayoutState& t) { return t.NewPages(2, 2, 1); }},
      PageAtEnd(),
      {"a page in the first spread", [](HostDocPageLayoutState& t) { return t.NewPages(0, 1, -1); }}}},
    {"pages deleted",
     {{"a page in the middle", [](HostDocPageLayoutState& t) { return t.DeletePage(5); }},
      {"the last page", [](HostDocPageLayoutState& t) { return t.DeletePage(-1); }},
      {"the first page", [](HostDocPageLayoutState& t) { return t.DeletePage(0); }},
      PageAtEnd(),
      Undo()}},
    {"pages moved to other spreads",
     {{"a spread at the front", [](HostDocPageLayoutState& t) { return t.NewSpread(0, 2); }},
      {"a spread in the middle", [](HostDocPageLayoutState& t) { return t.NewSpread(3, 1); }},
      {"a spread deleted", [](HostDocPageLayoutState& t) { return t.Run(kDeleteSpreadCmdBoss, UIDList(t.SpreadAt(2))); }},
      {"a spread duplicated over the last",
       [](HostDocPageLayoutState& t) {
           // Both spreads are looked up when the step runs, after the two insertions and the
           // deletion above, so 1 and -1 refer to the list as it is then.
           return t.Run(kDuplicateSpreadCmdBoss, UIDList(),
                        With<IDuplicateSpreadCmdData>(DuplicateSpreadCmdData{t.SpreadAt(1), t.SpreadAt(-1)}));
       }},
      PageAtEnd()}},
    {"sections and their numbering",
     {{"a section from the sixth page at 20", [](HostDocPageLayoutState& t) { return t.NewSection(5, 20, "B-"); }},
      PageAtEnd(),
      {"the section from 21: every later side turns", [](HostDocPageLayoutState& t) { return t.ChangeSection(5, 21, false); }},
      {"a page inserted before the section", [](HostDocPageLayoutState& t) { return t.NewPages(1, 1, 0); }},
      {"the section numbering on", [](HostDocPageLayoutState& t) { return t.ChangeSection(6, 1, true); }},
      {"the section's first page deleted", [](HostDocPageLayoutState& t) { return t.DeletePage(6); }},
      Undo(),
      PageAtEnd()}},
    {"pages of other sizes",
     {{"a taller page at the end",
       [](HostDocPageLayoutState& t) { return t.NewPages(-1, 1, -1, kPMPageSizeGiven, PMRect(0, 0, 400, 1000)); }},
      PageAtEnd(),
      {"a wider page in the middle",
       [](HostDocPageLayoutState& t) { return t.NewPages(4, 1, 0, kPMPageSizeGiven, PMRect(0, 0, 900, 500)); }},
      {"the document's page size",
       [](HostDocPageLayoutState& t) {
           // The new size differs from the 600 by 800 of the build, and by now the document also
           // holds pages of given sizes, so the layout is checked with a mix of them.
           return t.Run(kPageSetupCmdBoss, UIDList(),
                        With<IPageSetupCmdData>(PageSetupCmdData{t.builder.GetDocument(), 700, 900}));
       }},
      PageAtEnd()}},
    {"masters", {{"a master of two pages applied", [](HostDocPageLayoutState& t) { return t.NewMasterAppliedTo(3); }},
                 PageAtEnd(),
                 Undo(),
                 PageAtEnd()}},
};

// The parameter pairs a sequence with whether the document has facing pages.
class HostDocPageLayoutStateEdits : public HostDocPageLayoutState,
                                    public ::testing::WithParamInterface<std::tuple<EditSequence, bool>> {};

TEST_P(HostDocPageLayoutStateEdits, TheKeptLayoutAnswersAsTheWholeDocumentReadAfterEveryEdit) {
    const auto& [sequence, facing] = GetParam();
    Build(facing);
    // Held across the first edit, so that it is copied rather than brought up to date.
    const std::shared_ptr<const PageLayoutState> first = PageLayoutState::Of(DB());
    ExpectKeptAsWhole("building");
    for (const Step& step : sequence.steps) {
        // A failed step ends the test, since the later ones count on its result.
        ASSERT_EQ(step.run(*this), kSuccess) << step.name << ": " << lastError;
        ExpectKeptAsWhole(step.name);
    }
    // The layout held since before the edits must still show the 12 pages it was read with:
    // bringing the kept one up to date may not change what a caller holds.
    EXPECT_EQ(first->GetOrder().pages.size(), static_cast<size_t>(kPages));
}

// Nine sequences, each with and without facing pages, give 18 tests.
INSTANTIATE_TEST_SUITE_P(Sequences, HostDocPageLayoutStateEdits,
                         ::testing::Combine(::testing::ValuesIn(kSequences), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<EditSequence, bool>>& info) {
                             // Test names may not contain spaces or punctuation, so only letters
                             // and digits are kept: "pages deleted" becomes "pagesdeletedFacing".
                             // Names in the table must therefore still differ once stripped.
                             std::string name;
                             for (const char* at = std::get<0>(info.param).name; *at != 0; ++at)
                                 if (std::isalnum(static_cast<unsigned char>(*at)))
                                     name += *at;
                             return name + (std::get<1>(info.param) ? "Facing" : "SingleSided");
                         });

TEST_F(HostDocPageLayoutState, PagesAddedOneByOneAtTheEndAreReadOnceEach) {
    Build(true, 3);
    // The counts of successive layouts are added up, starting with the three pages of the first
    // reading.
    int32_t read = PageLayoutState::Of(DB())->GetPagesRead();
    EXPECT_EQ(read, 3);
    for (int32_t added = 1; added <= 30; ++added) {
        ASSERT_EQ(NewPages(-1, 1, -1), kSuccess) << lastError;
        // Asked for after every added page, so that the layout is brought up to date thirty times
        // instead of once for all the pages together.
        const std::shared_ptr<const PageLayoutState> kept = PageLayoutState::Of(DB());
        ASSERT_EQ(kept->GetOrder().pages.size(), static_cast<size_t>(3 + added));
        read += kept->GetPagesRead();
    }
    // Per page added, the new page and the last spread's, at most; reading the whole document
    // each time would be over 500.
    EXPECT_LE(read, 3 + 3 * 30);
    // A low count proves nothing if the answers are wrong, so the 33 pages are compared in full as
    // well.
    ExpectKeptAsWhole("thirty pages");
}
}  // namespace

}  // namespace pagelayoutstatetest
