// The graphic-frame adapter over stand-in documents: mounting server assets written into the
// asset cache (kept, re-imported, re-used and deleted contents), fitting by the asset size
// option, tiling, alignment and sizing the frame, relinking with its bookkeeping, and the
// neutral answers when a host piece is missing or a command fails.

#include "generic/dtpAssetDetail.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpPageItemAsset.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/functionHandling/dtpRelinkAssetHandler.h"
#include "host/core/HostObject.h"
#include "host/doc/DocQuery.h"
#include "host/doc/DocumentIDs.h"
#include "host/doc/ILink.h"
#include "host/doc/ILinkManager.h"
#include "host/doc/testsupport/TestImages.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNLogicUtils.h"
#include "indesign/logicCode/inKARNPageItemAssetHelper.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDocumentFixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace inkarnpageitemassethelpertest {

using logictest::LogicDocumentFixture;

namespace {

using Option = dtpKARNPageItemDataHolder::AssetSizeOption;

// Counts matches that don't overlap, as each search resumes after the whole match: "aaaa" holds
// "aa" twice. The part must not be empty, or the search would never move on.
size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// The defaults give a frame that leaves graphics at their own size and tiles them across with a
// gap of 5. Tests override members with designated initialisers, which must follow the order of
// declaration, so a reordered member breaks them.
struct Settings {
    // Cast unchecked to the holder's AssetSizeOption, so a renumbered enumeration would silently
    // change what the tests ask for.
    int option = 2;
    double scale = 0;  // the maximum (or fixed) scale; 0 none
    bool across = true;
    double gap = 5;
    int alignment = 0;
};

// A test builds a frame with its settings stored on it, makes assets in memory, mounts them and
// reads the result back from the document. The counters and the relink book are reached through
// it() and not owned by the fixture, so tests reset them first or compare with an earlier count.
class AssetHelperTest : public LogicDocumentFixture {
protected:
    // Runs after the base constructor, so the builder already exists. The tests' coordinates are
    // chosen around this page; two frames 300 wide fill its width.
    AssetHelperTest() { builder.PageSize(600, 800).Build(); }

    // A graphic frame of the rectangle carrying the settings.
    UIDRef frame(const PMRect& rect, const Settings& s = {}) {
        const UIDRef item = builder.Rectangle(0, rect);
        dtpKARNPageItemDataHolder holder;
        holder.setTemplateContextID(dtpContextID(L"C1"));
        holder.setWorkspaceID(dtpWorkspaceID(L"W1"));
        holder.attribID = dtpAttribID(L"PIC");
        const double scale = s.scale;
        // A null pointer stands for no scale, so the default 0 is never handed over as a scale of
        // zero.
        holder.setAssetSizeOption(Option{s.option}, s.scale > 0 ? &scale : nullptr);
        holder.tileAcross = s.across;
        holder.gap = s.gap;
        holder.imageAlignment = s.alignment;
        // Until this call the settings live only in the local holder. Storing them on the frame is
        // what lets mount() read them back later.
        inKARNPageItemHelper(item).setKARNPageItemData(holder);
        return item;
    }

    // An asset whose cached file is a PNG (or JPEG) of the size; width 0 leaves it empty.
    dtpAssetDetail asset(const std::wstring& id, int width, int height, bool png = true,
                         const std::wstring& version = L"1") {
        dtpAssetDetail detail;
        detail.name = id + (png ? L".png" : L".jpg");
        detail.object = dtpKARNObjectRef(id, L"Image");
        detail.objectVersion = version;
        // tm_year counts from 1900, so 124 is 2024. The day follows the length of the version
        // text: "1" gives day 2 and "22" gives day 3, so a longer version also carries a later
        // edit date. Two versions of equal length would share a date.
        detail.editDate.tm_year = 124;
        detail.editDate.tm_mday = 1 + static_cast<int>(version.size());
        if (width > 0) {
            // The same temporary file is overwritten by each call. That works because its bytes
            // are copied into the detail before the function returns.
            const std::string path = (std::filesystem::path(home) / "image.tmp").string();
            // EXPECT and not ASSERT, since a fatal assertion returns without a value and can't be
            // used in a function that returns one.
            EXPECT_TRUE(png ? docfixture::WritePNG(path, width, height) : docfixture::WriteJPEG(path, width, height));
            std::ifstream in(path, std::ios::binary);
            detail.content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            EXPECT_FALSE(detail.content.empty()) << "the test image was not written";
        }
        return detail;
    }

