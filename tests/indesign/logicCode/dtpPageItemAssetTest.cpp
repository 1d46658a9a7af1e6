// The asset frame over stand-in host graphic frames through the real adapters, against a
// karn-sim server serving the sample catalogue, whose hiking boot P-1001 has one main image
// and three detail images: which assets a frame mounts, placing and updating it, relinking,
// layer actions, templates, its update data and its role as a table cell.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpAssetDetail.h"
#include "generic/dtpDocument.h"
#include "generic/dtpFrameUpdateData.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringSupport.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpKARNPlaceDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpLayerMap.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemAsset.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpUpdateCounts.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/dtpVersionedRef.h"
#include "generic/functionHandling/dtpRelinkAssetHandler.h"
#include "host/doc/DocQuery.h"
#include "host/doc/ILink.h"
#include "host/doc/ILinkManager.h"
#include "host/doc/DocumentIDs.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNPageItemAssetHelper.h"
#include "indesign/logicCode/inKARNPageItemTableHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicDataFixture.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dtppageitemassettest {

namespace {

const dtpKARNObjectRef kBoot(L"P-1001", L"Product");
const dtpKARNObjectRef kShoe(L"P-1002", L"Product");

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

class dtpPageItemAssetTest : public logictest::LogicDataFixture {
protected:
    dtpPageItemAssetTest() {
        builder.Layer("Images").PageSize(600, 800);
        EXPECT_FALSE(builder.Build().IsNull()) << builder.GetLastError();
        dtpUpdateCounts::it()->reset();
    }
    ~dtpPageItemAssetTest() override { dtpUpdateCounts::it()->reset(); }

    // A graphic frame on the layer "Images" bound to the object's attribute in the base
    // edition; an empty attribute binds it to the object alone.
    UIDRef frame(const dtpKARNObjectRef& object, const dtpAttribID& attribute, bool deleteWhenEmpty = false) {
        const UIDRef item = builder.Rectangle(0, PMRect(20, 20 + 120 * count, 320, 120 + 120 * count), "Images");
        ++count;
        dtpKARNPageItemDataHolder data;
        data.object = object;
        data.attribID = attribute;
        data.masterVersionContext = dtpContextID(L"EN");
        data.workspace = dtpWorkspaceID(L"Main");
        data.deleteWhenNoContent = deleteWhenEmpty;
        EXPECT_EQ(setPageItemData(data, listOf({item})), kSuccess);
        return item;
    }
    static std::unique_ptr<dtpPageItemAsset> assetItem(const UIDRef& item) {
        std::unique_ptr<dtpPageItem> made = dtpPageFactory::getPageItem(dtpPageItemIDData(item), -1);
        auto* asset = dynamic_cast<dtpPageItemAsset*>(made.get());
        if (asset == nullptr) return nullptr;
        made.release();
        return std::unique_ptr<dtpPageItemAsset>(asset);
    }
    std::unique_ptr<dtpDocument> document() const {
        return std::make_unique<dtpDocument>(new inKARNDocumentHelper(builder.GetDocument()));
    }
    // The asset objects the frame's graphics show, in identifier order.
    static std::vector<std::wstring> shown(const UIDRef& item) {
        std::vector<std::wstring> ids;
        for (const UIDRef& content : inKARNPageItemAssetHelper(item).getContents())
            ids.push_back(pageItemData(content).referenceObject.objectID);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The query pass of an update of the frame, fetched: what the document update does
    // before it updates the frame.
    static void prefetch(dtpPageItem& item) {
        dtpQueryHolder holder;
        item.getUpdateQuery(holder, dtpUpdateOptions::everything(false), false);
        dtpObjectRetrievalInterface::it()->prefetchData(holder.getQueryRequests(), true);
    }
    // Mounts what the frame's binding names, as a document update would.
    static int mount(const UIDRef& item) {
        const std::unique_ptr<dtpPageItemAsset> asset = assetItem(item);
        if (!asset) return -2;
        prefetch(*asset);
        return asset->importAssetData(false, false, false, dtpPageItem::kUpdateValues);
    }
    // The file the content's link points to; empty when it has none.
    std::string linkPath(const UIDRef& content) const {
        InterfacePtr<ILinkManager> links = Query<ILinkManager>(builder.GetDocument());
        UIDList found(db());
        if (links->QueryLinksByObjectUID(content.GetUID(), &found) != 1) return "";
        return Query<ILink>(found.GetRef(0))->GetFile().GetPath();
    }
    // Rebinds the frame, the rest of its record kept.
    static void rebind(const UIDRef& item, const dtpAttribID& attribute) {
        dtpKARNPageItemDataHolder data = pageItemData(item);
        data.attribID = attribute;
        EXPECT_EQ(setPageItemData(data, listOf({item})), kSuccess);
    }
    static int assetUpdates() { return dtpUpdateCounts::it()->getCount(dtpUpdateCounts::Assets); }
    // The boot's main image delivered with its content, as its detail images are, instead of
    // through a server path that no asset location reaches here.
    void mainImageWithContent() {
        ASSERT_TRUE(session.server->state().catalogue.modify(
            [](karnsim::Catalogue& c) { c.findObject("IMG-1001")->relativePath.reset(); }));
    }

    logictest::SampleServerSession session;
    int count = 0;
    std::size_t alertsBefore = 0;
};

}  // namespace

TEST_F(dtpPageItemAssetTest, TheAttributeAndItsIndexPickTheAssetsToMount) {
    const struct {
        const char* name;
        dtpAttribID attribute;
        int result;
        std::vector<std::wstring> shown;
    } cases[] = {
        {"the second of three", dtpAttribID(L"DetailImage", 2), 1, {L"IMG-1001-D2"}},
        {"every one of the type", dtpAttribID(L"DetailImage"), 3, {L"IMG-1001-D1", L"IMG-1001-D2", L"IMG-1001-D3"}},
        {"beyond the list", dtpAttribID(L"DetailImage", 4), 0, {}},
        {"the boot's own main image", dtpAttribID(L"MainImage"), 1, {L"IMG-1001"}},
    };
    ASSERT_NO_FATAL_FAILURE(mainImageWithContent());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UIDRef item = frame(kBoot, c.attribute);
        EXPECT_EQ(mount(item), c.result);
        EXPECT_EQ(shown(item), c.shown);
    }
}

