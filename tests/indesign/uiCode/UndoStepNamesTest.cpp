// The names of the undo steps the plug-ins' actions leave, as the Edit menu shows them with
// both plug-ins' string tables loaded: each in words, never a localisation key.

#include "host/cmd/CommandProcessor.h"
#include "host/core/PMString.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace undostepnamestest {
namespace {

// An action and the name its step is given, as the code gives it (a key, or a text the
// interface translated itself), and the words the user reads.
struct Step {
    // Also the instance's name in the test output, through the generator that closes the table, so
    // it must be unique and made of letters, digits and underscores.
    const char* action;
    // Two actions may share one: UpdateDocument and UpdateSelection are given the same key and so
    // must read the same.
    const char* given;
    const char* shown;
};

// The fixture's default arguments load both plug-ins before each row, which ShownStepName needs to
// find the words for keys of either one.
class UndoStepNames : public uitest::UIPlugInFixture, public ::testing::WithParamInterface<Step> {};

// Key spellings, whatever the key space: "0x..." and a "k" word ending as keys end.
bool looksLikeAKey(const std::string& text) {
    // A name that came back untranslated, such as "0xa7a00kKARNLogicMountPlanCmdKey", is caught
    // here by its prefix. The digits need not lead the text; the mark anywhere in it is enough.
    if (text.find("0x") != std::string::npos || text.find("0X") != std::string::npos) return true;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // A candidate is a "k" that begins a word and has a capital after it. In "Mark as Placed"
        // the k follows a letter and precedes a blank, so it is passed over. The casts are needed
        // because the character functions are undefined for negative values, which the bytes of
        // non-ASCII UTF-8 text can be.
        if (text[at] != 'k' || at + 1 >= text.size() || !std::isupper(static_cast<unsigned char>(text[at + 1])) ||
            (at > 0 && std::isalnum(static_cast<unsigned char>(text[at - 1]))))
            continue;
        // The word runs to the first character that is neither letter nor digit, so a key inside a
        // longer sentence is judged by its own ending.
        std::size_t end = at;
        while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) ++end;
        // A view into text, not a copy; it is used only while text is alive.
        const std::string_view word(text.data() + at, end - at);
        // With the number already stripped, "kKARNLogicGeneralCmdKey" still counts as a key by its
        // ending, while a word such as "kMain" does not and the scan goes on.
        if (word.ends_with("Key") || word.ends_with("Cmd") || word.ends_with("Command")) return true;
    }
    return false;
}

TEST_P(UndoStepNames, EveryActionsStepIsShownInWords) {
    const Step& row = GetParam();
    // No action is run here: the row's name goes straight to the function that makes the shown
    // text. A step that starts to use another key therefore needs its row changed by hand.
    const std::string shown = CommandProcessor::ShownStepName(PMString(std::string_view(row.given), true)).GetUTF8String();
    // The comparison pins the exact words. The two checks after it guard the table itself, since a
    // row whose expected text was empty or a key would pass the comparison alone.
    EXPECT_EQ(shown, row.shown) << row.action;
    EXPECT_FALSE(shown.empty()) << row.action << ": no name";
    EXPECT_FALSE(looksLikeAKey(shown)) << row.action << ": " << shown;
}

