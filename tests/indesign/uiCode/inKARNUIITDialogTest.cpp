// The invalid transformations dialog as the save of a template opens it, with both plug-ins,
// karn-sim and tags that apply transformations the server does not list for their
// attributes: one row per attribute and transformation, the all box, and OK removing the
// ticked ones from every tag and nothing else.

#include "generic/AttributeTransformation.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/ui/dtpSaveDocToDBWidgetSupport.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/db/Database.h"
#include "host/doc/IDocument.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/logicCode/IinKARNLogicDocCmd.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/uiCode/inKARNSaveDocToDBWidgetSupport.h"
#include "indesign/uiCode/inKARNUIITDialogController.h"
#include "indesign/uiCode/inKARNUISaveDocToDBIDs.h"
#include "tests/indesign/uiCode/SelectionFixture.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace inkarnuiitdialogtest {
namespace {

using uitest::SampleServer;
using Support = dtpSaveDocToDBWidgetSupport;
using Rows = inKARNUIITDialogController;
using Set = std::set<AttributeTransformation>;

// Saves a template document through the real dialog code and compares the invalid pairs before and
// after. The constructor builds two text frames with four tags, two of which repeat one invalid
// pair, one is valid and one is invalid alone. saveAs registers a driver for the dialog, sets the
// static save data and runs the save, so whatever the driver recorded can be read once saveAs
// returns. invalidNow asks the document itself, independent of the dialog. The save data and the
// controller's two sets are static and outlive a test, so they have to be reset for each one.
class InvalidTransformations : public ::testing::Test {
protected:
    // Checks here are EXPECT, since gtest's ASSERT returns from the function and cannot be used in
    // a constructor.
    InvalidTransformations() : text(builder) {
        dtpLog::resetInstance();
        Support::resetSaveData();
        // Both sets are static members of the controller, so pairs left by an earlier test in the
        // same process would otherwise still be in them.
        Rows::fInvalidAttributeTransformations.clear();
        Rows::fAttributeTransformationsToDelete.clear();
        ObjectModel& model = session().GetObjectModel();
        RegisterUIClasses(model);
        RegisterScriptClasses(model);
        EXPECT_TRUE(session().LoadPlugIn("inKARNLogic", &registerInKARNLogic));
        EXPECT_TRUE(session().LoadPlugIn("inKARNUI", &registerInKARNUI)) << session().GetLoadFault();
        document = builder.PageSize(400, 600).Pages(1).Build();
        EXPECT_FALSE(document.IsNull()) << builder.GetLastError();
        // Read, changed and stored back as a whole, so that only the version differs from what was
        // there.
        dtpKARNAppDataHolder stored = dtpKARNUtils::getKARNAppDataHolder(false);
        stored.version = L"V-BASE";
        dtpKARNUtils::setKARNAppDataHolder(stored);
        EXPECT_TRUE(
            dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", ""));
        // The euro is a transformation of prices; the name and the weight cannot have it,
        // and a gone transformation no attribute can.
        const UIDRef first = text.TextFrame(0, PMRect(20, 20, 380, 70), "Name Weight");
        // The later word first: a tag's markers move the text after it on.
        tag(first, 5, 11, "A-Weight", "TR-Gone");
        // In "Name Weight" the name covers 0 to 4 and the weight 5 to 11, the end being exclusive.
        tag(first, 0, 4, "A-Name", "TR-EUR");
        const UIDRef second = text.TextFrame(0, PMRect(20, 80, 380, 130), "Name Price");
        tag(second, 5, 10, "A-Price", "TR-EUR");
        // The same pair as in the first frame: two tags, but one entry in the set and one row in
        // the dialog.
        tag(second, 0, 4, "A-Name", "TR-EUR");
    }
    // The session is shut down in the body, while env and the other members still exist; they are
    // destroyed only afterwards.
    ~InvalidTransformations() override {
        Support::resetSaveData();
        session().Shutdown();
        dtpLog::resetInstance();
    }

    Session& session() { return env.GetSession(); }
    UIState& ui() { return *UIState::Current(); }

    // Tags differ only in attribute and transformation; the remaining values are the same for
    // each, so they play no part in which pairs are found.
    void tag(const UIDRef& frame, int32_t start, int32_t end, const std::string& attribute, const std::string& tn) {
        EXPECT_FALSE(text.Tag(text.Story(frame), start, end, "KARNREF",
                              {{"A", attribute}, {"C", "EN"}, {"O", "P-1001"}, {"OT", "Product"}, {"W", "Main"}, {"TN", tn}})
                         .IsNull())
            << text.GetLastError();
    }
    // The result is a set, so a pair used by several tags appears once. It is also empty when the
    // document does not give the interface.
    Set invalidNow() {
        InterfacePtr<IinKARNLogicDocCmd> facade(document, IID_IINKARNLOGICDOCCMD);
        Set found;
        if (facade) facade->findInvalidTransformations(found);
        return found;
    }
    // A confirmed save of the document as a template of the level, the dialog played by the driver.
    void saveAs(dtpKARNDocDataHolder::DataChoice level, const std::function<void(IDialog&)>& driver) {
        // The driver is copied into the lambda, because the lambda is handed on to the UI state
        // and the parameter is only a reference to the caller's function.
        ui().SetDialogDriver(kinKARNUIInvalidTransformationsDialogResourceID, [&, driver](IDialog& dialog) {
            ++opened;
            driver(dialog);
        });
        Support::sDocDataHolder.dataLevel = level;
        // The level goes into the static document data as well as into the save data, and both
        // must be set before the save starts.
        Support::setSaveData(level, dtpKARNObjectRef(), false);
        InterfacePtr<IDocument> host(document, IID_IDOCUMENT);
        inKARNSaveDocToDBWidgetSupport::performDTPSave(host.get());
    }
    // One line of text per row with attribute, transformation and tick, so a single string
    // comparison covers order, content and state.
    static std::string rows(IDialog& dialog) {
        InterfacePtr<IControlView> view(dialog.FindWidget(kinKARNUIITListWidgetID));
        return ViewPicture::TreeSnapshot(view);
    }

    // Declaration order counts: text is constructed from builder, so builder has to stand before
    // it.
    docfixture::TextSession env;
    docfixture::DocumentBuilder builder;
    docfixture::TextBuilder text;
    SampleServer sample;
    UIDRef document;
    // Counts the dialogs opened through saveAs. gtest makes a new fixture for each test, so it
    // starts at 0 each time.
    int opened = 0;
};

TEST_F(InvalidTransformations, OneRowPerPairAndTheAllBoxTicksAndClears) {
    // Four tags give two pairs: the price may have the euro, and the name's euro occurs twice.
    const Set expected{{L"A-Name", L"TR-EUR"}, {L"A-Weight", L"TR-Gone"}};
    ASSERT_EQ(invalidNow(), expected);
    std::vector<std::string> shown;
    // Four snapshots: as opened, after the all box is ticked, after row 1 is clicked, and after
    // the all box is cleared.
    saveAs(dtpKARNDocDataHolder::PRODUCT_TEMPLATE, [&](IDialog& dialog) {
        shown.push_back(rows(dialog));
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUIITAllWidgetID, true));
        shown.push_back(rows(dialog));
        // Row 1 was ticked by the all box, so this click clears it and leaves row 0 ticked.
        ASSERT_TRUE(UserDriver::ClickInTreeRow(dialog.GetDialogView(), kinKARNUIITListWidgetID, 1,
                                               kinKARNUIITRowCheckWidgetID));
        shown.push_back(rows(dialog));
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUIITAllWidgetID, false));
        shown.push_back(rows(dialog));
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    EXPECT_EQ(opened, 1);
    // A failed ASSERT inside the driver leaves only the lambda, so the count is checked here
    // before the snapshots are indexed.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], "   A-Name | TR-EUR | [ ]\n   A-Weight | TR-Gone | [ ]\n");
    EXPECT_EQ(shown[1], "   A-Name | TR-EUR | [x]\n   A-Weight | TR-Gone | [x]\n");
    EXPECT_EQ(shown[2], "   A-Name | TR-EUR | [x]\n   A-Weight | TR-Gone | [ ]\n");
    EXPECT_EQ(shown[3], shown[0]);
    EXPECT_EQ(invalidNow(), expected) << "cancelled: nothing removed";
}

