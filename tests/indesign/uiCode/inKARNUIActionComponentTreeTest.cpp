// The main menu over the real structure panel: both plug-ins, karn-sim serving the sample
// catalogue, a real document and the panel made from its resource. What is selected in the
// tree (nothing, one product, two nodes, a value, an asset) decides the tree's entries, going
// to the selection reveals its product in the panel, converting links the document to the
// selected node, and the marking, template and update entries reach the trees' controllers.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpUpdateOptions.h"
#include "generic/ui/dtpAttrTreeController.h"
#include "generic/ui/dtpKARNTreeViewUtils.h"
#include "generic/ui/dtpSearchResultModel.h"
#include "generic/ui/dtpTreeModel.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/IControlData.h"
#include "host/ui/ITreeView.h"
#include "host/ui/IWindow.h"
#include "host/ui/ViewPicture.h"
#include "indesign/uiCode/inKARNUIActionComponent.h"
#include "generic/dtpKARNStringUtils.h"
#include "indesign/uiCode/inKARNUIConvertToKARNLinksDialogController.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/uiCode/SelectionFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace inkarnuiactioncomponenttreetest {
namespace {

using namespace inKARNUIActions;
using uitest::SampleServer;

constexpr int16_t kOff = 0;
constexpr int16_t kOn = 1;
constexpr int16_t kChecked = 3;
constexpr WidgetID kTree{0xa7b01};
constexpr WidgetID kExpander{0x61E};
constexpr WidgetID kMountedText{0xa7b12};
const char* const kTagsKey = "0xa7b00kinKARNUIConvertToKARNTagsKey";
const char* const kTemplateKey = "0xa7b00kinKARNUIConvertToKARNProductTemplateKey";

// Logged in, the front document empty and the structure panel open on the top level.
class TreeMenu : public uitest::SelectionFixture {
public:
    TreeMenu() {
        // The panel itself answers, not a stand-in.
        dtpKARNTreeViewUtils::setPanel(nullptr);
        const std::filesystem::path share = std::filesystem::path(env.GetFolder()) / "assets";
        std::filesystem::create_directories(share / "products");
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.showAttributes = dtpKARNAppDataHolder::SHOW_ALL_ATTRIBUTES;
        preferences.showTables = true;
        preferences.showImages = true;
        preferences.useDefaultAssetPath = false;
        preferences.assetLocation = share.wstring();
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        panel.reset(ui().QueryPanel(kinKARNUIStructurePanelResourceID));
        ui().ShowPanel(kinKARNUIStructurePanelResourceID);
        EXPECT_TRUE(
            dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", ""));
    }
    ~TreeMenu() override { panel.reset(); }

    int16_t state(ActionID action, IControlView* widget = nullptr) { return ui().GetActionState(action, widget).state; }
    std::string label(ActionID action, IControlView* widget = nullptr) {
        return ui().GetActionState(action, widget).label.GetUTF8String();
    }
    IControlView* tree() {
        InterfacePtr<IControlView> found(panel->FindWidget(kTree, 9999));
        return found.get();
    }
    std::string snapshot() { return ViewPicture::TreeSnapshot(tree()); }
    // The row whose texts hold the text; -1 when none does.
    int32_t row(const std::string& part) {
        std::istringstream rows(snapshot());
        int32_t n = 0;
        for (std::string line; std::getline(rows, line); ++n)
            if (line.find(part) != std::string::npos) return n;
        return -1;
    }
    bool expand(const std::string& part) { return UserDriver::ClickInTreeRow(panel, kTree, row(part), kExpander); }
    bool select(const std::string& part, bool add = false) {
        return UserDriver::SelectTreeRow(panel, kTree, row(part), add);
    }
    IControlView* rowWidget(const std::string& part) {
        InterfacePtr<ITreeViewMgr> rows(tree(), IID_ITREEVIEWMGR);
        return rows ? rows->GetRowWidget(row(part)) : nullptr;
    }
    bool rowShows(const std::string& part, WidgetID id) {
        IControlView* widget = rowWidget(part);
        InterfacePtr<IControlView> found(widget ? widget->FindWidget(id, 9999) : nullptr);
        return found && found->IsVisible();
    }
    // The trail shoe's name in a frame, tagged as the logic plug-in tags a placed value.
    UIDRef placeTrailShoe() {
        const UIDRef frame = text.TextFrame(0, PMRect(10, 10, 300, 60), "Summit Lite trail shoe");
        EXPECT_FALSE(text.Tag(text.Story(frame), 0, 6, "KARNREF",
                              {{"A", "A-Name"}, {"O", "P-1002"}, {"OT", "Product"}, {"C", "EN"}, {"W", "Main"},
                               {"PV", "Summit"}, {"VO", "V-BASE"}})
                         .IsNull())
            << text.GetLastError();
        return frame;
    }
    UIDRef plainTextRange() {
        const UIDRef frame = text.TextFrame(0, PMRect(20, 100, 380, 200), "Ridge GTX hiking boot");
        EXPECT_TRUE(UserDriver::SelectText(text.Story(frame), 0, 5));
        return frame;
    }

    SampleServer sample;
    InterfacePtr<IControlView> panel;
};

// A selection in the structure tree beside one on the page, and what the menu shows for it.
struct TreeSelected {
    const char* name;
    std::function<void(TreeMenu&)> select;
    int16_t convert;            // 0xa7b34
    const char* convertLabel;   // its label: the mode the tree's node gives
    int16_t autoPlaceBelow;     // 0xa7b5c: one node
    int16_t unplace;            // 0xa7b1d: the first node has an object
    int16_t markAsPlace;        // 0xa7b23 for a graphic frame on the page
};

void PrintTo(const TreeSelected& selected, std::ostream* out) { *out << selected.name; }

class TreeStates : public TreeMenu, public ::testing::WithParamInterface<TreeSelected> {};

TEST_P(TreeStates, TheTreesSelectionAndThePageDecideTheTreesEntries) {
    const TreeSelected& selected = GetParam();
    ASSERT_TRUE(expand("Footwear"));
    ASSERT_TRUE(expand("Ridge GTX"));
    selected.select(*this);
    EXPECT_EQ(state(kConvertToLinks), selected.convert);
    EXPECT_EQ(label(kConvertToLinks), selected.convertLabel);
    EXPECT_EQ(state(kAutoPlaceBelow), selected.autoPlaceBelow);
    EXPECT_EQ(state(kUnplace), selected.unplace);
    EXPECT_EQ(state(kShowTreeSelectionInClient), selected.unplace);
    // A graphic frame on the page may be marked as the place of the node's object.
    ASSERT_TRUE(UserDriver::SelectPageItems(UIDList(builder.Rectangle(0, PMRect(20, 300, 120, 400)))));
    EXPECT_EQ(state(kMarkAsPlaceOf), selected.markAsPlace);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, TreeStates,
    ::testing::Values(
        TreeSelected{"Nothing", [](TreeMenu& m) { m.plainTextRange(); }, kOff, kTagsKey, kOff, kOff, kOff},
        TreeSelected{"OneProduct",
                     [](TreeMenu& m) {
                         m.plainTextRange();
                         ASSERT_TRUE(m.select("Summit Lite"));
                     },
                     kOn, kTemplateKey, kOn, kOn, kOn},
        // Two nodes are not one: the entries of one node stay off, the first node still counts.
        TreeSelected{"TwoNodes",
                     [](TreeMenu& m) {
                         m.plainTextRange();
                         ASSERT_TRUE(m.select("Summit Lite"));
                         ASSERT_TRUE(m.select("Canyon approach", true));
                     },
                     kOff, kTagsKey, kOff, kOn, kOff},
        // A value links text: a text range can take it.
        TreeSelected{"ValueWithTextRange",
                     [](TreeMenu& m) {
                         m.plainTextRange();
                         ASSERT_TRUE(m.select("Article number - TH-1001"));
                     },
                     kOn, kTagsKey, kOn, kOn, kOn},
        // An asset needs a graphic frame; a text range cannot take it.
        TreeSelected{"AssetWithTextRange",
                     [](TreeMenu& m) {
                         m.plainTextRange();
                         ASSERT_TRUE(m.select("Main image - IMG-1001.png"));
                     },
                     kOff, kTagsKey, kOn, kOn, kOn},
        TreeSelected{"AssetWithGraphicFrame",
                     [](TreeMenu& m) {
                         ASSERT_TRUE(UserDriver::SelectPageItems(
                             UIDList(m.builder.Rectangle(0, PMRect(20, 20, 120, 120)))));
                         ASSERT_TRUE(m.select("Main image - IMG-1001.png"));
                     },
                     kOn, kTagsKey, kOn, kOn, kOn}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TreeMenu, AnObjectAfterAValueTurnsTheLabelToTheTemplateAndNothingSelectedKeepsIt) {
    ASSERT_TRUE(expand("Footwear"));
    ASSERT_TRUE(expand("Ridge GTX"));
    plainTextRange();
    ASSERT_TRUE(select("Summit Lite"));
    ASSERT_EQ(label(kConvertToLinks), kTemplateKey);
    ASSERT_TRUE(select("Main image - IMG-1001.png"));
    EXPECT_EQ(state(kConvertToLinks), kOff);
    EXPECT_EQ(label(kConvertToLinks), kTemplateKey) << "a disabled entry keeps the mode";
    ASSERT_TRUE(select("Article number - TH-1001"));
    EXPECT_EQ(label(kConvertToLinks), kTagsKey);
}

TEST_F(TreeMenu, GoingToTheSelectionRevealsAndSelectsItsProductInThePanel) {
    ASSERT_EQ(row("Summit Lite"), -1) << "the product's classification is closed";
    const UIDRef frame = placeTrailShoe();
    ASSERT_TRUE(UserDriver::SelectText(text.Story(frame), 2, 4));
    ASSERT_EQ(state(kGotoSelection), kOn);
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kGotoSelection));
    EXPECT_NE(snapshot().find("* Summit Lite trail shoe"), std::string::npos) << snapshot();
    std::vector<dtpKARNObjectRef> path;
    dtpKARNTreeViewUtils::getFirstObjectSelectionPath(path);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back().objectID, L"P-1002");
}

