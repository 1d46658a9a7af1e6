// The text a markup conversion scans: it answers and edits as the same text held in one string
// would, wherever the settled part ends, and goes back to each mark exactly, however its
// settled part and its edits interleave.

#include "generic/dtpMarkupWorkText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace dtpmarkupworktexttest {

namespace {

const std::wstring kWorkSample = L"ab<ct:>cd<ct:>ef";

// One operation done on the work text and on a plain string alike.
struct WorkTextCase {
    const char* what;
    std::size_t settled;
    std::function<void(dtpMarkupWorkText&)> onWork;
    std::function<void(std::wstring&)> onString;
};

}  // namespace

TEST(MarkupWorkTextTest, EditsAsOneStringWouldWhereverTheSettledPartEnds) {
    const WorkTextCase cases[] = {
        {"replace just after the settled part, shorter", 2,
         [](dtpMarkupWorkText& t) { t.replace(2, 5, L"<b>"); }, [](std::wstring& s) { s.replace(2, 5, L"<b>"); }},
        {"replace further on, longer", 2, [](dtpMarkupWorkText& t) { t.replace(9, 5, L"</strong>"); },
         [](std::wstring& s) { s.replace(9, 5, L"</strong>"); }},
        {"replace running past the end", 0, [](dtpMarkupWorkText& t) { t.replace(14, 9, L"!"); },
         [](std::wstring& s) { s.replace(14, 9, L"!"); }},
        {"erase", 3, [](dtpMarkupWorkText& t) { t.erase(3, 4); }, [](std::wstring& s) { s.erase(3, 4); }},
        {"append", 16, [](dtpMarkupWorkText& t) { t += L"</b>"; }, [](std::wstring& s) { s += L"</b>"; }},
        {"append with everything settled", 16, [](dtpMarkupWorkText& t) { t += L"x"; },
         [](std::wstring& s) { s += L"x"; }},
    };
    for (const WorkTextCase& c : cases) {
        SCOPED_TRACE(c.what);
        dtpMarkupWorkText work(kWorkSample, c.settled);
        std::wstring plain = kWorkSample;
        c.onWork(work);
        c.onString(plain);
        EXPECT_EQ(work.whole(), plain);
        EXPECT_EQ(work.size(), plain.size());
    }
}

TEST(MarkupWorkTextTest, ReadsAsOneStringWouldFromTheSettledPartOn) {
    for (std::size_t settled : {std::size_t{0}, std::size_t{2}, std::size_t{7}}) {
        SCOPED_TRACE(settled);
        const dtpMarkupWorkText work(kWorkSample, settled);
        for (std::size_t from = settled; from <= kWorkSample.size(); ++from) {
            SCOPED_TRACE(from);
            EXPECT_EQ(work.find(L"<ct:>", from), kWorkSample.find(L"<ct:>", from));
            EXPECT_EQ(work.find(L'>', from), kWorkSample.find(L'>', from));
            EXPECT_EQ(work.find(L"ef", from), kWorkSample.find(L"ef", from));
            EXPECT_EQ(work.find(L"", from), kWorkSample.find(L"", from));
            EXPECT_EQ(work.holds(from, L"<ct:>"), kWorkSample.compare(from, 5, L"<ct:>") == 0);
            EXPECT_EQ(work.substr(from, 4), kWorkSample.substr(from, 4));
            if (from < kWorkSample.size()) {
                EXPECT_EQ(work[from], kWorkSample[from]);
            }
        }
        EXPECT_EQ(work.find(L"f!", settled), std::wstring::npos) << "a part running past the end";
    }
}

// Marks within marks, with the scan settling between edits: settling after a mark must not be
// merged into what was settled before it.
TEST(MarkupWorkTextTest, GoesBackToEachMarkExactly) {
    dtpMarkupWorkText work(kWorkSample, 0);
    work.settle(1);
    const std::size_t outer = work.mark();
    const std::wstring atOuter = work.whole();

    work.settle(2);
    work.replace(2, 5, L"<b>");
    work.replace(7, 5, L"</b>");
    work.settle(4);
    const std::size_t inner = work.mark();
    const std::wstring atInner = work.whole();
    ASSERT_EQ(atInner, L"ab<b>cd</b>ef");

    work.settle(6);
    work.erase(6, 1);
    work.settle(9);
    work += L"</i>";
    ASSERT_EQ(work.whole(), L"ab<b>c</b>ef</i>");

    work.undoTo(inner);
    EXPECT_EQ(work.whole(), atInner);
    EXPECT_EQ(work.find(L'd', 4), 6u) << "the characters given back to the rest are found again";

    // The next way from the inner mark.
    work.replace(4, 4, L"x");
    work.settle(7);
    EXPECT_EQ(work.whole(), L"ab<bx/b>ef");

    work.undoTo(outer);
    EXPECT_EQ(work.whole(), atOuter);
    EXPECT_EQ(work.find(L"<ct:>", 1), 2u);
    work.replace(2, 5, L"[");
    EXPECT_EQ(work.whole(), L"ab[cd<ct:>ef");
}

TEST(MarkupWorkTextTest, TheWholeTextIsTakenOutOnlyWhenNoMarkWasTaken) {
    dtpMarkupWorkText unmarked(kWorkSample, 3);
    unmarked.replace(3, 4, L"");
    EXPECT_EQ(unmarked.takeWhole(), L"ab<cd<ct:>ef");

    dtpMarkupWorkText marked(kWorkSample, 3);
    const std::size_t mark = marked.mark();
    marked.replace(3, 4, L"");
    EXPECT_EQ(marked.takeWhole(), L"ab<cd<ct:>ef");
    marked.undoTo(mark);
    EXPECT_EQ(marked.whole(), kWorkSample);
}

}  // namespace dtpmarkupworktexttest
