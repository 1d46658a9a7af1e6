// The preferences dialog played as a user plays it: what it shows of the stored preferences,
// what OK stores and which refreshes follow, the folder choosers and the export.

#include "generic/dtpCachedDoc.h"
#include "generic/dtpDocumentCache.h"
#include "generic/dtpKARNAppDataHolder.h"
#include "generic/dtpKARNStringUtils.h"
#include "generic/dtpKARNUtils.h"
#include "generic/dtpLog.h"
#include "generic/dtpProcessFolderChange.h"
#include "generic/dtpSubjectObserver.h"
#include "generic/ui/dtpUIDBFacade.h"
#include "host/core/InterfacePtr.h"
#include "host/doc/LayoutHelper.h"
#include "host/doc/testsupport/DocumentBuilder.h"
#include "host/session/UserInteraction.h"
#include "host/ui/IControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IDialog.h"
#include "host/ui/UserDriver.h"
#include "host/ui/ViewPicture.h"
#include "indesign/uiCode/inKARNUIIDs.h"
#include "indesign/uiCode/inKARNUIUtils.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <tuple>

namespace inkarnuipreferencesdialogtest {
namespace {

using uitest::UIPlugInFixture;

// Opens the real preferences dialog, plays a user's steps in it and compares the stored
// preferences before and after. Stored values are set up through store(), play() installs the
// steps as the dialog's driver, opens the dialog and ends it with OK or Cancel, and data() reads
// what is stored then. Two observers count the folder and connection announcements, while queued
// file choices stand for the user's answers in the choosers. Number fields run through one
// parameterised test that crosses each field with each kind of typing.
constexpr WidgetID kProcessFolder{0xa7b3f};
constexpr WidgetID kProcessFolderButton{0xa7b40};
constexpr WidgetID kCacheSize{0xa7b31};
constexpr WidgetID kNoteLayer{0xa7b35};
constexpr WidgetID kNoteColour{0xa7b37};
constexpr WidgetID kShowAttributes{0xa7b2a};
constexpr WidgetID kShowTables{0xa7b3e};
constexpr WidgetID kShowIdAfterName{0xa7b41};
constexpr WidgetID kExport{0xa7b38};
constexpr WidgetID kTemplatePath{0xa7b2f};
constexpr WidgetID kAutoRelinkAssetsBox{0xa7b44};

// Subscribes on construction and counts each update, whichever subject sends it. As members of the
// fixture, the counters listen before the test body starts, so announcements caused by store()
// count as well.
struct Counter : Observer {
    explicit Counter(Subject& subject) { addSubject(&subject); }
    void update(Subject*) override { ++count; }
    int count = 0;
};

class PreferencesDialog : public UIPlugInFixture {
protected:
    // Works on a copy and writes it back whole, so a test changes just the fields it names.
    void store(const std::function<void(dtpKARNAppDataHolder&)>& change) {
        dtpKARNAppDataHolder data(dtpKARNUtils::getKARNAppDataHolder(false));
        change(data);
        dtpKARNUtils::setKARNAppDataHolder(data);
    }
    // Opens the dialog as the preferences action does, played by the steps; OK at the end
    // when the steps leave it open and ask for it.
    void play(const std::function<void(IDialog&)>& steps, bool confirm = true) {
        // The driver has to be set before the dialog is shown, since it plays while showDialog
        // runs. It holds steps and confirm by reference, so it is valid only until play returns;
        // each play installs its own.
        ui().SetDialogDriver(kinKARNUIPreferencesDialogResourceID, [&](IDialog& dialog) {
            steps(dialog);
            // Steps may have closed the dialog themselves, and then there is no button left to
            // click.
            if (dialog.IsOpen()) UserDriver::Click(dialog, confirm ? kOKButtonWidgetID : kCancelButtonWidgetID);
        });
        inKARNUIUtils::showDialog(kinKARNUIPreferencesDialogResourceID, true);
    }
    static std::string text(IDialog& dialog, WidgetID id) {
        InterfacePtr<IControlView> widget(dialog.FindWidget(id));
        InterfacePtr<ITextControlData> data(widget, IID_ITEXTCONTROLDATA);
        return data ? data->GetString().GetUTF8String() : "<none>";
    }
    // Gives -2 when there is no drop-down list, while -1 is the list's own answer for no chosen
    // entry. Tests start their variable at -3, which can then only mean that the steps did not
    // run.
    static int32_t selected(IDialog& dialog, WidgetID id) {
        InterfacePtr<IControlView> widget(dialog.FindWidget(id));
        InterfacePtr<IDropDownListController> list(widget, IID_IDROPDOWNLISTCONTROLLER);
        return list ? list->GetSelected() : -2;
    }
    // Hands out a reference, so a test that needs the state from before the dialog must copy it
    // first, as the first test does.
    const dtpKARNAppDataHolder& data() { return dtpKARNUtils::getKARNAppDataHolder(false); }

