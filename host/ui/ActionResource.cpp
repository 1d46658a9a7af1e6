/*
 * Reads the text of an action resource file line by line into action and dynamic menu records.
 * Each line is split into words with a flag for those that were quoted; the first word chooses the
 * record, the second is its ID, and the rest are pairs of attribute and value. The first fault
 * ends the parse, and records of earlier lines stay in the caller's vectors.
 */
#include "host/ui/ActionResource.h"

#include "host/ui/ViewResource.h"

#include <set>

namespace ActionResources {
namespace {
bool ReadImplementation(const std::string& word, bool quoted, ImplementationID& impl) {
    int64_t value = 0;
    // The upper limit keeps the cast from dropping bits: 0x100000000 would otherwise become 0.
    // impl is written only on success.
    if (quoted || !ViewResources::ReadNumber(word, value) || value <= 0 || value > 0xffffffff) return false;
    impl = ImplementationID(static_cast<uint32_t>(value));
    return true;
}

// "dynamicmenu IMPL [component IMPL] menu "NAME"": the fault, empty when sound.
std::string ReadDynamicMenu(const std::vector<std::string>& words, const std::vector<bool>& quoted,
                            DynamicMenuResource& menu) {
    if (words.size() < 2 || !ReadImplementation(words[1], quoted[1], menu.menu))
        return "not \"dynamicmenu IMPL ...\"";
    for (size_t i = 2; i < words.size(); i += 2) {
        // Names and values come in pairs, so a name as the last word has no value: with 3 words, i
        // is 2 and i + 1 is already past the end. A repeated attribute replaces the earlier value.
        if (quoted[i] || i + 1 >= words.size()) return "an attribute without its value";
        if (words[i] == "component") {
            if (!ReadImplementation(words[i + 1], quoted[i + 1], menu.component))
                return "a component needs an implementation ID";
        } else if (words[i] == "menu") {
            if (!quoted[i + 1] || words[i + 1].empty()) return "a menu needs a quoted text";
            menu.name = words[i + 1];
        } else {
            return "unknown attribute '" + words[i] + "'";
        }
    }
    if (menu.name.empty()) return "a dynamic menu without its menu";
    return std::string();
}
}  // namespace

bool Parse(const std::string& file, std::string_view text, std::vector<ActionResource>& actions, std::string& fault,
           std::vector<DynamicMenuResource>* menus) {
    // Holds the IDs of this call only; each call starts with an empty set.
    std::set<uint32_t> ids;
    int32_t number = 0;
    size_t at = 0;
    // at equal to the size still gives one more, empty line, which is skipped; after it at is size
    // + 1 and the loop ends. Text without a final newline thus has its last line read too.
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        const auto fail = [&](const std::string& what) {
            fault = file + ": line " + std::to_string(number) + ": " + what;
            return false;
        };
        // A line that ends in CR LF still has its CR here, which would otherwise become part of
        // the last word.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string_view::npos || line[first] == '#') continue;
        std::vector<std::string> words;
        std::vector<bool> quoted;
        std::string wordFault;
        if (!ViewResources::SplitLine(line, words, quoted, wordFault)) return fail(wordFault);
        if (!words.empty() && !quoted[0] && words[0] == "dynamicmenu") {
            // A caller that passes no vector for dynamic menus has such a line refused, not
            // silently dropped.
            if (!menus) return fail("no dynamic menus here");
            DynamicMenuResource menu;
            menu.file = file;
            menu.line = number;
            if (const std::string what = ReadDynamicMenu(words, quoted, menu); !what.empty()) return fail(what);
            menus->push_back(std::move(menu));
            continue;
        }
        int64_t id = 0;
        // The word count is tested first, as the conditions after it read words[1] and quoted[1].
        if (words.size() < 2 || quoted[0] || words[0] != "action" || quoted[1] || !ViewResources::ReadNumber(words[1], id) ||
            id <= 0 || id > 0xffffffff)
            return fail("not \"action ID ...\"");
        ActionResource action;
        action.id = ActionID(static_cast<uint32_t>(id));
        action.file = file;
        action.line = number;
        for (size_t i = 2; i < words.size(); i += 2) {
            if (quoted[i] || i + 1 >= words.size()) return fail("an attribute without its value");
            if (words[i] == "component") {
                int64_t impl = 0;
                if (quoted[i + 1] || !ViewResources::ReadNumber(words[i + 1], impl) || impl <= 0 || impl > 0xffffffff)
                    return fail("a component needs an implementation ID");
                action.component = ImplementationID(static_cast<uint32_t>(impl));
            } else if (words[i] == "menu" || words[i] == "label") {
                if (!quoted[i + 1] || words[i + 1].empty()) return fail("a " + words[i] + " needs a quoted text");
                (words[i] == "menu" ? action.menu : action.label) = words[i + 1];
            } else {
                return fail("unknown attribute '" + words[i] + "'");
            }
        }
        // The component and the menu path are required, while a missing label leaves the field
        // empty.
        if (!action.component.IsValid()) return fail("an action without its component");
        if (action.menu.empty()) return fail("an action without its menu path");
        // insert reports whether the ID was new, so one call both tests and records it. The
        // message repeats the ID as the file writes it.
        if (!ids.insert(action.id.Get()).second) return fail("duplicate action ID " + words[1]);
        actions.push_back(std::move(action));
    }
    return true;
}
}  // namespace ActionResources