// An asset object shows all of its content, whatever the reference types; under the rule
// that keeps values only the binding is written; a frame left with nothing to show is
// cleared, and that counts as an asset update.
TEST_F(dtpPageItemAssetTest, AssetObjectsShowEverythingRuleTwoKeepsTheGraphicsAndClearingCounts) {
    const UIDRef image = frame(dtpKARNObjectRef(L"IMG-1001-D1", L"Asset"), dtpAttribID());
    EXPECT_EQ(mount(image), 1);
    EXPECT_EQ(shown(image), std::vector<std::wstring>{L"IMG-1001-D1"});

    const UIDRef item = frame(kBoot, dtpAttribID(L"DetailImage", 1));
    ASSERT_EQ(mount(item), 1);
    rebind(item, dtpAttribID(L"DetailImage", 2));
    const size_t reads = session.objectReads();
    dtpUpdateCounts::it()->reset();
    EXPECT_EQ(assetItem(item)->importAssetData(true, true, true, dtpPageItem::kDontUpdateValues), 0);
    EXPECT_EQ(shown(item), std::vector<std::wstring>{L"IMG-1001-D1"});
    EXPECT_EQ(session.objectReads(), reads) << "nothing is read";
    EXPECT_EQ(assetUpdates(), 0);

    rebind(item, dtpAttribID(L"DetailImage", 9));
    EXPECT_EQ(assetItem(item)->importAssetData(false, false, false, dtpPageItem::kUpdateValues), 0);
    EXPECT_TRUE(shown(item).empty());
    EXPECT_EQ(assetUpdates(), 1);

    // An unbound frame is left alone, and a frame without adapters fails.
    const UIDRef unbound = frame(dtpKARNObjectRef(), dtpAttribID());
    EXPECT_EQ(assetItem(unbound)->importAssetData(true, false, false, dtpPageItem::kUpdateValues), 0);
    EXPECT_EQ(assetUpdates(), 1);
    EXPECT_EQ(dtpPageItemAsset(nullptr, nullptr).importAssetData(false, false, false, dtpPageItem::kUpdateValues), -1);
}

// Placing binds the frame to the request's first asset item from the cursor on.
TEST_F(dtpPageItemAssetTest, PlacingBindsTheFrameToTheFirstAssetItemFromTheCursor) {
    // The boot's detail images fetched, as the placement's own prefetch does.
    const UIDRef item = frame(kBoot, dtpAttribID(L"DetailImage"));
    prefetch(*assetItem(item));
    dtpPlaceData request;
    request.init(dtpContextID(L"EN"));
    request.appendItem(kBoot);
    request.appendItem(kBoot, dtpAttribID(L"DetailImage", 3), dtpPlaceData::ASSET_TEXT);
    request.appendItem(kShoe, dtpAttribID(L"MainImage"), dtpPlaceData::ASSET_TEXT);
    request.assetSizeOption = 5;
    request.assetSizeValue = 50;
    EXPECT_TRUE(assetItem(item)->place(request));
    EXPECT_EQ(request.itemCursor, 1u);
    EXPECT_EQ(pageItemData(item).object, kBoot);
    EXPECT_EQ(pageItemData(item).attribID.compare(dtpAttribID(L"DetailImage", 3)), 0);
    EXPECT_EQ(pageItemData(item).getAssetSizeOption(), 5);
    EXPECT_DOUBLE_EQ(pageItemData(item).getAssetScale(), 50);
    EXPECT_EQ(shown(item), std::vector<std::wstring>{L"IMG-1001-D3"});

    request.itemCursor = 3;
    EXPECT_FALSE(assetItem(frame(dtpKARNObjectRef(), dtpAttribID()))->place(request));
    EXPECT_EQ(request.itemCursor, 3u);
}

