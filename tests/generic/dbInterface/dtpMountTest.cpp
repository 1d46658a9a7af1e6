/*
 * Checks the mount value types on their own, without a server: which members take part in
 * comparison, how the text forms read, and who releases the document attached to an Info. The
 * comparison tests start from a fully filled object and change one member at a time, so a member
 * missing from the comparison fails by itself. The ownership tests attach fake documents that
 * record their release in a counter. That counter must outlive every Info holding such a document,
 * hence it is declared first in each test.
 */
#include "generic/dbInterface/dtpMount.h"

#include "tests/generic/dbInterface/DumpedText.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace dtpmounttest {

namespace {

// A stand-in for an opened document: counts how often each one is released.
struct ReleaseCounter {
    // Maps a document number to its release count. A document not yet released has no entry, so an
    // empty map means that nothing was released.
    std::map<int, int> releases;
};

struct FakeDocument {
    // Not owned; the release function writes through this pointer, so the counter has to be alive
    // at that moment.
    ReleaseCounter* counter;
    int number;
};

void releaseFake(dtpCachedDoc* document) {
    // The handle is only a disguise for a FakeDocument and must be cast back before use. The count
    // is updated before the delete because it reads members of the fake.
    auto* fake = reinterpret_cast<FakeDocument*>(document);
    ++fake->counter->releases[fake->number];
    delete fake;
}

// The caller owns the result until attachCachedDoc() accepts it. After that the Info calls
// releaseFake for it.
dtpCachedDoc* fakeDocument(ReleaseCounter& counter, int number) {
    return reinterpret_cast<dtpCachedDoc*>(new FakeDocument{&counter, number});
}

// Gives the members values that differ from the defaults, so resetting one, such as a gap set back
// to 0, is a real change.
dtpMount::Info info(const std::wstring& objectID) {
    dtpMount::Info mount;
    mount.object = dtpKARNObjectRef(objectID, L"Product");
    mount.mountObject.name = L"template.indd";
    mount.mountObject.object = dtpKARNObjectRef(L"d1", L"DTPDocument");
    mount.scripts = {L"before", L"after"};
    mount.mountType = 1;
    mount.position = dtpMount::Position{3};
    mount.gap = 2.5;
    mount.gapMethod = 1;
    mount.overrideGap = 4;
    mount.columnHandling = 2;
    mount.balanceGap = 1.25;
    mount.minFirstSplitSize = 10;
    mount.minLastSplitSize = 20;
    return mount;
}

}  // namespace

TEST(dtpMountInfo, InequalityIgnoresMountTypeAndDocument) {
    ReleaseCounter counter;
    dtpMount::Info other = info(L"p");
    other.mountType = 3;
    other.attachCachedDoc(fakeDocument(counter, 1), &releaseFake);
    EXPECT_FALSE(other != info(L"p"));

    // NaN makes every ordered comparison false, so a check built on "less than" or on a tolerance
    // would take it for equal to 2.5. It has to count as a difference.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    using Change = std::function<void(dtpMount::Info&)>;
    const Change changes[] = {
        [](dtpMount::Info& i) { i.object.objectTypeID = L"Asset"; },
        [](dtpMount::Info& i) { i.mountObject.relativePath = L"x"; },
        [](dtpMount::Info& i) { i.scripts.pop_back(); },
        [](dtpMount::Info& i) { i.position = dtpMount::Position{4}; },
        [nan](dtpMount::Info& i) { i.gap = nan; },
        [](dtpMount::Info& i) { i.gapMethod = 2; },
        [](dtpMount::Info& i) { i.overrideGap = 0; },
        [](dtpMount::Info& i) { i.columnHandling = 3; },
        [](dtpMount::Info& i) { i.balanceGap = 0; },
        [](dtpMount::Info& i) { i.minFirstSplitSize = 0; },
        [](dtpMount::Info& i) { i.minLastSplitSize = 0; },
    };
    // Each change is applied to a fresh object, so no earlier change can mask a member that is not
    // compared.
    for (const Change& change : changes) {
        dtpMount::Info changed = info(L"p");
        change(changed);
        EXPECT_TRUE(changed != info(L"p"));
    }
    dtpMount::Info sameAsset = info(L"p");
    sameAsset.mountObject.content = {1};
    EXPECT_FALSE(sameAsset != info(L"p")) << "the mount object compares by its identity";
}

