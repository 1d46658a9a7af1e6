// The database update dialog over a document really mounted from the sample's planned pages
// PG-1 and PG-4, with the server's values then changed in karn-sim: the logic plug-in's own
// comparison fills both trees, and OK applies only the chosen entries.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/ui/dtpDBUpdateModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/doc/testsupport/PageDump.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "host/script/ScriptClasses.h"
#include "host/ui/UserDriver.h"
#include "host/ui/IControlData.h"
#include "host/ui/IDialog.h"
#include "host/ui/ViewPicture.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/uiCode/inKARNUIDBUpdateIDs.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace inkarnuidbupdatemountedtest {
namespace {

using uitest::SampleServer;

constexpr WidgetID kMain = kinKARNUIDBUpdateTreeWidgetID;
constexpr WidgetID kLists = kinKARNUIObjectListDBUpdateTreeWidgetID;
constexpr WidgetID kRowBox = kinKARNUIDBUpdateRowCheckBoxWidgetID;

const dtpContextID kEnglish(L"EN");
const dtpWorkspaceID kMainWorkspace(L"Main");

class DBUpdateMounted : public ::testing::Test {
protected:
    DBUpdateMounted() {
        dtpLog::resetInstance();
        dtpDBUpdateModel::resetInstance();
        ObjectModel& model = session().GetObjectModel();
        RegisterUIClasses(model);
        RegisterScriptClasses(model);
        EXPECT_TRUE(session().LoadPlugIn("inKARNLogic", &registerInKARNLogic));
        EXPECT_TRUE(session().LoadPlugIn("inKARNUI", &registerInKARNUI)) << session().GetLoadFault();
        std::filesystem::create_directories(std::filesystem::path(env.GetFolder()) / "Documents");
        // The asset location holds the product images, so that mounting shows them.
        const std::filesystem::path share = std::filesystem::path(env.GetFolder()) / "assets";
        std::filesystem::create_directories(share / "products");
        for (const char* image : {"IMG-1001.png", "IMG-1002.png"})
            std::filesystem::copy_file(std::filesystem::path(KARN_SIM_SAMPLE_CATALOGUE) / "assets" / image,
                                       share / "products" / image);
        dtpKARNAppDataHolder preferences = preferencesBefore;
        preferences.assetLocation = dtpKARNStringUtils::fromUTF8(share.string());
        preferences.useDefaultAssetPath = false;
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        // PG-1 in the two editions rather than in its markets, so that one document holds it.
        sample.server->state().catalogue.modify([](karnsim::Catalogue& c) {
            karnsim::PagePlan& plan = *c.findObject("PG-1")->pagePlan;
            plan.useMarkets = false;
            plan.variants.clear();
            plan.versionObjectIDs = {"V-BASE", "V-UK"};
            // The euro market's cells in the base edition, the UK market's in the UK edition.
            for (karnsim::PageCell& cell : plan.cells) {
                for (karnsim::CellMount& mount : cell.mounts) {
                    std::vector<std::string> editions;
                    for (const std::string& market : mount.filterVersionObjectIDs) {
                        if (market == "V-EUR") editions.push_back("V-BASE");
                        if (market == "V-GBP") editions.push_back("V-UK");
                    }
                    mount.filterVersionObjectIDs = editions;
                }
            }
        });
        EXPECT_TRUE(
            dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", ""));
        dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(), false, true, true);
    }
    ~DBUpdateMounted() override {
        dtpDBUpdateModel::resetInstance();
        dtpCachedDoc::shutdownCache();
        dtpKARNUtils::setKARNAppDataHolder(preferencesBefore);
        session().Shutdown();
        dtpLog::resetInstance();
    }

    Session& session() { return env.GetSession(); }
    UIState& ui() { return *UIState::Current(); }
    const std::vector<AlertRecord>& alerts() { return session().GetUserInteraction().GetAlerts(); }
    InterfacePtr<IinKARNLogicCmd> logicCmd() {
        return InterfacePtr<IinKARNLogicCmd>(static_cast<IinKARNLogicCmd*>(session().QueryUtils(IID_IINKARNLOGICCMD)));
    }

