/*
 * Turns the text of a widget resource into a tree of WidgetSpec, or into one fault message that
 * gives the file and line. Run goes through the text once: SplitWords cuts a line into words, the
 * indent tells which open widget holds it, and ReadWidget checks the words and fills a spec, which
 * is then moved into its parent. The first fault ends the parse and leaves in the resource
 * whatever was read before it, so use the resource only after a true result. The kind tests and
 * the word and number readers are also offered to other code through ViewResources.
 */
#include "host/ui/ViewResource.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <set>

namespace {
// A new kind needs the array size raised with it. A size larger than the list would leave empty
// views at the end, and IsKnownKind would then accept an empty word. A kind that holds widgets
// must be named in IsContainerKind as well.
constexpr std::array<std::string_view, 14> kKinds = {"dialog",   "panel",    "row",          "group",
                                                    "button",   "checkbox", "statictext",   "textedit",
                                                    "passwordedit", "dropdown", "treeview", "customview",
                                                    "numberedit", "scrollbar"};

// The longest result is "0xffffffff", ten characters and the terminator, which the buffer holds.
std::string ResourceHex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// The words of a line: bare words, and quoted strings (without their quotes, no escapes).
bool SplitWords(std::string_view line, std::vector<std::string>& words, std::vector<bool>& quoted,
                std::string& fault) {
    // words and quoted grow together, so quoted[i] tells whether words[i] stood in quotes and a
    // string cannot pass for a keyword. The line: label "my key" hidden gives three words marked
    // false, true, false. Both vectors are appended to and not cleared, so they must come in
    // empty.
    size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ') {
            ++at;
            continue;
        }
        if (line[at] == '"') {
            const size_t end = line.find('"', at + 1);
            if (end == std::string_view::npos) {
                fault = "unterminated string";
                return false;
            }
            // Two quotes with nothing between them give an empty word; ReadWidget refuses it where
            // an attribute needs a string.
            words.emplace_back(line.substr(at + 1, end - at - 1));
            quoted.push_back(true);
            at = end + 1;
            continue;
        }
        // Only a space ends a bare word. A quote in the middle of one starts no string, so label"a
        // b" is cut into label"a and b".
        size_t end = line.find(' ', at);
        if (end == std::string_view::npos) end = line.size();
        words.emplace_back(line.substr(at, end - at));
        quoted.push_back(false);
        at = end;
    }
    return true;
}

// The word counts only if from_chars uses it up to its last character and the value fits: 12 and
// 0x1F pass, 12a stops at the a and fails. A lone 0x is too short to be taken as hexadecimal and
// fails as a decimal at its x. Decimals may be negative, so callers check the range themselves.
// The value may have changed even when the result is false.
bool ParseNumber(const std::string& word, int64_t& value) {
    const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
    const char* begin = word.data() + (hex ? 2 : 0);
    const char* end = word.data() + word.size();
    if (begin == end) return false;
    const auto [ptr, ec] = std::from_chars(begin, end, value, hex ? 16 : 10);
    return ec == std::errc() && ptr == end;
}

// Keeps references to the file name and the resource, so both must outlive it. It is good for one
// Run, as fIDs is not cleared between runs.
class Parser {
public:
    Parser(const std::string& file, ViewResource& resource) : fFile(file), fResource(resource) {}