    // Serves frames and contents alike, as both carry a holder. The result is the caller's own
    // object; changes to it reach the document only through setKARNPageItemData.
    dtpKARNPageItemDataHolder holderOf(const UIDRef& item) { return inKARNPageItemHelper(item).getKARNPageItemData(); }

    // Takes the holder from the frame anew and builds a new helper for each call, so what one
    // mount leaves for the next is found in the document and not in a kept helper.
    bool mount(const UIDRef& item, const std::vector<dtpAssetDetail>& assets, bool reimport = false,
               bool layout = false) {
        dtpKARNPageItemDataHolder holder = holderOf(item);
        return inKARNPageItemAssetHelper(item).mountAssets(assets, holder, nullptr, reimport, layout);
    }

    // The content showing the object; null when none.
    UIDRef contentOf(const UIDRef& item, const std::wstring& id) {
        // Matches on the object ID stored with the content, not on its link or UID. A content
        // re-used for another asset is therefore found under the new ID with its old UID. With two
        // contents for one object, the first is returned.
        for (const UIDRef& content : inKARNPageItemAssetHelper(item).getContents())
            if (holderOf(content).referenceObject.objectID == id) return content;
        return UIDRef::gNull;
    }

    // A content's bounds from the frame's top-left.
    PMRect within(const UIDRef& item, const UIDRef& content) {
        // All four edges are shifted by the frame's top-left corner, so width and height stay as
        // they are. In a frame at (50, 50), a content from (155, 50) to (255, 100) becomes left
        // 105, top 0, right 205, bottom 50.
        const PMRect outer = inKARNPageItemHelper::getLocation(item);
        const PMRect inner = inKARNPageItemHelper::getLocation(content);
        return PMRect(inner.Left() - outer.Left(), inner.Top() - outer.Top(), inner.Right() - outer.Left(),
                      inner.Bottom() - outer.Top());
    }

    std::string linkPath(const UIDRef& content) {
        InterfacePtr<ILinkManager> links = Query<ILinkManager>(builder.GetDocument());
        UIDList found(db());
        // Exactly one link is required. No link, or several, gives an empty path, which then fails
        // the caller's search for a file name.
        if (links->QueryLinksByObjectUID(content.GetUID(), &found) != 1) return "";
        return Query<ILink>(found.GetRef(0))->GetFile().GetPath();
    }

    // Counts over all records the processor holds, so a test has to call ClearRecords just before
    // the step it wants to measure.
    size_t commandsOf(ClassID cls) {
        size_t count = 0;
        for (const CommandRecord& record : processor().GetProcessedCommands())
            if (record.cls == cls) ++count;
        return count;
    }
};

}  // namespace

