// Relinking a stand-in host document through the real adapters to other versions and page
// plans, against a karn-sim server serving the sample catalogue (versions V-BASE and V-UK).

#include "generic/dbInterface/dtpDBInterface.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItem.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionDetail.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tests/indesign/logicCode/TextItemServerFixture.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace dtpdocumentrelinktest {

namespace {

// Each test binds frames to versions, relinks and reads the frames' data back from the host
// document. The server session is a member and is therefore up before any test body runs, so
// relinkDocument can ask for the details of the new versions.
class dtpDocumentRelinkTest : public logictest::LogicDataFixture {
protected:
    dtpDocumentRelinkTest() {
        // The layer has to be requested before Build(), which creates the document from what the
        // builder was told so far.
        builder.Layer("Locked");
        EXPECT_FALSE(builder.Build().IsNull()) << builder.GetLastError();
        // The counts are one object shared by the whole process. They are reset before and after
        // each test, so no test sees those of another.
        dtpUpdateCounts::it()->reset();
    }
    ~dtpDocumentRelinkTest() override { dtpUpdateCounts::it()->reset(); }

    // Each call wraps the same host document in a new dtpDocument, so successive relinks share
    // only what is stored in the host document itself.
    std::unique_ptr<dtpDocument> document() const {
        return std::make_unique<dtpDocument>(new inKARNDocumentHelper(builder.GetDocument()));
    }
    // A text frame bound to the versions, the first of them its master version.
    UIDRef frame(const std::set<std::wstring>& versions, const std::string& content = "Text",
                 const std::string& layer = "") {
        // Rows are 40 points apart and frames 30 high, so the text frames do not overlap, even
        // when a test's loop goes on adding them to the same document.
        const int row = count++;
        const UIDRef made = text.TextFrame(0, PMRect(20, 20 + 40 * row, 320, 50 + 40 * row), content, 1, PMRect(), layer);
        EXPECT_EQ(text.GetLastError(), "");
        dtpKARNPageItemDataHolder data;
        data.versionSet = versions;
        // The set is ordered by ID, so the master is the smallest one and not the first written:
        // {V-BASE, V-OLD} gives V-BASE in either order.
        if (!versions.empty()) data.masterVersionObjectID = *versions.begin();
        EXPECT_EQ(setPageItemData(data, listOf({made})), kSuccess);
        return made;
    }
    static bool exists(const UIDRef& item) { return dtpPageItemIDData(item).existsInDatabase(); }
    std::string storyOf(const UIDRef& made) { return docfixture::StoryText(text.Story(made)); }

    logictest::SampleServerSession session;
    std::unique_ptr<karnsim::Server>& server = session.server;
    int count = 0;
};

}  // namespace

// A frame whose version has no new one keeps it, with an error, unless unmapped versions
// are to go: then the frame goes too.
TEST_F(dtpDocumentRelinkTest, UnmappedFramesAreDeletedOnlyWhenUnmappedVersionsGo) {
    // Both passes use one document, so the second also meets the frames left by the first. The
    // item checks look at the frames made in their own pass.
    for (const bool deleteUnmapped : {false, true}) {
        SCOPED_TRACE(deleteUnmapped);
        const UIDRef mapped = frame({L"V-BASE"});
        const UIDRef unmapped = frame({L"V-OLD"});
        // One of its two versions has a new one. This frame shows that deletion works on versions
        // first: it loses V-OLD but stays, because V-UK remains.
        const UIDRef partly = frame({L"V-BASE", L"V-OLD"});

        // The arguments used by these tests are the old versions with their new ones, the page
        // plans likewise, then as fourth whether unmapped versions go and as fifth whether all
        // values are updated.
        const std::string log =
            loggedWhile([&] { document()->relinkDocument({{L"V-BASE", L"V-UK"}}, {}, {}, deleteUnmapped, true, false); });

        EXPECT_EQ(pageItemData(mapped).versionSet, std::set<std::wstring>{L"V-UK"});
        EXPECT_EQ(pageItemData(mapped).masterVersionObjectID, L"V-UK");
        // The frame was made without a context and the mapping names only IDs, so EN shows that
        // the new version's details were taken over as well.
        EXPECT_EQ(pageItemData(mapped).masterVersionContext.id, L"EN");
        EXPECT_EQ(exists(unmapped), !deleteUnmapped);
        if (!deleteUnmapped) {
            EXPECT_EQ(pageItemData(unmapped).versionSet, std::set<std::wstring>{L"V-OLD"});
            EXPECT_EQ(pageItemData(unmapped).masterVersionObjectID, L"V-OLD");
            EXPECT_EQ(pageItemData(partly).versionSet, (std::set<std::wstring>{L"V-OLD", L"V-UK"}));
        } else {
            EXPECT_EQ(pageItemData(partly).versionSet, std::set<std::wstring>{L"V-UK"});
        }
        EXPECT_EQ(pageItemData(partly).masterVersionObjectID, L"V-UK") << "its master version was mapped";
        EXPECT_EQ(log.find("relinkDocument is leaving 1 versions unmapped") != std::string::npos, !deleteUnmapped)
            << log;
        // The number is counted per item. Two frames each leave V-OLD unmapped, and this must not
        // be added up to 2.
        EXPECT_EQ(log.find("relinkDocument is leaving 2"), std::string::npos) << log;
    }
}