TEST_F(TreeMenu, ConvertingWithAProductSelectedInTheTreeLinksTheDocumentAndReportsTheCounts) {
    ASSERT_TRUE(expand("Footwear"));
    ASSERT_TRUE(select("Ridge GTX"));
    const UIDRef frame = text.TextFrame(0, PMRect(20, 20, 380, 200),
                                        "Ridge GTX hiking boot\rWaterproof leather boot for rough trails\rTH-1001");
    ASSERT_TRUE(UserDriver::SelectText(text.Story(frame), 0, 5));
    ASSERT_EQ(state(kConvertToLinks), kOn);
    std::string title;
    ui().SetDialogDriver(kinKARNUIConvertToKARNLinksDialogResourceID, [&title](IDialog& dialog) {
        InterfacePtr<IWindow> window(&dialog, IID_IWINDOW);
        title = window ? window->GetTitle().GetUTF8String() : "";
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    const std::string before = docfixture::DumpDocument(builder.GetDataBase(), docfixture::WithFrameText());
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kConvertToLinks));

    EXPECT_EQ(title, kTemplateKey);
    const dtpPlaceData& request = inKARNUIConvertToKARNLinksDialogController::sPlaceData;
    ASSERT_EQ(request.items.size(), 1u);
    EXPECT_EQ(request.items[0].objectRef.objectID, L"P-1001") << "the tree's product";
    const std::string converted = docfixture::DumpDocument(builder.GetDataBase(), docfixture::WithFrameText());
    EXPECT_EQ(before.find("KARN"), std::string::npos) << before;
    EXPECT_NE(converted.find("KARN"), std::string::npos) << converted;
    ASSERT_FALSE(alerts().empty());
    EXPECT_EQ(alerts().back().kind, AlertKind::Information);
    EXPECT_NE(alerts().back().message.find("Links created: "), std::string::npos) << alerts().back().message;
}