// One frame goes through a chain of mounts, each starting from the contents the last one left, so
// the steps can't be reordered. contentA is held throughout to show that the same page item
// survives a new version and then a change of asset.
TEST_F(AssetHelperTest, MountingKeepsReimportsReusesAndDeletesContents) {
    const UIDRef item = frame(PMRect(50, 50, 350, 350));
    const dtpAssetDetail a = asset(L"A", 100, 50);
    const dtpAssetDetail b = asset(L"B", 80, 40, false);
    ASSERT_TRUE(mount(item, {a, b}));
    ASSERT_EQ(inKARNPageItemAssetHelper(item).getContents().size(), 2u);
    const UIDRef contentA = contentOf(item, L"A");
    ASSERT_FALSE(contentA.IsNull());
    EXPECT_EQ(holderOf(contentA).referenceVersion, L"1");
    // The content takes over the attribute ID of its frame, "PIC" from frame(); compare gives 0
    // for equal IDs.
    EXPECT_EQ(holderOf(contentA).attribID.compare(dtpAttribID(L"PIC")), 0);

    // The same assets again: nothing to do.
    processor().ClearRecords();
    EXPECT_TRUE(mount(item, {a, b}));
    // No command of any class may run here, which is stricter than the import counts checked
    // below.
    EXPECT_TRUE(processor().GetProcessedCommands().empty());

    // The re-import flag relinks every matching content, even unchanged.
    std::string logged = loggedWhile([&] { EXPECT_TRUE(mount(item, {a, b}, true)); });
    // One message for each of the two contents: both reach the relink step, where the unchanged
    // path ends the work. The count below covers this mount and the one before it, as the records
    // were last cleared ahead of both.
    EXPECT_EQ(occurrences(logged, "Asset Path has not changed"), 2u) << logged;
    EXPECT_EQ(commandsOf(kImportCmdBoss), 0u);

    // A new version relinks only its content.
    const dtpAssetDetail a2 = asset(L"A", 120, 60, true, L"22");
    processor().ClearRecords();
    EXPECT_TRUE(mount(item, {a2, b}));
    EXPECT_EQ(commandsOf(kImportCmdBoss), 0u);
    // Read through the old reference: the version was updated on the existing content, not on a
    // newly imported one.
    EXPECT_EQ(holderOf(contentA).referenceVersion, L"22");

    // An asset no longer listed: its content shows the new one.
    const dtpAssetDetail c = asset(L"C", 90, 30);
    processor().ClearRecords();
    EXPECT_TRUE(mount(item, {c, b}));
    EXPECT_EQ(commandsOf(kImportCmdBoss), 0u);
    ASSERT_EQ(inKARNPageItemAssetHelper(item).getContents().size(), 2u);
    // A is no longer listed and C has no content yet, so the content of A is relinked to C. Its
    // UID stays and no import is needed.
    EXPECT_EQ(contentOf(item, L"C"), contentA);
    // The cached file name is built from the asset's name, with the object ID in brackets before
    // the extension.
    EXPECT_NE(linkPath(contentA).find("C[C].png"), std::string::npos) << linkPath(contentA);

    // Nothing listed: every content goes, and the mount says so.
    EXPECT_FALSE(mount(item, {}));
    EXPECT_TRUE(inKARNPageItemAssetHelper(item).getContents().empty());
}

// The update's report counts the file, so that the empty frame does not pass unnoticed.
TEST_F(AssetHelperTest, AMissingCacheFileLeavesNoContentAndTheMountSucceedsAndIsReported) {
    const UIDRef item = frame(PMRect(50, 50, 350, 350));
    // The missing files are collected across mounts, so they are emptied first for the size check
    // below to hold.
    dtpUpdateCounts::it()->reset();
    // Size 0 by 0 leaves the asset's content empty, so there are no bytes to make a cached file
    // from.
    const std::string logged = loggedWhile([&] { EXPECT_TRUE(mount(item, {asset(L"A", 0, 0)})); });
    EXPECT_NE(logged.find("image file not found"), std::string::npos) << logged;
    EXPECT_TRUE(inKARNPageItemAssetHelper(item).getContents().empty());
    const std::set<std::wstring>& missing = dtpUpdateCounts::it()->getMissingAssetFiles();
    ASSERT_EQ(missing.size(), 1u);
    // The log and the report must name the same path; the report keeps it as wide text, so it is
    // converted before the search.
    EXPECT_NE(logged.find("image file not found " + dtpKARNStringUtils::toUTF8(*missing.begin())), std::string::npos)
        << logged;
}

TEST_F(AssetHelperTest, WithoutAMaximumScaleTheGraphicKeepsItsSize) {
    const UIDRef item = frame(PMRect(50, 50, 350, 350), Settings{.option = 2});
    // Cleared after the frame is built, so that only commands of the mount are counted.
    processor().ClearRecords();
    ASSERT_TRUE(mount(item, {asset(L"A", 100, 50)}));
    EXPECT_EQ(commandsOf(kTransformCmdBoss), 0u);
    EXPECT_DOUBLE_EQ(within(item, contentOf(item, L"A")).Width(), 100);

    // A fixed scale is applied.
    const UIDRef fixed = frame(PMRect(50, 400, 350, 700), Settings{.option = 5, .scale = 50});
    ASSERT_TRUE(mount(fixed, {asset(L"B", 100, 50)}));
    EXPECT_NEAR(within(fixed, contentOf(fixed, L"B")).Width(), 50, 1e-9);
}

