// Every widget the log-in, preferences, link, alert, database update, write-back results, update
// options, invalid transformations, save and variant dialogs' code reaches is in its resource, and every
// localisation key that code names has an English text.

#include "host/core/InterfacePtr.h"
#include "host/session/StringTables.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace inkarnuidialogresourcestest {
namespace {

using uitest::UIPlugInFixture;

// One row of the dialog table, which becomes one test case. Widgets and kinds are parallel lists
// matched by index, so an entry added to or removed from one needs the same change at the same
// position in the other.
struct Named {
    // Serves as the suffix of the generated test name, so it must be unique in the table and made
    // of letters and digits; GoogleTest accepts no spaces or dashes there.
    const char* name;
    int32_t resource;
    // Ids have meaning only together with the resource: 0xa7be0 is a checkbox in Connect, a
    // numberedit in Preferences and a treeview in DBUpdate.
    std::vector<uint32_t> widgets;
    std::vector<const char*> kinds;  // the widget's kind, in the same order
};

// The expected contents of each dialog, checked row by row. In Connect, for instance, the fifth
// id, 0xa7b33, pairs with the fifth kind, "group". The check goes one way: a widget the resource
// holds beyond those listed here fails nothing, so a widget that dialog code starts to use has to
// be added by hand.
const Named kDialogs[] = {
    {"Connect", 2100,
     {0xa7b16, 0xa7b17, 0xa7b18, 0xa7be0, 0xa7b33, 0xa7b2c, 0xa7b2e, 0xa7b30, 0xa7b32, 0xa7b2a, 0xa7b2b, 0xa7b2d,
      0xa7b2f, 0xa7b31, 0x602, 0x603},
     {"textedit", "passwordedit", "textedit", "checkbox", "group", "textedit", "numberedit", "textedit",
      "passwordedit", "statictext", "statictext", "statictext", "statictext", "statictext", "button", "button"}},
    {"Preferences", 2320,
     {0xa7be0, 0xa7b3d, 0xa7b3f, 0xa7b2f, 0xa7b31, 0xa7b2c, 0xa7b2d, 0xa7b39, 0xa7b32, 0xa7b3b, 0xa7b33, 0xa7b35,
      0xa7b43, 0xa7b36, 0xa7b2a, 0xa7b3e, 0xa7b2b, 0xa7b41, 0xa7b37, 0xa7bff, 0xa7bfe, 0xa7b3a, 0xa7b42, 0xa7b44,
      0xa7b40, 0xa7b30, 0xa7b34, 0xa7b38},
     {"numberedit", "numberedit", "textedit", "textedit", "numberedit", "checkbox", "checkbox", "checkbox",
      "dropdown", "checkbox", "textedit", "textedit", "checkbox", "checkbox", "dropdown", "checkbox", "checkbox",
      "checkbox", "dropdown", "numberedit", "numberedit", "checkbox", "checkbox", "checkbox", "button", "button",
      "button", "button"}},
    {"Link", 4724, {0xa7be0, 0x602, 0x603}, {"textedit", "button", "button"}},
    {"Alert", 2350, {0xa7be0, 0x602, 0xa7b2a, 0xa7b2b}, {"statictext", "button", "button", "button"}},
    {"DBUpdate", 3200,
     {0xa7be0, 0xa7b31, 0xa7b2d, 0xa7b2e, 0xa7b2f, 0xa7b32, 0xa7b33, 0xa7b34, 0xa7b35, 0xa7b36, 0x602, 0x603},
     {"treeview", "treeview", "dropdown", "statictext", "dropdown", "checkbox", "checkbox", "checkbox", "statictext",
      "checkbox", "button", "button"}},
    {"WriteResults", 4310, {0xa7be1, 0x602}, {"treeview", "button"}},
    {"UpdateOptions", 2140,
     {0xa7b2a, 0xa7be0, 0xa7b2b, 0xa7b2c, 0xa7b2d, 0xa7b30, 0xa7b2e, 0xa7b2f, 0x602, 0x603},
     {"treeview", "checkbox", "checkbox", "checkbox", "checkbox", "checkbox", "checkbox", "statictext", "button",
      "button"}},
    {"InvalidTransformations", 4900, {0xa7be0, 0xa7b2e, 0x602, 0x603}, {"treeview", "checkbox", "button", "button"}},
    {"SaveToServer", 3240,
     {0xa7be0, 0xa7b2a, 0xa7b2b, 0xa7b2c, 0xa7b2d, 0xa7b2e, 0xa7b2f, 0xa7b30, 0xa7b31, 0xa7b32, 0xa7b33, 0xa7b34,
      0xa7b39, 0xa7b3a, 0xa7b3b, 0x602, 0x603},
     {"treeview", "dropdown", "checkbox", "numberedit", "numberedit", "numberedit", "numberedit", "statictext",
      "statictext", "statictext", "statictext", "treeview", "statictext", "statictext", "statictext", "button",
      "button"}},
    {"PlanVariants", 4800, {0xa7b2c, 0xa7be0, 0x602, 0x603}, {"statictext", "treeview", "button", "button"}},
    {"SourceTargetVariants", 4802, {0xa7b2e, 0xa7b2d, 0x602, 0x603}, {"dropdown", "treeview", "button", "button"}},
};

// Runs once per row of the table, each time with a freshly constructed fixture, so one dialog's
// failure does not stop the others from being checked.
class DialogResources : public UIPlugInFixture, public ::testing::WithParamInterface<Named> {};
// A suite of its own without a parameter, so that the key check runs once and not once per dialog.
class DialogKeys : public UIPlugInFixture {};

}  // namespace