    Counter folderChanges{dtpProcessFolderChange::it};
    Counter connectionChanges{DbConnectionChange::it};
};

}  // namespace

TEST_F(PreferencesDialog, ConfirmingUnchangedStoresTheEffectiveFolderAndRefreshesNothing) {
    // An empty folder makes getProcessFolder answer with the default one, and that is the text the
    // dialog has to show.
    store([](dtpKARNAppDataHolder& d) { d.setProcessFolder(L""); });
    const dtpKARNAppDataHolder before = data();
    std::string shown;
    play([&](IDialog& dialog) { shown = text(dialog, kProcessFolder); });
    EXPECT_EQ(shown, dtpKARNStringUtils::toUTF8(before.getProcessFolder()));
    dtpKARNAppDataHolder expected = before;
    // OK turns the default into an explicitly stored folder. This is the one difference allowed;
    // the comparison of the whole holder catches a change to another field.
    expected.setProcessFolder(before.getProcessFolder());
    EXPECT_EQ(data(), expected) << dtpKARNStringUtils::toUTF8(data().toString());
    EXPECT_EQ(folderChanges.count, 0);
    EXPECT_EQ(connectionChanges.count, 0);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(PreferencesDialog, ClearingTheProcessFolderStoresItEmptyAndANewOneIsAnnounced) {
    play([](IDialog& dialog) { UserDriver::SetText(dialog, kProcessFolder, PMString("", false)); });
    // getProcessFolder would answer with the default for an empty value, so the written form is
    // searched instead: PF=" followed by a slash would mean that a path was stored.
    EXPECT_EQ(data().toString().find(L"PF=\"/"), std::wstring::npos);
    EXPECT_EQ(folderChanges.count, 0) << "the default was in effect";
    play([&](IDialog& dialog) {
        UserDriver::SetText(dialog, kProcessFolder, PMString(env.GetFolder() + "/process/", false));
    });
    EXPECT_EQ(data().getProcessFolder(), dtpKARNStringUtils::fromUTF8(env.GetFolder() + "/process/"));
    // Twice: the set-application-data command tells the logic plug-in's subject, which in one
    // test process is this plug-in's too, and the dialog tells its own.
    EXPECT_EQ(folderChanges.count, 2);
}

TEST_F(PreferencesDialog, ShowAttributesOutsideTheListOpensAsAllAndACacheSizeIsTruncated) {
    // The cast puts in a value that the list has no entry for. Opening must select entry 1, and OK
    // then replaces the 5 in the store.
    store([](dtpKARNAppDataHolder& d) { d.showAttributes = static_cast<dtpKARNAppDataHolder::ShowAttributesOption>(5); });
    int32_t entry = -3;
    play([&](IDialog& dialog) {
        entry = selected(dialog, kShowAttributes);
        UserDriver::SetText(dialog, kCacheSize, PMString("12.7", false));
    });
    EXPECT_EQ(entry, 1);
    EXPECT_EQ(data().showAttributes, dtpKARNAppDataHolder::SHOW_ALL_ATTRIBUTES);
    EXPECT_EQ(data().cacheSize, 12);
}

// A number field, what it held before and what a good typing stores.
struct NumberField {
    const char* name;
    WidgetID widget;
    const char* label;  // as the refusal names the field
    // Has to differ from what the good typing stores, or keeping and storing could not be told
    // apart. For the cache size, 7 is held before, "12.7" is typed and 12 is stored.
    double previous;
    const char* good;
    double stored;  // what the good typing stores
    // Reading and writing go through double, so one test body serves whole-number and fractional
    // fields alike.
    double (*read)(const dtpKARNAppDataHolder&);
    void (*write)(dtpKARNAppDataHolder&, double);
};

// Whole-number fields cut the fraction off, as 45.9 becomes 45, while the gap keeps its 2.25. Its
// values, 4.5 and 2.25, are exact in binary, so they can be compared for equality.
const NumberField kNumberFields[] = {
    {"TransferTimeOut", WidgetID{0xa7bff}, "Transfer time-out (seconds)", 120, "60", 60,
     [](const dtpKARNAppDataHolder& d) { return double(d.curlTimeout); },
     [](dtpKARNAppDataHolder& d, double v) { d.curlTimeout = static_cast<int32_t>(v); }},
    {"ServerCallTimeOut", WidgetID{0xa7bfe}, "Server call time-out (seconds)", 300, "45.9", 45,
     [](const dtpKARNAppDataHolder& d) { return double(d.soapTimeout); },
     [](dtpKARNAppDataHolder& d, double v) { d.soapTimeout = static_cast<int32_t>(v); }},
    {"Gap", WidgetID{0xa7be0}, "Gap between placed items", 4.5, "2.25", 2.25,
     [](const dtpKARNAppDataHolder& d) { return d.multiGap; }, [](dtpKARNAppDataHolder& d, double v) { d.multiGap = v; }},
    {"CommitCount", WidgetID{0xa7b3d}, "Items placed before each commit", 5, "10", 10,
     [](const dtpKARNAppDataHolder& d) { return double(d.multiDropCommitCount); },
     [](dtpKARNAppDataHolder& d, double v) { d.multiDropCommitCount = static_cast<int32_t>(v); }},
    {"CacheSize", WidgetID{0xa7b31}, "Template cache size", 7, "12.7", 12,
     [](const dtpKARNAppDataHolder& d) { return double(d.cacheSize); },
     [](dtpKARNAppDataHolder& d, double v) { d.cacheSize = static_cast<int32_t>(v); }},
};

// What is typed: the good number of the field, or one that is the same for every field.
struct Typing {
    const char* name;
    const char* text;  // null: the field's good number
    bool refused;
};

// "nan" and "1e999" are here because common number parsers accept them, giving a NaN and an
// infinity, so a check for syntax alone would let them through. "12abc" begins with a good number,
// so the whole text has to be looked at. An empty field is not refused.
const Typing kTypings[] = {
    {"Cleared", "", false},          {"Text", "abc", true},   {"Negative", "-5", true}, {"NotANumber", "nan", true},
    {"Infinite", "1e999", true},     {"Trailing", "12abc", true}, {"Good", nullptr, false},
};

// GoogleTest finds these by the argument's type when it prints a parameter; without them it would
// dump the bytes of the structs.
void PrintTo(const NumberField& field, std::ostream* out) { *out << field.name; }
void PrintTo(const Typing& typing, std::ostream* out) { *out << typing.name; }

// Five fields and seven typings give 35 cases.
class PreferenceNumbers : public PreferencesDialog,
                          public ::testing::WithParamInterface<std::tuple<NumberField, Typing>> {};

TEST_P(PreferenceNumbers, ARefusedTypingIsNamedAndKeepsTheDialogOpenAndTheStoredValue) {
    const NumberField& field = std::get<0>(GetParam());
    const Typing& typing = std::get<1>(GetParam());
    store([&](dtpKARNAppDataHolder& d) { field.write(d, field.previous); });
    // Only a null text stands for the field's good number; the empty text of "Cleared" is typed as
    // it is.
    const std::string typed = typing.text ? typing.text : field.good;
    bool openAfterOK = false;
    // play() cannot serve here: the test has to see whether the dialog is still open between the
    // click on OK and the one that closes it. After a refusal Cancel must follow, or the dialog
    // would stay open.
    ui().SetDialogDriver(kinKARNUIPreferencesDialogResourceID, [&](IDialog& dialog) {
        ASSERT_TRUE(UserDriver::SetText(dialog, field.widget, PMString(typed, false)));
        UserDriver::Click(dialog, kOKButtonWidgetID);
        openAfterOK = dialog.IsOpen();
        if (dialog.IsOpen()) UserDriver::Click(dialog, kCancelButtonWidgetID);
    });
    inKARNUIUtils::showDialog(kinKARNUIPreferencesDialogResourceID, true);
    EXPECT_EQ(openAfterOK, typing.refused);
    // Exactly one record, so the entry read below belongs to this dialog.
    ASSERT_EQ(ui().GetDialogRecords().size(), 1u);
    EXPECT_EQ(ui().GetDialogRecords()[0].failedValidations, typing.refused ? 1 : 0);
    if (typing.refused) {
        // The refused field must get the focus, so that the user lands on what has to be
        // corrected.
        EXPECT_EQ(ui().GetDialogRecords()[0].lastFocus, field.widget);
        ASSERT_EQ(alerts().size(), 1u);
        EXPECT_NE(alerts()[0].message.find(field.label), std::string::npos) << alerts()[0].message;
    } else {
        // The message is only evaluated when the expectation fails, and then there is a first
        // alert to read.
        EXPECT_TRUE(alerts().empty()) << alerts()[0].message;
    }
    // A cleared field keeps what was stored; nothing refused is stored.
    EXPECT_EQ(field.read(data()), typing.text == nullptr ? field.stored : field.previous);
    // Holds for every case, whichever field was typed into: a time-out must stay positive and the
    // gap finite.
    EXPECT_TRUE(std::isfinite(data().multiGap));
    EXPECT_GT(data().curlTimeout, 0);
    EXPECT_GT(data().soapTimeout, 0);
}

INSTANTIATE_TEST_SUITE_P(Typed, PreferenceNumbers,
                         ::testing::Combine(::testing::ValuesIn(kNumberFields), ::testing::ValuesIn(kTypings)),
                         [](const auto& info) {
                             // GoogleTest wants each name unique and made of letters, digits and
                             // underscores, so the parts are joined directly, as in "GapInfinite".
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

TEST_F(PreferencesDialog, AClearedTimeOutOverAStoredNeverTakesTheDefault) {
    // Elsewhere a cleared field keeps the stored value. Here that value is not positive, so
    // keeping it would leave a time-out of 0 or -5 in force, and the default of a fresh holder is
    // expected instead.
    store([](dtpKARNAppDataHolder& d) {
        d.curlTimeout = 0;
        d.soapTimeout = -5;
    });
    play([](IDialog& dialog) {
        UserDriver::SetText(dialog, WidgetID{0xa7bff}, PMString("", false));
        // A lone blank counts as cleared and is not refused as text.
        UserDriver::SetText(dialog, WidgetID{0xa7bfe}, PMString(" ", false));
    });
    EXPECT_EQ(data().curlTimeout, dtpKARNAppDataHolder().curlTimeout);
    EXPECT_EQ(data().soapTimeout, dtpKARNAppDataHolder().soapTimeout);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(PreferencesDialog, ANoteColourTheHostDoesNotListIsKeptAndAListedOneIsChosen) {
    store([](dtpKARNAppDataHolder& d) { d.noteColour = L"Ultraviolet"; });
    int32_t entry = -3;
    play([&](IDialog& dialog) { entry = selected(dialog, kNoteColour); });
    // No entry is selected for an unlisted name. OK must not take that as an empty choice, or it
    // would wipe the stored colour.
    EXPECT_EQ(entry, -1);
    EXPECT_EQ(data().noteColour, L"Ultraviolet");
    play([&](IDialog& dialog) { UserDriver::ChooseDropDownEntry(dialog, kNoteColour, PMString("Red", false)); });
    EXPECT_EQ(data().noteColour, L"Red");
}

TEST_F(PreferencesDialog, ShowingIDsAfterNamesReloadsOnceAndCancelStoresNothing) {
    // The false at the end closes with Cancel, so the ticked box must neither be stored nor
    // announced.
    play([](IDialog& dialog) { UserDriver::SetCheckBox(dialog, kShowIdAfterName, true); }, false);
    EXPECT_FALSE(data().showIdAfterName);
    EXPECT_EQ(connectionChanges.count, 0);
    play([](IDialog& dialog) { UserDriver::SetCheckBox(dialog, kShowIdAfterName, true); });
    EXPECT_TRUE(data().showIdAfterName);
    // The counter runs on over all three dialogs, so 1 here is the one confirmed change, and the 1
    // below says that the last dialog added nothing.
    EXPECT_EQ(connectionChanges.count, 1);
    play([](IDialog& dialog) { UserDriver::SetCheckBox(dialog, kShowTables, false); });
    EXPECT_FALSE(data().showTables);
    EXPECT_EQ(connectionChanges.count, 1) << "a tree option rebuilds the tree, it does not reload";
}

TEST_F(PreferencesDialog, TheProcessFolderChooserFillsTheFieldAndCancellingItChangesNothing) {
    // Choosers take the queued answers in order: first a folder, then nothing, which is a
    // cancelled chooser.
    session().GetUserInteraction().QueueFileChoice(IDFile(env.GetFolder() + "/chosen"));
    session().GetUserInteraction().QueueFileChoice(std::nullopt);
    std::vector<std::string> shown;
    play([&](IDialog& dialog) {
        UserDriver::Click(dialog, kProcessFolderButton);
        shown.push_back(text(dialog, kProcessFolder));
        UserDriver::Click(dialog, kProcessFolderButton);
        shown.push_back(text(dialog, kProcessFolder));
    }, false);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], env.GetFolder() + "/chosen");
    // The cancelled chooser must leave the first choice in the field, not empty it.
    EXPECT_EQ(shown[1], shown[0]);
    const auto& choosers = session().GetUserInteraction().GetFileChoosers();
    ASSERT_EQ(choosers.size(), 2u);
    EXPECT_EQ(choosers[0].defaultName, "Choose the process folder");
    // The chooser only fills the field. This dialog ended with Cancel, so nothing reached the
    // store.
    EXPECT_NE(data().getProcessFolder(), dtpKARNStringUtils::fromUTF8(env.GetFolder() + "/chosen"));
}

TEST_F(PreferencesDialog, TheExportHoldsTheFieldsOverTheDefaultsAsUTF8) {
    // The exported value is compared below with that of a fresh holder, not with this stored one.
    store([](dtpKARNAppDataHolder& d) { d.showAttributes = dtpKARNAppDataHolder::SHOW_NO_ATTRIBUTES; });
    const std::string file = env.GetFolder() + "/prefs.txt";
    session().GetUserInteraction().QueueFileChoice(IDFile(file));
    bool open = false;
    play([&](IDialog& dialog) {
        // Letters outside ASCII show whether the file is really written as UTF-8 and read back
        // without loss.
        UserDriver::SetText(dialog, kNoteLayer, PMString("Notizen-ÄΩ", false));
        UserDriver::Click(dialog, kExport);
        open = dialog.IsOpen();
        // A picture of the dialog is written only when this variable names a folder; no
        // expectation depends on it.
        if (const char* keep = std::getenv("KARN_KEEP_PICTURES"))
            ViewPicture::WritePNG(dialog.GetDialogView(), std::string(keep) + "/preferences.png");
    }, false);
    EXPECT_TRUE(open);
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The holder is built from the file's text, so the export must be in the form that the
    // preferences are read from.
    const dtpKARNAppDataHolder exported(dtpKARNStringUtils::fromUTF8(bytes.str()));
    EXPECT_EQ(exported.noteLayer, L"Notizen-ÄΩ");
    const dtpKARNAppDataHolder defaults;
    EXPECT_EQ(exported.showAttributes, defaults.showAttributes);
    EXPECT_EQ(exported.showTables, defaults.showTables);
    EXPECT_EQ(exported.showIdAfterName, defaults.showIdAfterName);
    EXPECT_EQ(data().noteLayer, L"Notes") << "exporting stores nothing";
    const auto& choosers = session().GetUserInteraction().GetFileChoosers();
    ASSERT_EQ(choosers.size(), 1u);
    EXPECT_EQ(choosers[0].defaultName, "prefs");
}

TEST_F(PreferencesDialog, AnUnwritableExportIsReportedAndTheDialogStaysOpen) {
    // Neither parent folder is made here, so the file cannot be created.
    session().GetUserInteraction().QueueFileChoice(IDFile(env.GetFolder() + "/missing/folder/prefs.txt"));
    bool open = false;
    play([&](IDialog& dialog) {
        UserDriver::Click(dialog, kExport);
        open = dialog.IsOpen();
    }, false);
    EXPECT_TRUE(open);
    ASSERT_EQ(alerts().size(), 1u);
    // rfind with position 0 matches only at the start, so the message may go on after the path,
    // for instance with a reason.
    EXPECT_EQ(alerts()[0].message.rfind("Couldn't write to '" + env.GetFolder() + "/missing/folder/prefs.txt'", 0), 0u)
        << alerts()[0].message;
}

// An export into the folders the host works in goes there only as a plain file of one name, through
// a new file renamed over it: a link or a hard link put at its name is told as a file that cannot
// be written, and what it leads to keeps its bytes, its mode and its links.
TEST_F(PreferencesDialog, AnExportIntoTheDocumentsFolderLeavesALinkAtItsNameAndWhatItLeadsTo) {
    namespace fs = std::filesystem;
    const fs::path documents(dtpKARNStringUtils::toUTF8(dtpKARNUtils::getDocumentsFolder()));
    fs::create_directories(documents);
    // The link goes to the export's name inside the documents folder, and the file it leads to
    // lies outside that folder.
    const fs::path file = documents / "prefs.txt", outside = fs::path(env.GetFolder()) / "outside.txt";
    const auto contents = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    };
    // Both kinds are needed: opening a symbolic link writes to its target, and a hard link shares
    // the target's bytes under a second name, so writing in place would change the outside file
    // either way.
    for (const bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "a hard link" : "a symbolic link");
        // The unnamed stream closes at the end of the statement, so the bytes are on disk before
        // the link is made. The mode is set explicitly, as the one a new file gets depends on the
        // process's umask.
        std::ofstream(outside) << "outside";
        fs::permissions(outside, fs::perms(0644));
        if (hard) fs::create_hard_link(outside, file);
        else fs::create_symlink(outside, file);
        session().GetUserInteraction().QueueFileChoice(IDFile(file.string()));
        play([&](IDialog& dialog) { UserDriver::Click(dialog, kExport); }, false);
        EXPECT_EQ(contents(outside), "outside");
        EXPECT_EQ(fs::status(outside).permissions(), fs::perms(0644));
        // The file's own name counts as one link and a hard link adds one, while a symbolic link
        // adds none. The 2 also shows that the export did not rename a new file over the hard
        // link.
        EXPECT_EQ(fs::hard_link_count(outside), hard ? 2u : 1u);
        // Removes the link and not its target. The name must be free for the next round, since
        // creating a link over an existing name throws.
        fs::remove(file);
    }
    // One refusal from each round.
    ASSERT_EQ(alerts().size(), 2u);
    EXPECT_EQ(alerts()[1].message.rfind("Couldn't write to '" + file.string() + "'", 0), 0u) << alerts()[1].message;
    // With the links gone, the same path is an ordinary new file: the number of alerts stays at 2
    // and the file holds the stored note layer's name.
    session().GetUserInteraction().QueueFileChoice(IDFile(file.string()));
    play([&](IDialog& dialog) { UserDriver::Click(dialog, kExport); }, false);
    EXPECT_EQ(alerts().size(), 2u);
    EXPECT_NE(contents(file).find("Notes"), std::string::npos);
}

TEST_F(PreferencesDialog, OKDropsTheLogsRelinkSettingFromMemoryAndFromTheOptionsFile) {
    const std::string options = dtpKARNStringUtils::toUTF8(dtpLog::it().getConfigFile(dtpLog::ProcessFolderConfig));
    std::filesystem::create_directories(std::filesystem::path(options).parent_path());
    // The file must be complete before initialise reads it, and the unnamed stream sees to that by
    // closing at once.
    std::ofstream(options, std::ios::binary | std::ios::trunc)
        << "<dtpLogOptions>\n\t<dtpDynamicConfig name=\"relinkAssetsWhenOpeningDocument\" value=\"1\" />\n"
           "</dtpLogOptions>\n";
    dtpLog::it().initialise();
    // Makes sure that the setting was really read; without this, the empty value expected after OK
    // would prove nothing.
    ASSERT_EQ(dtpLog::it().getDynamicConfigSetting("relinkAssetsWhenOpeningDocument"), "1");
    ASSERT_TRUE(data().autoRelinkAssets) << "the setting switched relinking on";

    // The box has to be cleared by hand, because the setting had switched the preference on.
    play([](IDialog& dialog) { UserDriver::SetCheckBox(dialog, kAutoRelinkAssetsBox, false); });
    EXPECT_FALSE(data().autoRelinkAssets);
    // An empty string is the answer once the setting is gone from memory; the file is checked
    // separately below.
    EXPECT_EQ(dtpLog::it().getDynamicConfigSetting("relinkAssetsWhenOpeningDocument"), "");
    std::ifstream in(options, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str().find("relinkAssetsWhenOpeningDocument"), std::string::npos) << written.str();
    // Read again, the options no longer switch relinking back on behind the preference.
    dtpLog::resetInstance();
    dtpLog::it().initialise();
    EXPECT_FALSE(data().autoRelinkAssets);
}

TEST_F(PreferencesDialog, ANewTemplateFolderEmptiesTheTemplateCacheAndAnUnchangedOneKeepsIt) {
    // The cache opens a real file, so a one-page document is built, saved and closed first.
    // Closing it before the cache opens it makes the entry the cache's own.
    docfixture::DocumentBuilder builder;
    const std::string file = env.GetFolder() + "/templates/kept.kdoc";
    std::filesystem::create_directories(env.GetFolder() + "/templates");
    const UIDRef made = builder.Pages(1).Build();
    ASSERT_EQ(LayoutHelper::SaveDocumentAs(made, IDFile(file)), kSuccess);
    ASSERT_EQ(LayoutHelper::CloseDocument(made), kSuccess);
    ASSERT_NE(DocumentCache::it().open(dtpCachedDoc::Factory::TEMPLATE, dtpKARNStringUtils::fromUTF8(file), false, true),
              nullptr);
    ASSERT_EQ(DocumentCache::it().entries().size(), 1u);

    // Confirms the dialog with another option changed, which shows that OK alone does not empty
    // the cache.
    play([](IDialog& dialog) { UserDriver::SetCheckBox(dialog, kShowTables, false); });
    EXPECT_EQ(DocumentCache::it().entries().size(), 1u) << "the template folder did not change";
    play([&](IDialog& dialog) {
        // This folder is not created in the test: the changed path alone has to empty the cache,
        // whether or not there is anything in the new place.
        UserDriver::SetText(dialog, kTemplatePath, PMString(env.GetFolder() + "/other-templates/", false));
    });
    EXPECT_EQ(data().templatePath, dtpKARNStringUtils::fromUTF8(env.GetFolder() + "/other-templates/"));
    EXPECT_TRUE(DocumentCache::it().entries().empty());
}

}  // namespace inkarnuipreferencesdialogtest