// In a frame 300 wide, A covers 0 to 100 and B, after the gap of 5, covers 105 to 205. C would
// cover 210 to 310 and pass the right edge, so it starts a new row at 50 + 5 = 55.
TEST_F(AssetHelperTest, ContentsTileAcrossAndWrapToNewRows) {
    const UIDRef item = frame(PMRect(50, 50, 350, 350));
    ASSERT_TRUE(mount(item, {asset(L"A", 100, 50), asset(L"B", 100, 50, false), asset(L"C", 100, 50)}));
    const struct {
        const wchar_t* id;
        double left;
        double top;
    } expected[] = {{L"A", 0, 0}, {L"B", 105, 0}, {L"C", 0, 55}};
    for (const auto& e : expected) {
        const UIDRef content = contentOf(item, e.id);
        ASSERT_FALSE(content.IsNull());
        EXPECT_NEAR(within(item, content).Left(), e.left, 1e-9) << dtpKARNStringUtils::toUTF8(e.id);
        EXPECT_NEAR(within(item, content).Top(), e.top, 1e-9) << dtpKARNStringUtils::toUTF8(e.id);
    }

    // The tiling state: after the third content the next would go right of it.
    inKARNPageItemAssetHelper helper(item);
    // handleTiling takes these by reference and moves them on for the next content. From 0, the
    // content A of width 100 and the gap of 5 bring x to 105.
    double x = 0;
    double y = 0;
    double extent = 0;
    ASSERT_TRUE(helper.handleTiling(contentOf(item, L"A"), x, y, extent, true, 5));
    EXPECT_DOUBLE_EQ(x, 105);
}

// A is 400 wide in a frame of 300. Wrapping it could not help, as it would fit in no row, so the
// first content stays at the corner. B can't follow to its right and goes below, at 50 + 5 = 55.
TEST_F(AssetHelperTest, AContentWiderThanTheFrameStaysAndTheNextStartsARow) {
    const UIDRef item = frame(PMRect(50, 50, 350, 350));
    ASSERT_TRUE(mount(item, {asset(L"A", 400, 50), asset(L"B", 100, 50)}));
    EXPECT_NEAR(within(item, contentOf(item, L"A")).Left(), 0, 1e-9);
    EXPECT_NEAR(within(item, contentOf(item, L"A")).Top(), 0, 1e-9);
    EXPECT_NEAR(within(item, contentOf(item, L"B")).Left(), 0, 1e-9);
    EXPECT_NEAR(within(item, contentOf(item, L"B")).Top(), 55, 1e-9);
}

// Without a maximum, two graphics share 300 less one gap of 5, so each gets 147.5. A maximum of 50
// percent limits a graphic 200 wide to 100, which is less than its share. B then starts one gap
// after A, at 152.5 or 105.
TEST_F(AssetHelperTest, ProportionalFitSharesTheWidthNeverAboveTheMaximum) {
    const struct {
        const char* what;
        double maximum;
        double width;
    } cases[] = {{"no maximum", 0, (300 - 5) / 2.0}, {"maximum 50", 50, 100}};
    double top = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef item = frame(PMRect(50, 50 + top, 350, 350 + top), Settings{.option = 4, .scale = c.maximum});
        top += 350;
        ASSERT_TRUE(mount(item, {asset(L"A", 200, 100), asset(L"B", 200, 100, false)}));
        EXPECT_NEAR(within(item, contentOf(item, L"A")).Width(), c.width, 1e-9);
        EXPECT_NEAR(within(item, contentOf(item, L"B")).Width(), c.width, 1e-9);
        EXPECT_NEAR(within(item, contentOf(item, L"B")).Left(), c.width + 5, 1e-9);
    }
}