TEST_F(TreeMenu, AValueSelectedInTheTreeLinksTheSelectedTextRangeThroughTheFrameRoute) {
    ASSERT_TRUE(expand("Footwear"));
    ASSERT_TRUE(expand("Ridge GTX"));
    ASSERT_TRUE(select("Article number - TH-1001"));
    const UIDRef frame = text.TextFrame(0, PMRect(20, 20, 380, 200), "No: TH-1001 and more");
    ASSERT_TRUE(UserDriver::SelectText(text.Story(frame), 4, 11));
    ASSERT_EQ(state(kConvertToLinks), kOn);
    std::string title;
    ui().SetDialogDriver(kinKARNUIConvertToKARNLinksDialogResourceID, [&title](IDialog& dialog) {
        InterfacePtr<IWindow> window(&dialog, IID_IWINDOW);
        title = window ? window->GetTitle().GetUTF8String() : "";
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    const std::string logged = loggedWhile([&] { ASSERT_TRUE(UserDriver::ChooseMenuAction(kConvertToLinks)); });

    EXPECT_EQ(title, kTagsKey);
    EXPECT_EQ(inKARNUIConvertToKARNLinksDialogController::sMode, inKARNUIConvertToKARNLinksDialogController::kModeSuite);
    const dtpPlaceData& request = inKARNUIConvertToKARNLinksDialogController::sPlaceData;
    ASSERT_EQ(request.items.size(), 1u);
    EXPECT_EQ(request.items[0].objectRef.objectID, L"P-1001");
    EXPECT_EQ(request.items[0].attribID.id, L"A-ArticleNo");
    // The selected range of the story, not an object of the server.
    EXPECT_NE(logged.find("start=\"4\""), std::string::npos) << logged;
    EXPECT_NE(logged.find("end=\"11\""), std::string::npos) << logged;
    EXPECT_NE(logged.find("pageItemID="), std::string::npos) << logged;
    EXPECT_EQ(logged.find("bgColour="), std::string::npos) << logged;
    const std::string converted = docfixture::DumpDocument(builder.GetDataBase(), docfixture::WithFrameText());
    EXPECT_NE(converted.find("A-ArticleNo"), std::string::npos) << converted;
}

TEST_F(TreeMenu, TheDialogsSettingsReachTheConversionOfATextFrame) {
    ASSERT_TRUE(expand("Footwear"));
    ASSERT_TRUE(expand("Ridge GTX"));
    ASSERT_TRUE(select("Article number - TH-1001"));
    const UIDRef frame = text.TextFrame(0, PMRect(20, 20, 380, 200), "No: TH-1001 and more");
    ASSERT_TRUE(UserDriver::SelectPageItems(UIDList(frame)));
    ASSERT_EQ(state(kConvertToLinks), kOn);
    ui().SetDialogDriver(kinKARNUIConvertToKARNLinksDialogResourceID, [](IDialog& dialog) {
        EXPECT_TRUE(UserDriver::SetCheckBox(dialog, WidgetID(0xa7b34), true)) << "keep with next";
        EXPECT_TRUE(UserDriver::SetCheckBox(dialog, WidgetID(0xa7b33), true)) << "delete when empty";
        EXPECT_TRUE(UserDriver::SetText(dialog, WidgetID(0xa7b2e), PMString("n/a", false))) << "default text";
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    const std::string logged = loggedWhile([&] { ASSERT_TRUE(UserDriver::ChooseMenuAction(kConvertToLinks)); });

    using Dialog = inKARNUIConvertToKARNLinksDialogController;
    EXPECT_EQ(Dialog::sMode, Dialog::kModeSuite);
    EXPECT_TRUE(Dialog::sPageItemData.keepWithNext);
    EXPECT_EQ(Dialog::sPlaceData.getAttrDefaultText(), L"n/a");
    EXPECT_NE(logged.find("pageItemData="), std::string::npos) << logged;
    InterfacePtr<IinKARNPageItemData> data(frame, IID_IINKARNPAGEITEMDATA);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->getData().keepWithNext) << dtpKARNStringUtils::toUTF8(data->getData().toString());
    EXPECT_TRUE(data->getData().deleteWhenNoContent);
    const std::string converted = docfixture::DumpDocument(builder.GetDataBase(), docfixture::WithFrameText());
    EXPECT_NE(converted.find("A-ArticleNo"), std::string::npos) << converted;
    EXPECT_NE(converted.find("n/a"), std::string::npos) << "the tag's default text" << converted;
}

TEST_F(TreeMenu, AnAssetSelectedInTheTreeBindsTheSelectedGraphicFrame) {
    ASSERT_TRUE(expand("Footwear"));
    ASSERT_TRUE(expand("Ridge GTX"));
    ASSERT_TRUE(select("Main image - IMG-1001.png"));
    const UIDRef frame = builder.Rectangle(0, PMRect(20, 20, 120, 120));
    ASSERT_TRUE(UserDriver::SelectPageItems(UIDList(frame)));
    ASSERT_EQ(state(kConvertToLinks), kOn);
    ui().SetDialogDriver(kinKARNUIConvertToKARNLinksDialogResourceID,
                         [](IDialog& dialog) { UserDriver::Click(dialog, kOKButtonWidgetID); });
    const std::string logged = loggedWhile([&] { ASSERT_TRUE(UserDriver::ChooseMenuAction(kConvertToLinks)); });

    using Dialog = inKARNUIConvertToKARNLinksDialogController;
    EXPECT_EQ(Dialog::sMode, Dialog::kModeSuite);
    EXPECT_TRUE(Dialog::sPlaceData.items.empty()) << "the asset binds the frame itself";
    EXPECT_EQ(Dialog::sPageItemData.object.objectID, L"P-1001");
    EXPECT_FALSE(Dialog::sPageItemData.attribID.id.empty());
    // A frame, not a text range: its page-item data goes along.
    EXPECT_NE(logged.find("pageItemData="), std::string::npos) << logged;
    EXPECT_NE(logged.find("pageItemID=\"" + std::to_string(frame.GetUID().Get()) + "\""), std::string::npos)
        << logged;
}

TEST_F(TreeMenu, WithTwoNodesSelectedThePlainElementIsSentWithoutADialog) {
    ASSERT_TRUE(expand("Footwear"));
    ASSERT_TRUE(select("Summit Lite"));
    ASSERT_TRUE(select("Canyon approach", true));
    plainTextRange();
    const std::string logged = loggedWhile([&] { ASSERT_TRUE(ui().DoAction(kConvertToLinks, nullptr)); });
    EXPECT_TRUE(ui().GetDialogRecords().empty());
    EXPECT_NE(logged.find("document perform action\n <convertToKARNLinks />"), std::string::npos) << logged;
}

TEST_F(TreeMenu, MarkingMountedItemsFromTheMenuMarksWhatTheDocumentHoldsAtOnce) {
    placeTrailShoe();
    ASSERT_TRUE(expand("Footwear"));
    EXPECT_EQ(state(kMarkMountedItems), kOn);
    EXPECT_EQ(state(kRefreshMountedItems), kOff) << "nothing to refresh while not marking";
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kMarkMountedItems));
    EXPECT_EQ(state(kMarkMountedItems), kChecked);
    EXPECT_EQ(state(kRefreshMountedItems), kOn);
    EXPECT_TRUE(rowShows("Summit Lite", kMountedText)) << "without waiting for the idle task";
    EXPECT_FALSE(rowShows("Ridge GTX", kMountedText));

    // A second placed product shows once the marks are refreshed.
    const UIDRef boot = text.TextFrame(0, PMRect(10, 80, 300, 130), "Ridge GTX hiking boot");
    ASSERT_FALSE(text.Tag(text.Story(boot), 0, 5, "KARNREF",
                          {{"A", "A-Name"}, {"O", "P-1001"}, {"OT", "Product"}, {"C", "EN"}, {"W", "Main"},
                           {"PV", "Ridge"}, {"VO", "V-BASE"}})
                     .IsNull());
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kRefreshMountedItems));
    EXPECT_TRUE(rowShows("Ridge GTX", kMountedText));

    ASSERT_TRUE(UserDriver::ChooseMenuAction(kMarkMountedItems));
    EXPECT_FALSE(dtpTreeModel::it()->markMountedItems);
    EXPECT_EQ(state(kRefreshMountedItems), kOff);
    EXPECT_FALSE(rowShows("Summit Lite", kMountedText));
}