// Placed with nothing fetched before, a frame reads its assets as the prefetch would have: the
// object's own of the reference type and those of the objects it refers to through it; a frame
// left empty is no success.
TEST_F(dtpPageItemAssetTest, PlacingWithoutAPrefetchFetchesTheAssetsOrFails) {
    const struct {
        const char* name;
        dtpAttribID attribute;
        bool placed;
        std::vector<std::wstring> shown;
    } cases[] = {
        {"one referred image", dtpAttribID(L"DetailImage", 3), true, {L"IMG-1001-D3"}},
        {"every referred image", dtpAttribID(L"DetailImage"), true, {L"IMG-1001-D1", L"IMG-1001-D2", L"IMG-1001-D3"}},
        {"beyond the list", dtpAttribID(L"DetailImage", 4), false, {}},
        {"the boot's own main image", dtpAttribID(L"MainImage"), true, {L"IMG-1001"}},
        {"a type the boot has nothing of", dtpAttribID(L"SideImage"), false, {}},
    };
    ASSERT_NO_FATAL_FAILURE(mainImageWithContent());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
        dtpPlaceData request;
        request.init(dtpContextID(L"EN"));
        request.appendItem(kBoot, c.attribute, dtpPlaceData::ASSET_TEXT);
        const UIDRef item = frame(dtpKARNObjectRef(), dtpAttribID());
        EXPECT_EQ(assetItem(item)->place(request), c.placed);
        EXPECT_EQ(shown(item), c.shown);
        // What the update's prefetch reads agrees with what the place read.
        EXPECT_EQ(mount(item), static_cast<int>(c.shown.size()));
        EXPECT_EQ(shown(item), c.shown);
    }
}

// An update leaves the graphics alone when values are not to be updated.
TEST_F(dtpPageItemAssetTest, AnUpdateThatMayNotChangeValuesLeavesTheGraphics) {
    const UIDRef item = frame(kBoot, dtpAttribID(L"DetailImage", 1));
    ASSERT_EQ(mount(item), 1);
    rebind(item, dtpAttribID(L"DetailImage", 2));
    for (const bool dontUpdate : {true, false}) {
        SCOPED_TRACE(dontUpdate);
        dtpUpdateOptions options = dtpUpdateOptions::everything(false);
        options.fDontUpdateValue = dontUpdate;
        const std::unique_ptr<dtpPageItemAsset> asset = assetItem(item);
        prefetch(*asset);
        EXPECT_TRUE(asset->update(options));
        EXPECT_EQ(shown(item), std::vector<std::wstring>{dontUpdate ? L"IMG-1001-D1" : L"IMG-1001-D2"});
    }
}

// A frame whose object has no image of its binding's kind is brought up to date empty, and
// that is a success: a failed frame would undo the rest of the document's update.
TEST_F(dtpPageItemAssetTest, AnUpdateOfAFrameTheServerHasNoImageForEmptiesItAndSucceeds) {
    const UIDRef item = frame(kBoot, dtpAttribID(L"DetailImage", 1));
    ASSERT_EQ(mount(item), 1);
    // The boot has three detail images.
    rebind(item, dtpAttribID(L"DetailImage", 4));
    dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    const std::unique_ptr<dtpPageItemAsset> asset = assetItem(item);
    prefetch(*asset);
    EXPECT_TRUE(asset->update(dtpUpdateOptions::everything(false)));
    EXPECT_TRUE(shown(item).empty());
    EXPECT_TRUE(document()->update(dtpUpdateOptions::everything(false)));
}

// An image the server could not deliver is no reason to take the frame's picture away: the
// update fails with the download's one alert and the frame shows what it showed.
TEST_F(dtpPageItemAssetTest, AFrameWhoseDownloadFailsKeepsItsImage) {
    // Every image comes by download, none in the reply.
    ASSERT_TRUE(session.server->state().catalogue.modify(
        [](karnsim::Catalogue& catalogue) { catalogue.server.inlineAssetLimit = 0; }));
    const UIDRef item = frame(kBoot, dtpAttribID(L"DetailImage", 1));
    ASSERT_EQ(mount(item), 1);
    dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    rebind(item, dtpAttribID(L"DetailImage", 2));
    session.server->faults().add(karnsim::FaultTarget::pathNamed("/IntegrationAPI/assetdownload"),
                                 karnsim::Fault::httpStatus(500));
    alertsBefore = alerts().size();
    EXPECT_FALSE(document()->update(dtpUpdateOptions::everything(false)));
    EXPECT_EQ(shown(item), std::vector<std::wstring>{L"IMG-1001-D1"});
    ASSERT_EQ(alerts().size(), alertsBefore + 1);
    // In words, as any failed call: the asset, the cause, the resource and the server; the
    // developer's line is the log's.
    const std::string& told = alerts().back().message;
    EXPECT_NE(told.find(": IMG-1001-D"), std::string::npos) << told;
    EXPECT_NE(told.find("HTTP status 500"), std::string::npos) << told;
    EXPECT_NE(told.find("(/IntegrationAPI/assetdownload at " + session.server->url() + ")"), std::string::npos) << told;
    EXPECT_EQ(told.find("The download of asset"), std::string::npos) << told;
    EXPECT_EQ(told.find("document"), std::string::npos) << told;
}

