// The database update dialog over a document really mounted from the sample's planned pages
// PG-1 and PG-4, with the server's values then changed in karn-sim: the logic plug-in's own
// comparison fills both trees, and OK applies only the chosen entries.

#include "generic/dbInterface/dtpObjectDetail.h"
#include "generic/dbInterface/dtpObjectDetailRequest.h"
#include "generic/dbInterface/dtpObjectRetrievalInterface.h"
#include "generic/dtpCachedDoc.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpKARNPageItemDataHolder.h"
#include "host/core/IDFile.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "tools/karn-sample-doc/LogicData.h"
#include "tools/karn-sample-doc/ProductModules.h"
#include "tools/karn-sample-doc/PublicationPages.h"
#include "generic/ui/dtpDBUpdateModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/doc/testsupport/PageDump.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "host/script/ScriptClasses.h"
#include "host/doc/DocAccess.h"
#include "host/doc/DocQuery.h"
#include "host/cmd/CmdUtils.h"
#include "host/text/ITextModelCmds.h"
#include "host/text/ITextModel.h"
#include "host/text/IStoryList.h"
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
#include <fstream>
#include <iterator>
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
    // PG-1 as the sample serves it, in its markets with their price variants, or in the two
    // editions.
    explicit DBUpdateMounted(bool inEditions = true) {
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
        if (inEditions) sample.server->state().catalogue.modify([](karnsim::Catalogue& c) {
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
    // TPL-MODULES served with one more module below the others: the boot's size chart, its
    // accessories repeated, its colour under a condition and its marketing group.
    void serveListTemplate() {
        docfixture::DocumentBuilder builder;
        docfixture::TextBuilder text(builder);
        std::string error;
        karnsim::Catalogue catalogue;
        sample.server->state().catalogue.modify([&](karnsim::Catalogue& c) { catalogue = c; });
        const UIDRef built = karnsample::buildProductModules(catalogue, builder, text, error);
        ASSERT_FALSE(built.IsNull()) << error;
        const std::string keys = " C=\"EN\" O=\"P-1001\" OT=\"Product\" W=\"Main\"";
        const std::string typed =
            "<KARNTABLE" + keys + " TT=\"A-Sizes\"/>\r"
            "<KARNTABLE C=\"EN\" O=\"P-1011\" OT=\"Product\" W=\"Main\" TT=\"A-TechData\"/>\r"
            "<KARNREPEAT O=\"CL-FOOT\" OT=\"Classification\" C=\"EN\" W=\"Main\" NF=\"Products\" RS=\"\\n\">"
            "N: <KARNREF A=\"A-Name\" C=\"EN\" W=\"Main\"/></KARNREPEAT>\r"
            "<KARNCOND RA=\"1\">Colour: <KARNREF A=\"A-Colour\"" + keys + "/></KARNCOND>\r"
            "<KARNGROUP AG=\"AG-Marketing\"" + keys + " RS=\"\\n\"><KARNREF A=\"varel.pseudoObjectName\" OT=\"Attribute\"/>: "
            "<KARNREF A=\"varel.pseudoAttrValue\"/></KARNGROUP>";
        const UIDRef lists = text.TextFrame(0, PMRect(karnsample::kPublicationMargin, karnsample::kProductModulesBottom + 6,
                                                      karnsample::kPublicationMargin + karnsample::kPublicationColumnWidth,
                                                      karnsample::kProductModulesBottom + 26),
                                            typed, 1, PMRect(), karnsample::kTextLayer);
        ASSERT_FALSE(lists.IsNull()) << text.GetLastError();
        dtpKARNPageItemDataHolder binding;
        binding.object = dtpKARNObjectRef(L"P-1001", L"Product");
        binding.fitHeightToContent = true;
        binding.frameType = dtpKARNPageItemDataHolder::TEXT_LOCATION;
        ASSERT_TRUE(karnsample::setPageItemData(UIDList(lists), binding, error)) << error;
        const std::filesystem::path file = std::filesystem::path(env.GetFolder()) / "product-modules";
        ASSERT_EQ(LayoutHelper::SaveDocumentAs(built, IDFile(file.string())), kSuccess);
        ASSERT_EQ(LayoutHelper::CloseDocument(built), kSuccess);
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        sample.server->state().catalogue.modify([&](karnsim::Catalogue& c) {
            c.findObject("TPL-MODULES")->content.assign(bytes.begin(), bytes.end());
        });
    }
    // After mounting: the boot's size chart keeps its structure but its note changes, the tent's
    // chart gains a row, the footwear range has P-1006 in place of the gaiters P-1005, the boot
    // gets a colour for its condition and the marketing group gains the colour.
    void changeTheLists() {
        serve("P-1001", "A-Colour", "Brown");
        sample.server->state().catalogue.modify([&](karnsim::Catalogue& c) {
            for (karnsim::Table& table : c.findObject("P-1001")->tables)
                if (table.id == "A-Sizes") table.rows.back().cells[0].content = "Ridge GTX: order a size up for thick socks.";
            for (karnsim::Table& table : c.findObject("P-1011")->tables)
                if (table.id == "A-TechData" && !table.version) table.rows.push_back(table.rows.front());
            std::vector<karnsim::ChildLink>& range = c.findObject("CL-FOOT")->children;
            for (karnsim::ChildLink& child : range)
                if (child.id == "P-1005") child.id = "P-1006";
            std::vector<karnsim::AttributeGroup*> open;
            for (karnsim::AttributeGroup& group : c.groups) open.push_back(&group);
            while (!open.empty()) {
                karnsim::AttributeGroup* group = open.back();
                open.pop_back();
                if (group->id == "AG-Marketing") group->attributes.push_back("A-Colour");
                for (karnsim::AttributeGroup& inner : group->groups) open.push_back(&inner);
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

// The hero boot's extra module: its size chart and the tent's chart, the footwear range
// repeated, the colour under a condition (empty when mounted) and the marketing group; then the
// server changes each.
TEST_F(DBUpdateMounted, TablesConditionsRepeatAreasAndGroupsComeFromTheComparison) {
    serveListTemplate();
    serve("P-1001", "A-Colour", "");
    mount();
    changeTheLists();
    std::string byFrame;
    std::string hidden;
    std::string byObject;
    std::string lists;
    play(false, [&](IDialog& dialog) {
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUIDBUpdateShowObjectListsWidgetID, true));
        expandAll(dialog, kMain);
        byFrame = rows(dialog, kMain);
        expandAll(dialog, kLists);
        lists = rows(dialog, kLists);
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUIDBUpdateHideMatchingTablesWidgetID, true));
        expandAll(dialog, kMain);
        hidden = rows(dialog, kMain);
        ASSERT_TRUE(UserDriver::ChooseDropDownEntry(dialog, kinKARNUIDBUpdatePerspectiveWidgetID,
                                                    PMString("by object", false)));
        expandAll(dialog, kMain);
        byObject = rows(dialog, kMain);
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    // A table placed by a tag in a text frame is compared by its frame, which never finds the
    // structure kept: both charts read "structure changed", and hiding matching tables hides
    // neither.
    const std::string shown =
        "+  Frame:Colour; Size chart; Technical data | [ ]\n"
        "  +  Context:EN | Workspace:Main | Object:P-1001 | Type:Product | [ ]\n"
        "    +  Conditions | [ ]\n"
        "         Condition attributes:Colour | [ ]\n"
        "    +  Tables | [ ]\n"
        "         Size chart: structure changed | [ ]\n"
        "  +  Context:EN | Workspace:Main | Object:P-1011 | Type:Product | [ ]\n"
        "    +  Tables | [ ]\n"
        "         Technical data: structure changed | [ ]\n";
    EXPECT_EQ(byFrame, shown);
    EXPECT_EQ(hidden, shown);
    EXPECT_EQ(byObject,
              "+  Context:EN | Workspace:Main | Object:P-1001 | Type:Product | [ ]\n"
              "     Conditions:Colour | [ ]\n"
              "     Table:Size chart: structure changed | [ ]\n"
              "+  Context:EN | Workspace:Main | Object:P-1011 | Type:Product | [ ]\n"
              "     Table:Technical data: structure changed | [ ]\n");
    // The repeat area's addition before its removal.
    EXPECT_EQ(lists,
              "+  Repeat areas | [ ]\n"
              "  +  Repeat area:Context:EN| Workspace:Main| Object:CL-FOOT| Type:Classification | [ ]\n"
              "       Added:P-1006\n"
              "       Removed:P-1005\n"
              "+  Attribute groups | [ ]\n"
              "     Attribute group:Context:EN| Workspace:Main| Object:P-1001| Type:Product | [ ]\n");
}

// The condition and the repeat area chosen: OK shows the colour and the jacket in place of the
// gaiters, and leaves the charts and the group as they were.
TEST_F(DBUpdateMounted, OKAppliesTheChosenConditionAndRepeatAreaOnly) {
    serveListTemplate();
    serve("P-1001", "A-Colour", "");
    mount();
    changeTheLists();
    ASSERT_EQ(remaining(), ":6 :7 AG-Marketing:8 A-Sizes:3 A-TechData:3\n");
    play(false, [&](IDialog& dialog) {
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUIDBUpdateShowObjectListsWidgetID, true));
        expandAll(dialog, kMain);
        expandAll(dialog, kLists);
        // Row 3 of the main tree is the condition, row 1 of the object lists the repeat area.
        ASSERT_TRUE(UserDriver::ClickInTreeRow(dialog.GetDialogView(), kMain, 3, kRowBox));
        ASSERT_TRUE(UserDriver::ClickInTreeRow(dialog.GetDialogView(), kLists, 1, kRowBox));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_EQ(remaining(), "AG-Marketing:8 A-Sizes:3 A-TechData:3\n");
    const std::string pages = docfixture::DumpDocument(document.GetDataBase(), docfixture::WithFrameText());
    EXPECT_NE(pages.find("{N: {Merino hiking socks}}\\r{N: {Stormfront rain jacket}}}\\r{Colour: {Brown}}"),
              std::string::npos)
        << pages;
    EXPECT_EQ(pages.find("Scree gaiters"), std::string::npos) << pages;
    EXPECT_NE(pages.find("[[Weight|2150 g|Packed size|45 x 15 cm|Hydrostatic head|3000 mm|]]"), std::string::npos)
        << pages;
    EXPECT_EQ(pages.find("{{Colour}:"), std::string::npos) << "the group keeps its attributes\n" << pages;
}

// The tent's technical data chosen, its structure changed by a row the server added: OK
// rebuilds that table with the row, and leaves the size chart, the condition, the repeat area
// and the group as they were.
TEST_F(DBUpdateMounted, OKAppliesTheChosenTableOnly) {
    serveListTemplate();
    serve("P-1001", "A-Colour", "");
    mount();
    changeTheLists();
    ASSERT_EQ(remaining(), ":6 :7 AG-Marketing:8 A-Sizes:3 A-TechData:3\n");
    play(false, [&](IDialog& dialog) {
        expandAll(dialog, kMain);
        // Row 8 of the main tree is the technical data.
        ASSERT_NE(rows(dialog, kMain).find("Technical data: structure changed"), std::string::npos);
        ASSERT_TRUE(UserDriver::ClickInTreeRow(dialog.GetDialogView(), kMain, 8, kRowBox));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_EQ(remaining(), ":6 :7 AG-Marketing:8 A-Sizes:3\n");
    const std::string pages = docfixture::DumpDocument(document.GetDataBase(), docfixture::WithFrameText());
    EXPECT_NE(pages.find("[[Weight|2150 g|Packed size|45 x 15 cm|Hydrostatic head|3000 mm|Weight|2150 g|]]"),
              std::string::npos)
        << pages;
    EXPECT_NE(pages.find("{Ridge GTX hiking boot}: order half a size up for thick socks.|]]"), std::string::npos)
        << "the size chart keeps its note\n" << pages;
    EXPECT_NE(pages.find("{N: {Merino hiking socks}}\\r{N: {Scree gaiters}}}\\r{}\\r"), std::string::npos)
        << "the repeat area and the condition stay as they were\n" << pages;
}

class DBUpdateMountedInMarkets : public DBUpdateMounted {
protected:
    DBUpdateMountedInMarkets() : DBUpdateMounted(false) {}
};

// PG-1 freshly made for its euro market shows the names of its price variants: the client makes
// them from the plan, no server attribute holds them, so they are no difference to update and no
// value to write back, also when every entry is chosen.
TEST_F(DBUpdateMountedInMarkets, AFreshPlansPriceVariantNamesAreNeitherListedNorWritten) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd();
    ASSERT_TRUE(facade);
    document = facade->createDocForVariant(plan(L"PG-1"), L"V-EUR");
    ASSERT_FALSE(document.IsNull());
    ASSERT_TRUE(session().GetApplication().SetFrontDocument(document.GetDataBase()));
    dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    const std::string shown = docfixture::DumpDocument(document.GetDataBase(), docfixture::WithFrameText());
    const char* const names[] = {"Euro prices", "Recommended retail prices", "Trade prices"};
    ASSERT_NE(shown.find("Euro prices"), std::string::npos) << shown;
    ASSERT_NE(shown.find("Trade prices"), std::string::npos) << shown;
    EXPECT_EQ(remaining(), "");

    for (const bool writeBack : {false, true}) {
        SCOPED_TRACE(writeBack ? "write back" : "update");
        std::string counted;
        std::string listed;
        play(writeBack, [&](IDialog& dialog) {
            expandAll(dialog, kMain);
            listed = rows(dialog, kMain);
            InterfacePtr<IControlView> count(dialog.FindWidget(kinKARNUIDBUpdateCountWidgetID));
            InterfacePtr<ITextControlData> countText(count, IID_ITEXTCONTROLDATA);
            counted = countText->GetString().GetUTF8String();
            UserDriver::Click(dialog, kinKARNUIDBUpdateSelectAllWidgetID);
            UserDriver::Click(dialog, kOKButtonWidgetID);
            if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
        });
        EXPECT_EQ(listed.find("varel.pseudoVariantInfo"), std::string::npos) << listed;
        for (const char* name : names) EXPECT_EQ(listed.find(name), std::string::npos) << listed;
        if (!writeBack) EXPECT_EQ(counted, "0 / 0 chosen");
    }
    for (const karnsim::CapturedRequest& write : sample.server->requests().forOperation("write")) {
        EXPECT_EQ(write.body.find("varel.pseudoVariantInfo"), std::string::npos) << write.body;
        for (const char* name : names) EXPECT_EQ(write.body.find(name), std::string::npos) << write.body;
    }
}

// PG-1 freshly made: the boot's description runs from its frame on into a second, threaded one,
// its bold, its superscript and its forced line breaks as the server holds them. Nothing changed, so a
// write-back lists nothing and sends nothing, also when every entry is chosen. An edit in the
// second frame's part is written with the whole description, the rest as the server held it.
TEST_F(DBUpdateMountedInMarkets, AFreshPlanHasNothingToWriteBackAndAnEditedDescriptionGoesWhole) {
    InterfacePtr<IinKARNLogicCmd> facade = logicCmd();
    ASSERT_TRUE(facade);
    document = facade->createDocForVariant(plan(L"PG-1"), L"V-EUR");
    ASSERT_FALSE(document.IsNull());
    ASSERT_TRUE(session().GetApplication().SetFrontDocument(document.GetDataBase()));
    dtpObjectRetrievalInterface::it()->clearPrefetchCache(false);
    const auto writes = [&] { return sample.server->requests().forOperation("write"); };
    std::string counted;
    std::string listed;
    const auto writeBackEverything = [&] {
        play(true, [&](IDialog& dialog) {
            expandAll(dialog, kMain);
            listed = rows(dialog, kMain);
            InterfacePtr<IControlView> count(dialog.FindWidget(kinKARNUIDBUpdateCountWidgetID));
            InterfacePtr<ITextControlData> countText(count, IID_ITEXTCONTROLDATA);
            counted = countText->GetString().GetUTF8String();
            UserDriver::Click(dialog, kinKARNUIDBUpdateSelectAllWidgetID);
            UserDriver::Click(dialog, kOKButtonWidgetID);
            if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
        });
    };
    std::string held;
    sample.server->state().catalogue.modify([&](karnsim::Catalogue& c) {
        for (const karnsim::AttributeValue& value : c.findObject("P-1001")->values)
            if (value.attribute == "A-Description" && !value.version) held = value.texts.at(0);
    });
    ASSERT_NE(held.find("<br/>Care: brush"), std::string::npos) << held;

    writeBackEverything();
    EXPECT_EQ(counted, "0 / 0 chosen");
    EXPECT_EQ(listed, "");
    EXPECT_TRUE(writes().empty());

    // The description's second frame shows "Care: ..." at its start.
    InterfacePtr<IStoryList> stories = Query<IStoryList>(DocAccess::GetDocument(document.GetDataBase()));
    ASSERT_TRUE(stories);
    UIDRef story;
    TextIndex care = -1;
    for (UID uid : stories->GetStories()) {
        InterfacePtr<ITextModel> model(UIDRef(document.GetDataBase(), uid), IID_ITEXTMODEL);
        if (!model) continue;
        const std::u32string text = model->GetText(0, model->TotalLength());
        const std::size_t at = text.find(U"Care: brush");
        if (at == std::u32string::npos) continue;
        ASSERT_EQ(model->GetFrameUIDs().size(), 2u) << "one story through two frames";
        story = UIDRef(document.GetDataBase(), uid);
        care = static_cast<TextIndex>(at);
    }
    ASSERT_GE(care, 0);
    InterfacePtr<ITextModelCmds> edit(story, IID_ITEXTMODELCMDS);
    ASSERT_TRUE(edit);
    InterfacePtr<ICommand> insert(edit->InsertCmd(care + 4, u" tips"));
    ASSERT_EQ(CmdUtils::ProcessCommand(insert), kSuccess);

    writeBackEverything();
    EXPECT_EQ(counted, "0 / 1 chosen");
    ASSERT_EQ(writes().size(), 1u);
    std::string written;
    sample.server->state().catalogue.modify([&](karnsim::Catalogue& c) {
        for (const karnsim::AttributeValue& value : c.findObject("P-1001")->values)
            if (value.attribute == "A-Description" && !value.version)
                for (const std::string& text : value.texts) written += (written.empty() ? "" : ", ") + text;
    });
    // The page's forced line breaks go as the server's line-break elements they came from.
    std::string expected = held;
    expected.replace(expected.find("Care:"), 5, "Care tips:");
    EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace inkarnuidbupdatemountedtest
