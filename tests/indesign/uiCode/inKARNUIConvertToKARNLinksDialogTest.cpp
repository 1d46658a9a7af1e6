// The convert-to-links dialog (4730) prepared as the menu action prepares it, then played
// through the user driver: which rows the selection shows, how the dialog fits them, and what
// it leaves in its statics after OK and Cancel.

#include "generic/dtpAttribID.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "generic/ui/dtpNodeValue.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/uiCode/inKARNUIConvertToKARNLinksDialogController.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUITemplateFramePaletteIDs.h"
#include "indesign/uiCode/inKARNUITemplatePanelIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "tests/indesign/uiCode/SelectionFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace inkarnuiconverttokarnlinksdialogtest {
namespace {

using Dialog = inKARNUIConvertToKARNLinksDialogController;

// Opens the convert-to-links dialog for a value or an image of this one product and checks both
// what it shows and what it leaves behind. A test makes a selection and passes the matching suite,
// or null, with a node to run(), which prepares the controller's statics, registers a driver and
// shows the dialog. The driver reads widgets while the dialog is open and ends with OK or Cancel.
// The checks after run() then read the captured strings and the statics, which carry over from one
// opening to the next.
const dtpKARNObjectRef kBoot(L"P-1001", L"Product");

// Every widget the dialog may show, by name.
struct Named {
    const char* name;
    WidgetID id;
};
const std::vector<Named> kWidgets = {
    {"colour", WidgetID(0xa7c01)},
    {"deleteBefore", kinKARNTPDeleteBeforeWidgetID},
    {"deleteAfter", kinKARNTPDeleteAfterWidgetID},
    {"defaultText", kinKARNTPDefaultTextWidgetID},
    {"transformation", kinKARNTPTransformationWidgetID},
    {"separator", kinKARNTPSeparatorTextWidgetID},
    {"deleteNoContent", kinKARNFTDeleteNoContentWidgetID},
    {"keepWithNext", kinKARNFTKeepWithNextWidgetID},
    {"fitHeight", kinKARNFTFitHeightWidgetID},
    {"alignBottom", kinKARNFTAlignMountBottomWidgetID},
    {"rightToLeft", kinKARNFTRightToLeftWidgetID},
    {"split", kinKARNFTSplitSettingsWidgetID},
    {"assetOption", kinKARNFTAssetOptionWidgetID},
    {"scale", kinKARNFTAssetScaleWidgetID},
    {"fitFrame", kinKARNFTFitFrameToAssetWidgetID},
    {"assetAlign", kinKARNFTAssetAlignWidgetID},
    {"tile", kinKARNFTTileAcrossWidgetID},
    {"maxDistance", kinKARNFTMaxDistanceWidgetID},
};

// Public: the cases of a table of selections make their selection through it.
class ConvertDialog : public uitest::SelectionFixture {
public:
    // The data level is changed in a copy of the document data and written back, so other settings
    // in the holder keep their values. Both frames lie on the first page without overlapping: the
    // text frame ends at 200 and the graphic frame starts at 220.
    ConvertDialog() {
        dtpKARNDocDataHolder holder = inKARNUIUtils::getKARNDocDataHolder();
        holder.dataLevel = dtpKARNDocDataHolder::PRODUCT_TEMPLATE;
        inKARNUIUtils::setKARNDocData(holder);
        textFrame = text.TextFrame(0, PMRect(20, 20, 200, 120), "No: TH-1001");
        graphicFrame = builder.Rectangle(0, PMRect(220, 20, 380, 120));
    }

    // The names of the widgets shown, in top order, and the dialog's height.
    std::string shown(IDialog& dialog) {
        // The pair puts the top edge first, so sorting orders the names by position. Widgets with
        // an equal top would come out in alphabetical order, not from left to right.
        std::vector<std::pair<double, std::string>> found;
        for (const Named& named : kWidgets) {
            InterfacePtr<IControlView> view(dialog.FindWidget(named.id));
            // A widget the dialog does not contain is skipped just like a hidden one, so the
            // resulting list cannot tell the two apart.
            if (view && view->IsVisible()) found.emplace_back(view->GetFrame().Top(), named.name);
        }
        std::sort(found.begin(), found.end());
        std::string out;
        for (const auto& [top, name] : found) out += (out.empty() ? "" : " ") + name;
        return out;
    }
    double height(IDialog& dialog) { return dialog.GetDialogView()->GetFrame().Height(); }