TEST_F(TreeMenu, RefreshingTheTemplateListFillsThePanelsDropDown) {
    const std::filesystem::path folder = std::filesystem::path(env.GetFolder()) / "templates";
    std::filesystem::create_directories(folder);
    for (const char* name : {"Product.indd", "Page.indd"}) std::ofstream(folder / name) << "x";
    dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
    preferences.templatePath = folder.wstring();
    dtpKARNUtils::setKARNAppDataHolder(preferences);
    ASSERT_TRUE(UserDriver::ChooseMenuAction(kBuildTemplateList));
    InterfacePtr<IControlView> templates(panel->FindWidget(WidgetID(0xa7b0c), 9999));
    InterfacePtr<IStringListControlData> entries(templates, IID_ISTRINGLISTCONTROLDATA);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->Length(), 2);
    EXPECT_EQ(entries->GetString(0).GetUTF8String(), "Page.indd");
    EXPECT_EQ(entries->GetString(1).GetUTF8String(), "Product.indd");
}

// The update options dialog, its driver choosing everything.
class UpdateDocument : public TreeMenu {
protected:
    // The product's name tagged, as it was placed before the server changed it.
    UIDRef staleName() {
        const UIDRef frame = text.TextFrame(0, PMRect(20, 20, 380, 120), "Name: Old boot");
        EXPECT_FALSE(text.Tag(text.Story(frame), 6, 14, "KARNREF",
                              {{"A", "A-Name"}, {"C", "EN"}, {"O", "P-1001"}, {"OT", "Product"}, {"W", "Main"}})
                         .IsNull())
            << text.GetLastError();
        return frame;
    }
};

