/*
 * Checks the settings holder and its text form, a single KARNAPPDATA element with short keys.
 * toString writes the fields, fromString and the text constructor read them back, and
 * getPreference looks up one key's text. A missing key doesn't simply leave a field at its
 * default: what it then gets depends on the key. The later fixtures set up different hosts,
 * because the process folder and the accepted presentation source depend on the host.
 */
#include "generic/dtpKARNAppDataHolder.h"

#include "generic/dtpXMLElement.h"
#include "tests/generic/LoggedOutput.h"
#include "tests/indesign/logicCode/LogicHostFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace dtpkarnappdataholdertest {

using logictest::HostOptions;
using logictest::LogicHostFixture;

namespace {

using Holder = dtpKARNAppDataHolder;

// The exact text of an untouched holder, with its keys in alphabetical order. Changing a default
// or adding a key that is written by default means changing this text too.
const wchar_t* const kDefaultText =
    L"<KARNAPPDATA CTO=\"900\" FS=\"1\" HTC=\"Cyan\" MG=\"3\" NL=\"Notes\" PFV=\"1\" PV=\"PT\" PVSC=\"1\" SA=\"1\" "
    L"SC=\"1\" SD=\"1\" SHTM=\"1\" SI=\"1\" ST=\"1\" STO=\"900\" TF=\"1\" TMM=\"1\" UDAP=\"1\" />";

// The long run of blanks belongs to the logged message and must stay, as the search below is for
// the exact text.
const char* const kServerSDMessage =
    "InDesign Server preference SD=\"0\" (Presentation Source = USE_LOCAL) ignored.                    Valid values "
    "when running under InDesign Server are \"1\" (USE_SERVER_DEFAULT) or \"2\" (USE_SERVER_RULES)";

// Counts the places where the part begins. The search moves on by one character, not by the length
// of the part, so overlapping matches count too: "aa" occurs twice in "aaa".
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

}  // namespace

TEST(dtpKARNAppDataHolder, TheDefaultTextAndItsRoundTrip) {
    const Holder defaults;
    EXPECT_EQ(defaults.toString(), kDefaultText);
    EXPECT_TRUE(Holder(kDefaultText) == defaults);
    EXPECT_EQ(Holder(defaults.toString()).toString(), kDefaultText);
}

TEST(dtpKARNAppDataHolder, EveryFieldSurvivesItsText) {
    // A field that toString or fromString forgot would come back different from the value set here
    // and fail the comparison. A new field should get a line here with a value other than its
    // default. The template name holds quotes, angle brackets and an ampersand to test escaping,
    // and the user name holds a letter outside ASCII.
    Holder changed;
    changed.setProcessFolder(L"/data/pf");
    changed.templateName = L"T \"1\" <&>";
    changed.presentationSource = Holder::USE_SERVER_RULES;
    changed.snapToColumn = false;
    changed.galleyPlace = true;
    changed.freeSpace = false;
    changed.multiGap = 4.25;
    changed.templatePath = L"/templates";
    changed.cacheSize = 12;
    changed.assetLocation = L"/assets";
    changed.promptForVersion = false;
    changed.excludeDoneNotes = true;
    changed.noteLayer = L"Remarks";
    changed.noteColour = L"Red";
    changed.showAdornments = true;
    changed.taskFilter = L"a|b";
    changed.showTasksForCurrentPub = true;
    changed.userName = L"ü";
    changed.server = L"karn:8080";
    changed.version = L"v2";
    changed.displayContext = L"EN";
    changed.pubView = Holder::ACTUALLEFT_VALUE;
    changed.pubViewScroll = false;
    changed.tableFit = false;
    changed.autoShowVersionUpdate = true;
    changed.autoSaveBeforeDB = true;
    changed.autoRelinkAssets = true;
    changed.showAttributes = Holder::SHOW_ATTRIBUTES_WITH_TEXT;
    changed.showTables = false;
    changed.showImages = false;
    changed.isCaseSensitive = true;
    changed.isUseFullTextIndex = true;
    changed.isShowDetails = true;
    changed.showHiddenTextMarkers = false;
    changed.hiddenTextColour = L"Magenta";
    changed.tableMismatch = 3;
    changed.useDefaultAssetPath = false;
    changed.multiDropCommitCount = 50;
    changed.showIdAfterName = true;
    changed.soapTimeout = 30;
    changed.curlTimeout = 60;

    const Holder read(changed.toString());
    EXPECT_TRUE(read == changed) << dtpKARNStringUtils::toUTF8(read.toString());
    // Guards against an equality that is true for any two holders, which would make the check
    // above worthless.
    EXPECT_FALSE(read == Holder());

    Holder assigned;
    assigned = changed;
    EXPECT_TRUE(assigned == changed);
}

