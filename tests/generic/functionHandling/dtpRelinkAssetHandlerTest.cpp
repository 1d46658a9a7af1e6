// Relinking the image frames of a stand-in document to the server's assets, after karn-sim
// has been given a new version of the product images: the XML action's run, its problem
// list, relinking only missing links, locked items, graphics inside table cells, and the
// relink on opening a document.

#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpDocument.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpPageFactory.h"
#include "generic/dtpPageItemAsset.h"
#include "generic/dtpPageItemIDData.h"
#include "generic/dtpQueryHolder.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/functionHandling/dtpRelinkAssetHandler.h"
#include "host/doc/DocQuery.h"
#include "host/doc/ILink.h"
#include "host/doc/ILinkManager.h"
#include "host/doc/ILockPosition.h"
#include "host/session/SessionIDs.h"
#include "host/text/TableAccess.h"
#include "indesign/logicCode/inKARNDocumentHelper.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNPageItemAssetHelper.h"
#include "indesign/logicCode/inKARNPageItemHelper.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/SampleServerSession.h"
#include "tests/indesign/logicCode/TableFixture.h"
#include "tools/karn-sim/Server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace dtprelinkassethandlertest {

namespace {

// The character an inline graphic is anchored to.
const std::string kAnchor = "\xEF\xBF\xBC";

// Each test walks the same path: bind() mounts version 1 of an image in a frame, newVersion()
// changes the server behind the document's back, relink() or the open signal runs the handler, and
// versions() tells from the graphic's own data whether it was touched, "1" for left alone and "2"
// for relinked.
class RelinkAssetTest : public logictest::TableFixture {
protected:
    // The server session is a member and so exists before this body runs, which is why the
    // catalogue can be changed here, ahead of the first frame a test binds.
    RelinkAssetTest() {
        builder.PageSize(600, 800).Layer("Images").Layer("Locked");
        EXPECT_FALSE(builder.Build().IsNull()) << builder.GetLastError();
        // The images travel inside the object details, where no server path reaches them.
        EXPECT_TRUE(karn.server->state().catalogue.modify([](karnsim::Catalogue& c) {
            // The ids are collected first and the objects changed in a second loop, so that
            // nothing is modified while the catalogue's list is being walked.
            std::vector<std::string> assets;
            for (const karnsim::CatalogueObject& object : c.objects())
                if (object.type == "Asset") assets.push_back(object.id);
            for (const std::string& id : assets) c.findObject(id)->relativePath.reset();
        }));
    }

    // Binds the item to the product's image and mounts it, as placing it would.
    void bind(const UIDRef& item, const std::string& product) {
        // The reference names the product and its image attribute, not the image: a frame bound to
        // P-1001 shows IMG-1001 only because the product's MainImage leads there.
        dtpKARNPageItemDataHolder data;
        data.object = dtpKARNObjectRef(dtpKARNStringUtils::fromUTF8(product), L"Product");
        data.attribID = dtpAttribID(L"MainImage");
        data.masterVersionContext = dtpContextID(L"EN");
        data.workspace = dtpWorkspaceID(L"Main");
        // The data goes onto the item before assetItem() asks the factory for an object made from
        // that same item.
        inKARNPageItemHelper(item).setKARNPageItemData(data);
        const std::unique_ptr<dtpPageItemAsset> asset = assetItem(item);
        // A failed ASSERT leaves only bind(), not the test that called it; imageFrame() still
        // returns its item then, and the test runs on with the failure recorded.
        ASSERT_TRUE(asset);
        dtpQueryHolder holder;
        // Importing takes three steps in this order: the asset puts the queries it needs into the
        // holder, the retrieval interface fetches them together, and the import then works from
        // what was fetched.
        asset->getUpdateQuery(holder, dtpUpdateOptions::everything(false), false);
        dtpObjectRetrievalInterface::it()->prefetchData(holder.getQueryRequests(), true);
        ASSERT_EQ(asset->importAssetData(false, false, false, dtpPageItem::kUpdateValues), 1) << product;
        // What was prefetched for this frame is dropped again, so that it isn't carried into the
        // next bind or into the relink under test.
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    }
    // Frames are 200 wide and 100 high, so the tops 20, 140 and 260 used by the tests keep them 20
    // apart. Call this before newVersion(), because binding imports whatever version the server
    // holds at that moment.
    UIDRef imageFrame(const std::string& product, double top, const std::string& layer = "Images") {
        const UIDRef item = builder.Rectangle(0, PMRect(20, top, 220, top + 100), layer);
        bind(item, product);
        return item;
    }
    static std::unique_ptr<dtpPageItemAsset> assetItem(const UIDRef& item) {
        // The factory hands out the base type, so the cast is checked before ownership moves. If
        // the item is of another kind, the first pointer still owns it and frees it, and the
        // caller gets null.
        std::unique_ptr<dtpPageItem> made = dtpPageFactory::getPageItem(dtpPageItemIDData(item), -1);
        if (dynamic_cast<dtpPageItemAsset*>(made.get()) == nullptr) return nullptr;
        return std::unique_ptr<dtpPageItemAsset>(static_cast<dtpPageItemAsset*>(made.release()));
    }

