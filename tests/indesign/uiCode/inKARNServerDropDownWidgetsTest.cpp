// The context and workspace drop-downs after a login through karn-sim, rebuilt by the next
// login; the paragraph style drop-down listing the front document's styles.

#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNUtils.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/doc/testsupport/TextBuilder.h"
#include "host/text/TextClasses.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "indesign/uiCode/inKARNPanelControlDataAdaptor.h"
#include "indesign/uiCode/inKARNServerDropDownWidgets.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

namespace inkarnserverdropdownwidgetstest {
namespace {

using uitest::SampleServer;
using uitest::UIPlugInFixture;

// These have to match the widget IDs in the panel text below, where the drop-downs are found by
// number.
constexpr WidgetID kContexts{0x7e91}, kWorkspaces{0x7e92}, kStyles{0x7e93};

const char* const kPanel =
    "view 7090\n"
    "panel 0 frame 0 0 300 100\n"
    "  dropdown 0x7e91 frame 10 10 200 20\n"
    "  dropdown 0x7e92 frame 10 40 200 20\n"
    "  dropdown 0x7e93 frame 10 70 200 20\n";

// A small panel of the test's own holds three bare drop-downs, so the widget classes are tried
// without the plug-in's real panels. A test attaches a widget object to one of them with
// activate(), causes a login or a build, and compares the result of Entries().
class DropDowns : public UIPlugInFixture {
protected:
    // The display context is stored as empty before any login, so the context selected later comes
    // from the login and not from a stored choice.
    DropDowns() {
        dtpKARNAppDataHolder preferences(dtpKARNUtils::getKARNAppDataHolder(false));
        preferences.version = L"V-BASE";
        preferences.displayContext = L"";
        dtpKARNUtils::setKARNAppDataHolder(preferences);
        std::string fault;
        EXPECT_TRUE(ui().LoadPlugInResources({{"dropdowns.view", kPanel}}, fault)) << fault;
        panel.reset(ui().QueryPanel(7090));
    }
    // A derived destructor runs before its base's, so the panel is let go while the base fixture
    // is still whole.
    ~DropDowns() override { panel.reset(); }
    bool login() { return dtpUIDBFacade::it()->authenticate(sample.url(), L"editor", SampleServer::password(), L"", 0, L"", ""); }
    // The entries, the chosen one in brackets.
    std::string Entries(WidgetID id) {
        InterfacePtr<IControlView> widget(panel->FindWidget(id, 9999));
        InterfacePtr<IStringListControlData> list(widget, IID_ISTRINGLISTCONTROLDATA);
        InterfacePtr<IDropDownListController> chosen(widget, IID_IDROPDOWNLISTCONTROLLER);
        std::string out;
        // With three entries and index 1 selected this gives "(none);[English];German;". With
        // nothing selected no entry is bracketed, and an empty list gives an empty string.
        for (int32_t i = 0; i < list->Length(); ++i) {
            const std::string text = list->GetString(i).GetPlatformString();
            out += (i == chosen->GetSelected() ? "[" + text + "]" : text) + ";";
        }
        return out;
    }
    // Writes straight into the widget's list, past the drop-down objects under test, so a later
    // rebuild has something foreign to remove.
    void AddEntry(WidgetID id, const char* text) {
        InterfacePtr<IControlView> widget(panel->FindWidget(id, 9999));
        InterfacePtr<IStringListControlData>(widget, IID_ISTRINGLISTCONTROLDATA)->AddString(PMString(text));
    }

    SampleServer sample;
    InterfacePtr<IControlView> panel;
};

TEST_F(DropDowns, ALoginFillsTheServerListsAndSelectsTheCurrentVersionsContextAndWorkspace) {
    inKARNContextDropDownWidget contexts(kContexts, L"(none)");
    inKARNWorkspaceDropDownWidget workspaces(kWorkspaces, L"");
    // Activated before the login, because the login is what fills the lists; the test itself calls
    // no build.
    contexts.activate(IControlViewIPanelControlDataAdaptor(panel));
    workspaces.activate(IControlViewIPanelControlDataAdaptor(panel));
    EXPECT_EQ(Entries(kContexts), "[(none)];") << "before a login: the first entry alone";
    EXPECT_EQ(contexts.getSelectedContextID().id, L"");

    ASSERT_TRUE(login());
    EXPECT_EQ(Entries(kContexts), "(none);[English];German;");
    EXPECT_EQ(contexts.getSelectedContextID().id, L"EN");
    EXPECT_EQ(Entries(kWorkspaces), "[Main];");
    EXPECT_EQ(workspaces.getSelectedWorkspaceID().id, L"Main");

    contexts.selectContextID(dtpContextID(L"DE"), false);
    EXPECT_EQ(contexts.getSelectedContextID().id, L"DE");
    contexts.selectContextID(dtpContextID(L"XX"), false);
    EXPECT_EQ(Entries(kContexts), "(none);English;German;") << "an unknown context selects nothing";

    // Stale entries from elsewhere go with the next login's rebuild.
    AddEntry(kContexts, "Stale");
    AddEntry(kWorkspaces, "Stale");
    // Also brings back a selection: the unknown context had left none, and the rebuild selects
    // English again.
    ASSERT_TRUE(login());
    EXPECT_EQ(Entries(kContexts), "(none);[English];German;");
    EXPECT_EQ(Entries(kWorkspaces), "[Main];");
}

TEST_F(DropDowns, AnInactiveDropDownIgnoresTheLoginAndGoneOnesAreNotTold) {
    {
        // Destroyed at the end of this block while its widget lives on. The login below must then
        // no longer reach it.
        inKARNContextDropDownWidget gone(kContexts, L"");
        gone.activate(IControlViewIPanelControlDataAdaptor(panel));
    }
    inKARNContextDropDownWidget inactive(kContexts, L"");
    AddEntry(kContexts, "Kept");
    ASSERT_TRUE(login());
    // The entry is neither removed nor joined by others, and no bracket shows that anything was
    // selected.
    EXPECT_EQ(Entries(kContexts), "Kept;");
}

TEST_F(DropDowns, TheStyleListShowsTheFrontDocumentsParagraphStylesInItsOrder) {
    // The text classes have to be registered before the builder makes paragraph styles.
    RegisterTextClasses(session().GetObjectModel());
    docfixture::DocumentBuilder builder;
    ASSERT_FALSE(builder.Pages(1).Build().IsNull());
    docfixture::TextBuilder text(builder);
    ASSERT_FALSE(text.ParagraphStyle("Headline", 18).IsNull()) << text.GetLastError();
    ASSERT_FALSE(text.ParagraphStyle("Body", 10).IsNull());
    inKARNParaStyleDropDownWidget styles(kStyles);
    styles.activate(IControlViewIPanelControlDataAdaptor(panel));
    // Shows that buildList() replaces the entries instead of adding to them.
    AddEntry(kStyles, "Old");
    styles.buildList();
    // The brackets here belong to the two built-in style names; a selected one would show doubled
    // brackets. Headline comes before Body, so the order is that of the document and not of the
    // alphabet.
    EXPECT_EQ(Entries(kStyles), "[No Paragraph Style];[Basic Paragraph];Headline;Body;");
}

}  // namespace
}  // namespace inkarnserverdropdownwidgetstest
