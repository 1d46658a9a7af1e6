// The write-back results dialog as a person sees it after a write: six categories, always, each
// with its count, and the lines of a category in the order they were written.

#include "generic/ui/dtpDBUpdateModel.h"
#include "host/ui/IDialog.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIMWRDialogController.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace inkarnuimwrdialogtest {
namespace {

using namespace dtpDBUpdateModel;

// Without the logic plug-in every record the write sends is answered "Internal Error".
class MWRDialog : public uitest::UIPlugInFixture {
protected:
    MWRDialog() : uitest::UIPlugInFixture(false, true) { resetInstance(); }
    ~MWRDialog() override { resetInstance(); }

    static dtpFrameUpdateData::UpdateData value(const std::wstring& attribute, const std::wstring& placed) {
        return dtpFrameUpdateData::UpdateData(dtpAttribID(attribute), 0, 1, placed, L"", L"");
    }
    // The rows shown, with the category at `expand` opened (-1: none).
    std::string shown(int expand) {
        std::string rows;
        ui().SetDialogDriver(kinKARNUIWriteResultsDialogResourceID, [&](IDialog& dialog) {
            InterfacePtr<IControlView> tree(dialog.FindWidget(kinKARNUIMWRTreeWidgetID));
            ViewPicture::TreeSnapshot(tree);
            if (expand >= 0) UserDriver::ExpandTreeRow(dialog.GetDialogView(), kinKARNUIMWRTreeWidgetID, expand);
            rows = ViewPicture::TreeSnapshot(tree);
            UserDriver::Click(dialog, kOKButtonWidgetID);
        });
        EXPECT_TRUE(inKARNUIUtils::showDialog(kinKARNUIWriteResultsDialogResourceID, true));
        return rows;
    }
};

TEST_F(MWRDialog, AfterAWriteThatSentNothingEveryCategoryCountsZero) {
    writeUpdatesToDB(dtpWorkspaceID(), false);
    EXPECT_EQ(shown(-1),
              "   Written - 0\n"
              "   Values refused - 0\n"
              "   Unknown attributes - 0\n"
              "   Validation failed - 0\n"
              "   Not permitted - 0\n"
              "   Not written (server error) - 0\n");
    for (int k = 0; k < kinKARNUIMWRCategoryCount; ++k) EXPECT_EQ(getCountForIndex(k), 0);
}

TEST_F(MWRDialog, ARefusedRecordListsItsLinesInWritingOrderUnderServerError) {
    UpdateMap updates;
    const dtpFrameUpdateData::ObjectData key(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"),
                                             dtpKARNObjectRef(L"P-1001", L"Product"), L"");
    updates[dtpPageItemIDData()].add(key, value(L"A-Name", L"Boot"));
    updates[dtpPageItemIDData()].add(key, value(L"A-Colour", L"Red"));
    setUpdateData(updates);
    selectAll();
    writeUpdatesToDB(dtpWorkspaceID(), false);
    EXPECT_EQ(shown(5),
              "   Written - 0\n"
              "   Values refused - 0\n"
              "   Unknown attributes - 0\n"
              "   Validation failed - 0\n"
              "   Not permitted - 0\n"
              "+  Not written (server error) - 2\n"
              "     Context:EN| Workspace:Main| Object:P-1001| Type:Product: A-Name = Boot\n"
              "     Context:EN| Workspace:Main| Object:P-1001| Type:Product: A-Colour = Red\n");
    EXPECT_EQ(getCountForIndex(5), 2);
    EXPECT_EQ(getCountForIndex(6), 0) << "no such category";
    EXPECT_EQ(getCountForIndex(-1), 0);
}

// Two chosen frames with different edits of the name: the first is sent (here refused), the
// second is named after the six categories, under why it was not written, and only then.
TEST_F(MWRDialog, AnEditNotWrittenForAnotherFramesEditIsNamedAfterTheSixCategories) {
    UpdateMap updates;
    const dtpFrameUpdateData::ObjectData key(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"),
                                             dtpKARNObjectRef(L"P-1001", L"Product"), L"");
    updates[dtpPageItemIDData()].add(key, value(L"A-Name", L"Boot"));
    updates[dtpPageItemIDData()].add(key, value(L"A-Name", L"Shoe"));
    setUpdateData(updates);
    selectAll();
    writeUpdatesToDB(dtpWorkspaceID(), false);
    EXPECT_EQ(shown(6),
              "   Written - 0\n"
              "   Values refused - 0\n"
              "   Unknown attributes - 0\n"
              "   Validation failed - 0\n"
              "   Not permitted - 0\n"
              "-  Not written (server error) - 1\n"
              "+  Not written: another frame holds a different edit of the same value, and that one was sent in "
              "its place - 1\n"
              "     Context:EN| Workspace:Main| Object:P-1001| Type:Product: A-Name = Shoe\n");
    EXPECT_EQ(getCountForIndex(5), 1);
    EXPECT_EQ(getCountForIndex(6), 1);
    EXPECT_EQ(getCountForIndex(7), 0) << "no such category";

    // The same edit twice is one value, written once, and nothing is named.
    updates[dtpPageItemIDData()].fObjectMap.clear();
    updates[dtpPageItemIDData()].add(key, value(L"A-Name", L"Boot"));
    updates[dtpPageItemIDData()].add(key, value(L"A-Name", L"Boot"));
    setUpdateData(updates);
    selectAll();
    writeUpdatesToDB(dtpWorkspaceID(), false);
    EXPECT_EQ(getCountForIndex(6), 0);
    EXPECT_EQ(getWriteResults().size(), 1u);
}

}  // namespace
}  // namespace inkarnuimwrdialogtest