TEST(dtpMountInfo, TextForms) {
    EXPECT_EQ(info(L"p").toString(),
              L"O=p/Product Mo=template.indd Mt=1 Pos=3 Gap=2.5 Cal=1 Ovr=4 Chm=2 Bgp=1.25 split=10/20 "
              L"script:before, after");
    // With mount type 3 the text is replaced entirely, although all other members are still
    // filled.
    dtpMount::Info noMount = info(L"p");
    noMount.mountType = 3;
    EXPECT_EQ(noMount.toString(), L"NO MOUNT");
    const dtpMount::Info fresh;
    EXPECT_EQ(fresh.toString(), L"O='request' Mo= Mt=0 Pos=0 Gap=0 Cal=0 Ovr=0 Chm=1 Bgp=0 split=0/0 script:");
    dtpMount::Info typeOnly;
    typeOnly.object.objectTypeID = L"Product";
    // The 12 characters compared are exactly "O='request' " with its closing space. The type alone
    // does not get printed.
    EXPECT_EQ(typeOnly.toString().substr(0, 12), L"O='request' ") << "half a reference is empty";
}

TEST(dtpMountInfo, EachDocumentIsReleasedOnceWhileInfosMove) {
    ReleaseCounter counter;
    {
        dtpMount::Response response;
        // Pushing 20 elements without reserving makes the vector reallocate and move its infos. An
        // Info that kept its pointer after being moved from would release the document too early.
        for (int i = 0; i < 20; ++i) {
            response.infos.push_back(info(L"p" + std::to_wstring(i)));
            EXPECT_TRUE(response.infos.back().attachCachedDoc(fakeDocument(counter, i), &releaseFake));
        }
        EXPECT_TRUE(counter.releases.empty()) << "growing the list releases nothing";

        dtpMount::Response moved = std::move(response);
        ASSERT_EQ(moved.infos.size(), 20u);
        EXPECT_NE(moved.infos[7].getCachedDoc(), nullptr);

        // Attaching another document releases the one held before.
        moved.infos[0].attachCachedDoc(fakeDocument(counter, 100), &releaseFake);
        EXPECT_EQ(counter.releases[0], 1);
        // Erasing shifts the later infos down by move assignment. Document 5 must be the one
        // released, not that of the last element, which is the one destroyed.
        moved.infos.erase(moved.infos.begin() + 5);
        EXPECT_EQ(counter.releases[5], 1);
    }
    // 20 documents from the loop plus number 100 make 21. The block has ended, so the remaining
    // ones are released too, each exactly once.
    ASSERT_EQ(counter.releases.size(), 21u);
    for (const auto& [number, count] : counter.releases) EXPECT_EQ(count, 1) << "document " << number;
}

TEST(dtpMountInfo, ADocumentWithoutAWayToReleaseItIsRefused) {
    ReleaseCounter counter;
    dtpCachedDoc* document = fakeDocument(counter, 1);
    dtpMount::Info mount;
    EXPECT_FALSE(mount.attachCachedDoc(document, nullptr));
    EXPECT_EQ(mount.getCachedDoc(), nullptr);
    EXPECT_TRUE(mount.attachCachedDoc(nullptr, nullptr)) << "detaching needs nothing";
    // A refused document still belongs to the caller, so the test has to release it itself.
    releaseFake(document);
}

