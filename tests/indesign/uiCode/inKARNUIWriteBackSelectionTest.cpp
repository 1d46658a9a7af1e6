// The selection write-back menu action with both plug-ins, karn-sim and a real document: the
// placed value under the text selection goes to the server without the database update
// dialog, and the results dialog opens; a selection without a placed value sends nothing.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/ui/dtpDBUpdateModel.h"
#include "indesign/uiCode/inKARNUIActionComponent.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIMWRDialogController.h"
#include "host/ui/ViewPicture.h"
#include "tests/indesign/uiCode/SelectionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inkarnuiwritebackselectiontest {
namespace {

using uitest::SampleServer;

class WriteBackSelection : public uitest::SelectionFixture {
protected:
    WriteBackSelection() {
        dtpDBUpdateModel::resetInstance();
        // The version stored: the login asks for none.
        dtpKARNAppDataHolder stored = dtpKARNUtils::getKARNAppDataHolder(false);
        stored.version = L"V-BASE";
        dtpKARNUtils::setKARNAppDataHolder(stored);
        EXPECT_TRUE(
            dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", ""));
        dtpUIDBFacade::it()->setVersion(L"V-BASE", dtpContextID(), false, true, true);
        ui().SetDialogDriver(kinKARNUIWriteResultsDialogResourceID, [this](IDialog& dialog) {
            InterfacePtr<IControlView> tree(dialog.FindWidget(kinKARNUIMWRTreeWidgetID));
            ViewPicture::TreeSnapshot(tree);
            UserDriver::ExpandTreeRow(dialog.GetDialogView(), kinKARNUIMWRTreeWidgetID, 0);
            shown = ViewPicture::TreeSnapshot(tree);
            UserDriver::Click(dialog, kOKButtonWidgetID);
        });
    }
    ~WriteBackSelection() override { dtpDBUpdateModel::resetInstance(); }

    // "Name: <value>" with the value tagged as the boot's name.
    UIDRef taggedFrame(const std::string& value) {
        const UIDRef frame = text.TextFrame(0, PMRect(20, 20, 380, 120), "Name: " + value);
        const UIDRef tag = text.Tag(text.Story(frame), 6, 6 + static_cast<int32_t>(value.size()), "KARNREF",
                                    {{"A", "A-Name"}, {"C", "EN"}, {"O", "P-1001"}, {"OT", "Product"}, {"W", "Main"}});
        EXPECT_FALSE(tag.IsNull()) << text.GetLastError();
        return frame;
    }
    std::vector<std::string> storedName() {
        std::vector<std::string> texts;
        sample.server->state().catalogue.modify([&](karnsim::Catalogue& catalogue) {
            for (const karnsim::AttributeValue& value : catalogue.findObject("P-1001")->values) {
                if (value.attribute == "A-Name" && !value.version) texts = value.texts;
            }
        });
        return texts;
    }
    std::size_t writes() const { return sample.server->requests().forOperation("write").size(); }

    SampleServer sample;
    std::string shown;
};

TEST_F(WriteBackSelection, ThePlacedValueUnderTheSelectionIsWrittenAndTheResultsShown) {
    const UIDRef frame = taggedFrame("Edited boot");
    ASSERT_TRUE(UserDriver::SelectText(text.Story(frame), 8, 10));
    ASSERT_TRUE(UserDriver::ChooseMenuAction(inKARNUIActions::kWriteBackSelection));
    EXPECT_EQ(writes(), 1u);
    EXPECT_EQ(storedName(), std::vector<std::string>{"Edited boot"});
    const dtpDBUpdateModel::WriteResults& results = dtpDBUpdateModel::getWriteResults();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.begin()->first, dtpObjectWriteDetail::Attrib::Written);
    ASSERT_EQ(ui().GetDialogRecords().size(), 1u) << "the results, without the update dialog";
    EXPECT_EQ(ui().GetDialogRecords()[0].resourceID, kinKARNUIWriteResultsDialogResourceID);
    EXPECT_EQ(shown,
              "+  Written - 1\n"
              "     Context:EN| Workspace:Main| Object:P-1001| Type:Product: A-Name = Edited boot\n"
              "   Values refused - 0\n"
              "   Unknown attributes - 0\n"
              "   Validation failed - 0\n"
              "   Not permitted - 0\n"
              "   Not written (server error) - 0\n");
}

TEST_F(WriteBackSelection, ASelectionWithoutAPlacedValueSendsNothingAndOpensNothing) {
    const UIDRef frame = text.TextFrame(0, PMRect(20, 20, 380, 120), "Plain words");
    ASSERT_TRUE(UserDriver::SelectText(text.Story(frame), 0, 5));
    UserDriver::ChooseMenuAction(inKARNUIActions::kWriteBackSelection);
    EXPECT_EQ(writes(), 0u);
    EXPECT_TRUE(ui().GetDialogRecords().empty());
    EXPECT_EQ(storedName(), std::vector<std::string>{"Ridge GTX hiking boot"});
}

}  // namespace
}  // namespace inkarnuiwritebackselectiontest