    static dtpObjectDetail plan(const wchar_t* id) {
        const dtpObjectDetailRequest read(kMainWorkspace, kEnglish, dtpKARNObjectRef(id, L"Planned Page"), kEnglish,
                                          L"", L"");
        return dtpObjectRetrievalInterface::it()->getObjectDetail(read, true);
    }
    // A document made from PG-1, with PG-4 mounted onto it as well.
    void mount() {
        InterfacePtr<IinKARNLogicCmd> facade = logicCmd();
        ASSERT_TRUE(facade);
        document = facade->createDocFromPlan(plan(L"PG-1"), kEnglish, kMainWorkspace);
        ASSERT_FALSE(document.IsNull());
        InterfacePtr<IinKARNLogicDocCmd> doc(inKARNUIUtils::queryDocCommand());
        ASSERT_TRUE(doc);
        doc->mountPlannedPage(plan(L"PG-4"));
        dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    }
    // The server's value of the attribute from now on.
    void serve(const std::string& product, const std::string& attribute, const std::string& value) {
        sample.server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (karnsim::AttributeValue& stored : catalogue.findObject(product)->values) {
                if (stored.attribute == attribute && !stored.version) stored.texts = {value};
            }
        });
    }
    // The boot's name, euro price and main image from now on.
    void changeTheBoot() {
        serve("P-1001", "A-Name", "Ridge GTX boot");
        serve("P-1001", "A-Price", "179.00");
        mainImage("P-1001", "IMG-1002");
    }
    // What the logic plug-in's comparison finds now: per frame, the attributes of its records.
    std::string remaining() {
        InterfacePtr<IinKARNLogicDocCmd> doc(inKARNUIUtils::queryDocCommand());
        if (!doc) return "no document";
        std::string listed;
        for (const auto& [item, frame] : doc->getUpdateData(false)) {
            std::string attributes;
            for (const auto& [key, records] : frame.fObjectMap)
                for (const dtpFrameUpdateData::UpdateData& record : records)
                    attributes += (attributes.empty() ? "" : " ") + dtpKARNStringUtils::toUTF8(record.fAttribID.id) +
                                  ":" + std::to_string(record.fType);
            listed += attributes + "\n";
        }
        return listed;
    }
    // The product's main image from now on.
    void mainImage(const std::string& product, const std::string& asset) {
        sample.server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (karnsim::AssetLink& link : catalogue.findObject(product)->assets)
                if (link.referenceType == "MainImage") link.asset = asset;
        });
    }
    void play(bool writeBack, const std::function<void(IDialog&)>& driver) {
        ui().SetDialogDriver(kinKARNUIDBUpdateDialogResourceID, driver);
        inKARNUIUtils::showDBUpdateDialog(writeBack);
    }
    static void expandAll(IDialog& dialog, WidgetID tree) {
        InterfacePtr<IControlView> view(dialog.FindWidget(tree));
        InterfacePtr<ITreeViewMgr> shown(view, IID_ITREEVIEWMGR);
        if (!shown) return;
        for (int32_t row = 0; row < shown->GetRowCount(); ++row)
            UserDriver::ExpandTreeRow(dialog.GetDialogView(), tree, row);
    }
    static std::string rows(IDialog& dialog, WidgetID tree) {
        InterfacePtr<IControlView> view(dialog.FindWidget(tree));
        return ViewPicture::TreeSnapshot(view);
    }

    docfixture::TextSession env;
    const dtpKARNAppDataHolder preferencesBefore = dtpKARNUtils::getKARNAppDataHolder(false);
    SampleServer sample;
    UIDRef document;
};