    bool Run(std::string_view text, std::string& fault) {
        fResource = ViewResource{};
        fResource.file = fFile;
        std::vector<WidgetSpec*> open;  // the widgets holding the next line's, by depth
        bool sawHeader = false, sawRoot = false;
        int32_t number = 0;
        size_t widgets = 0;
        size_t at = 0;
        // The test is <= so that what follows the last newline is still taken as a line, even when
        // empty. There end is text.size(), so at becomes one more and the loop stops. An empty
        // text gives one blank line and then the fault for a missing header.
        while (at <= text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(at, end - at);
            at = end + 1;
            ++number;
            // Accepts files with CR LF line ends; the carriage return would otherwise stick to the
            // last word and spoil a number or keyword.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            size_t indent = 0;
            while (indent < line.size() && line[indent] == ' ') ++indent;
            // Skipped lines have already been counted, so faults give the line as an editor shows
            // it. Coming before the tab and indent checks, this lets a comment stand at an odd
            // indent and hold tabs after its #. A # after other words starts no comment.
            if (indent == line.size() || line[indent] == '#') continue;
            if (line.find('\t') != std::string_view::npos) return Fail(fault, number, "a tab; indent with spaces");
            std::vector<std::string> words;
            std::vector<bool> quoted;
            std::string wordFault;
            if (!SplitWords(line, words, quoted, wordFault)) return Fail(fault, number, wordFault);
            if (!sawHeader) {
                int64_t id = 0;
                // The upper bound is the largest int32_t, the type the ID is stored in below.
                if (indent != 0 || words.size() != 2 || words[0] != "view" || !ParseNumber(words[1], id) || id <= 0 ||
                    id > 0x7fffffff)
                    return Fail(fault, number, "the first line must be \"view\" and the resource ID");
                fResource.id = static_cast<int32_t>(id);
                sawHeader = true;
                continue;
            }
            if (indent % 2 != 0) return Fail(fault, number, "an indent that is not a multiple of two spaces");
            const size_t depth = indent / 2;
            if (depth == 0 && sawRoot) return Fail(fault, number, "a second outermost widget");
            // open.size() is one more than the depth of the widget above. After a widget at depth
            // 2 it is 3, so up to six spaces are accepted. Before the first widget it is 0, which
            // forces that one to the left edge.
            if (depth > open.size()) return Fail(fault, number, "a widget indented deeper than under the one above");
            const std::string resource = "view " + std::to_string(fResource.id) + ": ";
            // Depth counts from 0, so the deepest widget accepted is at depth 31, indented by 62
            // spaces.
            if (depth >= ViewResources::kMaxWidgetDepth)
                return Fail(fault, number,
                            resource + "widgets nested deeper than " + std::to_string(ViewResources::kMaxWidgetDepth) +
                                " levels, more than the toolkit builds");
            if (++widgets > ViewResources::kMaxWidgets)
                return Fail(fault, number,
                            resource + "more than " + std::to_string(ViewResources::kMaxWidgets) + " widgets");
            // Cuts the path down to the ancestors of the new widget: after a line at depth 3, one
            // at depth 1 takes open from four entries to the root alone. This must come before the
            // push_back into children, which may move the siblings in memory; by then no pointer
            // to them or to what they hold is left in open.
            open.resize(depth);
            WidgetSpec widget;
            if (!ReadWidget(words, quoted, number, widget, fault)) return false;
            if (depth == 0) {
                if (!ViewResources::IsOutermostKind(widget.kind))
                    return Fail(fault, number, "an outermost widget must be a dialog, a panel or a row, not '" + widget.kind + "'");
                fResource.root = std::move(widget);
                sawRoot = true;
                // Points at the widget inside the resource, not at the local one, which has been
                // moved from and ends with this pass of the loop.
                open.push_back(&fResource.root);
                continue;
            }
            // open has an entry here, since a depth of 0 was either refused or handled above.
            // Kinds that hold nothing are put on the path too, so the parent's kind has to be
            // tested before it gets a child.
            WidgetSpec* parent = open.back();
            if (!ViewResources::IsContainerKind(parent->kind))
                return Fail(fault, number, "a '" + parent->kind + "' holds no widgets");
            // Of the outermost kinds this leaves the dialog; rows and panels may also be nested.
            if (ViewResources::IsOutermostKind(widget.kind) && widget.kind != "row" && widget.kind != "panel")
                return Fail(fault, number, "a dialog inside another widget");
            parent->children.push_back(std::move(widget));
            open.push_back(&parent->children.back());
        }
        if (!sawHeader) return Fail(fault, number, "no \"view\" line with the resource ID");
        if (!sawRoot) return Fail(fault, number, "no widgets");
        return true;
    }

private:
    bool Fail(std::string& fault, int32_t line, const std::string& what) const {
        fault = fFile + ": line " + std::to_string(line) + ": " + what;
        return false;
    }