// A frame bound to an object alone loses its binding in a template and keeps its picture;
// left without content it is deleted only when its D flag says so.
TEST_F(dtpPageItemAssetTest, AnObjectOnlyFrameInATemplateLosesItsBindingAndGoesOnlyWithItsDFlag) {
    dtpPlaceData request;
    request.init(dtpContextID(L"EN"));
    request.appendItem(kShoe);
    for (const bool deleteWhenEmpty : {false, true}) {
        SCOPED_TRACE(deleteWhenEmpty);
        const UIDRef item = frame(dtpKARNObjectRef(L"IMG-1001-D1", L"Asset"), dtpAttribID(), deleteWhenEmpty);
        ASSERT_EQ(mount(item), 1);
        const std::unique_ptr<dtpPageItemAsset> asset = assetItem(item);
        dtpPageItem::TemplateCache cache;
        std::uint64_t mounted = 7;
        EXPECT_EQ(asset->applyToTemplate(request, true, cache, &mounted, nullptr), deleteWhenEmpty ? 2 : 1);
        EXPECT_EQ(mounted, 0u);
        EXPECT_EQ(dtpPageItemIDData(item).existsInDatabase(), !deleteWhenEmpty);
        if (deleteWhenEmpty) {
            EXPECT_EQ(asset->getPageItemHelper(), nullptr);
            EXPECT_EQ(asset->getPageItemAssetHelper(), nullptr);
            EXPECT_EQ(asset->importAssetData(false, false, false, dtpPageItem::kUpdateValues), -1);
        } else {
            EXPECT_TRUE(pageItemData(item).object.empty());
            EXPECT_EQ(shown(item), std::vector<std::wstring>{L"IMG-1001-D1"}) << "the picture stays";
        }
    }
}

// A frame bound to an attribute is filled with the request's object; the count receives the
// number of assets mounted, and nothing when the mount failed.
TEST_F(dtpPageItemAssetTest, ATemplateFrameCountsItsMountedAssetsAndAFailedMountCountsNone) {
    dtpPlaceData request;
    request.init(dtpContextID(L"EN"));
    request.appendItem(kBoot);
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail);
        const UIDRef item = frame(kBoot, dtpAttribID(L"DetailImage"));
        const std::unique_ptr<dtpPageItemAsset> asset = assetItem(item);
        prefetch(*asset);
        if (fail) processor().FailNextCommand(kImportCmdBoss, kFailure, PMString("no import"));
        dtpPageItem::TemplateCache cache;
        std::uint64_t mounted = 7;
        EXPECT_EQ(asset->applyToTemplate(request, false, cache, &mounted, nullptr), 1);
        EXPECT_EQ(mounted, fail ? 0u : 3u);
    }
}

// The sample's images lie on the asset share under their server path, as the server describes
// them: the frame links the file at the asset location, the server path and the name, each
// once; with the share missing the file, nothing is mounted and the path is named in the log.
TEST_F(dtpPageItemAssetTest, AServedImageIsLinkedFromItsFolderUnderTheAssetLocation) {
    const std::filesystem::path share =
        std::filesystem::temp_directory_path() / ("karn-asset-share-" + std::to_string(::getpid()));
    std::filesystem::remove_all(share);
    std::filesystem::create_directories(share / "products");
    std::filesystem::copy_file(std::filesystem::path(KARN_SIM_SAMPLE_CATALOGUE) / "assets" / "IMG-1001.png",
                               share / "products" / "IMG-1001.png");
    const dtpKARNAppDataHolder before = dtpKARNUtils::getKARNAppDataHolder(false);
    dtpKARNAppDataHolder preferences = before;
    preferences.assetLocation = dtpKARNStringUtils::fromUTF8(share.string());
    preferences.useDefaultAssetPath = false;
    dtpKARNUtils::setKARNAppDataHolder(preferences);

    const UIDRef item = frame(kBoot, dtpAttribID(L"MainImage"));
    EXPECT_EQ(mount(item), 1);
    const std::vector<UIDRef> contents = inKARNPageItemAssetHelper(item).getContents();
    ASSERT_EQ(contents.size(), 1u);
    EXPECT_EQ(linkPath(contents[0]), (share / "products" / "IMG-1001.png").string());

    std::filesystem::remove(share / "products" / "IMG-1001.png");
    const UIDRef missing = frame(kBoot, dtpAttribID(L"MainImage"));
    dtpUpdateCounts::it()->reset();
    const std::string logged = loggedWhile([&] { EXPECT_EQ(mount(missing), 1); });
    EXPECT_NE(logged.find("image file not found " + (share / "products" / "IMG-1001.png").string()),
              std::string::npos)
        << logged;
    // The update's report counts the file the frame could not show.
    EXPECT_EQ(dtpUpdateCounts::it()->getMissingAssetFiles(),
              std::set<std::wstring>{dtpKARNStringUtils::fromUTF8((share / "products" / "IMG-1001.png").string())});
    // So does the report of a document update that tries again and still finds no file.
    bool updated = false;
    const std::string report =
        loggedWhile([&] { updated = document()->update(dtpUpdateOptions::everything(false)); });
    EXPECT_TRUE(updated) << report;
    EXPECT_NE(report.find(dtpKARNStringUtils::toUTF8(
                              dtpKARNStringSupport::getLocalisedString("0xa7a00kKARNMissingAssetFilesKey")) +
                          "1\n"),
              std::string::npos)
        << report;

    dtpKARNUtils::setKARNAppDataHolder(before);
    std::filesystem::remove_all(share);
}