// A graphic of 300 by 300 already fills the square frame under each of these options, so the scale
// it needs equals the one it has, and no transform command is issued.
TEST_F(AssetHelperTest, FitsAlreadyMadeIssueNoScaleCommand) {
    const struct {
        const char* what;
        int option;
    } cases[] = {{"fit width", 0}, {"fit height", 1}, {"proportional", 4}};
    double top = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef item = frame(PMRect(50, 50 + top, 350, 350 + top), Settings{.option = c.option, .across = false});
        top += 310;
        processor().ClearRecords();
        ASSERT_TRUE(mount(item, {asset(L"A", 300, 300)}));
        EXPECT_EQ(commandsOf(kTransformCmdBoss), 0u);
    }
    // The counterpart to the loop: a graphic 150 wide has to be doubled to reach 300, which shows
    // that the option does scale when the size differs.
    const UIDRef item = frame(PMRect(50, 700, 350, 750), Settings{.option = 0, .across = false});
    ASSERT_TRUE(mount(item, {asset(L"W", 150, 20)}));
    EXPECT_NEAR(within(item, contentOf(item, L"W")).Width(), 300, 1e-9) << "fit width scales";
}

// The graphic leaves 300 - 100 = 200 free. Alignment 0 puts none of it on the left, 1 puts half
// there and 2 all of it.
TEST_F(AssetHelperTest, ImageAlignmentCentresOrAlignsRight) {
    const struct {
        int alignment;
        double left;
    } cases[] = {{0, 0}, {1, 100}, {2, 200}};
    double top = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        const UIDRef item = frame(PMRect(50, 50 + top, 350, 150 + top), Settings{.option = 2, .alignment = c.alignment});
        top += 110;
        ASSERT_TRUE(mount(item, {asset(L"A", 100, 50)}));
        EXPECT_NEAR(within(item, contentOf(item, L"A")).Left(), c.left, 1e-9);
    }
}

TEST_F(AssetHelperTest, SizingTheFrameToItsContent) {
    // Option 0 sizes the frame after the mount.
    const UIDRef sized = frame(PMRect(50, 50, 350, 350), Settings{.option = 0, .across = false});
    ASSERT_TRUE(mount(sized, {asset(L"A", 150, 75)}));
    // Fitting the width doubles 150 by 75 to 300 by 150, and the frame's height then drops from
    // 300 to 150.
    EXPECT_NEAR(inKARNPageItemHelper::getLocation(sized).Height(), 150, 1e-9);

    // The right size but offset from the content: the frame stays.
    const UIDRef item = frame(PMRect(50, 400, 150, 450));
    ASSERT_TRUE(mount(item, {asset(L"B", 100, 50)}));
    const UIDRef content = contentOf(item, L"B");
    ASSERT_TRUE(inKARNPageItemHelper::move(content, 10, 10, true));
    const PMRect before = inKARNPageItemHelper::getLocation(item);
    // True with nothing changed: a frame that already has the right size counts as success.
    EXPECT_TRUE(inKARNPageItemAssetHelper(item).sizeFrameToContent());
    EXPECT_EQ(inKARNPageItemHelper::getLocation(item), before);
}

// The bounds come in the coordinates of getLocation, not relative to the frame. With more than one
// content the answer is still one entry, but with all edges 0, so a caller must not take the entry
// for real bounds unchecked.
TEST_F(AssetHelperTest, SpaceUsageIsTheSingleContentsBounds) {
    const UIDRef item = frame(PMRect(50, 50, 350, 350));
    ASSERT_TRUE(mount(item, {asset(L"A", 100, 50)}));
    inKARNPageItemAssetHelper helper(item);
    auto usage = helper.getSpaceUsage();
    ASSERT_EQ(usage.size(), 1u);
    const PMRect bounds = inKARNPageItemHelper::getLocation(contentOf(item, L"A"));
    EXPECT_DOUBLE_EQ(usage[0].left, bounds.Left());
    EXPECT_DOUBLE_EQ(usage[0].bottom, bounds.Bottom());

    ASSERT_TRUE(mount(item, {asset(L"A", 100, 50), asset(L"B", 100, 50)}));
    // The helper made before the second mount sees both contents now, so it does not hold on to an
    // earlier list.
    usage = helper.getSpaceUsage();
    ASSERT_EQ(usage.size(), 1u);
    EXPECT_EQ(usage[0].left, 0);
    EXPECT_EQ(usage[0].top, 0);
    EXPECT_EQ(usage[0].right, 0);
    EXPECT_EQ(usage[0].bottom, 0);
}

