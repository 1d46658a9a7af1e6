#pragma once

// Both plug-ins over a session with text, composition and the scripting engine, a one-page
// document in front, a stand-in for the structure panel behind dtpKARNTreeViewUtils, and the
// ways a person selects: frames, a story range, table cells. karn-sim serves the sample
// catalogue for the tests that log in.

#include "generic/dtpKARNPageItemDataHolder.h"
#include "generic/dtpLog.h"
#include "generic/ui/dtpKARNTreeViewUtils.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/cmd/CmdUtils.h"
#include "host/cmd/ICommand.h"
#include "host/core/InterfacePtr.h"
#include "host/core/WideString.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/doc/testsupport/TextSession.h"
#include "host/script/ScriptClasses.h"
#include "host/session/Session.h"
#include "host/session/UserInteraction.h"
#include "host/text/IXMLUtils.h"
#include "host/ui/ISelection.h"
#include "host/ui/UIClasses.h"
#include "host/ui/UIState.h"
#include "host/ui/UserDriver.h"
#include "indesign/logicCode/IinKARNPageItemData.h"
#include "indesign/logicCode/inKARNLogicIDs.h"
#include "indesign/logicCode/inKARNLogicRegistration.h"
#include "indesign/uiCode/IinKARNUISuite.h"
#include "indesign/uiCode/inKARNUIRegistration.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {

// The structure panel as the menu actions see it: one selected object node, and the paths it
// was asked to reveal. The tests of the real panel set it aside.
class TreePanel : public dtpKARNTreeViewUtils::Panel {
public:
    std::vector<dtpNodeValue> selected() override {
        if (object.empty()) return {};
        return {dtpNodeValue(object, L"", userType, 0)};
    }
    void gotoObject(const std::vector<dtpObjectDetail>& path) override { revealed.push_back(path); }

    dtpKARNObjectRef object;
    std::wstring userType;
    std::vector<std::vector<dtpObjectDetail>> revealed;
};

// Public: the cases of a table of selections make their selection through it.
class SelectionFixture : public ::testing::Test {
public:
    SelectionFixture() : text(builder) {
        dtpLog::resetInstance();
        ObjectModel& model = session().GetObjectModel();
        RegisterUIClasses(model);
        RegisterScriptClasses(model);
        EXPECT_TRUE(session().LoadPlugIn("inKARNLogic", &registerInKARNLogic));
        EXPECT_TRUE(session().LoadPlugIn("inKARNUI", &registerInKARNUI)) << session().GetLoadFault();
        document = builder.PageSize(400, 600).Pages(1).Build();
        dtpKARNTreeViewUtils::setPanel(&tree);
    }
    ~SelectionFixture() override {
        dtpKARNTreeViewUtils::setPanel(nullptr);
        session().Shutdown();
        dtpLog::resetInstance();
    }

    Session& session() { return env.GetSession(); }
    UIState& ui() { return *UIState::Current(); }
    const std::vector<AlertRecord>& alerts() { return session().GetUserInteraction().GetAlerts(); }

    InterfacePtr<IinKARNUISuite> suite() {
        InterfacePtr<ISelectionUtils> utils(static_cast<ISelectionUtils*>(session().QueryUtils(IID_ISELECTIONUTILS)));
        InterfacePtr<ISelectionManager> selection(utils->QueryActiveSelection());
        return InterfacePtr<IinKARNUISuite>(selection, IID_IINKARNUISUITE);
    }
    // The concrete suite of one kind of selection while it is active.
    InterfacePtr<IinKARNUISuite> concrete(ClassID kind) {
        InterfacePtr<ISelectionUtils> utils(static_cast<ISelectionUtils*>(session().QueryUtils(IID_ISELECTIONUTILS)));
        InterfacePtr<ISelectionManager> selection(utils->QueryActiveSelection());
        InterfacePtr<IPMUnknown> object(selection->QueryConcreteSelection(kind));
        return InterfacePtr<IinKARNUISuite>(object, IID_IINKARNUISUITE);
    }

    // Binds a page item to server data, as placing does.
    bool bind(const UIDRef& item, const dtpKARNPageItemDataHolder& holder) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kinKARNSetPageItemDataCmdBoss));
        InterfacePtr<IinKARNPageItemData> data(command, IID_IINKARNPAGEITEMDATA);
        if (!data) return false;
        data->setData(holder);
        command->SetItemList(UIDList(item));
        return CmdUtils::ProcessCommand(command) == kSuccess;
    }
    dtpKARNPageItemDataHolder dataOf(const UIDRef& item) {
        InterfacePtr<IinKARNPageItemData> data(item, IID_IINKARNPAGEITEMDATA);
        return data ? data->getData() : dtpKARNPageItemDataHolder();
    }
    static dtpKARNObjectRef product(const std::wstring& id) { return dtpKARNObjectRef(id, L"Product"); }

    // A frame holding a table of two rows and two columns after "Table:", tagged as a server
    // table when asked; the table's reference.
    UIDRef tableFrame(bool server, UIDRef* frameOut = nullptr) {
        const UIDRef frame = text.TextFrame(0, PMRect(20, 300, 380, 500), "Table:");
        const UIDRef table = text.Table(text.Story(frame), 6, 0, 2, 0, 2);
        EXPECT_FALSE(table.IsNull()) << text.GetLastError();
        text.CellText(table, 0, 0, "Size");
        if (server) {
            InterfacePtr<IXMLElementCommands> xml(
                static_cast<IXMLElementCommands*>(session().QueryUtils(IID_IXMLELEMENTCOMMANDS)));
            XMLReference created;
            EXPECT_EQ(xml->CreateTableElement(table, WideString(u"KARNTABLE"), WideString(u"Cell"), &created),
                      kSuccess);
        }
        if (frameOut) *frameOut = frame;
        return table;
    }

    docfixture::TextSession env;
    docfixture::DocumentBuilder builder;
    docfixture::TextBuilder text;
    UIDRef document;
    TreePanel tree;
};

}  // namespace uitest
