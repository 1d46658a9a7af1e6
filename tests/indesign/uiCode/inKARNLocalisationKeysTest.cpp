// Every localisation key that the code of either plug-in, the host's toolkit or a resource names
// reads as words: its text is in the table of the plug-in its prefix names, a key the logic
// plug-in's own code shows is in the logic plug-in's table too (that plug-in also runs alone),
// and every command name the host's Undo shows is a name a designer understands.

#include "host/session/StringTables.h"
#include "host/core/HostUnicode.h"
#include "indesign/logicCode/inKARNLogicStrings.h"
#include "tests/indesign/uiCode/UIPlugInFixture.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace inkarnlocalisationkeystest {
namespace {

namespace fs = std::filesystem;
using uitest::UIPlugInFixture;

fs::path sourceRoot() { return fs::path(KARN_SIM_SAMPLE_CATALOGUE).parent_path().parent_path(); }

// The folders whose code runs in the logic plug-in (the foundation of both plug-ins counts as
// the logic plug-in's), and those of the user-interface plug-in and the host's toolkit.
const char* const kLogicFolders[] = {"indesign/logicCode", "indesign/logicPlugin", "indesign/common", "generic"};
const char* const kUIFolders[] = {"indesign/uiCode", "indesign/uiPlugin", "indesign/dnd", "generic/ui", "host/ui"};

// The string literals of C++ source, comments left out.
std::string literals(const std::string& text) {
    std::string out;
    for (size_t i = text.find_first_of("/\"'"); i != std::string::npos; i = text.find_first_of("/\"'", i)) {
        if (text.compare(i, 2, "//") == 0) {
            i = text.find('\n', i);
        } else if (text.compare(i, 2, "/*") == 0) {
            i = text.find("*/", i + 2);
            if (i != std::string::npos) i += 2;
        } else if (text[i] == '/') {
            ++i;
        } else {
            const char quote = text[i];
            size_t j = i + 1;
            while (j < text.size() && text[j] != quote) j += text[j] == '\\' ? 2 : 1;
            if (quote == '"') out.append(text, i, j + 1 - i).push_back('\n');
            i = j + 1;
        }
        if (i >= text.size()) break;
    }
    return out;
}

// Each "0xa7a00k..." or "0xa7b00k..." name in the text, as far as its letters, digits and '_' go.
template <typename Found>
void eachKey(const std::string& text, Found found) {
    static const std::string kStart = "0xa7";
    for (size_t i = text.find(kStart); i != std::string::npos; i = text.find(kStart, i + 1)) {
        if (i + 8 > text.size()) break;
        if (text.compare(i + 5, 3, "00k") != 0 || (text[i + 4] != 'a' && text[i + 4] != 'b')) continue;
        size_t end = i + 8;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
        if (end > i + 8) found(text.substr(i, end - i));
    }
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct NamedKeys {
    std::map<std::string, std::string> where;  // key, a file naming it
    std::set<std::string> byLogic;             // keys the logic plug-in's code names
};

void collect(const fs::path& folder, bool logic, const std::vector<fs::path>& skip, NamedKeys& named) {
    for (const auto& entry : fs::recursive_directory_iterator(sourceRoot() / folder)) {
        if (!entry.is_regular_file()) continue;
        const fs::path& path = entry.path();
        bool skipped = false;
        for (const fs::path& other : skip)
            if (path.string().starts_with((sourceRoot() / other).string() + "/")) skipped = true;
        if (skipped) continue;
        const std::string ext = path.extension().string();
        const bool code = ext == ".cpp" || ext == ".h";
        if (!code && ext != ".view" && ext != ".actions") continue;
        std::string text = fileText(path);
        if (code) text = literals(text);
        eachKey(text, [&](const std::string& found) {
            named.where.emplace(found, fs::relative(path, sourceRoot()).string());
            if (logic) named.byLogic.insert(found);
        });
    }
}

// The sources do not change while the tests run: they are read once.
const NamedKeys& namedKeys() {
    static const NamedKeys named = [] {
        NamedKeys keys;
        for (const char* folder : kLogicFolders) collect(folder, true, {"generic/ui"}, keys);
        for (const char* folder : kUIFolders) collect(folder, false, {}, keys);
        return keys;
    }();
    return named;
}

bool isLogicKey(const std::string& key) { return key.starts_with("0xa7a00k"); }

// A command's name, as the host's Undo and Redo show it: a key whose name says it names one.
bool isCommandName(const std::string& key) {
    return key.find("Cmd") != std::string::npos || key.find("Command") != std::string::npos;
}

// The user-interface plug-in alone, so that its own table is what the session holds.
class LocalisationKeys : public UIPlugInFixture {
protected:
    LocalisationKeys() : UIPlugInFixture(false, true) { addInKARNLogicStrings(logic); }

    std::string uiText(const std::string& key) { return lookup(session().GetStringTables(), key); }
    std::string logicText(const std::string& key) { return lookup(logic, key); }

    static std::string lookup(const StringTables& tables, const std::string& key) {
        std::u16string text;
        return tables.Lookup(key, text) ? HostUnicode::Utf16ToUtf8(text) : std::string();
    }

    StringTables logic;
};

}  // namespace

TEST_F(LocalisationKeys, EveryKeyNamedHasAnEnglishTextInItsPlugInsTable) {
    const NamedKeys& named = namedKeys();
    // The scan reached both plug-ins' code and resources.
    ASSERT_GE(named.where.size(), 580u);
    ASSERT_EQ(named.where.count("0xa7a00kKARNErrorSavingPageToDB"), 1u);
    ASSERT_EQ(named.where.count("0xa7b00kinKARNUIConnectDialogTitleKey"), 1u);
    ASSERT_EQ(named.byLogic.count("0xa7b00kinKARNCDBAssetPathNotSet"), 1u);
    for (const auto& [key, file] : named.where) {
        const std::string text = isLogicKey(key) ? logicText(key) : uiText(key);
        EXPECT_FALSE(text.empty()) << key << " (named in " << file << ") has no text in the "
                                   << (isLogicKey(key) ? "logic" : "user-interface") << " plug-in's table";
        EXPECT_EQ(text.find("0xa7"), std::string::npos) << key << " reads " << text;
        if (named.byLogic.contains(key))
            EXPECT_FALSE(logicText(key).empty())
                << key << " (named in " << file << ") is shown by the logic plug-in, whose table has no text for it";
    }
}

TEST_F(LocalisationKeys, AKeyInBothTablesReadsTheSameInBoth) {
    for (const auto& [key, file] : namedKeys().where) {
        const std::string inLogic = logicText(key);
        const std::string inUI = uiText(key);
        if (!inLogic.empty() && !inUI.empty()) EXPECT_EQ(inLogic, inUI) << key;
    }
}

TEST_F(LocalisationKeys, EveryUndoNameReadsAsACommandsName) {
    size_t commands = 0;
    for (const auto& [key, file] : namedKeys().where) {
        if (!isCommandName(key)) continue;
        ++commands;
        const std::string text = isLogicKey(key) ? logicText(key) : uiText(key);
        ASSERT_FALSE(text.empty()) << key << " (named in " << file << ")";
        // A name, as a menu shows it: a word first, no sentence, no identifier.
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(text.front())) || text.starts_with("inKARN"))
            << key << " reads " << text;
        EXPECT_NE(text.back(), '.') << key << " reads " << text;
        for (const char* technical : {"Cmd", "Command", "0x", "_"})
            EXPECT_EQ(text.find(technical), std::string::npos) << key << " reads " << text;
    }
    // The logic plug-in's commands at least: placing, updating, mounting and unmounting plans.
    EXPECT_GE(commands, 20u);
    EXPECT_EQ(logicText("0xa7a00kinKARNLogicStringKeyDragDropCommand"), "Place Product");
    EXPECT_EQ(logicText("0xa7a00kKARNLogicUnmountPlanCmdKey"), "Unmount Page Plan");
}

}  // namespace inkarnlocalisationkeystest
