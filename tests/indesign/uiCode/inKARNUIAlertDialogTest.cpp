// The alert dialog as the logic plug-in's alerts open it: the buttons its texts ask for, the
// number of the pressed one back to the caller, and 0 for a dialog closed without one.

#include "host/core/InterfacePtr.h"
#include "host/session/StringTables.h"
#include "host/ui/IDialog.h"
#include "host/ui/RasterGraphicsPort.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/common/IinKARNUIServices.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <cstdlib>
#include <fstream>

namespace inkarnuialertdialogtest {
namespace {

using uitest::UIPlugInFixture;

class AlertDialog : public UIPlugInFixture {
protected:
    AlertDialog() { session().GetStringTables().AddTranslation("0xa7b00kSomeAlertKey", "Something happened."); }

    InterfacePtr<IinKARNUIServices> services() {
        return InterfacePtr<IinKARNUIServices>(
            static_cast<IinKARNUIServices*>(session().QueryUtils(IID_IINKARNUISERVICES)));
    }
    // Presses the widget (0x603: cancels the dialog) after taking the snapshot.
    void press(WidgetID widget) {
        ui().SetDialogDriver(kinKARNUIAlertDialogResourceID, [this, widget](IDialog& dialog) {
            snapshot = ViewPicture::Snapshot(dialog.GetDialogView());
            if (widget == kCancelButtonWidgetID) dialog.CancelDialog();
            else pressed = UserDriver::Click(dialog, widget);
        });
    }

    std::string snapshot;
    bool pressed = false;
};

struct Case {
    const char* name;
    const char* first;
    const char* second;
    const char* third;
    WidgetID press;
    int result;
    const char* buttons;  // the snapshot's button lines
};

const Case kCases[] = {
    {"OneText", "Fine", nullptr, nullptr, kOKButtonWidgetID, 1, "  button 0x602 \"Fine\"\n"},
    {"TwoTextsFirst", "Yes", "No", nullptr, kOKButtonWidgetID, 1,
     "  button 0xa7b2a \"No\"\n  button 0x602 \"Yes\"\n"},
    {"TwoTextsSecond", "Yes", "No", "", kinKARNUIAlertSecondButtonWidgetID, 2,
     "  button 0xa7b2a \"No\"\n  button 0x602 \"Yes\"\n"},
    {"ThreeTextsThird", "Update", "Skip", "Stop", kinKARNUIAlertThirdButtonWidgetID, 3,
     "  button 0xa7b2b \"Stop\"\n  button 0xa7b2a \"Skip\"\n  button 0x602 \"Update\"\n"},
    {"ThreeTextsSecond", "Update", "Skip", "Stop", kinKARNUIAlertSecondButtonWidgetID, 2,
     "  button 0xa7b2b \"Stop\"\n  button 0xa7b2a \"Skip\"\n  button 0x602 \"Update\"\n"},
    {"EmptySecondThenThird", "Update", "", "Stop", kinKARNUIAlertThirdButtonWidgetID, 3,
     "  button 0xa7b2b \"Stop\"\n  button 0x602 \"Update\"\n"},
};

class AlertButtons : public AlertDialog, public ::testing::WithParamInterface<Case> {};

}  // namespace

TEST_P(AlertButtons, ShowsTheButtonsWithTextsAndAnswersThePressedOne) {
    const Case& c = GetParam();
    press(c.press);
    services()->setAlertResult(9);
    EXPECT_EQ(services()->showAlert("0xa7b00kSomeAlertKey", c.first, c.second, c.third, UIDRef()), c.result);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(snapshot, std::string("dialog 0x0 \"inKARN\"\n  statictext 0xa7be0 \"Something happened.\"\n") + c.buttons);
    ASSERT_EQ(ui().GetDialogRecords().size(), 1u);
    EXPECT_TRUE(ui().GetOpenDialogs().empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, AlertButtons, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlertDialog, ClosedWithoutAButtonAnswersZeroNotAnEarlierAnswer) {
    press(kinKARNUIAlertThirdButtonWidgetID);
    ASSERT_EQ(services()->showAlert("0xa7b00kSomeAlertKey", "A", "B", "C", UIDRef()), 3);
    press(kCancelButtonWidgetID);
    EXPECT_EQ(services()->showAlert("0xa7b00kSomeAlertKey", "A", "B", "C", UIDRef()), 0);
    ui().ClearDialogDriver(kinKARNUIAlertDialogResourceID);
    services()->setAlertResult(2);
    EXPECT_EQ(services()->showAlert("0xa7b00kSomeAlertKey", "A", "B", "C", UIDRef()), 0) << "no driver: cancelled";
}

TEST_F(AlertDialog, ALongMessageIsDrawnOnSeveralLines) {
    session().GetStringTables().AddTranslation(
        "0xa7b00kLongAlertKey",
        "The document holds frames whose products were deleted on the server. Update them anyway, skip them "
        "and keep their old contents, or stop the whole update now?");
    ui().SetDialogDriver(kinKARNUIAlertDialogResourceID, [this](IDialog& dialog) {
        const std::string file = env.GetFolder() + "/alert.png";
        EXPECT_TRUE(ViewPicture::WritePNG(dialog.GetDialogView(), file));
        std::ifstream png(file, std::ios::binary);
        char header[4] = {};
        png.read(header, sizeof header);
        EXPECT_EQ(std::string(header + 1, 3), "PNG");
        if (const char* keep = std::getenv("KARN_KEEP_PICTURES"))
            ViewPicture::WritePNG(dialog.GetDialogView(), std::string(keep) + "/alert.png");
        // The message runs on below its first line, not past the dialog's right edge.
        RasterGraphicsPort port(440, 190);
        ViewPicture::Draw(dialog.GetDialogView(), port);
        const auto inked = [&port](int fromX, int toX, int fromY, int toY) {
            for (int y = fromY; y < toY; ++y)
                for (int x = fromX; x < toX; ++x)
                    if (port.GrayAt(x, y) < 128) return true;
            return false;
        };
        EXPECT_TRUE(inked(15, 425, 34, 46)) << "second line";
        EXPECT_FALSE(inked(426, 440, 15, 135)) << "past the right edge";
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_EQ(services()->showAlert("0xa7b00kLongAlertKey", "Update", "Skip", "Stop", UIDRef()), 1);
}

}  // namespace inkarnuialertdialogtest