// A new action needs a row here to be covered. The lambda at the end turns a row into a test name
// such as Actions/UndoStepNames.EveryActionsStepIsShownInWords/Place.
INSTANTIATE_TEST_SUITE_P(
    Actions, UndoStepNames,
    ::testing::Values(
        // The logic plug-in's sequences and commands keep their keys.
        Step{"UpdateDocument", "0xa7a00kinKARNLogicStringKeyUpdateCmd", "Update"},
        Step{"UpdateSelection", "0xa7a00kinKARNLogicStringKeyUpdateCmd", "Update"},
        Step{"DatabaseUpdate", "0xa7a00kinKARNLogicStringKeyDatabaseUpdateCmd", "Update from Server"},
        Step{"LayerAction", "0xa7a00kinKARNLogicStringKeyLayerActionCommand", "Change Layer Versions"},
        Step{"ReplacePlacedItem", "0xa7a00kinKARNLogicStringKeyReplaceCmd", "Replace Content"},
        Step{"UnplaceItem", "0xa7a00kinKARNLogicStringKeyUnplaceCmd", "Unplace"},
        Step{"CreateTag", "0xa7a00kinKARNLogicStringKeyCreateTagCmd", "Create Tag"},
        Step{"Place", "0xa7a00kinKARNLogicStringKeyDragDropCommand", "Place Product"},
        Step{"PlaceInOwnSequence", "0xa7a00kKARNLogicGeneralCmdKey", "inKARN Change"},
        Step{"PlaceTable", "0xa7a00kKARNLogicTableRefCmdKey", "Place Table"},
        Step{"Paginate", "0xa7a00kKARNLogicAutopageCommandKey", "Paginate"},
        Step{"CreateDocumentFromPlan", "0xa7a00kKARNLogicCreateDocFromPlanCmdKey", "Create Document from Plan"},
        Step{"MarkAsPlaced", "0xa7a00kKARNLogicMarkAsPlaceCmdKey", "Mark as Placed"},
        Step{"MountPlan", "0xa7a00kKARNLogicMountPlanCmdKey", "Mount Page Plan"},
        Step{"UnmountPlan", "0xa7a00kKARNLogicUnmountPlanCmdKey", "Unmount Page Plan"},
        Step{"TidyMountTags", "0xa7a00kKARNLogicTidyMountTagsCmdKey", "Tidy Mounted Tags"},
        Step{"RelinkImages", "0xa7a00kKARNLogicRelinkDocumentCmdKey", "Relink Images"},
        Step{"ReplaceSelection", "0xa7a00kKARNLogicReplaceSelectionCmdKey", "Replace Selection"},
        Step{"SetFrameData", "0xa7a00kinKARNLogicStringKeyPageItemPersistCmd", "Change Frame Data"},
        Step{"SetDocumentData", "0xa7a00kinKARNLogicDocDataCmd", "Change Document Data"},
        Step{"SetPreferences", "0xa7a00kKARNLogicAppDataCmdKey", "Change inKARN Preferences"},
        Step{"SetPlaceData", "0xa7a00kKARNLogicPlaceDataHolderCmdKey", "Change Place Data"},
        Step{"ImportText", "0xa7a00kinKARNLogicStringKeyTextImportCmd", "Import Text"},
        Step{"TaggedTextExportSettings", "0xa7a00kinKARNLogicStringKeyExportTTEPrefCmd",
             "Change Tagged Text Export Settings"},
        Step{"DeleteLocalCopy", "0xa7a00kKARNLogicDeleteLocalCopyCmdKey", "Delete Local Copy"},
        // The interface plug-in's own steps and commands.
        Step{"PlaceFromInterface", "0xa7b00kinKARNUIPlaceKey", "Place from KARN"},
        Step{"Startup", "0xa7b00kinKARNUIStartupKey", "Start inKARN"},
        Step{"DatabaseUpdateDialog", "0xa7b00kinKARNUIDBUDialogTitleKey", "Update from KARN"},
        Step{"ConvertToTags", "0xa7b00kinKARNUIConvertToKARNTagsKey", "Convert to Server Tags"},
        Step{"ConvertToProductTemplate", "0xa7b00kinKARNUIConvertToKARNProductTemplateKey",
             "Convert to Product Template"},
        Step{"MountPlannedPage", "0xa7b00kinKARNPVMountPlannedPageMenuKey", "Mount Planned Page"},
        Step{"RemountPlannedPage", "0xa7b00kinKARNPVRemountPlannedPageMenuKey", "Remount Planned Page"},
        Step{"RemountSelectedCells", "0xa7b00kinKARNPVRemountSelectedCellsMenuKey", "Remount Selected Cells"}),
    [](const ::testing::TestParamInfo<Step>& info) { return std::string(info.param.action); });

}  // namespace
}  // namespace undostepnamestest