TEST(dtpMountResponse, DefaultsAndEquality) {
    const dtpMount::Response fresh;
    EXPECT_TRUE(fresh.status.empty());
    EXPECT_EQ(fresh.minPages, 2);
    EXPECT_EQ(fresh.justify, 0);
    EXPECT_TRUE(fresh.infos.empty());
    EXPECT_TRUE(fresh == dtpMount::Response());

    auto make = [] {
        dtpMount::Response response;
        response.leftSpread = 1;
        response.rightSpread = 2;
        response.infos.push_back(info(L"a"));
        response.infos.push_back(info(L"b"));
        return response;
    };
    // Status, minimum pages and document section ID do not take part in equality, so responses
    // differing only in these are equal.
    dtpMount::Response ignoredDifferences = make();
    ignoredDifferences.status = L"OK";
    ignoredDifferences.minPages = 5;
    ignoredDifferences.docSectionID = L"s";
    EXPECT_TRUE(ignoredDifferences == make());

    using Change = std::function<void(dtpMount::Response&)>;
    // Besides the plain members, the list counts by length, by order and by the content of its
    // entries, as the last three changes show.
    const Change changes[] = {
        [](dtpMount::Response& r) { r.leftSpread = 0; },
        [](dtpMount::Response& r) { r.rightSpread = 0; },
        [](dtpMount::Response& r) { r.continuationNotesSpread = 1; },
        [](dtpMount::Response& r) { r.continuationNotesPosition = dtpMount::ContinuationNotesPosition{1}; },
        [](dtpMount::Response& r) { r.endOfSectionPageSide = 2; },
        [](dtpMount::Response& r) { r.justify = dtpMount::JustifyOption{2}; },
        [](dtpMount::Response& r) { r.infos.pop_back(); },
        [](dtpMount::Response& r) { std::swap(r.infos[0], r.infos[1]); },
        [](dtpMount::Response& r) { r.infos[1].gap = 0; },
    };
    for (const Change& change : changes) {
        dtpMount::Response changed = make();
        change(changed);
        EXPECT_TRUE(changed != make());
    }
}

TEST(dtpMountResponse, TextForm) {
    dtpMount::Response response;
    response.status = L"OK";
    response.leftSpread = 1;
    response.rightSpread = 2;
    response.continuationNotesSpread = 3;
    response.continuationNotesPosition = dtpMount::ContinuationNotesPosition{1};
    response.endOfSectionPageSide = 2;
    response.justify = dtpMount::JustifyOption{1};
    response.docSectionID = L"sec";
    dtpMount::Info none;
    none.mountType = 3;
    response.infos.push_back(std::move(none));
    // "#=1" is the number of infos; each then follows on an indented line of its own, here as "NO
    // MOUNT".
    EXPECT_EQ(response.toString(),
              L"Resp: Status=OK Left Spread=1 Right Spread=2 CN Spread=3 CN Position=1 End Section Side=2 "
              L"Justify=1 Min Pages=2 Doc Section ID=sec #=1\n            NO MOUNT\n");
    // The dumped form differs from toString() and carries only the status.
    EXPECT_EQ(dumpedText(response), "dtpServiceResult(OK)\n");
}

TEST(dtpMountRequest, TextFormShowsTheWholePageNumber) {
    dtpMount::Request request;
    request.object = dtpKARNObjectRef(L"p", L"Product");
    request.version.versionID = L"v";
    // This is 2^32 + 5. Cut down to 32 bits it would print as 5 instead of 4294967301.
    request.pageNumber = 4294967296L + 5;
    request.nthOnPage = 1;
    request.column = 2;
    request.nthInColumn = 3;
    request.section = dtpKARNObjectRef(L"s", L"PublicationSection");
    request.nthInSection = 4;
    request.processID = L"proc";
    request.previousErrorMessages = L"earlier";
    // The version and the earlier error messages are set above but do not appear in the text.
    EXPECT_EQ(request.toString(), L"Req: O=p OT=Product P=4294967301 Pn=1 C=2 Cn=3 S=s Sn=4 pID=proc");

    const dtpMount::Request copy = request;
    EXPECT_EQ(copy.toString(), request.toString());
    EXPECT_EQ(copy.version.versionID, L"v");
}

}  // namespace dtpmounttest
