// The type-ahead search dialog against karn-sim: a query per keystroke and per kind box, at
// most 20 matches, the minimum length below an object, the boxes of the other mode neither
// shown nor sent, the OK button's state, the chosen match shown by the opener; the icons of
// matches; and the search result dialog over a generic result list.

#include "generic/dbInterface/dtpTypeAheadSearchResult.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNDocDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/ui/dtpSearchResultModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/uiCode/inKARNSearchResultController.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUITemplatePanelIDs.h"
#include "indesign/uiCode/inKARNUITemplatePanelObserver.h"
#include "indesign/uiCode/inKARNUITypeaheadSearchDialogController.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "tests/indesign/uiCode/SelectionFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace inkarnuitypeaheadsearchdialogtest {
namespace {

using uitest::SampleServer;

// Runs the real dialog against a sample server. Queries are counted from the requests the server
// received, while results and the chosen match are read from the search result model, a single
// object shared by the dialog and the tests.
class TypeAhead : public uitest::SelectionFixture {
protected:
    TypeAhead() {
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        // Stored before the login, which is given an empty version and context.
        preferences.displayContext = L"";
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        EXPECT_TRUE(dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"",
                                                      ""));
        // The model outlives the single test, so results or a choice left by an earlier one would
        // otherwise be taken for this test's own.
        dtpSearchResultModel::it()->fResults.clear();
        dtpSearchResultModel::it()->fChosenResult = dtpTypeAheadSearchResult();
    }
    ~TypeAhead() override {
        dtpSearchResultModel::it()->fResults.clear();
        dtpSearchResultModel::it()->fChosenResult = dtpTypeAheadSearchResult();
        // The destructor also sets the search mode again, so the next test does not start with the
        // mode that happened to be used last.
        dtpSearchResultModel::it()->initTypeAheadSearch(true);
    }
    // Counts what reached the server. A keystroke the dialog decides not to send leaves the number
    // as it was, so tests compare the count before and after a step.
    std::size_t queries() const { return sample.server->requests().forOperation("typeAheadSearch").size(); }
    // Gives an empty text when nothing was asked, since back() may not be called on an empty list.
    // A search for expected content then simply fails.
    std::string lastQuery() const {
        const auto all = sample.server->requests().forOperation("typeAheadSearch");
        return all.empty() ? std::string() : all.back().body;
    }
    // The log options' dynamic settings, as a person writes them into the process folder.
    void settings(const std::string& rules) {
        const std::filesystem::path folder =
            dtpKARNStringUtils::toUTF8(dtpKARNUtils::getKARNAppDataHolder(false).getProcessFolder());
        std::filesystem::create_directories(folder);
        // The stream is a temporary, so the file is closed at the end of this statement, before
        // initialise is called. Opening it also empties the file, so a second call replaces the
        // earlier rules instead of adding to them.
        std::ofstream(folder / "inKARNLogOptions.xml") << "<dtpLogOptions>\n" << rules << "</dtpLogOptions>\n";
        dtpLog::it().initialise();
    }
    // Opens the dialog in the mode and lets the driver act on it.
    void run(bool attributeMode, const std::function<void(IDialog&)>& act,
             const dtpKARNObjectRef& below = dtpKARNObjectRef()) {
        dtpSearchResultModel::it()->initTypeAheadSearch(attributeMode);
        // Set after initTypeAheadSearch so that the object given here is what the dialog finds.
        // The default is an empty reference, which means no object to search below.
        dtpSearchResultModel::it()->fSearchBelow = below;
        // The driver has to be in place before the dialog opens, because it acts while showDialog
        // is running. When run returns, the variables captured by the driver are filled.
        ui().SetDialogDriver(kinKARNUITypeaheadSearchDialogResourceID, act);
        inKARNUIUtils::showDialog(kinKARNUITypeaheadSearchDialogResourceID, true, PMString("0xa7b00kinKARNSearchKey"));
    }
    // A button that cannot be found counts as disabled, so a test expecting an enabled one fails
    // without touching a null pointer.
    static bool okEnabled(IDialog& dialog) {
        InterfacePtr<IControlView> ok(dialog.FindWidget(kOKButtonWidgetID));
        return ok && ok->IsEnabled();
    }
    static std::string rows(IDialog& dialog) {
        InterfacePtr<IControlView> list(dialog.FindWidget(kinKARNTAListWidgetID));
        return ViewPicture::TreeSnapshot(list);
    }