// Relinking with only missing links relinks a frame only when one of its files is gone, and
// then every graphic of it, from one server read.
TEST_F(dtpPageItemAssetTest, RelinkingOnlyMissingLinksReadsNothingWhileAllFilesAreThere) {
    const UIDRef item = frame(kBoot, dtpAttribID(L"DetailImage"));
    ASSERT_EQ(mount(item), 3);
    const std::vector<UIDRef> contents = inKARNPageItemAssetHelper(item).getContents();
    ASSERT_EQ(contents.size(), 3u);

    size_t reads = session.objectReads();
    std::string logged = loggedWhile([&] { assetItem(item)->resetAssetPath(true); });
    EXPECT_EQ(session.objectReads(), reads);
    EXPECT_EQ(logged.find("Relinking"), std::string::npos) << logged;

    const std::string missing = linkPath(contents[1]);
    ASSERT_FALSE(missing.empty());
    ASSERT_TRUE(std::filesystem::remove(missing));
    const std::int64_t relinked = dtpRelinkAssetHandler::it()->getRelinkedCount();
    logged = loggedWhile([&] { assetItem(item)->resetAssetPath(true); });
    EXPECT_EQ(session.objectReads(), reads + 1);
    EXPECT_EQ(occurrences(logged, "not found. Relinking."), 1u) << logged;
    EXPECT_NE(logged.find("Image " + missing + " not found. Relinking."), std::string::npos) << logged;
    EXPECT_TRUE(std::filesystem::exists(missing));
    EXPECT_EQ(dtpRelinkAssetHandler::it()->getRelinkedCount(), relinked + 3);
    EXPECT_TRUE(dtpRelinkAssetHandler::it()->getPendingAssets().empty());
    EXPECT_EQ(shown(item), (std::vector<std::wstring>{L"IMG-1001-D1", L"IMG-1001-D2", L"IMG-1001-D3"}));
}

// A layer action imports the frame's assets again; when it moved the frame to another
// context every graphic is re-imported, otherwise only what changed.
TEST_F(dtpPageItemAssetTest, ALayerActionThatChangesTheContextReimportsEveryGraphic) {
    ASSERT_TRUE(session.server->state().catalogue.modify(
        [](karnsim::Catalogue& c) { c.contexts.push_back({"DE", "Deutsch", "OK", "de_DE"}); }));
    const UIDRef item = frame(kBoot, dtpAttribID(L"DetailImage"));
    ASSERT_EQ(mount(item), 3);
    const UIDRef elsewhere = builder.Rectangle(0, PMRect(400, 20, 500, 120));
    dtpLayerMap layers;
    for (const char* context : {"DE", "DE", "EN"}) {
        SCOPED_TRACE(context);
        layers[L"Images"] = LayerVersionDetails(L"V-BASE", dtpContextID(dtpKARNStringUtils::fromUTF8(context)),
                                                dtpWorkspaceID(L"Main"));
        const dtpContextID before = pageItemData(item).getContextID();
        processor().ClearRecords();
        EXPECT_TRUE(document()->layerAction(layers, false, dtpPageItem::kUpdateValues, false));
        const bool changed = before.compare(pageItemData(item).getContextID()) != 0;
        EXPECT_EQ(pageItemData(item).getContextID().id, dtpKARNStringUtils::fromUTF8(context));
        // The files of a context lie in a folder of their own: a re-imported graphic links
        // to the new context's file.
        const std::vector<UIDRef> contents = inKARNPageItemAssetHelper(item).getContents();
        ASSERT_EQ(contents.size(), 3u);
        for (const UIDRef& content : contents) {
            EXPECT_NE(linkPath(content).find(std::string("/") + context + "/"), std::string::npos)
                << linkPath(content);
        }
        size_t relinks = 0;
        for (const CommandRecord& record : processor().GetProcessedCommands()) relinks += record.cls == kRelinkCmdBoss;
        EXPECT_EQ(relinks, changed ? 3u : 0u);
    }
    EXPECT_TRUE(pageItemData(elsewhere).masterVersionObjectID.empty()) << "not on a mapped layer";
}