TEST_F(InvalidTransformations, OkRemovesTheTickedOneFromEveryTagAndNothingTickedNothing) {
    // OK with no row ticked: the save goes on and both pairs must still be in the document.
    saveAs(dtpKARNDocDataHolder::PAGE_TEMPLATE, [](IDialog& dialog) { UserDriver::Click(dialog, kOKButtonWidgetID); });
    EXPECT_EQ(invalidNow(), (Set{{L"A-Name", L"TR-EUR"}, {L"A-Weight", L"TR-Gone"}}));
    saveAs(dtpKARNDocDataHolder::PRICE_TEMPLATE, [](IDialog& dialog) {
        // Row 0 is A-Name with TR-EUR. Two tags carry that pair, so one tick has to change both
        // frames.
        ASSERT_TRUE(UserDriver::ClickInTreeRow(dialog.GetDialogView(), kinKARNUIITListWidgetID, 0,
                                               kinKARNUIITRowCheckWidgetID));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    });
    // Both names lost the euro; the price keeps it.
    EXPECT_EQ(invalidNow(), (Set{{L"A-Weight", L"TR-Gone"}}));
}

// The removal is saved to the document's file when the document had nothing unsaved before;
// otherwise the user's own unsaved changes stay unsaved with it.
TEST_F(InvalidTransformations, TheFileIsSavedAfterwardsOnlyWhenNothingWasUnsavedBefore) {
    InterfacePtr<IinKARNLogicDocCmd> facade(document, IID_IINKARNLOGICDOCCMD);
    ASSERT_TRUE(facade);
    dtpKARNDocDataHolder data = facade->getDocData();
    data.dataLevel = dtpKARNDocDataHolder::PRODUCT_TEMPLATE;
    // Set before the file is written, so that this change is part of the saved file and the
    // database counts as unmodified afterwards.
    facade->setDocData(data, false);
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(document, IDFile(env.GetFolder() + "/template.indd")), kSuccess);
    Database* database = document.GetDataBase();
    ASSERT_FALSE(database->IsModified());
    const auto removeAll = [](IDialog& dialog) {
        ASSERT_TRUE(UserDriver::SetCheckBox(dialog, kinKARNUIITAllWidgetID, true));
        UserDriver::Click(dialog, kOKButtonWidgetID);
    };
    const auto saveTemplate = [&] {
        ui().SetDialogDriver(kinKARNUIInvalidTransformationsDialogResourceID, removeAll);
        // Takes the whole document data, not just the level as saveAs does, so the save starts
        // from what the document holds.
        Support::sDocDataHolder = facade->getDocData();
        Support::setSaveData(dtpKARNDocDataHolder::PRODUCT_TEMPLATE, dtpKARNObjectRef(), false);
        InterfacePtr<IDocument> host(document, IID_IDOCUMENT);
        inKARNSaveDocToDBWidgetSupport::performDTPSave(host.get());
    };
    saveTemplate();
    // The dialog's removal changes the document, so an unmodified database below can only mean
    // that the file was written after it.
    EXPECT_TRUE(invalidNow().empty());
    EXPECT_FALSE(database->IsModified()) << "the removal saved";

    // Again with an unsaved change of the user's before.
    tag(text.TextFrame(0, PMRect(20, 140, 380, 190), "Name"), 0, 4, "A-Name", "TR-EUR");
    // Confirms the starting point: without a pending change this second round would only repeat
    // the first.
    ASSERT_TRUE(database->IsModified());
    saveTemplate();
    EXPECT_TRUE(invalidNow().empty());
    EXPECT_TRUE(database->IsModified()) << "not saved for the user";
}