TEST(dtpKARNAppDataHolder, AnEmptyElementKeepsOnlyWhatItsRulesKeep) {
    // The holder starts with its defaults, but reading overwrites them. Snapping to columns is on
    // by default and off after reading an element without SC, while showing tables stays on
    // without ST. Both timeouts come back as 900 and the table mismatch as 1.
    Holder read;
    read.fromString(L"<KARNAPPDATA />");
    EXPECT_EQ(read.showAttributes, Holder::SHOW_NO_ATTRIBUTES);
    EXPECT_TRUE(read.showTables);
    EXPECT_TRUE(read.showImages);
    EXPECT_EQ(read.tableMismatch, 1);
    EXPECT_EQ(read.soapTimeout, 900);
    EXPECT_EQ(read.curlTimeout, 900);
    EXPECT_TRUE(read.useDefaultAssetPath);
    // The field itself is empty after reading; only the getter falls back to "Notes". Code that
    // reads the field directly doesn't get that fallback.
    EXPECT_EQ(read.noteLayer, L"");
    EXPECT_EQ(read.getNoteLayer(), L"Notes");
    EXPECT_EQ(read.hiddenTextColour, L"");
    EXPECT_EQ(read.presentationSource, Holder::USE_LOCAL);
    EXPECT_FALSE(read.snapToColumn);
    EXPECT_EQ(read.pubView, Holder::PLANTOP_VALUE);
    EXPECT_EQ(read.multiGap, 0.0);

    // Not an element at all: the same as an element without keys.
    Holder garbage;
    garbage.fromString(L"no element");
    EXPECT_TRUE(garbage == read);
}

TEST(dtpKARNAppDataHolder, KeysWithTheirOwnReadingRules) {
    // An asset location without UDAP switches the default asset path off, and an explicit UDAP="1"
    // switches it on again. With neither key it stays on, as the previous test shows.
    EXPECT_FALSE(Holder(L"<KARNAPPDATA AL=\"/assets\" />").useDefaultAssetPath);
    EXPECT_TRUE(Holder(L"<KARNAPPDATA AL=\"/assets\" UDAP=\"1\" />").useDefaultAssetPath);
    EXPECT_EQ(Holder(L"<KARNAPPDATA PV=\"XX\" />").pubView, Holder::PLANTOP_VALUE);
    EXPECT_EQ(Holder(L"<KARNAPPDATA PV=\"AL\" />").pubView, Holder::ACTUALLEFT_VALUE);
    // A zero that is written out is kept; only a missing key gives 900.
    EXPECT_EQ(Holder(L"<KARNAPPDATA STO=\"0\" />").soapTimeout, 0);

    Holder outOfRange;
    // A view number outside the known values is written as "PT", the same view that an unknown
    // text is read as.
    outOfRange.pubView = 9;
    EXPECT_NE(outOfRange.toString().find(L"PV=\"PT\""), std::wstring::npos);

    Holder noTables;
    // Two ways of writing false. A missing ST is read as true, so false must be written as "0"; a
    // missing SC is read as false, so the key can be left out. Mixing up the two would lose a
    // setting on the next read.
    noTables.showTables = false;
    noTables.snapToColumn = false;
    const std::wstring text = noTables.toString();
    EXPECT_NE(text.find(L"ST=\"0\""), std::wstring::npos);
    // The blank in front matters: without it the search would also hit the end of PVSC, which is
    // in this text.
    EXPECT_EQ(text.find(L" SC="), std::wstring::npos);
    const Holder read(text);
    EXPECT_FALSE(read.showTables);
    EXPECT_FALSE(read.snapToColumn);
}

TEST(dtpKARNAppDataHolder, PreferencesAreTheTextsTheElementHolds) {
    Holder holder;
    // The marker text shows that a failed lookup leaves the caller's string alone instead of
    // clearing it.
    std::wstring value = L"untouched";
    EXPECT_TRUE(holder.getPreference(L"STO", value));
    EXPECT_EQ(value, L"900");
    value = L"untouched";
    EXPECT_FALSE(holder.getPreference(L"CS", value));
    EXPECT_EQ(value, L"untouched");
    // The change is seen at once, so the lookup works from the current fields and not from a text
    // made earlier.
    holder.showTables = false;
    EXPECT_TRUE(holder.getPreference(L"ST", value));
    EXPECT_EQ(value, L"0");
    EXPECT_TRUE(holder.getPreference(L"PV", value));
    EXPECT_EQ(value, L"PT");
}