// The update data of a frame: one asset-set record of what it shows under its object, a
// picture bound to an object alone recorded as that object's own content, and for a part of a template section
// also the section's record under the parent object.
TEST_F(dtpPageItemAssetTest, TheUpdateDataRecordsTheAssetsShownAndTheSection) {
    using Data = dtpFrameUpdateData;
    const dtpAttribID content = dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID());
    const UIDRef item = frame(kBoot, dtpAttribID(L"DetailImage", 2));
    ASSERT_EQ(mount(item), 1);
    dtpQueryHolder holder;
    EXPECT_TRUE(assetItem(item)->getUpdateData(holder, true).fObjectMap.empty());
    EXPECT_TRUE(holder.getQueryRequests().empty()) << "a final record reads nothing";

    Data data = assetItem(item)->getUpdateData(holder, false);
    ASSERT_EQ(data.fObjectMap.size(), 1u);
    EXPECT_EQ(data.fObjectMap.begin()->first.fObjectRef, kBoot);
    ASSERT_EQ(data.fObjectMap.begin()->second.size(), 1u);
    const Data::UpdateData& record = data.fObjectMap.begin()->second.front();
    EXPECT_EQ(record.fType, Data::AssetSetUpdate);
    EXPECT_EQ(record.fAttribID.compare(dtpAttribID(L"DetailImage", 2)), 0);
    ASSERT_EQ(record.fAssetVersions.size(), 1u);
    EXPECT_EQ(record.fAssetVersions.begin()->first.objectID, L"IMG-1001-D2");
    ASSERT_EQ(holder.getQueryRequests().size(), 1u);
    EXPECT_EQ(holder.getQueryRequests().front().objectRef, kBoot);

    // A picture bound to its asset object alone records the object's own content and reads
    // nothing.
    const UIDRef picture = frame(dtpKARNObjectRef(L"IMG-1001-D1", L"Asset"), dtpAttribID());
    ASSERT_EQ(mount(picture), 1);
    dtpQueryHolder quiet;
    data = assetItem(picture)->getUpdateData(quiet, false);
    ASSERT_EQ(data.fObjectMap.size(), 1u);
    EXPECT_EQ(data.fObjectMap.begin()->first.fObjectRef.objectID, L"IMG-1001-D1");
    ASSERT_EQ(data.fObjectMap.begin()->second.size(), 1u);
    EXPECT_EQ(data.fObjectMap.begin()->second.front().fAttribID.compare(content), 0);
    EXPECT_TRUE(quiet.getQueryRequests().empty());

    // The one part of a section over the products of the footwear range, showing the boot.
    const dtpKARNObjectRef footwear(L"CL-FOOT", L"Classification");
    dtpAttribID inSection(L"DetailImage", 2);
    inSection.sourceRef = dtpAttribID::Factory::createChildrenSource(L"Products").sourceRef;
    const UIDRef part = frame(kBoot, dtpAttribID(L"DetailImage", 2));
    ASSERT_EQ(mount(part), 1);
    dtpKARNPageItemDataHolder sectionData = pageItemData(part);
    sectionData.attribID = inSection;
    sectionData.parentObject = footwear;
    sectionData.sectionID = 4;
    ASSERT_EQ(setPageItemData(sectionData, listOf({part})), kSuccess);
    dtpQueryHolder sectionReads;
    data = assetItem(part)->getUpdateData(sectionReads, false);
    ASSERT_EQ(data.fObjectMap.size(), 2u);
    bool assets = false;
    bool section = false;
    for (const auto& [key, records] : data.fObjectMap) {
        ASSERT_EQ(records.size(), 1u);
        if (records.front().fType == Data::AssetSetUpdate) {
            assets = true;
            EXPECT_EQ(key.fObjectRef, kBoot);
            EXPECT_TRUE(records.front().fAttribID.sourceRef.id.empty()) << "the part reads as its own object's";
        } else {
            section = true;
            EXPECT_EQ(records.front().fType, Data::TemplateSectionUpdate);
            EXPECT_EQ(key.fObjectRef, footwear);
            EXPECT_EQ(key.fSourceRef.compare(inSection.sourceRef), 0);
        }
    }
    EXPECT_TRUE(assets);
    EXPECT_TRUE(section);
}