    // The server's images of the products in a new version under a new file name; a failing
    // one has no content.
    void newVersion(const std::vector<std::string>& images, const std::vector<std::string>& failing = {}) {
        ASSERT_TRUE(karn.server->state().catalogue.modify([&](karnsim::Catalogue& c) {
            for (const std::string& id : images) {
                // The ids must exist in the catalogue, since the found object is used without a
                // check.
                karnsim::CatalogueObject* image = c.findObject(id);
                image->version = "2";
                // The new name matters as much as the version: the linked file is named after it,
                // so a relinked frame points to a different path than before.
                image->name = id + "-v2.png";
                if (std::find(failing.begin(), failing.end(), id) != failing.end()) {
                    // A failing image still gets its new version and name. Only its bytes and its
                    // file go, and as the constructor has already removed the relative path, none
                    // of the three is left to deliver it.
                    image->content.clear();
                    image->file.clear();
                }
            }
        }));
    }

    // The version of the image each graphic of the frame shows.
    static std::vector<std::wstring> versions(const UIDRef& item) {
        // One entry is returned per graphic, so comparing with a one-element vector also checks
        // that the frame holds exactly one graphic. An empty frame, or one where a relink left a
        // second graphic beside the first, fails that comparison.
        std::vector<std::wstring> shown;
        for (const UIDRef& content : inKARNPageItemAssetHelper(item).getContents())
            shown.push_back(inKARNPageItemHelper(content).getKARNPageItemData().referenceVersion);
        return shown;
    }
    std::string linkPath(const UIDRef& frame) const {
        const std::vector<UIDRef> contents = inKARNPageItemAssetHelper(frame).getContents();
        // The path is only given when it is unambiguous, with one graphic and one link to it.
        // Otherwise the empty string comes back, for which std::filesystem::remove returns false,
        // so the tests that delete the file stop at their ASSERT.
        if (contents.size() != 1) return "";
        InterfacePtr<ILinkManager> links = Query<ILinkManager>(builder.GetDocument());
        UIDList found(db());
        if (links->QueryLinksByObjectUID(contents[0].GetUID(), &found) != 1) return "";
        return Query<ILink>(found.GetRef(0))->GetFile().GetPath();
    }

    // A graphic anchored in the second cell of a one-row table at the index of the frame's story.
    UIDRef inlineInCell(const UIDRef& frame, TextIndex at) {
        const UIDRef table = tableIn(frame, at, 1, 2, 120);
        // The anchor character must be in the cell before the graphic can be attached to it. The
        // cell's text range then gives that character's index in the frame's story, which is the
        // index inlineAt() takes.
        EXPECT_TRUE(text.CellText(table, 0, 1, kAnchor)) << text.GetLastError();
        TextIndex start = 0, end = 0;
        EXPECT_TRUE(TableAccess::GetCellTextRange(db(), table.GetUID(), 0, 1, &start, &end));
        return inlineAt(text.Story(frame), start, PMRect(0, 0, 50, 50));
    }

    std::wstring relink(bool onlyMissing) {
        dtpDocument document(new inKARNDocumentHelper(builder.GetDocument()));
        return dtpRelinkAssetHandler::it()->perform(document, onlyMissing);
    }
    // The list covers the whole session, so a test either compares its size with one taken just
    // before the relink or looks at the last entry.
    const std::vector<AlertRecord>& alerts() const { return session->GetUserInteraction().GetAlerts(); }