TEST(dtpKARNAppDataHolder, EqualityComparesEveryFieldAndNaNEqualsNothing) {
    Holder a;
    Holder b;
    // The default is "Cyan", so this differs in case only, and equality must still notice it.
    b.hiddenTextColour = L"cyan";
    EXPECT_FALSE(a == b);
    // NaN is unequal even to itself, so a holder with this gap doesn't equal itself. Code that
    // looks for changes with == would then see one every time.
    a.multiGap = std::nan("");
    EXPECT_FALSE(a == a);
}

TEST(dtpKARNAppDataHolder, AProcessFolderSettingIsTakenAsItIs) {
    Holder holder;
    // No slash is added at the end, although the default folders in the tests below do end with
    // one.
    holder.setProcessFolder(L"/tmp/pf");
    EXPECT_EQ(holder.getProcessFolder(), L"/tmp/pf");
}

TEST(dtpKARNAppDataHolder, WithoutAHomeFolderTheProcessFolderIsRootedAtTheTop) {
    std::wstring folder;
    // No host fixture is used here, so the user folder lookup fails with -43. The failure is
    // logged as an error, but a path is still returned, and with no home part it begins at the
    // root. The folder is captured by reference because loggedWhile returns the logged text.
    const std::string logged = loggedWhile([&] { folder = Holder().getProcessFolder(); });
    EXPECT_EQ(folder, L"/karn-dtp/indesign/");
    EXPECT_NE(logged.find("ERR generic/dtpKARNAppDataHolder.cpp("), std::string::npos) << logged;
    EXPECT_NE(logged.find("getUserFolder failed -43"), std::string::npos) << logged;
}

class dtpKARNAppDataHolderOnHost : public LogicHostFixture {};

TEST_F(dtpKARNAppDataHolderOnHost, TheDefaultProcessFolderIsInTheHomeFolder) {
    EXPECT_EQ(Holder().getProcessFolder(), dtpKARNStringUtils::fromUTF8(home.string()) + L"/karn-dtp/indesign/");
}

class dtpKARNAppDataHolderOnNumberedHost : public LogicHostFixture {
protected:
    // The second option is the instance number: 2 here turns the folder "indesign" into
    // "indesign-2".
    dtpKARNAppDataHolderOnNumberedHost() : LogicHostFixture(HostOptions{false, 2, true}) {}
};

TEST_F(dtpKARNAppDataHolderOnNumberedHost, TheInstanceNumberNamesTheProcessFolder) {
    EXPECT_EQ(Holder().getProcessFolder(), dtpKARNStringUtils::fromUTF8(home.string()) + L"/karn-dtp/indesign-2/");
}

class dtpKARNAppDataHolderOnServer : public LogicHostFixture {
protected:
    // The first option makes the host an InDesign Server, and no instance number is used.
    dtpKARNAppDataHolderOnServer() : LogicHostFixture(HostOptions{true, -1, true}) {}
};

TEST_F(dtpKARNAppDataHolderOnServer, AServerIgnoresTheLocalPresentationSource) {
    // A missing SD and SD="0" both mean the local source, which a server refuses: the earlier
    // value stays and one message is logged. The values 1 and 2 are taken over without a message.
    // The first two rows start from different values, which shows that the old value is kept and
    // not replaced by a fixed one.
    const struct {
        const wchar_t* text;
        Holder::PresentationSource before;
        Holder::PresentationSource after;
        std::size_t messages;
    } cases[] = {
        {L"<KARNAPPDATA />", Holder::USE_SERVER_RULES, Holder::USE_SERVER_RULES, 1},
        {L"<KARNAPPDATA SD=\"0\" />", Holder::USE_SERVER_DEFAULT, Holder::USE_SERVER_DEFAULT, 1},
        {L"<KARNAPPDATA SD=\"2\" />", Holder::USE_SERVER_DEFAULT, Holder::USE_SERVER_RULES, 0},
        {L"<KARNAPPDATA SD=\"1\" />", Holder::USE_SERVER_RULES, Holder::USE_SERVER_DEFAULT, 0},
    };
    for (const auto& c : cases) {
        Holder holder;
        holder.presentationSource = c.before;
        // Starts each row with a fresh log; otherwise the messages of the first two rows would be
        // counted in the rows that expect none.
        dtpLog::resetInstance();
        holder.fromString(c.text);
        const std::string logged = renderCachedLogMessages();
        EXPECT_EQ(holder.presentationSource, c.after) << dtpKARNStringUtils::toUTF8(c.text);
        EXPECT_EQ(occurrences(logged, kServerSDMessage), c.messages) << logged;
        if (c.messages > 0) {
            // Searching backwards from position 0 can match only at the very start, so the message
            // must be the first thing logged, and at information level rather than as an error.
            EXPECT_EQ(logged.rfind("INF generic/dtpKARNAppDataHolder.cpp(", 0), 0u) << logged;
        }
    }
}

}  // namespace dtpkarnappdataholdertest