TEST_F(UpdateDocument, AConfirmedDialogUpdatesTheWholeDocumentWithItsOptionsAndACancelledOneNothing) {
    dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(), false, true, true);
    staleName();
    // A confirmation left from elsewhere does not count for a cancelled dialog.
    dtpAttrTreeController::it()->updateRequested = true;
    ui().SetDialogDriver(2140, [](IDialog& dialog) { UserDriver::Click(dialog, kCancelButtonWidgetID); });
    std::string logged = loggedWhile([&] { ASSERT_TRUE(UserDriver::ChooseMenuAction(kUpdateDocument)); });
    EXPECT_EQ(logged.find("created for Update,"), std::string::npos) << logged;

    ui().SetDialogDriver(2140, [](IDialog& dialog) {
        // Every value of the whole document.
        UserDriver::SetCheckBox(dialog, WidgetID(0xa7b2e), true);
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    logged = loggedWhile([&] { ASSERT_TRUE(UserDriver::ChooseMenuAction(kUpdateDocument)); });
    // The logic plug-in's update of the document ran to its end, in its command sequence,
    // whose name the host's Undo shows.
    EXPECT_NE(logged.find("created for Update,"), std::string::npos);
    EXPECT_NE(logged.find("The update is done."), std::string::npos);
    EXPECT_FALSE(dtpAttrTreeController::it()->updateRequested) << "the update used the mark up";
}

// The type-ahead dialog, whose driver reads what it was opened with and searches for a product.
TEST_F(TreeMenu, SearchingFromATreeRowLooksBelowItsNodeAndShowsTheChosenResult) {
    ASSERT_TRUE(select("Footwear"));
    IControlView* footwear = rowWidget("Footwear");
    ASSERT_NE(footwear, nullptr);
    ASSERT_EQ(footwear->GetWidgetID(), WidgetID(0xa7b04));
    EXPECT_EQ(label(kTypeAheadSearch, footwear), "0xa7b00kinKARNSearchBelowKey");
    EXPECT_EQ(label(kTypeAheadSearch), "0xa7b00kinKARNSearchKey") << "from the main menu";

    dtpKARNObjectRef below;
    ui().SetDialogDriver(251, [&below](IDialog& dialog) {
        dtpSearchResultModel* model = dtpSearchResultModel::it();
        below = model->fSearchBelow;
        UserDriver::SetCheckBox(dialog, WidgetID(0xa7b34), true);
        UserDriver::SetText(dialog, WidgetID(0xa7be0), PMString("Canyon"));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    ASSERT_TRUE(ui().DoAction(kTypeAheadSearch, footwear));
    EXPECT_EQ(below.objectID, L"CL-FOOT");
    EXPECT_NE(snapshot().find("* Canyon approach shoe"), std::string::npos) << snapshot();
}

}  // namespace
}  // namespace inkarnuiactioncomponenttreetest
