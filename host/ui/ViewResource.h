#pragma once

// A plug-in's 'VIEW' resource: one panel, dialog or row layout, kept as a readable file in
// the plug-in's source folder and built into the plug-in. The file's lines:
//
//     # a comment; blank lines are skipped
//     view 2100
//     dialog 0xa7b14 frame 0 0 420 170 label "0xa7b00kTitleKey" controller 0xa7b01
//       statictext 0 frame 15 20 90 20 label "0xa7b00kServerKey"
//       textedit 0xa7b18 frame 110 20 290 20
//
// "view" and the resource ID come first; then one outermost widget (dialog, panel or row)
// and its widgets, each on its own line, two spaces deeper than the widget that holds it.
// A widget line is its kind, its widget ID (0 for one nobody looks up) and attributes:
// frame LEFT TOP WIDTH HEIGHT (in its parent's coordinates; required), label "KEY" (a
// localisation key), controller IMPL, observer IMPL and eventhandler IMPL (implementation
// IDs of the plug-in), hidden, disabled; a treeview names its hierarchy adapter and widget
// manager: adapter IMPL widgetmgr IMPL; dragsource IMPL names the widget's drag source;
// interface IID IMPL adds a further interface of the plug-in to the widget's object; int16 IMPL VALUE
// gives the widget's persistent implementation IMPL the signed 16-bit value as its data when the
// widget is made (saved widget data, when there is some, comes after it); icon "NAME" shows one of the plug-in's icons (a PNG
// file of its resources, by file name) at the widget's left. menu "NAME" names a panel's own menu (the
// widget must carry the panel menu data, interface 0x617, which gets the name when it is made). entry "KEY",
// repeated, gives a dropdown its entries, each the text of a localisation key, in order. Numbers are decimal or 0x hexadecimal. Widget IDs other than 0 are
// unique within a resource.

#include "host/core/TypedID.h"
#include "host/doc/PMRect.h"

#include <string>
#include <utility>
#include <string_view>
#include <vector>

struct WidgetSpec {
    std::string kind;
    WidgetID id;
    PMRect frame;
    std::string label;
    // A drop-down's entries by localisation key ("entry KEY", repeated), in order.
    std::vector<std::string> entries;
    std::string icon;  // the file name of one of the plug-in's icons
    std::string menu;  // the name of a panel's own menu, given to its panel menu data
    ImplementationID controller;
    ImplementationID observer;
    ImplementationID eventHandler;
    ImplementationID adapter;    // a tree view's hierarchy adapter
    ImplementationID widgetMgr;  // a tree view's widget manager
    ImplementationID dragSource;
    // Further interfaces of the widget's object, each by its interface and implementation
    // IDs ("interface IID IMPL"), in resource order.
    std::vector<std::pair<PMIID, ImplementationID>> interfaces;
    // Initial data of persistent implementations ("int16 IMPL VALUE"), in resource order.
    std::vector<std::pair<ImplementationID, int16_t>> int16Data;
    bool hidden = false;
    bool disabled = false;
    int32_t line = 0;
    std::vector<WidgetSpec> children;
};

struct ViewResource {
    int32_t id = 0;
    std::string file;
    WidgetSpec root;
};

namespace ViewResources {
// The kinds a resource may name, and those that hold widgets.
bool IsKnownKind(std::string_view kind);
bool IsContainerKind(std::string_view kind);
bool IsOutermostKind(std::string_view kind);

// The words of a resource line: bare words and quoted strings (quotes removed, no escapes);
// false with the fault for an unterminated string.
bool SplitLine(std::string_view line, std::vector<std::string>& words, std::vector<bool>& quoted, std::string& fault);
// A decimal or 0x hexadecimal number, the whole word.
bool ReadNumber(const std::string& word, int64_t& value);

// What the toolkit builds from one resource: views are built by recursion, and a resource
// is a handful of widgets, not a document. A deeper or larger one is refused with its ID.
inline constexpr size_t kMaxWidgetDepth = 32;
inline constexpr size_t kMaxWidgets = 1024;
// The most bytes of any resource file, checked before it is parsed.
inline constexpr size_t kMaxResourceBytes = 1024 * 1024;

// Reads the file's text; false with the fault ("FILE: line N: what is wrong") when the text
// is no well-formed resource or passes the bounds above (the fault then names the resource ID).
bool Parse(const std::string& file, std::string_view text, ViewResource& resource, std::string& fault);

// Calls the visitor for the widget and every widget below it, depth first.
template <class Visitor>
void ForEachWidget(const WidgetSpec& widget, Visitor&& visit) {
    visit(widget);
    for (const WidgetSpec& child : widget.children) ForEachWidget(child, visit);
}
}  // namespace ViewResources