TEST_F(AssetHelperTest, ReportsFileNamesAndDetailsAndClears) {
    const UIDRef item = frame(PMRect(50, 50, 350, 350));
    ASSERT_TRUE(mount(item, {asset(L"A", 100, 50), asset(L"B", 100, 50, false)}));
    inKARNPageItemAssetHelper helper(item);
    EXPECT_EQ(helper.getAssetFilenames(), (std::set<std::wstring>{L"A[A].png", L"B[B].jpg"}));
    const std::set<dtpAssetDetail> details = helper.getBasicAssetDetails(true);
    ASSERT_EQ(details.size(), 2u);
    for (const dtpAssetDetail& detail : details) {
        EXPECT_TRUE(detail.flag);
        EXPECT_EQ(detail.objectVersion, L"1");
        // Looks only for the ID and the opening bracket, so the check holds for the PNG and the
        // JPEG alike.
        EXPECT_NE(detail.text.find(detail.object.objectID + L"["), std::wstring::npos);
    }
    EXPECT_TRUE(helper.canModify());
    EXPECT_TRUE(helper.clear());
    EXPECT_TRUE(helper.getContents().empty());
    // Clearing an empty frame is a success, so callers need not check for contents first.
    EXPECT_TRUE(helper.clear()) << "nothing to clear";
}

// Follows one object through the relink book: relinked and no longer pending, unchanged and
// skipped, then failed and left pending. Each step depends on the link the one before it left
// behind.
TEST_F(AssetHelperTest, ResettingTheAssetPathRelinksAndKeepsTheBook) {
    const UIDRef item = frame(PMRect(50, 50, 350, 350));
    ASSERT_TRUE(mount(item, {asset(L"A", 100, 50)}));
    inKARNPageItemAssetHelper helper(item);
    dtpRelinkAssetHandler& book = *dtpRelinkAssetHandler::it();
    const dtpKARNObjectRef objectA(L"A", L"Image");

    // Another file for the same object: relinked and counted.
    dtpAssetDetail moved = asset(L"A", 120, 60);
    // The object stays the same and only the name differs, which changes the cached path to
    // "other[A].png" and so calls for a relink.
    moved.name = L"other.png";
    // The total may already hold relinks from other tests, so only the difference is checked.
    const auto before = book.getRelinkedCount();
    helper.resetAssetPath({moved});
    EXPECT_EQ(book.getRelinkedCount(), before + 1);
    EXPECT_EQ(book.getPendingAssets().count(objectA), 0u);
    EXPECT_NE(linkPath(contentOf(item, L"A")).find("other[A].png"), std::string::npos);
    // The content takes the size of the new graphic, 120 instead of 100, rather than squeezing it
    // into the old bounds.
    EXPECT_DOUBLE_EQ(within(item, contentOf(item, L"A")).Width(), 120);

    // The same file again: logged, no relink.
    processor().ClearRecords();
    std::string logged = loggedWhile([&] { helper.resetAssetPath({moved}); });
    EXPECT_NE(logged.find("Asset Path has not changed.  No need to relink asset"), std::string::npos) << logged;
    EXPECT_EQ(commandsOf(kRelinkCmdBoss), 0u);

    // A missing file fails the content and is reported; it stays in the book as pending.
    dtpUpdateCounts::it()->reset();
    dtpAssetDetail missing = asset(L"A", 0, 0);
    // A name no earlier step has used, so no file already cached for this object can stand in for
    // the missing one.
    missing.name = L"gone.png";
    logged = loggedWhile([&] { helper.resetAssetPath({missing}); });
    EXPECT_NE(logged.find("image file not found"), std::string::npos) << logged;
    EXPECT_EQ(book.getPendingAssets().count(objectA), 1u);
    ASSERT_EQ(dtpUpdateCounts::it()->getMissingAssetFiles().size(), 1u);
    EXPECT_NE(dtpUpdateCounts::it()->getMissingAssetFiles().begin()->find(L"gone[A].png"), std::wstring::npos);
    // The object is still pending at this point. The book is not part of the fixture, so the entry
    // is settled here and not left for tests that run later.
    book.imageProcessed(objectA);
}

