// Tidying the tags of a stand-in host document through the real adapters, and what becomes
// of the versions its items carry and of the versions the document is to drop.

#include "generic/dtpDocument.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNCommandSequence.h"
#include "generic/dtpPageFactory.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace dtpdocumenttidytagstest {

namespace {

// Every test works on the one host document the builder made: setLevel and frame write into it,
// tidyTags changes it, and the checks read the data back from it. Nothing is kept in a dtpDocument
// between calls.
class dtpDocumentTidyTagsTest : public logictest::LogicDataFixture {
protected:
    dtpDocumentTidyTagsTest() { EXPECT_FALSE(builder.Build().IsNull()) << builder.GetLastError(); }

    // Each call wraps the same host document in a new dtpDocument, so a test may call this for one
    // action and let the wrapper go at the end of the statement.
    std::unique_ptr<dtpDocument> document() const {
        return std::make_unique<dtpDocument>(new inKARNDocumentHelper(builder.GetDocument()));
    }
    // Writes a fresh data holder with the level and two drop versions. A test that loops calls it
    // each round, because the round before may have emptied the list.
    void setLevel(dtpKARNDocDataHolder::DataChoice level) {
        dtpKARNDocDataHolder data;
        data.dataLevel = level;
        data.dropVersions = {L"V-OLD", L"V-GONE"};
        ASSERT_EQ(setDocData(data, UIDList(builder.GetDocument())), kSuccess);
    }
    std::vector<std::wstring> dropVersions() const { return docData(builder.GetDocument()).dropVersions; }
    // A text frame, in a group when asked, bound to the version when one is given.
    UIDRef frame(const std::wstring& version, bool grouped = false) {
        // Rows are 40 apart and frames 30 high, so they never overlap: row 0 spans 20 to 50, row 1
        // spans 60 to 90. The count runs on through a test's loop.
        const int row = count++;
        const UIDRef made = text.TextFrame(0, PMRect(20, 20 + 40 * row, 220, 50 + 40 * row), "Text");
        EXPECT_EQ(text.GetLastError(), "");
        if (grouped) {
            EXPECT_FALSE(builder.Group({made}).IsNull()) << builder.GetLastError();
        }
        // Without a version no item data is written at all. The frame itself is returned even when
        // grouped, so callers check the item inside the group and not the group.
        if (version.empty()) return made;
        dtpKARNPageItemDataHolder data;
        data.setVersionInformation(version, dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), dtpContextID());
        EXPECT_EQ(setPageItemData(data, listOf({made})), kSuccess);
        return made;
    }

    int count = 0;
};

}  // namespace

// A template carries no versions: they go from every item, and so does the list.
TEST_F(dtpDocumentTidyTagsTest, ATemplateLosesTheVersionsOfItsItemsAndItsDropVersions) {
    for (const auto level : {dtpKARNDocDataHolder::PRODUCT_TEMPLATE, dtpKARNDocDataHolder::PAGE_TEMPLATE,
                             dtpKARNDocDataHolder::PUBLICATION_TEMPLATE, dtpKARNDocDataHolder::PRICE_TEMPLATE}) {
        SCOPED_TRACE(level);
        setLevel(level);
        const UIDRef versioned = frame(L"V-BASE");
        // The grouped frame proves that tidying also reaches items nested in a group.
        const UIDRef grouped = frame(L"V-UK", true);

        const std::string log = loggedWhile([&] { document()->tidyTags(); });

        EXPECT_TRUE(dropVersions().empty());
        for (const UIDRef& item : {versioned, grouped}) {
            EXPECT_TRUE(pageItemData(item).versionSet.empty());
            EXPECT_TRUE(pageItemData(item).masterVersionObjectID.empty());
        }
        // One such line anywhere in the log is enough; the loop above is what checks each item.
        EXPECT_NE(log.find("Version info removed from item ID"), std::string::npos) << log;
    }
}

TEST_F(dtpDocumentTidyTagsTest, AnotherDocumentDropsItsVersionsOnlyWhenNoItemHoldsAny) {
    const struct {
        const char* what;
        std::wstring version;
        bool grouped;
        bool kept;
    } cases[] = {
        {"an item with versions", L"V-BASE", false, true},
        {"a grouped item with versions", L"V-BASE", true, true},
        {"items without versions", L"", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setLevel(dtpKARNDocDataHolder::PAGE_DATA);
        // A frame without versions stands beside the tested item, so in the first two cases a
        // single versioned item is enough to keep the list.
        frame(L"");
        const UIDRef item = frame(c.version, c.grouped);

        const std::string log = loggedWhile([&] { document()->tidyTags(); });

        EXPECT_EQ(dropVersions().size(), c.kept ? 2u : 0u);
        // The message must appear exactly when the list is kept: in the third case its presence
        // would fail the test.
        EXPECT_EQ(log.find("Item found with versions applied - not clearing drop version list") != std::string::npos,
                  c.kept)
            << log;
        EXPECT_EQ(pageItemData(item).versionSet.size(), c.version.empty() ? 0u : 1u) << "the item keeps its versions";
        // The rounds share one document. Were the item to keep V-BASE, the last case would still
        // find a versioned item and its drop list would not be cleared.
        ASSERT_EQ(setPageItemData(dtpKARNPageItemDataHolder(), listOf({item})), kSuccess);
    }
}

TEST_F(dtpDocumentTidyTagsTest, WithoutAdapterNothingIsTidied) {
    dtpDocument none(nullptr);
    const std::string log = loggedWhile([&] { none.tidyTags(); });
    EXPECT_NE(log.find("Document helper is null"), std::string::npos) << log;
}

// Tidying run as a user's action is one step that one undo takes back: the items' versions and
// the document's drop list return.
TEST_F(dtpDocumentTidyTagsTest, OneUndoRestoresTheVersionsTidyingTookAway) {
    setLevel(dtpKARNDocDataHolder::PAGE_TEMPLATE);
    const UIDRef versioned = frame(L"V-BASE");
    const UIDRef grouped = frame(L"V-UK", true);
    // Taken after the setup, so the undo has to return to the versioned frames and the filled
    // list, not to an empty document.
    const std::string before = dump();
    {
        // The sequence has to be open before tidyTags runs, so that its changes to the items and
        // to the document join into one undo step. normalEnd completes it before the scope
        // destroys it.
        const std::unique_ptr<dtpKARNCommandSequence> sequence =
            dtpPageFactory::createCommandSequence("Tidy tags", true);
        ASSERT_NE(sequence, nullptr);
        document()->tidyTags();
        sequence->normalEnd();
    }
    // Shows that tidying really took something away; otherwise the comparison after the undo would
    // hold even if nothing had happened.
    ASSERT_TRUE(dropVersions().empty());
    ASSERT_TRUE(pageItemData(versioned).versionSet.empty());

    ASSERT_TRUE(processor().Undo(db()));

    EXPECT_EQ(dump(), before);
    EXPECT_EQ(dropVersions(), (std::vector<std::wstring>{L"V-OLD", L"V-GONE"}));
    EXPECT_EQ(pageItemData(versioned).masterVersionObjectID, L"V-BASE");
    EXPECT_EQ(pageItemData(grouped).masterVersionObjectID, L"V-UK");
}

}  // namespace dtpdocumenttidytagstest