// The hero boot on PG-1 and in PG-4's galley, its name, euro price and main image changed on the
// server; nothing else of either page differs.
TEST_F(DBUpdateMounted, TheLogicPlugInsComparisonFillsBothPerspectives) {
    mount();
    changeTheBoot();
    std::string byFrame;
    std::string byObject;
    std::string lists;
    play(false, [&](IDialog& dialog) {
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUIDBUpdateShowObjectListsWidgetID, true));
        expandAll(dialog, kMain);
        byFrame = rows(dialog, kMain);
        expandAll(dialog, kLists);
        lists = rows(dialog, kLists);
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUIDBUpdatePerspectiveWidgetID,
                                                    PMString("by object", false)));
        expandAll(dialog, kMain);
        byObject = rows(dialog, kMain);
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    const std::string boot = "Context:EN | Workspace:Main | Object:P-1001 | Type:Product | [ ]\n";
    // The name and price in the galley: its text frame and its price frame show one story.
    const std::string galley = "+  Frame:Product name; Price | [ ]\n"
                               "  +  " + boot +
                               "    +  Attributes | [ ]\n"
                               "      +  Product name | [ ]\n"
                               "           Placed:Ridge GTX hiking boot\n"
                               "           Server:Ridge GTX boot\n"
                               "      +  Price | [ ]\n"
                               "           Placed:189.00\n"
                               "           Server:179.00\n";
    EXPECT_EQ(byFrame,
              "+  Frame:MainImage | [ ]\n"
              "  +  " + boot +
              "    +  Assets | [ ]\n"
              "         MainImage | [ ]\n"
              "+  Frame:Product name | [ ]\n"
              "  +  " + boot +
              "    +  Attributes | [ ]\n"
              "      +  Product name | [ ]\n"
              "           Placed:Ridge GTX hiking boot\n"
              "           Server:Ridge GTX boot\n"
              "+  Frame:Price | [ ]\n"
              "  +  " + boot +
              "    +  Attributes | [ ]\n"
              "      +  Price | [ ]\n"
              "           Placed:189.00\n"
              "           Server:179.00\n" +
              galley + galley);
    // Equal records merge: the name stands at the start of the heading's story and of the
    // galley's, the price at the start of its own frame but further on in the galley.
    EXPECT_EQ(byObject,
              "+  " + boot +
              "  +  Assets:MainImage | [ ]\n"
              "       Frame:MainImage | [ ]\n"
              "  +  Attribute:Product name | [ ]\n"
              "    +  Frame:Product name | [ ]\n"
              "         Placed:Ridge GTX hiking boot\n"
              "         Server:Ridge GTX boot\n"
              "    +  Frame:Product name; Price | [ ]\n"
              "         Placed:Ridge GTX hiking boot\n"
              "         Server:Ridge GTX boot\n"
              "    +  Frame:Product name; Price | [ ]\n"
              "         Placed:Ridge GTX hiking boot\n"
              "         Server:Ridge GTX boot\n"
              "  +  Attribute:Price | [ ]\n"
              "    +  Frame:Price | [ ]\n"
              "         Placed:189.00\n"
              "         Server:179.00\n"
              "  +  Attribute:Price | [ ]\n"
              "    +  Frame:Product name; Price | [ ]\n"
              "         Placed:189.00\n"
              "         Server:179.00\n"
              "    +  Frame:Product name; Price | [ ]\n"
              "         Placed:189.00\n"
              "         Server:179.00\n");
    EXPECT_EQ(lists, "") << "neither page holds a repeat area, section template or attribute group";
}

// Unchanged on the server, nothing of either page differs: the image cell's asset object too.
TEST_F(DBUpdateMounted, AnUnchangedMountShowsNothing) {
    mount();
    EXPECT_EQ(remaining(), "");
    std::string counted;
    play(false, [&](IDialog& dialog) {
        InterfacePtr<IControlView> count(dialog.FindWidget(kinKARNUIDBUpdateCountWidgetID));
        InterfacePtr<ITextControlData> countText(count, IID_ITEXTCONTROLDATA);
        counted = countText->GetString().GetUTF8String();
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_EQ(counted, "0 / 0 chosen");
}

// The image and the heading's name chosen: OK applies those two, and the comparison afterwards
// finds exactly the others.
TEST_F(DBUpdateMounted, OKAppliesExactlyTheChosenEntries) {
    mount();
    changeTheBoot();
    ASSERT_EQ(remaining(), "MainImage:2\nA-Name:1\nA-Price:1\nA-Name:1 A-Price:1\nA-Name:1 A-Price:1\n");
    play(false, [&](IDialog& dialog) {
        expandAll(dialog, kMain);
        // Row 3 is the main image, row 7 the heading's name.
        ASSERT_TRUE(UserDriver::ClickInTreeRow(dialog.GetDialogView(), kMain, 3, kRowBox));
        ASSERT_TRUE(UserDriver::ClickInTreeRow(dialog.GetDialogView(), kMain, 7, kRowBox));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_EQ(remaining(), "A-Price:1\nA-Name:1 A-Price:1\nA-Name:1 A-Price:1\n");
    const std::string pages = docfixture::DumpDocument(document.GetDataBase(), docfixture::WithFrameText());
    EXPECT_NE(pages.find("text=\"{Ridge GTX boot}\\r\""), std::string::npos) << pages;
    EXPECT_NE(pages.find("text=\"{Ridge GTX hiking boot}\\rArticle {TH-1001}"), std::string::npos)
        << "the galley keeps its name\n" << pages;
}

}  // namespace
}  // namespace inkarnuidbupdatemountedtest
