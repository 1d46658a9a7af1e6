// The two trees of the database update dialog as their rows show the models: the object-list
// tree's groups, lists, additions and deletions, rows without an icon, and matching tables
// hidden from the main tree with the later rows moving up.

#include "generic/ui/dtpDBUpdateModel.h"
#include "generic/ui/dtpObjectListDBUpdateModel.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/ITreeView.h"
#include "host/ui/RasterGraphicsPort.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/uiCode/inKARNUIDBUpdateIDs.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace inkarnuidbupdatetreestest {
namespace {

using namespace dtpDBUpdateModel;
using Record = dtpFrameUpdateData::UpdateData;

dtpFrameUpdateData::ObjectData keyOf(const std::wstring& product) {
    return dtpFrameUpdateData::ObjectData(dtpContextID(L"EN"), dtpWorkspaceID(L"Main"),
                                          dtpKARNObjectRef(product, L"Product"), L"");
}
dtpKARNObjectRef product(const std::wstring& id) { return dtpKARNObjectRef(id, L"Product"); }

Record valueRecord(const std::wstring& attribute, const std::wstring& placed, const std::wstring& server) {
    Record record(dtpAttribID(attribute), 0, static_cast<std::int64_t>(placed.size()), placed, L"", L"");
    record.fDbValue = server;
    return record;
}
Record listRecord(dtpFrameUpdateData::UpdateType kind, std::set<dtpKARNObjectRef> placed,
                  std::set<dtpKARNObjectRef> server) {
    Record record(placed, kind == dtpFrameUpdateData::TemplateSectionUpdate, -1, -1);
    record.fType = kind;
    record.fDatabaseObjects = std::move(server);
    return record;
}

// Dialog 3200 made but not opened: its trees show what the models hold once asked.
class DBUpdateTrees : public uitest::UIPlugInFixture {
protected:
    explicit DBUpdateTrees(bool withLogic = false) : uitest::UIPlugInFixture(withLogic, true) {
        resetInstance();
        builder.PageSize(400, 600).Pages(1).Build();
        for (int i = 0; i < 3; ++i) frames.push_back(builder.TextFrame(0, PMRect(20, 20 + 60 * i, 380, 70 + 60 * i)));
        dialog = InterfacePtr<IDialog>(ui().CreateNewDialog(kinKARNUIDBUpdateDialogResourceID));
        EXPECT_TRUE(dialog);
    }
    // The rows' observers stay attached to their check boxes until the rows are made anew:
    // an empty model leaves none.
    ~DBUpdateTrees() override {
        resetInstance();
        for (const WidgetID id : {kinKARNUIDBUpdateTreeWidgetID, kinKARNUIObjectListDBUpdateTreeWidgetID}) {
            InterfacePtr<IControlView> tree(dialog ? dialog->FindWidget(id) : nullptr);
            if (InterfacePtr<ITreeViewMgr> shown(tree, IID_ITREEVIEWMGR); shown) shown->ChangeRoot(false);
        }
    }

    dtpPageItemIDData item(int index) const { return dtpPageItemIDData(frames.at(static_cast<std::size_t>(index))); }
    // The tree's rows from its root, every row expanded.
    std::string rows(WidgetID id) {
        InterfacePtr<IControlView> tree(dialog->FindWidget(id));
        InterfacePtr<ITreeViewMgr> shown(tree, IID_ITREEVIEWMGR);
        if (!shown) return "no tree";
        shown->ChangeRoot(false);
        for (int32_t row = 0; row < shown->GetRowCount(); ++row)
            UserDriver::ExpandTreeRow(dialog->GetDialogView(), id, row);
        return ViewPicture::TreeSnapshot(tree);
    }
    IControlView* rowWidget(WidgetID tree, int32_t row) {
        InterfacePtr<IControlView> view(dialog->FindWidget(tree));
        InterfacePtr<ITreeViewMgr> shown(view, IID_ITREEVIEWMGR);
        return shown ? shown->GetRowWidget(row) : nullptr;
    }