    // The kind and ID are read by position, the attributes after them in whatever order they come,
    // each moving i past its own values. A second frame, label, icon or menu replaces the first,
    // while entry, interface and int16 add to their lists. Rules that join two attributes or an
    // attribute and the kind wait until after the loop.
    bool ReadWidget(const std::vector<std::string>& words, const std::vector<bool>& quoted, int32_t line,
                    WidgetSpec& widget, std::string& fault) {
        widget.line = line;
        if (quoted[0] || !ViewResources::IsKnownKind(words[0]))
            return Fail(fault, line, "unknown widget kind '" + words[0] + "'");
        widget.kind = words[0];
        int64_t number = 0;
        if (words.size() < 2 || quoted[1] || !ParseNumber(words[1], number) || number < 0 || number > 0xffffffff)
            return Fail(fault, line, "a '" + widget.kind + "' without its widget ID");
        widget.id = WidgetID(static_cast<uint32_t>(number));
        // The set spans the whole resource, not one parent. Widgets without a valid ID stay out of
        // it, so any number of them may appear.
        if (widget.id.IsValid() && !fIDs.insert(widget.id.Get()).second)
            return Fail(fault, line, "duplicate widget ID " + ResourceHex(widget.id.Get()));
        bool sawFrame = false;
        for (size_t i = 2; i < words.size(); ++i) {
            const std::string& word = words[i];
            if (quoted[i]) return Fail(fault, line, "a string where an attribute belongs: \"" + word + "\"");
            if (word == "frame") {
                int64_t values[4];
                // Each pass reads the word after i and then steps onto it. i ends on the fourth
                // number, and the outer loop's own step goes on to the next attribute.
                for (int k = 0; k < 4; ++k) {
                    if (i + 1 >= words.size() || quoted[i + 1] || !ParseNumber(words[i + 1], values[k]) ||
                        values[k] < -100000 || values[k] > 100000)
                        return Fail(fault, line, "a frame needs left, top, width and height");
                    ++i;
                }
                if (values[2] < 0 || values[3] < 0) return Fail(fault, line, "a frame with a negative size");
                // The rectangle is given by its edges, so the size is added to the corner: frame
                // 110 20 290 20 becomes 110, 20, 400, 40.
                widget.frame = PMRect(values[0], values[1], values[0] + values[2], values[1] + values[3]);
                sawFrame = true;
            } else if (word == "icon") {
                // Without the test for quotes, icon followed by hidden would take that keyword as
                // its file name. The same holds for menu, label and entry below.
                if (i + 1 >= words.size() || !quoted[i + 1] || words[i + 1].empty())
                    return Fail(fault, line, "an icon needs a quoted file name");
                widget.icon = words[++i];
            } else if (word == "menu") {
                if (i + 1 >= words.size() || !quoted[i + 1] || words[i + 1].empty())
                    return Fail(fault, line, "a menu needs a quoted menu name");
                widget.menu = words[++i];
            } else if (word == "label") {
                if (i + 1 >= words.size() || !quoted[i + 1] || words[i + 1].empty())
                    return Fail(fault, line, "a label needs a quoted localisation key");
                widget.label = words[++i];
            } else if (word == "entry") {
                if (i + 1 >= words.size() || !quoted[i + 1] || words[i + 1].empty())
                    return Fail(fault, line, "an entry needs a quoted localisation key");
                widget.entries.push_back(words[++i]);
            } else if (word == "controller" || word == "observer" || word == "eventhandler" || word == "adapter" ||
                       word == "widgetmgr" || word == "dragsource") {
                int64_t impl = 0;
                if (i + 1 >= words.size() || quoted[i + 1] || !ParseNumber(words[i + 1], impl) || impl <= 0 ||
                    impl > 0xffffffff)
                    return Fail(fault, line, "a " + word + " needs an implementation ID");
                ++i;
                // Picks the field that the one assignment below fills. dragsource is what remains
                // at the end, so a keyword added to the condition above also needs its own case
                // here, or it would overwrite the drag source.
                ImplementationID& named = word == "controller"     ? widget.controller
                                          : word == "observer"     ? widget.observer
                                          : word == "eventhandler" ? widget.eventHandler
                                          : word == "adapter"      ? widget.adapter
                                          : word == "widgetmgr"    ? widget.widgetMgr
                                                                   : widget.dragSource;
                named = ImplementationID(static_cast<uint32_t>(impl));
            } else if (word == "interface") {
                int64_t iid = 0, impl = 0;
                if (i + 2 >= words.size() || quoted[i + 1] || quoted[i + 2] || !ParseNumber(words[i + 1], iid) ||
                    !ParseNumber(words[i + 2], impl) || iid <= 0 || iid > 0xffffffff || impl <= 0 || impl > 0xffffffff)
                    return Fail(fault, line, "an interface needs its interface ID and implementation ID");
                const PMIID named(static_cast<uint32_t>(iid));
                for (const auto& [known, unused] : widget.interfaces)
                    if (known == named) return Fail(fault, line, "the interface " + ResourceHex(named.Get()) + " given twice");
                widget.interfaces.emplace_back(named, ImplementationID(static_cast<uint32_t>(impl)));
                i += 2;
            } else if (word == "int16") {
                int64_t impl = 0, value = 0;
                // The range is tested on the 64-bit value before the cast: 40000 is refused and
                // does not wrap to -25536.
                if (i + 2 >= words.size() || quoted[i + 1] || quoted[i + 2] || !ParseNumber(words[i + 1], impl) ||
                    impl <= 0 || impl > 0xffffffff || !ParseNumber(words[i + 2], value) || value < INT16_MIN ||
                    value > INT16_MAX)
                    return Fail(fault, line, "an int16 needs an implementation ID and a 16-bit value");
                widget.int16Data.emplace_back(ImplementationID(static_cast<uint32_t>(impl)), static_cast<int16_t>(value));
                i += 2;
            } else if (word == "hidden") {
                widget.hidden = true;
            } else if (word == "disabled") {
                widget.disabled = true;
            } else {
                return Fail(fault, line, "unknown attribute '" + word + "'");
            }
        }
        // A flag is needed because a frame of four zeros is accepted and could not be told from a
        // missing one by its value.
        if (!sawFrame) return Fail(fault, line, "no frame for the " + widget.kind + " " + ResourceHex(widget.id.Get()));
        if (!widget.entries.empty() && widget.kind != "dropdown")
            return Fail(fault, line, "only a dropdown has entries");
        if (widget.controller.IsValid() && widget.kind != "dialog")
            return Fail(fault, line, "only a dialog names a controller");
        // Tested after the loop, so the menu may come before or after its interface on the line.
        if (!widget.menu.empty() &&
            std::none_of(widget.interfaces.begin(), widget.interfaces.end(),
                         [](const auto& entry) { return entry.first == PMIID(0x617); }))
            return Fail(fault, line, "a menu needs the panel menu data (interface 0x617)");
        if (widget.kind == "treeview" && !(widget.adapter.IsValid() && widget.widgetMgr.IsValid()))
            return Fail(fault, line, "a treeview needs its adapter and its widgetmgr");
        if (widget.kind != "treeview" && (widget.adapter.IsValid() || widget.widgetMgr.IsValid()))
            return Fail(fault, line, "only a treeview names an adapter or a widgetmgr");
        if (widget.eventHandler.IsValid() && widget.kind == "dialog")
            return Fail(fault, line, "a dialog's widgets name event handlers, not the dialog");
        return true;
    }

    const std::string& fFile;
    ViewResource& fResource;
    std::set<uint32_t> fIDs;
};
}  // namespace

namespace ViewResources {
bool SplitLine(std::string_view line, std::vector<std::string>& words, std::vector<bool>& quoted, std::string& fault) {
    return SplitWords(line, words, quoted, fault);
}

bool ReadNumber(const std::string& word, int64_t& value) { return ParseNumber(word, value); }

bool IsKnownKind(std::string_view kind) {
    for (std::string_view known : kKinds)
        if (known == kind) return true;
    return false;
}

bool IsContainerKind(std::string_view kind) {
    return kind == "dialog" || kind == "panel" || kind == "row" || kind == "group";
}

bool IsOutermostKind(std::string_view kind) { return kind == "dialog" || kind == "panel" || kind == "row"; }

// A new Parser for each call starts with an empty ID set, so two resources may use the same widget
// ID.
bool Parse(const std::string& file, std::string_view text, ViewResource& resource, std::string& fault) {
    return Parser(file, resource).Run(text, fault);
}
}  // namespace ViewResources