    logictest::SampleServerSession karn;
};

TEST_F(RelinkAssetTest, TheActionRelinksEveryFrameAndShowsTheCountInAnInfoAlert) {
    const UIDRef boot = imageFrame("P-1001", 20);
    const UIDRef shoe = imageFrame("P-1002", 140);
    newVersion({"IMG-1001", "IMG-1002"});
    // Counted after the frames are set up, so that the difference is the relink's own alert and
    // two relinked images are seen to give one alert, not two.
    const std::size_t before = alerts().size();

    EXPECT_EQ(relink(false), L"<relinkAssets DoneCount=\"2\" />");
    EXPECT_EQ(versions(boot), std::vector<std::wstring>{L"2"});
    EXPECT_EQ(versions(shoe), std::vector<std::wstring>{L"2"});
    // The file name is built from the image's name with its id in brackets before the extension:
    // IMG-1001-v2.png becomes IMG-1001-v2[IMG-1001].png.
    EXPECT_NE(linkPath(boot).find("IMG-1001-v2[IMG-1001].png"), std::string::npos) << linkPath(boot);
    ASSERT_EQ(alerts().size(), before + 1);
    EXPECT_EQ(alerts().back().kind, AlertKind::Information);
    EXPECT_NE(alerts().back().message.find("2 images relinked"), std::string::npos) << alerts().back().message;
}

TEST_F(RelinkAssetTest, ADocumentWithoutGraphicsGivesTheEmptyReply) {
    text.TextFrame(0, PMRect(20, 20, 220, 120), "No pictures");
    // With nothing relinked the DoneCount attribute is left out instead of being written as 0,
    // while the alert still appears and does name the 0.
    EXPECT_EQ(relink(false), L"<relinkAssets />");
    ASSERT_FALSE(alerts().empty());
    EXPECT_EQ(alerts().back().kind, AlertKind::Information);
    EXPECT_NE(alerts().back().message.find("0 images relinked"), std::string::npos) << alerts().back().message;
}

// The problem list follows the references' order, not the document's.
TEST_F(RelinkAssetTest, FailingAssetsAreListedInIdOrderWithAnErrorAlert) {
    // The frames are made in descending order of their ids, so a list in the order of the document
    // would put IMG-1003 before IMG-1001.
    imageFrame("P-1003", 20);
    imageFrame("P-1002", 140);
    imageFrame("P-1001", 260);
    newVersion({"IMG-1001", "IMG-1002", "IMG-1003"}, {"IMG-1003", "IMG-1001"});

    EXPECT_EQ(relink(false),
              L"<relinkAssets DoneCount=\"1\" ><ProblemObject O=\"IMG-1001\" OT=\"Asset\" />"
              L"<ProblemObject O=\"IMG-1003\" OT=\"Asset\" /></relinkAssets>");
    ASSERT_FALSE(alerts().empty());
    // One failing asset is enough to make the alert an error, even though IMG-1002 was relinked
    // and is counted.
    EXPECT_EQ(alerts().back().kind, AlertKind::Error);
    EXPECT_NE(alerts().back().message.find("1 images relinked\nAssets that could not be relinked: IMG-1001, IMG-1003"),
              std::string::npos)
        << alerts().back().message;
}

TEST_F(RelinkAssetTest, OnlyMissingRelinksOnlyFramesWithAMissingLinkAndLogsTheResult) {
    const UIDRef kept = imageFrame("P-1001", 20);
    const UIDRef lost = imageFrame("P-1002", 140);
    // Deleting the file on disk is what makes this link a missing one; the frame and its data stay
    // as they were.
    ASSERT_TRUE(std::filesystem::remove(linkPath(lost)));
    // Both images get a new version, so the frame that stays at "1" shows that the missing file
    // decides here and not the outdated version.
    newVersion({"IMG-1001", "IMG-1002"});
    const std::size_t before = alerts().size();

    std::wstring reply;
    const std::string logged = loggedWhile([&] { reply = relink(true); });
    EXPECT_EQ(reply, L"<relinkAssets DoneCount=\"1\" />");
    EXPECT_EQ(versions(kept), std::vector<std::wstring>{L"1"});
    EXPECT_EQ(versions(lost), std::vector<std::wstring>{L"2"});
    // In this mode no alert is raised, and the count is found in the log instead.
    EXPECT_EQ(alerts().size(), before);
    EXPECT_NE(logged.find("Relinking assets [1 images relinked]"), std::string::npos) << logged;
}

// A frame whose position is locked, and a locked story with a graphic inside a tagged range,
// which only the story's own walk reaches, are left alone; the free frame beside them is
// relinked.
TEST_F(RelinkAssetTest, LockedItemsAndWhatTheyHoldAreSkipped) {
    const UIDRef locked = imageFrame("P-1001", 20);
    Query<ILockPosition>(locked)->SetLocked(true);
    // The anchor takes three bytes in UTF-8 but is one character of the story, so the graphic sits
    // at index 0 and the tag from 0 to 1 covers just it.
    const UIDRef frame = text.TextFrame(0, PMRect(300, 20, 560, 300), kAnchor + " Sizes");
    const UIDRef tagged = inlineAt(text.Story(frame), 0, PMRect(0, 0, 50, 50));
    bind(tagged, "P-1002");
    text.Tag(text.Story(frame), 0, 1, "KARNREF", {{"O", "P-1002"}, {"OT", "Product"}});
    // The lock comes last, once the story, its graphic and the tag are in place.
    Query<ILockPosition>(frame)->SetLocked(true);
    const UIDRef free = imageFrame("P-1003", 140);
    newVersion({"IMG-1001", "IMG-1002", "IMG-1003"});

    // Skipped items appear neither in the count nor as problem objects, although all three images
    // have a new version.
    EXPECT_EQ(relink(false), L"<relinkAssets DoneCount=\"1\" />");
    EXPECT_EQ(versions(locked), std::vector<std::wstring>{L"1"});
    EXPECT_EQ(versions(tagged), std::vector<std::wstring>{L"1"});
    EXPECT_EQ(versions(free), std::vector<std::wstring>{L"2"});
}

// Graphics anchored in text, in a table cell or between words, are relinked once each.
TEST_F(RelinkAssetTest, GraphicsAnchoredInTextAndInTableCellsAreRelinkedOnce) {
    const UIDRef frame = text.TextFrame(0, PMRect(20, 20, 560, 400), kAnchor + " Sizes ");
    // The anchor and the seven characters of " Sizes " fill the indexes 0 to 7, so 8 puts the
    // table right behind them and leaves the anchor at 0 where it was for the second graphic.
    const UIDRef inCell = inlineInCell(frame, 8);
    bind(inCell, "P-1002");
    const UIDRef inText = inlineAt(text.Story(frame), 0, PMRect(0, 0, 50, 50));
    bind(inText, "P-1003");
    newVersion({"IMG-1002", "IMG-1003"});

    // The count is what proves that each graphic is handled once; the versions would read "2"
    // after a second relink as well.
    EXPECT_EQ(relink(false), L"<relinkAssets DoneCount=\"2\" />");
    EXPECT_EQ(versions(inCell), std::vector<std::wstring>{L"2"});
    EXPECT_EQ(versions(inText), std::vector<std::wstring>{L"2"});
}

TEST_F(RelinkAssetTest, OpeningADocumentWithAutomaticRelinkingRelinksItsMissingLinks) {
    const UIDRef lost = imageFrame("P-1002", 140);
    const std::string path = linkPath(lost);
    ASSERT_TRUE(std::filesystem::remove(path));
    // The holder is a copy: the changed preference takes effect only when it is written back,
    // which has to happen before the signal is sent.
    dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
    preferences.autoRelinkAssets = true;
    dtpKARNUtils::setKARNAppDataHolder(preferences);

    const std::string logged =
        loggedWhile([&] { session->SignalDocument(kDuringOpenDocSignalResponderService, builder.GetDocument()); });
    // The server's image has not changed in this test, so the relink brings the file back under
    // its old name and the old path exists again. After newVersion() it would have another name.
    EXPECT_TRUE(std::filesystem::exists(path));
    // The signal gives no reply to read, so the result is taken from the handler's own count and
    // from the log.
    EXPECT_EQ(dtpRelinkAssetHandler::it()->getRelinkedCount(), 1);
    EXPECT_NE(logged.find("Relinking assets [1 images relinked]"), std::string::npos) << logged;
}

}  // namespace

}  // namespace dtprelinkassethandlertest