// The steps share one frame and rely on what it holds: empty after the hidden interface, then only
// B after the failed import, which the failed relink and the failed delete both need.
TEST_F(AssetHelperTest, MissingPiecesAndFailedCommandsGiveNeutralResults) {
    const UIDRef item = frame(PMRect(50, 50, 350, 350));
    HostObject* frameObject = db()->GetObject(item.GetUID());
    ASSERT_NE(frameObject, nullptr);
    frameObject->HideInterface(IID_IINKARNPAGEITEMDATA);
    std::string logged = loggedWhile([&] { EXPECT_FALSE(mount(item, {asset(L"A", 100, 50)})); });
    // Revealed before anything else is checked, since the later reads and mounts on this frame
    // need the interface again.
    frameObject->RevealInterface(IID_IINKARNPAGEITEMDATA);
    EXPECT_NE(logged.find("itemData"), std::string::npos) << logged;
    EXPECT_TRUE(inKARNPageItemAssetHelper(item).getContents().empty());

    frameObject->HideInterface(IID_IITEMLOCKDATA);
    logged = loggedWhile([&] { EXPECT_FALSE(inKARNPageItemAssetHelper(item).canModify()); });
    frameObject->RevealInterface(IID_IITEMLOCKDATA);
    EXPECT_NE(logged.find("itemLockData"), std::string::npos) << logged;

    // A failed import fails the mount; the next asset is still placed.
    processor().FailNextCommand(kImportCmdBoss, kFailure, PMString("no import"));
    EXPECT_FALSE(mount(item, {asset(L"A", 100, 50), asset(L"B", 100, 50)}));
    EXPECT_TRUE(contentOf(item, L"A").IsNull());
    EXPECT_FALSE(contentOf(item, L"B").IsNull());

    // A failed scale fails the mount.
    const UIDRef scaled = frame(PMRect(50, 400, 350, 700), Settings{.option = 4});
    processor().FailNextCommand(kTransformCmdBoss, kFailure, PMString("no scale"));
    EXPECT_FALSE(mount(scaled, {asset(L"C", 100, 50)}));

    // A failed relink is reported.
    dtpAssetDetail other = asset(L"B", 90, 40);
    // B is the one content left in the frame. The new name gives it a different path; with an
    // unchanged path the relink command would not be reached.
    other.name = L"moved.png";
    processor().FailNextCommand(kRelinkCmdBoss, kFailure, PMString("no relink"));
    logged = loggedWhile([&] { inKARNPageItemAssetHelper(item).resetAssetPath({other}); });
    EXPECT_NE(logged.find("RelinkLink failed"), std::string::npos) << logged;
    dtpRelinkAssetHandler::it()->imageProcessed(other.object);

    // A failed delete stops the clearing.
    processor().FailNextCommand(kDeleteCmdBoss, kFailure, PMString("no delete"));
    EXPECT_FALSE(inKARNPageItemAssetHelper(item).clear());
    // The content whose delete failed is still there, so the frame agrees with the false result
    // above.
    EXPECT_EQ(inKARNPageItemAssetHelper(item).getContents().size(), 1u);
}

TEST_F(AssetHelperTest, GraphicFramesGetTheirAssetAdapter) {
    const UIDRef item = frame(PMRect(50, 50, 350, 350));
    const std::unique_ptr<dtpPageItem> made = inKARNLogicUtils::createPageItem(item);
    // A borrowed pointer into the object that made owns. The cast gives null if the factory built
    // another kind of page item.
    const auto* graphic = dynamic_cast<dtpPageItemAsset*>(made.get());
    ASSERT_NE(graphic, nullptr);
    EXPECT_NE(graphic->getPageItemAssetHelper(), nullptr);
}

// The count goes up per mount that changes the frame, not per asset: two imports make 1, an
// unchanged mount leaves it at 1, and dropping A makes it 2.
TEST_F(AssetHelperTest, AMountThatChangesTheFrameCountsOnceAndTheReimportFlagDropsTheUnlisted) {
    const UIDRef item = frame(PMRect(50, 50, 350, 350));
    const dtpAssetDetail a = asset(L"A", 100, 50);
    const dtpAssetDetail b = asset(L"B", 100, 50);
    dtpUpdateCounts::it()->reset();
    ASSERT_TRUE(mount(item, {a, b}));
    EXPECT_EQ(dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Assets), 1);
    ASSERT_TRUE(mount(item, {a, b}));
    EXPECT_EQ(dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Assets), 1) << "nothing changed";

    const UIDRef kept = contentOf(item, L"B");
    processor().ClearRecords();
    ASSERT_TRUE(mount(item, {b}, true));
    EXPECT_EQ(dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Assets), 2);
    EXPECT_EQ(commandsOf(kImportCmdBoss), 0u);
    ASSERT_EQ(inKARNPageItemAssetHelper(item).getContents().size(), 1u);
    // The same page item as before, so B was kept in place rather than deleted and imported again.
    EXPECT_EQ(inKARNPageItemAssetHelper(item).getContents().front(), kept);
}