    // Prepares the settings as the action does, opens the dialog and plays it.
    void run(IinKARNUISuite* suite, const dtpNodeValue& node, const std::function<void(IDialog&)>& play) {
        // The settings are initialised before the dialog opens, because the dialog starts from the
        // statics. The driver must also be registered before showDialog, which plays it. Once
        // run() returns, the locals that the driver captured by reference hold their results.
        Dialog::initializeSettings(suite, node);
        ui().SetDialogDriver(kinKARNUIConvertToKARNLinksDialogResourceID, play);
        inKARNUIUtils::showDialog(kinKARNUIConvertToKARNLinksDialogResourceID, true);
    }
    // The value equals the article number in the text frame's "No: TH-1001", so the node and the
    // text on the page agree.
    static dtpNodeValue valueNode() {
        return dtpNodeValue(kBoot, dtpAttribID(L"A-ArticleNo"), L"TH-1001", dtpNodeValue::kAttributeValue, L"");
    }
    static dtpNodeValue assetNode() {
        return dtpNodeValue(kBoot, dtpAttribID(L"A-Image"), L"IMG-1001.png", dtpNodeValue::kAsset, L"");
    }

    UIDRef textFrame;
    UIDRef graphicFrame;
};

struct ModeCase {
    const char* name;
    // A selection that fails also returns false and therefore runs without a suite. For a case
    // that expects more rows than the colour list, such a failure then shows up as a wrong widget
    // list.
    std::function<bool(ConvertDialog&)> select;  // the selection; false for no suite
    bool asset;                                  // an asset node
    const char* widgets;
};

class ConvertDialogModes : public ConvertDialog, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ConvertDialogModes, TheSelectionDecidesTheRowsAndTheDialogFitsThem) {
    const ModeCase& c = GetParam();
    // The selection comes first, since the suite handed to run() has to belong to it. Without one,
    // a null suite stands for object mode.
    const bool withSuite = c.select(*this);
    std::string widgets;
    double tall = 0;
    run(withSuite ? suite().get() : nullptr, c.asset ? assetNode() : valueNode(), [&](IDialog& dialog) {
        // Rows and height are read inside the driver, while the dialog is still open, and compared
        // only after it has closed.
        widgets = shown(dialog);
        tall = height(dialog);
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_EQ(widgets, c.widgets);
    EXPECT_GT(tall, 0.0);
    // The sum is 55. Comparing doubles exactly works here because small whole numbers have no
    // rounding error.
    if (!withSuite) EXPECT_EQ(tall, 5.0 + 22.0 + 5.0 + 23.0) << "the colour list alone";
}

// Object mode shows the colour list alone, and no other case shows it. A text range gives five
// rows, and a text frame gives those five plus six of its own. The graphic frame gives nine, of
// which deleteNoContent, keepWithNext and alignBottom also appear for the text frame.
INSTANTIATE_TEST_SUITE_P(
    Selections, ConvertDialogModes,
    ::testing::Values(
        ModeCase{"ObjectMode", [](ConvertDialog&) { return false; }, false, "colour"},
        ModeCase{"TextSelection",
                 [](ConvertDialog& t) {
                     // In "No: TH-1001" the article number starts at index 4 and ends before index
                     // 11, so the range leaves out the label and its blank.
                     return UserDriver::SelectText(t.text.Story(t.textFrame), 4, 11);
                 },
                 false, "deleteBefore deleteAfter defaultText transformation separator"},
        ModeCase{"TextFrame", [](ConvertDialog& t) { return UserDriver::SelectPageItems(UIDList(t.textFrame)); },
                 false,
                 "deleteBefore deleteAfter defaultText transformation separator deleteNoContent keepWithNext "
                 "fitHeight alignBottom rightToLeft split"},
        ModeCase{"AssetFrame", [](ConvertDialog& t) { return UserDriver::SelectPageItems(UIDList(t.graphicFrame)); },
                 true,
                 "deleteNoContent keepWithNext alignBottom assetOption scale fitFrame assetAlign tile maxDistance"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConvertDialog, TheColourListOffersTheSwatchesAndABlankThatClearsTheColour) {
    std::string entries;
    run(nullptr, valueNode(), [&](IDialog& dialog) {
        InterfacePtr<IControlView> colours(dialog.FindWidget(WidgetID(0xa7c01)));
        InterfacePtr<IStringListControlData> list(colours, IID_ISTRINGLISTCONTROLDATA);
        // Entries are joined with a bar, so the blank first entry stays visible as " |" at the
        // start of the expected text. A missing list interface leaves the string empty and fails
        // the comparison.
        for (int32_t index = 0; list && index < list->Length(); ++index)
            entries += (index ? "|" : "") + list->GetString(index).GetUTF8String();
        UserDriver::ChooseDropDownEntry(dialog, WidgetID(0xa7c01), PMString("Paper", false));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_EQ(entries, " |None|Paper|Black|Registration");
    EXPECT_EQ(Dialog::sBGColour, L"Paper");
    EXPECT_EQ(Dialog::sMode, Dialog::kModeObject);

    // The value -2 is no row index, so a driver that was not played or a missing list controller
    // cannot pass for a selection. The expected 2 counts from zero: the blank is 0, None is 1 and
    // Paper is 2.
    int selected = -2;
    run(nullptr, valueNode(), [&](IDialog& dialog) {
        InterfacePtr<IControlView> colours(dialog.FindWidget(WidgetID(0xa7c01)));
        InterfacePtr<IDropDownListController> list(colours, IID_IDROPDOWNLISTCONTROLLER);
        selected = list ? list->GetSelected() : -2;
        // The entry's text is a single blank, but the setting it leaves is the empty string.
        UserDriver::ChooseDropDownEntry(dialog, WidgetID(0xa7c01), PMString(" ", false));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_EQ(selected, 2) << "the last colour is shown again";
    EXPECT_EQ(Dialog::sBGColour, L"") << "the blank entry clears the colour";
}

// The first opening edits three kinds of control and confirms. The second edits one of them again
// and cancels, which shows what a cancelled dialog leaves of the earlier conversion.
TEST_F(ConvertDialog, OKLeavesTheEditedSettingsAndCancelKeepsThePreviousOnes) {
    ASSERT_TRUE(UserDriver::SelectPageItems(UIDList(textFrame)));
    run(suite().get(), valueNode(), [&](IDialog& dialog) {
        EXPECT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNFTKeepWithNextWidgetID, true));
        EXPECT_TRUE(UserDriver::SetText(dialog, kinKARNTPDeleteBeforeWidgetID, PMString("2", false)));
        EXPECT_TRUE(
            UserDriver::ChooseDropDownEntry(dialog, kinKARNFTSplitSettingsWidgetID, PMString("May split", false)));
        ViewPicture::WritePNG(dialog.GetDialogView(),
                              std::string(KARN_TEST_OUTPUT_DIR) + "/converttolinks-textframe.png");
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_EQ(Dialog::sMode, Dialog::kModeSuite);
    EXPECT_TRUE(Dialog::sPageItemData.keepWithNext);
    EXPECT_EQ(Dialog::sPageItemData.getCanSplit(), 1);
    EXPECT_EQ(Dialog::sPlaceData.getDeleteBefore(), 2);
    // The tag's single item comes from the node passed to run(), not from anything set in the
    // dialog.
    ASSERT_EQ(Dialog::sPlaceData.items.size(), 1u);
    EXPECT_EQ(Dialog::sPlaceData.items[0].attribID.id, L"A-ArticleNo");

    run(suite().get(), valueNode(), [&](IDialog& dialog) {
        UserDriver::SetText(dialog, kinKARNTPDeleteBeforeWidgetID, PMString("5", false));
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    // The mode alone tells the caller of the cancellation. The settings were initialised again for
    // this opening, so the 2 shows that neither that step nor the cancelled 5 replaced the
    // confirmed value.
    EXPECT_EQ(Dialog::sMode, Dialog::kModeCancelled);
    EXPECT_EQ(Dialog::sPlaceData.getDeleteBefore(), 2) << "the tag's settings of the last conversion stay";
}

// Logged in, so that the transformations of an attribute are known.
class ConvertDialogLoggedIn : public ConvertDialog {
public:
    // The version and the empty display context are stored before the login, which is given
    // neither. EXPECT is used because the ASSERT macros return from the function, which a
    // constructor does not allow.
    ConvertDialogLoggedIn() {
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.displayContext = L"";
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        EXPECT_TRUE(dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", uitest::SampleServer::password(), L"",
                                                      0, L"", ""));
    }
    // Members are constructed before the constructor's body runs, so the server already has its
    // address when the login asks for it.
    uitest::SampleServer sample;
};

TEST_F(ConvertDialogLoggedIn, ATypedTransformationIsMatchedAndTakenIntoTheTag) {
    ASSERT_TRUE(UserDriver::SelectPageItems(UIDList(textFrame)));
    const dtpNodeValue name(kBoot, dtpAttribID(L"A-Name"), L"Ridge GTX", dtpNodeValue::kAttributeValue, L"");
    std::string shownText;
    run(suite().get(), name, [&](IDialog& dialog) {
        // Only the first three letters are typed. The text is read back before OK is clicked, so
        // the completion must happen on typing and not on confirming.
        EXPECT_TRUE(UserDriver::SetText(dialog, kinKARNTPTransformationWidgetID, PMString("Upp", false)));
        InterfacePtr<IControlView> typed(dialog.FindWidget(kinKARNTPTransformationWidgetID));
        InterfacePtr<ITextControlData> data(typed, IID_ITEXTCONTROLDATA);
        shownText = data ? data->GetString().GetUTF8String() : "?";
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_EQ(shownText, "Upper case") << "the one match is shown at once";
    ASSERT_EQ(Dialog::sPlaceData.items.size(), 1u);
    // The dialog shows the name "Upper case", while the tag receives the transformation's ID. The
    // completed text therefore has to be resolved back to its entry.
    EXPECT_EQ(Dialog::sPlaceData.getAttribID().transformation.id, L"TR-Upper");
}

TEST_F(ConvertDialog, PictureOfTheObjectMode) {
    run(nullptr, valueNode(), [&](IDialog& dialog) {
        ViewPicture::WritePNG(dialog.GetDialogView(), std::string(KARN_TEST_OUTPUT_DIR) + "/converttolinks-object.png");
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
}

}  // namespace
}  // namespace inkarnuiconverttokarnlinksdialogtest