// A frame is updated as a table cell only from a cell that holds assets; from an asset
// reference of the cell it is bound to the first asset and shows it as the table delivered.
TEST_F(dtpPageItemAssetTest, ATableCellUpdatesTheFrameOnlyWhenItHoldsAssets) {
    const UIDRef item = frame(kBoot, dtpAttribID(L"DetailImage"));
    const dtpKARNPageItemDataHolder before = pageItemData(item);
    // Neither is read.
    dtpTable table;
    inKARNPageItemTableHelper tableHelper(UIDRef::gNull);
    const dtpVersionedRef tag(pageItemData(item));
    const std::string logged = loggedWhile([&] {
        assetItem(item)->updateTableCell(dtpTable::Row::Cell(), tag, table,
                                         tableHelper, dtpUpdateOptions());
    });
    EXPECT_NE(logged.find("dtpPageItemAsset::updateTableCell - shouldn't be called for text cells."),
              std::string::npos)
        << logged;
    EXPECT_EQ(pageItemData(item), before);
    EXPECT_TRUE(shown(item).empty());

    // The boot's detail images, as a table delivers them.
    prefetch(*assetItem(item));
    const std::vector<dtpAssetDetail> served = dtpObjectRetrievalInterface::it()->getAssetDetail(
        dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), kBoot, dtpAttribID(L"DetailImage"), dtpKARNObjectRef(), L"");
    ASSERT_EQ(served.size(), 3u);
    dtpReference reference;
    reference.refType = 2;
    reference.attribID = dtpAttribID(L"DetailImage");
    reference.objectRef = kBoot;
    reference.assetReferences = {served[2]};
    dtpTable::Row::Cell cell;
    cell.addReference(reference);
    const size_t reads = session.objectReads();
    assetItem(item)->updateTableCell(cell, tag, table, tableHelper,
                                     dtpUpdateOptions());
    EXPECT_EQ(pageItemData(item).object.objectID, L"IMG-1001-D3");
    EXPECT_EQ(shown(item), std::vector<std::wstring>{L"IMG-1001-D3"});
    EXPECT_EQ(session.objectReads(), reads) << "the table's assets are used";
    EXPECT_TRUE(dtpObjectRetrievalInterface::it()
                    ->getAssetDetail(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), served[2].object,
                                     dtpAttribID(L"DetailImage"), dtpKARNObjectRef(), L"")
                    .empty())
        << "the lent assets are taken back";

    // Seen as a cell, the frame stands for what it shows; "asset" names the object's own
    // content.
    for (const wchar_t* attribute : {L"DetailImage", L"asset"}) {
        SCOPED_TRACE(dtpKARNStringUtils::toUTF8(attribute));
        rebind(item, dtpAttribID(attribute));
        const dtpTable::Row::Cell seen = assetItem(item)->getCell();
        EXPECT_FALSE(seen.kindInformation);
        ASSERT_EQ(seen.references.size(), 1u);
        const dtpAttribID type = std::wstring(attribute) == L"asset"
                                     ? dtpAttribID::Factory::createAsset(dtpAttribID::SourceRefID())
                                     : dtpAttribID(attribute);
        EXPECT_EQ(seen.references[0].attribID.compare(type), 0);
        EXPECT_EQ(seen.references[0].objectRef.objectID, L"IMG-1001-D3");
        ASSERT_EQ(seen.references[0].assetReferences.size(), 1u);
        EXPECT_EQ(seen.references[0].assetReferences[0].object.objectID, L"IMG-1001-D3");
        EXPECT_EQ(seen.references[0].assetReferences[0].referenceType.compare(type), 0);
    }
    rebind(item, dtpAttribID());
    EXPECT_TRUE(assetItem(item)->getCell().references.empty());
}

// Kinds 1 and 2 name the product that refers to the assets: the frame is bound to the asset
// the table delivered. Any other kind names its object itself, which the frame keeps.
TEST_F(dtpPageItemAssetTest, ATableCellBindsTheFrameToItsAssetOnlyThroughAReferenceOfKindOneOrTwo) {
    const UIDRef probe = frame(kBoot, dtpAttribID(L"DetailImage"));
    prefetch(*assetItem(probe));
    const std::vector<dtpAssetDetail> served = dtpObjectRetrievalInterface::it()->getAssetDetail(
        dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), kBoot, dtpAttribID(L"DetailImage"), dtpKARNObjectRef(), L"");
    ASSERT_EQ(served.size(), 3u);
    dtpTable table;
    inKARNPageItemTableHelper tableHelper(UIDRef::gNull);
    const struct {
        int kind;
        std::wstring bound;
    } cases[] = {{1, L"IMG-1001-D3"}, {2, L"IMG-1001-D3"}, {3, L"P-1001"}, {5, L"P-1001"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const UIDRef item = frame(kBoot, dtpAttribID(L"DetailImage"));
        dtpReference reference;
        reference.refType = c.kind;
        reference.attribID = dtpAttribID(L"DetailImage");
        reference.objectRef = kBoot;
        reference.assetReferences = {served[2]};
        dtpTable::Row::Cell cell;
        cell.addReference(reference);
        assetItem(item)->updateTableCell(cell, dtpVersionedRef(pageItemData(item)), table, tableHelper,
                                         dtpUpdateOptions());
        EXPECT_EQ(pageItemData(item).object.objectID, c.bound);
    }
}

// The space-use record of an image frame: the shown assets with their object and attribute
// for a frame bound to an attribute, a plain image otherwise; and the objects it places.
TEST_F(dtpPageItemAssetTest, SpaceUseAndPlacedObjectsNameWhatTheFrameShows) {
    using Model = dtpSpaceUsageModel;
    const UIDRef item = frame(kBoot, dtpAttribID(L"DetailImage", 2));
    ASSERT_EQ(mount(item), 1);
    Model::FrameInfo info;
    assetItem(item)->getSpaceUsage(info);
    ASSERT_EQ(info.usages.size(), 1u);
    const Model::UsageInfo& usage = info.usages.front();
    EXPECT_EQ(usage.type, Model::USAGE_ASSET);
    EXPECT_EQ(usage.object, kBoot);
    EXPECT_EQ(usage.attribute.compare(dtpAttribID(L"DetailImage", 2)), 0);
    ASSERT_EQ(usage.assetDetails.size(), 1u);
    EXPECT_EQ(usage.assetDetails.begin()->object.objectID, L"IMG-1001-D2");
    ASSERT_EQ(usage.rectangles.size(), 1u);
    EXPECT_DOUBLE_EQ(usage.rectangles[0].right - usage.rectangles[0].left, 300);

    std::set<dtpKARNObjectRef> placed;
    assetItem(item)->addPlacedObjects(placed);
    EXPECT_EQ(placed, (std::set<dtpKARNObjectRef>{kBoot, dtpKARNObjectRef(L"IMG-1001-D2", L"Asset")}));

    const UIDRef picture = frame(dtpKARNObjectRef(L"IMG-1001-D1", L"Asset"), dtpAttribID());
    ASSERT_EQ(mount(picture), 1);
    Model::FrameInfo plain;
    assetItem(picture)->getSpaceUsage(plain);
    ASSERT_EQ(plain.usages.size(), 1u);
    EXPECT_EQ(plain.usages.front().type, Model::USAGE_IMAGE);
    EXPECT_TRUE(plain.usages.front().object.empty());
    EXPECT_TRUE(plain.usages.front().assetDetails.empty());
}

