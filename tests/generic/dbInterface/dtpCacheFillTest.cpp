// The one rule every client cache is filled by: only from an answer. A refusal is asked again at
// once and, answered then, counts nowhere; refused again it is counted once and leaves the cache
// unread for the next reader, while the reader that met it is not asked for it again within its
// action.

#include "generic/dbInterface/dtpCacheFill.h"
#include "generic/dbInterface/dtpFailedRequests.h"
#include "generic/dtpProcessReset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dtpcachefilltest {
namespace {

class CacheFillTest : public ::testing::Test {
protected:
    void SetUp() override { dtpProcessReset::runAll(); }
    void TearDown() override { dtpProcessReset::runAll(); }

    dtpFailedRequests& failures() { return dtpFailedRequests::it(); }

    // An ask that fails its first `refusals` calls (each noted, as a client notes its failed
    // call) and is answered after; `asked` counts the calls.
    bool ask() {
        ++asked;
        if (asked <= refusals) {
            failures().callBegins();
            failures().failing("getConvDetail 00");
            failures().noteFailedCall();
            return false;
        }
        return true;
    }
    bool fill() {
        return cache.fill([this] { return ask(); });
    }

    dtpCacheFill cache;
    int refusals = 0;
    int asked = 0;
};

TEST_F(CacheFillTest, AnAnswerIsKeptAndAskedForOnce) {
    EXPECT_FALSE(cache.isRead());
    EXPECT_TRUE(fill());
    EXPECT_TRUE(fill());
    EXPECT_TRUE(cache.isRead());
    EXPECT_EQ(asked, 1);
    cache.clear();
    EXPECT_TRUE(fill());
    EXPECT_EQ(asked, 2) << "emptied, it is asked again";
}

// Refused once: asked again at once and answered, the refusal counts in no mark; a reader went on
// with nothing but the answer.
TEST_F(CacheFillTest, ARefusalAnsweredWhenAskedAgainAtOnceCountsNowhere) {
    refusals = 1;
    const unsigned long before = failures().failedCalls();
    EXPECT_TRUE(fill());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(failures().failedCalls(), before);
    EXPECT_FALSE(failures().failedSince(before));
}

// Refused on both asks: counted once, left unread; the reader that met it, in the same action, is
// not asked for it again; another reader, or the same one in the next action, asks again.
TEST_F(CacheFillTest, ARefusalOnBothAsksLeavesTheCacheUnreadForTheNextReader) {
    refusals = 2;
    const unsigned long before = failures().failedCalls();
    {
        const dtpFailedRequests::Reading reading;
        EXPECT_FALSE(fill());
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(failures().failedCalls(), before + 1) << "counted once";
        const unsigned long mark = failures().failedCalls();
        EXPECT_FALSE(fill());
        EXPECT_EQ(asked, 2) << "not asked again by the reader that met the refusal";
        EXPECT_TRUE(failures().failedSince(mark)) << "a mark taken since sees the refusal again";
    }
    EXPECT_FALSE(cache.isRead());
    refusals = 4;
    EXPECT_FALSE(fill()) << "another reader";
    EXPECT_EQ(asked, 4);
    EXPECT_FALSE(fill());
    EXPECT_EQ(asked, 4) << "the same reader, outside any reading, within the same action";
    failures().actionBoundary();
    EXPECT_TRUE(fill()) << "the next action";
    EXPECT_EQ(asked, 5);
    EXPECT_TRUE(cache.isRead());
}

// A fill inside another's first ask counts its own refusal on both asks, so that the outer fill
// and every mark see it.
TEST_F(CacheFillTest, AFillInsideAnothersFirstAskCountsItsOwnRefusal) {
    dtpCacheFill outer;
    refusals = 2;
    const unsigned long before = failures().failedCalls();
    int outerAsks = 0;
    EXPECT_FALSE(outer.fill([&] {
        ++outerAsks;
        return fill();
    }));
    EXPECT_EQ(outerAsks, 2) << "the inner refusal fails the outer ask";
    EXPECT_EQ(asked, 2) << "the inner cache is not asked again by the same reader";
    EXPECT_EQ(failures().failedCalls(), before + 2) << "the inner refusal, and again for the outer's second ask";
}

}  // namespace
}  // namespace dtpcachefilltest