    docfixture::DocumentBuilder builder;
    std::vector<UIDRef> frames;
    InterfacePtr<IDialog> dialog;
};

TEST_F(DBUpdateTrees, TheObjectListTreeShowsGroupsInArrivalOrderWithAdditionsBeforeDeletions) {
    UpdateMap updates;
    updates[item(0)].add(keyOf(L"P-1001"), listRecord(dtpFrameUpdateData::RepeatAreaUpdate,
                                                      {product(L"P-1003"), product(L"P-1004")},
                                                      {product(L"P-1004"), product(L"P-1005")}));
    updates[item(1)].add(keyOf(L"P-1001"),
                         listRecord(dtpFrameUpdateData::TemplateSectionUpdate, {product(L"P-1002")}, {product(L"P-1002")}));
    setUpdateData(updates);
    // The section template's lists are equal: no additions or deletions, no expander.
    EXPECT_EQ(rows(kinKARNUIObjectListDBUpdateTreeWidgetID),
              "+  Repeat areas | [ ]\n"
              "  +  Repeat area:Context:EN| Workspace:Main| Object:P-1001| Type:Product | [ ]\n"
              "       Added:P-1005\n"
              "       Removed:P-1003\n"
              "+  Section templates | [ ]\n"
              "     Section template:Context:EN| Workspace:Main| Object:P-1001| Type:Product| Source:the object | [ ]\n");
}

TEST_F(DBUpdateTrees, HiddenMatchingTablesTakeTheirFrameAwayAndLaterRowsMoveUp) {
    UpdateMap updates;
    Record table(dtpAttribID(L"A-Sizes"), 0, 1, L"table");
    table.fType = dtpFrameUpdateData::TableUpdate;
    table.fTableStructureMatch = true;
    updates[item(0)].add(keyOf(L"P-1001"), table);
    Record condition(0, 4);
    condition.fType = dtpFrameUpdateData::ConditionUpdate;
    updates[item(1)].add(keyOf(L"P-1002"), condition);
    updates[item(2)].add(keyOf(L"P-1002"), valueRecord(L"A-Name", L"Old", L"New"));
    setUpdateData(updates);
    const std::string later =
        "+  Frame: | [ ]\n"
        "  +  Context:EN | Workspace:Main | Object:P-1002 | Type:Product | [ ]\n"
        "    +  Conditions | [ ]\n"
        "         Condition attributes: | [ ]\n"
        "+  Frame: | [ ]\n"
        "  +  Context:EN | Workspace:Main | Object:P-1002 | Type:Product | [ ]\n"
        "    +  Attributes | [ ]\n"
        "      +  [ ]\n"
        "           Placed:Old\n"
        "           Server:New\n";
    EXPECT_EQ(rows(kinKARNUIDBUpdateTreeWidgetID), "+  Frame: | [ ]\n"
                                                   "  +  Context:EN | Workspace:Main | Object:P-1001 | Type:Product | [ ]\n"
                                                   "    +  Tables | [ ]\n"
                                                   "         : same structure, changed: | [ ]\n" +
                                                       later);
    setHideMatchNoChangeTables(true);
    EXPECT_EQ(rows(kinKARNUIDBUpdateTreeWidgetID), later) << "the frame of the matching table is gone";

    // The condition row has no icon: the hidden icon at the expander's left edge, the text
    // from the hidden icon's right edge; a row with an icon puts its text after the icon.
    const auto frameOf = [](IControlView* row, WidgetID id) {
        InterfacePtr<IControlView> widget(row ? row->FindWidget(id, 1) : nullptr);
        return widget ? widget->GetFrame() : PMRect();
    };
    const auto shownIn = [](IControlView* row, WidgetID id) {
        InterfacePtr<IControlView> widget(row ? row->FindWidget(id, 1) : nullptr);
        return widget && widget->IsVisible();
    };
    IControlView* conditionRow = rowWidget(kinKARNUIDBUpdateTreeWidgetID, 3);
    ASSERT_NE(conditionRow, nullptr);
    EXPECT_FALSE(shownIn(conditionRow, kinKARNUIDBUpdateRowIconWidgetID));
    EXPECT_FALSE(shownIn(conditionRow, kTreeNodeExpanderWidgetID));
    EXPECT_EQ(frameOf(conditionRow, kinKARNUIDBUpdateRowIconWidgetID).Left(),
              frameOf(conditionRow, kTreeNodeExpanderWidgetID).Left());
    EXPECT_EQ(frameOf(conditionRow, kinKARNUIDBUpdateRowTextWidgetID).Left(),
              frameOf(conditionRow, kinKARNUIDBUpdateRowIconWidgetID).Right());
    IControlView* frame = rowWidget(kinKARNUIDBUpdateTreeWidgetID, 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(shownIn(frame, kinKARNUIDBUpdateRowIconWidgetID));
    EXPECT_EQ(frameOf(frame, kinKARNUIDBUpdateRowIconWidgetID).Left(), frameOf(frame, kTreeNodeExpanderWidgetID).Right());
    EXPECT_EQ(frameOf(frame, kinKARNUIDBUpdateRowTextWidgetID).Left(), frameOf(frame, kinKARNUIDBUpdateRowIconWidgetID).Right());
}

TEST_F(DBUpdateTrees, RowsIndentTenPointsALevelFromNothing) {
    UpdateMap updates;
    updates[item(0)].add(keyOf(L"P-1002"), valueRecord(L"A-Name", L"Old", L"New"));
    setUpdateData(updates);
    rows(kinKARNUIDBUpdateTreeWidgetID);
    std::vector<double> lefts;
    for (int32_t row = 0; row < 4; ++row) {
        IControlView* widget = rowWidget(kinKARNUIDBUpdateTreeWidgetID, row);
        ASSERT_NE(widget, nullptr);
        lefts.push_back(static_cast<double>(widget->GetFrame().Left()));
    }
    EXPECT_EQ(lefts, (std::vector<double>{0, 10, 20, 30}));
}

// The trees logged in to karn-sim, which names the attributes of the rows.
class DBUpdateTreesNamedByTheServer : public DBUpdateTrees {
protected:
    DBUpdateTreesNamedByTheServer() : DBUpdateTrees(true) {}

    static std::string attribute(int n) { return "A-Extra" + std::to_string(10 + n); }
    std::size_t nameCalls() { return sample.server->requests().forOperation("getAttributeDetails").size(); }
    // One user action: the tree filled with every row open, then the dialog drawn three times;
    // the name calls and alerts it caused.
    std::pair<std::size_t, std::size_t> FillAndDraw() {
        const std::size_t asked = nameCalls();
        const std::size_t told = alerts().size();
        shown = rows(kinKARNUIDBUpdateTreeWidgetID);
        for (int draw = 0; draw < 3; ++draw) {
            RasterGraphicsPort picture(600, 800);
            ViewPicture::Draw(dialog->GetDialogView(), picture);
        }
        return {nameCalls() - asked, alerts().size() - told};
    }

    uitest::SampleServer sample;
    std::string shown;
};

// Thirty value rows of thirty attributes while the server answers the name call with HTTP 503:
// the user is told once per action, in words naming the failure, the server is asked a bounded
// number of times and the rows show the attributes' identifiers; once the server answers, a new
// login names them.
TEST_F(DBUpdateTreesNamedByTheServer, AFailingNameCallIsToldOncePerUserActionNotOncePerRowOrDraw) {
    constexpr int kAttributes = 30;
    ASSERT_TRUE(sample.server->state().catalogue.modify([](karnsim::Catalogue& catalogue) {
        for (int n = 0; n < kAttributes; ++n)
            catalogue.attributes.push_back({.id = attribute(n), .name = "Extra " + std::to_string(10 + n)});
    }));
    const auto login = [&] {
        return dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", uitest::SampleServer::password(), L"", 0,
                                                 L"", "");
    };
    ASSERT_TRUE(login());
    UpdateMap updates;
    for (int n = 0; n < kAttributes; ++n)
        updates[item(n % 3)].add(keyOf(L"P-1001"),
                                 valueRecord(dtpKARNStringUtils::fromUTF8(attribute(n)), L"old", L"new"));
    setUpdateData(updates);
    sample.server->faults().add(karnsim::FaultTarget::operationNamed("getAttributeDetails"),
                                karnsim::Fault::httpStatus(503));

    const auto [asked, told] = FillAndDraw();
    EXPECT_EQ(told, 1u) << "one alert for thirty rows filled and drawn three times";
    EXPECT_GE(asked, 1u);
    EXPECT_LE(asked, 3u);
    ASSERT_FALSE(alerts().empty());
    EXPECT_NE(alerts().back().message.find("503"), std::string::npos) << alerts().back().message;
    for (int n = 0; n < kAttributes; ++n)
        EXPECT_NE(shown.find(attribute(n) + " | [ ]"), std::string::npos) << attribute(n) << "\n" << shown;

    // Drawn again with nothing changed: the server is not asked and nothing is told.
    const std::size_t before = nameCalls();
    const std::size_t alertsBefore = alerts().size();
    RasterGraphicsPort again(600, 800);
    ViewPicture::Draw(dialog->GetDialogView(), again);
    EXPECT_EQ(nameCalls(), before);
    EXPECT_EQ(alerts().size(), alertsBefore);

    // The rows filled anew, the next user action: at most one more call and one more alert.
    const auto [askedNext, toldNext] = FillAndDraw();
    EXPECT_LE(toldNext, 1u);
    EXPECT_LE(askedNext, 3u);

    // The server answers again: after a new login the rows show the served names, each asked
    // once.
    sample.server->faults().clear();
    ASSERT_TRUE(login());
    const auto [askedServed, toldServed] = FillAndDraw();
    EXPECT_EQ(toldServed, 0u);
    EXPECT_LE(askedServed, static_cast<std::size_t>(kAttributes));
    for (int n = 0; n < kAttributes; ++n)
        EXPECT_NE(shown.find("Extra " + std::to_string(10 + n) + " | [ ]"), std::string::npos) << n << "\n" << shown;
    EXPECT_EQ(FillAndDraw(), std::make_pair(std::size_t{0}, std::size_t{0})) << "kept";
}

}  // namespace
}  // namespace inkarnuidbupdatetreestest