// Relinking a frame to no object clears it, unless values are kept: then the graphics stay.
TEST_F(dtpPageItemAssetTest, RelinkingToNoObjectClearsTheFrameUnlessValuesAreKept) {
    dtpLayerMap layers;
    layers[L"Images"] = LayerVersionDetails(L"V-BASE", dtpContextID(L"EN"), dtpWorkspaceID(L"Main"));
    for (const auto rule : {dtpPageItem::kUpdateValues, dtpPageItem::kDontUpdateValues}) {
        SCOPED_TRACE(rule);
        const UIDRef item = frame(kBoot, dtpAttribID(L"DetailImage", 2));
        ASSERT_EQ(mount(item), 1);
        EXPECT_TRUE(assetItem(item)->changeKARNLinks(dtpKARNObjectRef(), layers, false, rule));
        EXPECT_TRUE(pageItemData(item).object.empty());
        EXPECT_EQ(shown(item).size(), rule == dtpPageItem::kDontUpdateValues ? 1u : 0u);
    }
}

// Converting to a template: the first of the object's assets whose name one of the frame's
// files has binds the emptied frame to its reference type; without a match the frame counts
// as one without content.
TEST_F(dtpPageItemAssetTest, ConvertingToATemplateBindsTheFrameToTheFirstAssetWithAMatchingFile) {
    const UIDRef item = frame(kBoot, dtpAttribID(L"DetailImage"));
    ASSERT_EQ(mount(item), 3);
    const std::set<std::wstring> files = inKARNPageItemAssetHelper(item).getAssetFilenames();
    ASSERT_EQ(files.size(), 3u);
    dtpObjectDetail object;
    dtpAssetDetail unknown;
    unknown.name = L"elsewhere.png";
    unknown.referenceType = dtpAttribID(L"Unknown");
    dtpAssetDetail first;
    first.name = *files.rbegin();
    first.referenceType = dtpAttribID(L"DetailImage");
    dtpAssetDetail second;
    second.name = *files.begin();
    second.referenceType = dtpAttribID(L"MainImage");
    object.assets = {unknown, first, second};

    int links = 0;
    int empty = 0;
    int characters = 5;
    assetItem(item)->convertToTemplate(object, L"Yellow", links, empty, characters);
    EXPECT_EQ(links, 1);
    EXPECT_EQ(empty, 0);
    EXPECT_EQ(characters, 5);
    EXPECT_TRUE(shown(item).empty());
    EXPECT_TRUE(pageItemData(item).object.empty());
    EXPECT_EQ(pageItemData(item).attribID.compare(dtpAttribID(L"DetailImage")), 0);

    object.assets = {unknown};
    const UIDRef other = frame(kBoot, dtpAttribID(L"DetailImage", 1));
    ASSERT_EQ(mount(other), 1);
    assetItem(other)->convertToTemplate(object, L"Yellow", links, empty, characters);
    EXPECT_EQ(links, 1);
    EXPECT_EQ(empty, 1);
    EXPECT_EQ(shown(other).size(), 1u);
}

// The query pass walks one item after another into the same holder: a frame read through a
// reference closes the selector it opened, so the next object's read is not refused, and a
// frame whose object nothing named yet opens nothing and closes nothing.
TEST_F(dtpPageItemAssetTest, TheUpdateQueryOfAFrameReadThroughAReferenceLeavesWhatItEnters) {
    dtpAttribID viaReference(L"Image");
    viaReference.sourceRef = dtpAttribID::SourceRefID(L"Accessory", L"");
    const std::unique_ptr<dtpPageItemAsset> asset = assetItem(frame(kBoot, viaReference));
    ASSERT_NE(asset, nullptr);
    const dtpUpdateOptions options = dtpUpdateOptions::everything(false);

    dtpQueryHolder nothingNamed;
    std::string logged = loggedWhile([&] { asset->getUpdateQuery(nothingNamed, options, false); });
    EXPECT_EQ(logged.find("ERR "), std::string::npos) << logged;
    EXPECT_TRUE(nothingNamed.getQueryRequests().empty());

    dtpQueryHolder holder;
    holder.addObject(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), kBoot, L"", L"");
    logged = loggedWhile([&] {
        asset->getUpdateQuery(holder, options, false);
        holder.addObject(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"), kShoe, L"", L"");
    });
    EXPECT_EQ(logged.find("ERR "), std::string::npos) << logged;
    const std::vector<dtpObjectDetailRequest> requests = holder.getQueryRequests();
    ASSERT_EQ(requests.size(), 2u);
    ASSERT_NE(requests[0].selector, nullptr);
    EXPECT_EQ(requests[0].selector->children.count(viaReference.sourceRef), 1u);
}

}  // namespace dtppageitemassettest