// Only deleting unmapped versions can change a version mapped onto itself, so only then is it
// asked for; not asked for, it has no new version and stays, unmapped.
TEST_F(dtpDocumentRelinkTest, AVersionMappedOntoItselfIsReadOnlyWhenUnmappedVersionsGo) {
    for (const bool deleteUnmapped : {false, true}) {
        SCOPED_TRACE(deleteUnmapped);
        const UIDRef uk = frame({L"V-UK"});

        const std::string log =
            loggedWhile([&] { document()->relinkDocument({{L"V-UK", L"V-UK"}}, {}, {}, deleteUnmapped, true, false); });

        // With deletion on, the frame survives because V-UK was asked for and counts as its own
        // new version. If it were not asked for in that case, the version would be unmapped and
        // the frame would be deleted with it.
        ASSERT_TRUE(exists(uk));
        EXPECT_EQ(pageItemData(uk).versionSet, std::set<std::wstring>{L"V-UK"});
        EXPECT_EQ(log.find("versions unmapped") != std::string::npos, !deleteUnmapped) << log;
    }
}

// The stale name is brought up to date only when all values are; the page plan follows
// either way, and a frame on a locked layer is passed over.
TEST_F(dtpDocumentRelinkTest, ValuesAreUpdatedOnlyWhenAskedAndThePassesAreTraced) {
    for (const bool updateAllValues : {true, false}) {
        SCOPED_TRACE(updateAllValues);
        const UIDRef named = frame({L"V-BASE"}, "Name: X");
        // In "Name: X" the range from 6 to 7 is the X, which becomes the tagged value of the
        // product's A-Name. The rest stays plain text that no update replaces.
        ASSERT_TRUE(text.Tag(text.Story(named), 6, 7, "KARNREF", logictest::productKeys("P-1002", "A-Name", "X"))
                        .GetDataBase())
            << text.GetLastError();
        // The frame has to be made while the layer is open and is locked in afterwards.
        const UIDRef locked = frame({L"V-BASE"}, "Text", "Locked");
        ASSERT_TRUE(builder.LockLayer("Locked"));
        dtpKARNPlaceDataHolder mark;
        mark.plannedPageID = L"P1";
        // The plan is recorded on the page itself, not on an item. It is set to P1 anew in each
        // pass because the relink of the first pass has already moved it to P2.
        ASSERT_EQ(setPlaceData(mark, UIDList(UIDRef(db(), builder.GetPage(0)))), kSuccess);

        const std::string log = loggedWhile([&] {
            document()->relinkDocument({{L"V-BASE", L"V-UK"}}, {{L"P1", L"P2"}}, {}, false, updateAllValues, false);
        });

        // The story shows tagged text in braces. Without the update of all values the stale X
        // stays, although the frame's version has changed just the same.
        EXPECT_EQ(storyOf(named), updateAllValues ? "Name: {Summit Lite trail shoe}\\r" : "Name: {X}\\r");
        EXPECT_EQ(pageItemData(named).masterVersionObjectID, L"V-UK");
        EXPECT_EQ(pageItemData(locked).masterVersionObjectID, L"V-BASE");
        EXPECT_NE(log.find("Page item cannot be modified - relink is skipping"), std::string::npos) << log;
        EXPECT_EQ(placeData(UIDRef(db(), builder.GetPage(0))).plannedPageID, L"P2");

        // Each search starts where the last trace was found, so the traces must occur in this
        // order and not merely somewhere in the log.
        std::size_t at = 0;
        for (const char* trace : {"enter\n", "starting to relink\n", "build updateQuery\n", "doing document\n", "done\n"}) {
            const std::size_t found = log.find(trace, at);
            // The query for new values is built only when all values are updated. Its trace must
            // be absent otherwise, and the position stays where it was for the next search.
            if (!updateAllValues && std::string(trace) == "build updateQuery\n") {
                EXPECT_EQ(found, std::string::npos) << log;
                continue;
            }
            ASSERT_NE(found, std::string::npos) << trace << log;
            at = found;
        }
        // Unlocked again so that the next pass can put its own frame on the layer.
        ASSERT_TRUE(builder.LockLayer("Locked", false));
    }
}

