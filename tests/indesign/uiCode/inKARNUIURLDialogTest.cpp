// The link dialog shows the facade's link as text and takes the edited text back whole.

#include "generic/dtpKARNURL.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <cstdlib>
#include <functional>
#include <string>

namespace inkarnuiurldialogtest {
namespace {

using uitest::UIPlugInFixture;

// The keys stand in the order in which toString writes them, because the tests compare the whole
// text and not single values.
const std::wstring kLink = L"karn://product?contextid=EN&editor=DTPStructureView&id=4711&versionid=12&workspaceid=Main";

// The link lives in the facade, where uiURL gives access to the stored object itself. Each test
// starts from kLink there, plays the dialog once or more and reads the link back.
class LinkDialog : public UIPlugInFixture {
protected:
    LinkDialog() { dtpUIDBFacade::it()->uiURL() = dtpKARNURL(kLink); }
    // Opens the dialog; the edit turns the shown text into the text typed (none: left as shown).
    std::string play(const std::function<std::string(const std::string&)>& edit, WidgetID button) {
        std::string shown;
        ui().SetDialogDriver(kinKARNUIURLDialogResourceID, [&](IDialog& dialog) {
            InterfacePtr<IControlView> field(dialog.FindWidget(kinKARNUIURLTextWidgetID));
            InterfacePtr<ITextControlData> text(field, IID_ITEXTCONTROLDATA);
            // A field without text data yields a text that cannot equal any link, so the
            // comparison fails instead of a null pointer being used.
            shown = text ? text->GetString().GetUTF8String() : "<none>";
            // An empty function means the field is not touched at all, which differs from typing
            // the same text again. Passing nullptr for edit gives that case.
            if (edit) UserDriver::SetText(dialog, kinKARNUIURLTextWidgetID, PMString(edit(shown), false));
            // Pictures are kept just when the environment variable names a folder; the result of
            // the test does not depend on it.
            if (const char* keep = std::getenv("KARN_KEEP_PICTURES"))
                ViewPicture::WritePNG(dialog.GetDialogView(), std::string(keep) + "/link.png");
            UserDriver::Click(dialog, button);
        });
        inKARNUIUtils::showDialog(kinKARNUIURLDialogResourceID, true);
        // Filled by the driver while showDialog was running, so it is what the dialog showed
        // before any edit.
        return shown;
    }
};

}  // namespace

TEST_F(LinkDialog, ConfirmingUneditedLeavesAnEqualLink) {
    EXPECT_EQ(play(nullptr, kOKButtonWidgetID), dtpKARNStringUtils::toUTF8(kLink));
    EXPECT_EQ(dtpUIDBFacade::it()->uiURL().toString(), kLink);
}

TEST_F(LinkDialog, EditingTheVersionChangesOnlyThatKey) {
    play([](const std::string& shown) {
        std::string edited = shown;
        // The piece "versionid=12" is 12 characters long, 9 for the key, 1 for the sign and 2 for
        // the value. If it were not in the text, replace would throw because find gave no
        // position.
        edited.replace(edited.find("versionid=12"), 12, "versionid=13");
        return edited;
    }, kOKButtonWidgetID);
    const dtpKARNURL& link = dtpUIDBFacade::it()->uiURL();
    EXPECT_EQ(link.getValue(dtpKARNURL::VERSION_MARKER), L"13");
    // Comparing the whole text shows that the other four keys kept both their values and their
    // places.
    EXPECT_EQ(link.toString(), L"karn://product?contextid=EN&editor=DTPStructureView&id=4711&versionid=13&workspaceid=Main");
}

TEST_F(LinkDialog, CancellingKeepsTheLinkAndTextThatIsNoLinkEmptiesIt) {
    // The typed link is well formed, so its absence afterwards is due to Cancel and not to a
    // failure to read it.
    play([](const std::string&) { return "karn://other?id=1"; }, kCancelButtonWidgetID);
    EXPECT_EQ(dtpUIDBFacade::it()->uiURL().toString(), kLink);
    play([](const std::string&) { return "not a link"; }, kOKButtonWidgetID);
    // An empty link is written as the bare scheme, so this means that none of the old keys
    // survived.
    EXPECT_EQ(dtpUIDBFacade::it()->uiURL().toString(), L"karn://");
}

// A link longer than the field's width shows whole over the field's lines.
TEST_F(LinkDialog, Picture) {
    const std::wstring longLink = kLink + L"&node=Footwear%20and%20hiking%20boots%20for%20every%20season&page=12";
    dtpUIDBFacade::it()->uiURL() = dtpKARNURL(longLink);
    ui().SetDialogDriver(kinKARNUIURLDialogResourceID, [&](IDialog& dialog) {
        EXPECT_TRUE(ViewPicture::WritePNG(dialog.GetDialogView(), std::string(KARN_TEST_OUTPUT_DIR) + "/link.png"));
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    inKARNUIUtils::showDialog(kinKARNUIURLDialogResourceID, true);
    // Compared with the text of a newly parsed link and not with longLink itself, as toString may
    // order the added keys differently.
    EXPECT_EQ(dtpUIDBFacade::it()->uiURL().toString(), dtpKARNURL(longLink).toString());
}

}  // namespace inkarnuiurldialogtest