TEST_P(DialogResources, HoldEveryWidgetTheCodeReachesOfItsKind) {
    const Named& dialog = GetParam();
    // Guards the indexing below: with fewer kinds than widgets, the loop would read past the end
    // of kinds.
    ASSERT_EQ(dialog.widgets.size(), dialog.kinds.size());
    InterfacePtr<IDialog> made(ui().CreateNewDialog(dialog.resource));
    ASSERT_TRUE(made);
    for (size_t i = 0; i < dialog.widgets.size(); ++i) {
        InterfacePtr<IControlView> widget(made->FindWidget(WidgetID{dialog.widgets[i]}));
        // A missing widget ends this dialog's case at once, because the next line calls through
        // the pointer. A wrong kind is only recorded, and the remaining widgets are still checked.
        // The id is printed in hex to match the table's spelling.
        ASSERT_TRUE(widget) << std::hex << dialog.widgets[i];
        EXPECT_EQ(widget->GetKind(), dialog.kinds[i]) << std::hex << dialog.widgets[i];
    }
}

// The lambda names each case after its row, so a failure reads as Dialogs/DialogResources with the
// dialog's name at the end, such as Connect, instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Dialogs, DialogResources, ::testing::ValuesIn(kDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogKeys, TheKeysTheDialogsNameHaveEnglishTexts) {
    for (const char* key :
         {"0xa7b00kinKARNCDBInvalidUser", "0xa7b00kinKARNCDBInvalidPassword", "0xa7b00kinKARNCDBInvalidServer",
          "0xa7b00kinKARNCDBConnectionFailed", "0xa7b00kinKARNUIPluginBuildMissmatchKey",
          "0xa7b00kinKARNPrefsProcessFolderSelectKey", "0xa7b00kinKARNTemplateFolderSelectKey",
          "0xa7b00kinKARNPrefsAssetLocationSelectKey", "0xa7b00kinKARNPrefsExportTextFileFilterKey",
          "0xa7b00kinKARNPrefsUseLocalKey", "0xa7b00kinKARNPrefsUseServerDefaultKey",
          "0xa7b00kinKARNPrefsUseServerRulesKey", "0xa7b00kinKARNPrefsShowNoAttributesKey",
          "0xa7b00kinKARNPrefsShowAllAttributesKey", "0xa7b00kinKARNPrefsShowAttributesWithTextKey",
          "0xa7b00kinKARNUIDBUDialogTitleKey", "0xa7b00kinKARNUIDBUWritebackDialogTitleKey",
          "0xa7b00kinKARNUIDBUNumSelectedTextKey", "0xa7b00kinKARNUIDBUByFrameKey", "0xa7b00kinKARNUIDBUByObjectKey",
          "0xa7a00kKARNLayerIsLocked", "0xa7b00kinKARNUIMWRDialogTitleKey",
          "0xa7b00kinKARNDoc2DBSaveProdTemplateKey", "0xa7b00kinKARNDoc2DBSavePageDataKey",
          "0xa7b00kinKARNDoc2DBSaveDocAndPageDataKey", "0xa7b00kinKARNDoc2DBSavePageTemplateKey",
          "0xa7b00kinKARNDoc2DBSavePubTemplateKey", "0xa7b00kinKARNDoc2DBSavePriceTemplateKey",
          "0xa7b00kinKARNDoc2DBPlanOKKey", "0xa7b00kinKARNDoc2DBPlanBadKey", "0xa7b00kinKARNDoc2DBPlanUserKey",
          "0xa7b00kinKARNDoc2DBPlanServerKey", "0xa7b00kinKARNDoc2DBInvalidRangeKey",
          "0xa7b00kinKARNUIDoc2DBVersionMismatchKey", "0xa7b00kinKARNUIVariantTitleKey",
          "0xa7b00kinKARNUIVariantDDTitleKey", "0xa7b00kinKARNUIVariantDDDialogTitleKey",
          "0xa7b00kinKARNUICreateDocFromPlanTitleKey", "0xa7b00kinKARNRemoveCopiedVariantContentTitleKey",
          "0xa7b00kinKARNRemoveCommonSiblingVariantContentTitleKey", "0xa7b00kinKARNCopyVariantContentTitleKey",
          "0xa7b00kinKARNUISiblingVariantDialogTitleKey", "0xa7b00kinKARNPublicationViewAlreadyMountedKey",
          "0xa7b00kinKARNPublicationViewNotMountedKey", "0xa7b00kinKARNUIPlanChangeSinceMountKey"}) {
        std::u16string text;
        // Only the success of the lookup counts; the text found is not compared. A missing key is
        // printed and the loop goes on, so one run lists every key that is absent.
        EXPECT_TRUE(session().GetStringTables().Lookup(key, text)) << key;
    }
}