// One item's relink with the new versions given directly: the UK version maps the layer
// "Prices GBP" only, so it is no mapping for an item on the default layer.
TEST_F(dtpDocumentRelinkTest, AnItemsVersionsFollowTheirNewVersions) {
    dtpVersionDetail uk;
    uk.versionID = L"V-UK";
    uk.context = dtpContextID(L"EN");
    uk.layerMappings[L"Prices"] = dtpVersionDetail::Mapping(L"Prices GBP", L"V-UK", dtpContextID(L"EN"),
                                                            dtpWorkspaceID(L"Main"));
    // The same new version without layer mappings. A version that has none can apply to an item on
    // whatever layer, as the last case needs.
    dtpVersionDetail lone = uk;
    lone.layerMappings.clear();
    const std::map<std::wstring, dtpVersionDetail> twoOntoOne{{L"V-A", uk}, {L"V-B", uk}};
    const struct {
        const char* what;
        std::set<std::wstring> versions;
        std::wstring master;
        std::map<std::wstring, dtpVersionDetail> newVersions;
        std::set<std::wstring> after;
        std::wstring masterAfter;
        const char* logged;
    } cases[] = {
        {"two old versions onto one", {L"V-A", L"V-B"}, L"V-A", twoOntoOne, {L"V-UK"}, L"V-UK",
         "relinkDocument is leaving 1 versions unmapped"},
        {"a master version without versions and without mapping", {}, L"V-OLD", {{L"V-A", uk}}, {}, L"",
         "relinkDocument is not mapping master version V-OLD, will leave empty"},
        {"no master version: the first version", {L"V-A", L"V-C"}, L"", {{L"V-A", uk}}, {L"V-C", L"V-UK"}, L"V-UK",
         "Item had no master version set using first in the applied list"},
        {"one version without mappings takes every version", {L"V-X"}, L"V-X", {{L"V-A", lone}}, {L"V-UK"}, L"V-UK",
         ""},
    };
    dtpUpdateOptions options = dtpUpdateOptions::everything(false);
    // The version change is switched on separately from the value updates that everything() is
    // given.
    options.fVersionChange = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef made = frame(c.versions);
        dtpKARNPageItemDataHolder data = pageItemData(made);
        // frame() has already chosen the first version as master. The case's own value replaces
        // it, including the empty one.
        data.masterVersionObjectID = c.master;
        ASSERT_EQ(setPageItemData(data, listOf({made})), kSuccess);

        const std::string log = loggedWhile([&] {
            // The item is relinked directly with details built by the test, so reading them from
            // the server, as dtpDocument does, is no part of this check.
            dtpPageFactory::getPageItem(dtpPageItemIDData(made), -1)->relinkDocument({}, c.newVersions, options);
        });

        EXPECT_EQ(pageItemData(made).versionSet, c.after);
        EXPECT_EQ(pageItemData(made).masterVersionObjectID, c.masterAfter);
        // An empty text is found in every string, so a case with no message to expect passes here.
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
}

}  // namespace dtpdocumentrelinktest