// A is not listed any more, so its content is re-used for C and D is imported. The re-used content
// has to take part in the tiling: C covers 0 to 100, and D starts at 105 only if the position was
// moved on past C.
TEST_F(AssetHelperTest, WithLayoutAReusedContentIsTiledAndTheNextImportFollowsIt) {
    const UIDRef item = frame(PMRect(50, 50, 350, 350));
    ASSERT_TRUE(mount(item, {asset(L"A", 100, 50)}));
    const UIDRef reused = contentOf(item, L"A");
    std::string logged = loggedWhile([&] { EXPECT_TRUE(mount(item, {asset(L"C", 100, 50), asset(L"D", 100, 50)}, false, true)); });
    EXPECT_EQ(logged.find("CopyWrap failed"), std::string::npos) << logged;
    ASSERT_EQ(inKARNPageItemAssetHelper(item).getContents().size(), 2u);
    EXPECT_EQ(contentOf(item, L"C"), reused);
    EXPECT_NEAR(within(item, reused).Left(), 0, 1e-9);
    ASSERT_FALSE(contentOf(item, L"D").IsNull());
    EXPECT_NEAR(within(item, contentOf(item, L"D")).Left(), 105, 1e-9);
}

TEST_F(AssetHelperTest, AReusedContentIsFittedFromItsOwnScaleAndNotTheNewestContent) {
    // The first mount fits two contents; the second re-uses the older one for a larger graphic,
    // which must be fitted as a fresh import of it would be, while the newest content stays.
    const struct {
        // In the first case A is enlarged to 300 percent. C is 200 wide and needs 150 percent to
        // reach 300; keeping the old scale would make it 600 wide. Where the height is shared,
        // each content gets (300 - 5) / 2 = 147.5, and twice that as its width.
        const char* what;
        int option;
        double maximum;
        // Halved for the height, so it should be even to keep the two to one shape. At 50 the
        // first graphic is 50 by 25 and stops at the maximum of 120 percent. C would need 150
        // percent, so it stops there too, at 240 by 120.
        int firstWidth;
        double width;
        double height;
    } cases[] = {
        {"fit width", 3, 0, 100, 300, 150},
        {"fit height", 7, 0, 100, 295, 147.5},
        {"proportional", 4, 0, 100, 295, 147.5},
        {"fit width up to a maximum the content already carries", 3, 120, 50, 240, 120},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Lays the frames out in two columns, so they don't overlap: index 0 to 3 gives the
        // corners (0, 50), (300, 50), (0, 360) and (300, 360).
        const double left = 300.0 * (index % 2);
        const double top = 50 + 310.0 * (index / 2);
        ++index;
        const UIDRef item = frame(PMRect(left, top, left + 300, top + 300),
                                  Settings{.option = c.option, .scale = c.maximum, .across = false});
        ASSERT_TRUE(mount(item, {asset(L"A", c.firstWidth, c.firstWidth / 2), asset(L"B", 100, 50)}));
        const UIDRef older = contentOf(item, L"A");
        ASSERT_FALSE(older.IsNull());
        ASSERT_TRUE(mount(item, {asset(L"C", 200, 100), asset(L"D", 100, 50)}, false, true));
        // Ensures that the older content really was re-used; otherwise the sizes below would
        // describe a fresh import and prove nothing about its former scale.
        ASSERT_EQ(contentOf(item, L"C"), older);
        EXPECT_NEAR(within(item, older).Width(), c.width, 1e-6);
        EXPECT_NEAR(within(item, older).Height(), c.height, 1e-6);
    }
}

}  // namespace inkarnpageitemassethelpertest