TEST_F(InvalidTransformations, PageDataAndDocumentsNeverAsk) {
    // The document still has both invalid pairs, so it is the level alone that keeps the dialog
    // away. If it did open, OK would close it and the counter would show it.
    for (const auto level : {dtpKARNDocDataHolder::PAGE_DATA, dtpKARNDocDataHolder::DOCUMENT_AND_PAGE_DATA})
        saveAs(level, [](IDialog& dialog) { UserDriver::Click(dialog, kOKButtonWidgetID); });
    EXPECT_EQ(opened, 0);
}

TEST_F(InvalidTransformations, Picture) {
    saveAs(dtpKARNDocDataHolder::PRODUCT_TEMPLATE, [&](IDialog& dialog) {
        // One row ticked and one not, so the picture shows both states.
        UserDriver::ClickInTreeRow(dialog.GetDialogView(), kinKARNUIITListWidgetID, 0, kinKARNUIITRowCheckWidgetID);
        EXPECT_TRUE(ViewPicture::WritePNG(dialog.GetDialogView(), env.GetFolder() + "/invalidtransformations.png"));
        // Writes a further copy into the folder this environment variable names; without the
        // variable only the session's folder gets the picture.
        if (const char* keep = std::getenv("KARN_KEEP_PICTURES"))
            ViewPicture::WritePNG(dialog.GetDialogView(), std::string(keep) + "/invalidtransformations.png");
        UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
}

}  // namespace
}  // namespace inkarnuiitdialogtest