    // Constructed before the fixture's constructor body, which needs its address to log in.
    SampleServer sample;
};

TEST_F(TypeAhead, EachKeystrokeAsksForAtMostTwentyMatchesOfTheTickedKinds) {
    std::size_t before = 0;
    std::size_t afterOne = 0;
    std::size_t afterBoxes = 0;
    std::string shown;
    run(false, [&](IDialog& dialog) {
        // Taken inside the open dialog, so requests made by the login or while opening do not
        // enter the differences.
        before = queries();
        UserDriver::SetCheckBox(dialog, kinKARNTAProductWidgetID, true);
        EXPECT_EQ(queries(), before) << "no text yet: nothing asked";
        UserDriver::SetText(dialog, kinKARNTASearchTextWidgetID, PMString("-"));
        afterOne = queries();
        // The model holds exactly the limit although more products match, so the cut has been made
        // by the time results arrive there.
        EXPECT_EQ(dtpSearchResultModel::it()->fResults.size(), 20u) << "more than 20 products match";
        EXPECT_FALSE(okEnabled(dialog)) << "many matches and none selected";
        // Asset joins product and a query is sent; product goes, asset remains, and a second is
        // sent; with asset gone too no kind is left, so nothing is sent and the list empties. That
        // makes the two queries expected after afterOne.
        UserDriver::SetCheckBox(dialog, kinKARNTAAssetWidgetID, true);
        UserDriver::SetCheckBox(dialog, kinKARNTAProductWidgetID, false);
        UserDriver::SetCheckBox(dialog, kinKARNTAAssetWidgetID, false);
        afterBoxes = queries();
        EXPECT_TRUE(dtpSearchResultModel::it()->fResults.empty()) << "all boxes cleared: the list empties";
        // Ticked again after afterBoxes was read, so whatever this and the next text ask is not
        // part of the counts.
        UserDriver::SetCheckBox(dialog, kinKARNTAProductWidgetID, true);
        UserDriver::SetText(dialog, kinKARNTASearchTextWidgetID, PMString("Canyon"));
        shown = rows(dialog);
        EXPECT_TRUE(okEnabled(dialog)) << "one match enables OK without a selection";
        ViewPicture::WritePNG(dialog.GetDialogView(), std::string(KARN_TEST_OUTPUT_DIR) + "/typeahead.png");
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_EQ(afterOne, before + 1) << "one letter is enough without an object to search below";
    EXPECT_EQ(afterBoxes, afterOne + 2) << "two changes of boxes with a kind ticked; none once all are cleared";
    EXPECT_NE(lastQuery().find("resultLimit=\"20\""), std::string::npos) << lastQuery();
    EXPECT_EQ(shown, "   Canyon approach shoe(P-1003)\n");
    // Checked with ASSERT because back() on an empty path in the next line would be undefined.
    ASSERT_FALSE(dtpSearchResultModel::it()->fChosenResult.path.empty());
    EXPECT_EQ(dtpSearchResultModel::it()->fChosenResult.path.back().objectID, L"P-1003") << "chosen without selection";
}

TEST_F(TypeAhead, BelowAnObjectThreeLettersAreNeededUnlessTheSettingSaysOtherwise) {
    const dtpKARNObjectRef footwear(L"CL-FOOT", L"Classification");
    std::size_t sent = 0;
    // The box is ticked while there is no text, so the one letter typed afterwards is what can
    // cause a query. The same driver runs under both settings and leaves its difference in sent.
    const auto typeOne = [&](IDialog& dialog) {
        const std::size_t before = queries();
        UserDriver::SetCheckBox(dialog, kinKARNTAProductWidgetID, true);
        UserDriver::SetText(dialog, kinKARNTASearchTextWidgetID, PMString("C"));
        sent = queries() - before;
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    };
    run(false, typeOne, footwear);
    EXPECT_EQ(sent, 0u);
    // With the limit lowered to 1, the single "C" is long enough. The text and the object stay the
    // same, so the setting alone accounts for the changed outcome.
    settings("\t<dtpDynamicConfig name=\"typeaheadSearchBelowLimit\" value=\"1\" />\n");
    run(false, typeOne, footwear);
    EXPECT_EQ(sent, 1u);
    // The request must name the object, which shows that the search was really confined to it and
    // not just sent.
    EXPECT_NE(lastQuery().find("CL-FOOT"), std::string::npos) << lastQuery();
}

TEST_F(TypeAhead, TwoMatchesWithoutASelectionLeaveOKDisabledAndCancelChoosesNothing) {
    // Both flags start with the opposite of what is expected, so a driver that never ran makes the
    // test fail.
    bool enabled = true;
    bool enabledAfterSelection = false;
    run(false, [&](IDialog& dialog) {
        UserDriver::SetCheckBox(dialog, kinKARNTAProductWidgetID, true);
        UserDriver::SetText(dialog, kinKARNTASearchTextWidgetID, PMString("shoe"));
        ASSERT_GE(dtpSearchResultModel::it()->fResults.size(), 2u);
        enabled = okEnabled(dialog);
        // Rows count from 0, so this is the second match. Selecting it settles which of several
        // matches OK would choose.
        UserDriver::SelectTreeRow(dialog.GetDialogView(), kinKARNTAListWidgetID, 1);
        enabledAfterSelection = okEnabled(dialog);
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(enabledAfterSelection);
    // The path is empty from the fixture's constructor on, so Cancel must have left it alone even
    // though a row was selected.
    EXPECT_TRUE(dtpSearchResultModel::it()->fChosenResult.path.empty());
}

TEST_F(TypeAhead, AttributeModeHidesTheObjectBoxesAndDoesNotSendThem) {
    std::vector<bool> shown;
    // This opening and the next tick the product box and cancel. The box is still ticked when the
    // dialog later opens in attribute mode, which is the state the test needs.
    run(false, [&](IDialog& dialog) {
        UserDriver::SetCheckBox(dialog, kinKARNTAProductWidgetID, true);
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    settings("\t<dtpDynamicConfig name=\"typeaheadSearchLimit\" value=\"1\" />\n");
    run(false, [&](IDialog& dialog) {
        UserDriver::SetCheckBox(dialog, kinKARNTAProductWidgetID, true);
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    // Starts at a number the search cannot give, as the limit is 20, so the 0 expected later must
    // have been read in the dialog.
    std::size_t results = 99;
    run(true, [&](IDialog& dialog) {
        for (WidgetID id : {kinKARNTAProductWidgetID, kinKARNTAAttributeWidgetID}) {
            InterfacePtr<IControlView> box(dialog.FindWidget(id));
            // A box that does not exist counts as not shown. The loop's order, product and then
            // attribute, is the order of the expected false and true.
            shown.push_back(box && box->IsVisible());
        }
        // At this moment the ticked box is a hidden one and the attribute box is still clear, so
        // the text alone must bring no results.
        UserDriver::SetText(dialog, kinKARNTASearchTextWidgetID, PMString("Name"));
        results = dtpSearchResultModel::it()->fResults.size();
        // With a visible kind ticked the text already typed is searched at once; it need not be
        // entered again.
        UserDriver::SetCheckBox(dialog, kinKARNTAAttributeWidgetID, true);
        EXPECT_EQ(rows(dialog), "   Product name(A-Name)\n");
        EXPECT_TRUE(okEnabled(dialog));
        ViewPicture::WritePNG(dialog.GetDialogView(), std::string(KARN_TEST_OUTPUT_DIR) + "/typeahead-attributes.png");
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
    EXPECT_EQ(results, 0u) << "the product box kept its state but is hidden: no kind asked, no query";
    const std::string query = lastQuery();
    // The request carries the product kind as false in spite of the tick remembered from the
    // earlier openings.
    EXPECT_NE(query.find("product=\"false\""), std::string::npos) << query;
    ASSERT_FALSE(dtpSearchResultModel::it()->fChosenResult.path.empty());
    EXPECT_EQ(dtpSearchResultModel::it()->fChosenResult.path.back().objectID, L"A-Name");
}

TEST_F(TypeAhead, TheTemplatePanelsSearchShowsTheChosenAttributeInItsTree) {
    // The data choice is static and outlives the panel, so it is reset here and again at the end
    // to keep tests independent of their order.
    inKARNUITemplatePanelObserver::resetDataChoice();
    dtpKARNDocDataHolder holder = inKARNUIUtils::getKARNDocDataHolder();
    // Changed in a copy of the document's data and written back before the panel is built and
    // shown, so the panel starts at the product template level.
    holder.dataLevel = dtpKARNDocDataHolder::PRODUCT_TEMPLATE;
    inKARNUIUtils::setKARNDocData(holder);
    InterfacePtr<IControlView> panel(ui().QueryPanel(kinKARNUITemplatePanelResourceID));
    ASSERT_TRUE(panel);
    ui().ShowPanel(kinKARNUITemplatePanelResourceID);
    // Installed ahead of the click below, since that click opens the dialog and the driver
    // finishes it before the click returns.
    ui().SetDialogDriver(kinKARNUITypeaheadSearchDialogResourceID, [](IDialog& dialog) {
        UserDriver::SetCheckBox(dialog, kinKARNTAAttributeWidgetID, true);
        UserDriver::SetText(dialog, kinKARNTASearchTextWidgetID, PMString("Colour"));
        EXPECT_EQ(rows(dialog), "   Colour(A-Colour)\n");
        EXPECT_TRUE(UserDriver::Click(dialog, kOKButtonWidgetID));
    });
    ASSERT_TRUE(UserDriver::Click(panel, kinKARNTPSearchButtonWidgetID));
    InterfacePtr<IControlView> attributes(panel->FindWidget(kinKARNTPAttribTreeWidgetID, 9999));
    const std::string rows = ViewPicture::TreeSnapshot(attributes);
    // The star before the name is the snapshot's mark that the search's opener picked this row;
    // the name alone would also be there for an unchosen attribute.
    EXPECT_NE(rows.find("* Colour"), std::string::npos) << rows;
    // The panel is released first so that no open view depends on the data choice when it is
    // reset.
    panel.reset();
    inKARNUITemplatePanelObserver::resetDataChoice();
}

TEST_F(TypeAhead, ResizedTheKindBoxesSplitTheirFrameAtSixtyPercent) {
    // The dialog is created but not shown, so no driver is needed and the layout is tested by
    // resizing its view directly.
    InterfacePtr<IDialog> dialog(ui().CreateNewDialog(kinKARNUITypeaheadSearchDialogResourceID));
    ASSERT_TRUE(dialog);
    IControlView* view = dialog->GetDialogView();
    // Tested first so that a resource bound to another view class is reported as such and not as a
    // puzzling wrong width.
    ASSERT_NE(dynamic_cast<inKARNUITypeaheadSearchDialogControlView*>(view), nullptr);
    view->Resize(PMPoint(560, 370), false);
    InterfacePtr<IControlView> frame(dialog->FindWidget(kinKARNTASplitFrameWidgetID));
    InterfacePtr<IControlView> left(dialog->FindWidget(kinKARNTASplitLeftWidgetID));
    InterfacePtr<IControlView> right(dialog->FindWidget(kinKARNTASplitRightWidgetID));
    ASSERT_TRUE(frame && left && right);
    // The boundary lies at 60 percent of the frame, with 5 units free on either side. For a frame
    // starting at 0 and 560 wide it is 336, so the left part ends at 331 and the right one begins
    // at 341.
    const double split = frame->GetFrame().Left() + 0.6 * frame->GetFrame().Width();
    EXPECT_DOUBLE_EQ(frame->GetFrame().Width(), 560.0);
    EXPECT_DOUBLE_EQ(left->GetFrame().Right(), split - 5.0);
    EXPECT_DOUBLE_EQ(right->GetFrame().Left(), split + 5.0);
}

// Needs neither server nor dialog, as the icon name is worked out from the match alone.
TEST(TypeAheadIcons, TheIconOfAMatchComesFromItsLastObjectTypeOrElseItsUserType) {
    struct Case {
        const wchar_t* objectType;
        const wchar_t* userType;
        const wchar_t* icon;
    };
    // An object type with an icon of its own wins over the user type, as in the first row. Where
    // there is no object type, the user type is mapped. In the last row "Product" does not decide,
    // and a user type without a mapping comes back unchanged as the name.
    const Case cases[] = {
        {L"Version", L"varel.normalattribute", L"Version.gif"},
        {L"Actual Page", L"", L"FlatPlannerPage.gif"},
        {nullptr, L"varel.normalattribute", L"Attribute.gif"},
        {nullptr, L"table type", L"TableTypes.gif"},
        {nullptr, L"InDesign Document", L"PublicationDocument.gif"},
        {nullptr, L"varel.PriceTemplate.InDesign", L"ProductTemplate.png"},
        {nullptr, L"varel.Master Document.InDesign", L"PublicationTemplate.png"},
        {L"Product", L"UT-Boot", L"UT-Boot"},
    };
    for (const Case& c : cases) {
        dtpTypeAheadSearchResult match;
        // A null object type leaves the path empty, which is the case where nothing but the user
        // type can supply the icon.
        if (c.objectType) match.path.push_back(dtpKARNObjectRef(L"X-1", c.objectType));
        match.userType = c.userType;
        EXPECT_EQ(match.getIconName(), c.icon) << dtpKARNStringUtils::toUTF8(c.userType);
    }
}

// ---- the search result dialog ----

class ResultItem : public dtpSearchResultModel::ResultItem {
public:
    // The smallest item the result dialog can list: it supplies a display text and nothing else,
    // so the test does not depend on what kind of search produced it.
    explicit ResultItem(std::wstring text) : fText(std::move(text)) {}
    std::wstring getDisplayString() const override { return fText; }

private:
    std::wstring fText;
};

TEST_F(TypeAhead, TheSearchResultDialogCountsFiftyAsFiftyPlusAndKeepsTheSelectedIndex) {
    dtpSearchResultModel* model = dtpSearchResultModel::it();
    // Plain pointers which the test itself deletes further down. Fifty is the count at which the
    // status changes from a bare number to "50+".
    for (int n = 0; n < 50; ++n) model->fResultItems.push_back(new ResultItem(L"Result " + std::to_wstring(n)));
    // -1 stands for no selection, so the 3 found afterwards must come from the dialog.
    model->setSelectedResult(-1);
    std::string status;
    std::string firstRows;
    ui().SetDialogDriver(kinKARNUISearchResultDialogResourceID, [&](IDialog& dialog) {
        InterfacePtr<IControlView> text(dialog.FindWidget(kinKARNSRStatusWidgetID));
        status = ViewPicture::Snapshot(text);
        InterfacePtr<IControlView> list(dialog.FindWidget(kinKARNSRListWidgetID));
        // The first two rows take 12 characters each with their line ends, and 7 more reach into
        // the third: 12 + 12 + 7 = 31. Comparing the start is enough to show the order and the
        // texts.
        firstRows = ViewPicture::TreeSnapshot(list).substr(0, 31);
        UserDriver::SelectTreeRow(dialog.GetDialogView(), kinKARNSRListWidgetID, 3);
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    ASSERT_TRUE(inKARNUIUtils::showDialog(kinKARNUISearchResultDialogResourceID, true));
    EXPECT_NE(status.find("50+ results"), std::string::npos) << status;
    EXPECT_EQ(firstRows, "   Result 0\n   Result 1\n   Resu");
    EXPECT_EQ(model->getSelectedResult(), 3);
    // The items are deleted before the list is cleared, since clearing a list of plain pointers
    // frees none of them. The selection goes back to -1 because the model is shared with later
    // tests.
    for (auto* item : model->fResultItems) delete item;
    model->fResultItems.clear();
    model->setSelectedResult(-1);

    // The placeholder is replaced by the bare number below fifty. A text without the placeholder
    // stays as it is, even for a count above fifty such as 70.
    EXPECT_EQ(inKARNSearchResultController::statusText(L"%%N%% found", 7), L"7 found");
    EXPECT_EQ(inKARNSearchResultController::statusText(L"no count", 70), L"no count");
}

}  // namespace
}  // namespace inkarnuitypeaheadsearchdialogtest