// Every tree row that can have children draws an expander a click opens and closes: the
// expander (0x61E) is a button with an event handler, and the row carries the node it shows, by
// which the handler finds what to open.
TEST(TreeRowResources, EveryExpanderIsAButtonWithAHandlerOnARowThatKnowsItsNode) {
    namespace fs = std::filesystem;
    // Drops the last two components of the catalogue's path before descending: /a/b/c would lead
    // to /a/indesign/uiPlugin/resources. Moving either folder breaks this lookup.
    const fs::path resources =
        fs::path(KARN_SIM_SAMPLE_CATALOGUE).parent_path().parent_path() / "indesign/uiPlugin/resources";
    // Counted so that the test cannot pass by matching nothing, for example after the resources
    // change their extension or their way of writing the id.
    int expanders = 0;
    for (const auto& entry : fs::directory_iterator(resources)) {
        if (entry.path().extension() != ".view") continue;
        std::ifstream in(entry.path());
        std::string line;
        // The latest row line read in this file. It starts empty for each file, so an expander
        // that stands before any row fails the node check below.
        std::string row;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string kind, id;
            // The first two words of a line are its kind and id. A blank line leaves both empty
            // and matches nothing.
            words >> kind >> id;
            if (kind == "row") row = line;
            // Compared as text, so the id must be written exactly like this; 0x61e in lower case
            // would be passed over and not counted.
            if (id != "0x61E") continue;
            ++expanders;
            const std::string file = entry.path().filename().string();
            EXPECT_EQ(kind, "button") << file << ": " << line;
            EXPECT_NE(line.find("eventhandler "), std::string::npos) << file << ": " << line;
            // Looks in the remembered row line and not in the expander's own, so the interface
            // entry must stand on the same line as the word row.
            EXPECT_NE(row.find("interface 0x671 0x1F22"), std::string::npos) << file << ": " << row;
        }
    }
    // The structure, attribute, task, publication, variant, diagnostics, database update,
    // write-back results and transformation trees.
    EXPECT_GE(expanders, 9);
}

}  // namespace inkarnuidialogresourcestest
