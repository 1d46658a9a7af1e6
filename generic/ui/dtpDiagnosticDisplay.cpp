/*
 * Builds a tree of named calls from enter and exit notices and keeps a running log beside it.
 * Entering moves the current path down to a child node and exiting moves it back up, so the two
 * have to come in pairs; messages are logged against the node where the path stands. A node's
 * break flags can raise a pending break, which stays up until clearBreak lowers it. The controller
 * functions work on one shared model, obtained through Model::it().
 */
#include "generic/ui/dtpDiagnosticDisplay.h"

#include "generic/dtpLogFrontEnds.h"
#include "generic/dtpProcessSingleton.h"

namespace dtpDiagnosticDisplay {

namespace {
// Gives the flag's address so that setBreak and titleClick can both read and write through it; a
// point outside the three cases gives null.
bool* flagOf(NodeValue& node, BreakPoint point) {
    switch (point) {
    case Enter: return &node.breakOnEnter;
    case Message: return &node.breakOnMessage;
    case Exit: return &node.breakOnExit;
    }
    return nullptr;
}
}  // namespace

// An empty map gets its root node here, because enter refuses to add a child when the current path
// has no node.
Model& Model::it() {
    Model& model = dtpProcessSingleton<Model>::get();
    if (model.empty()) model.emplace(model.fRootPath, NodeValue());
    return model;
}

NodeValue& Model::getNode(const dtpIntPath& path) const {
    // The map is the model's own state; a lookup of a missing node adds it, as the panel
    // only asks for paths it was given.
    auto& nodes = const_cast<Model&>(*this);
    return nodes[path];
}

// Probes indexes from 0 and stops at the first gap, so children must be numbered without holes: 0,
// 1 and 3 would count as 2. enter keeps to this by adding at the first free index.
std::size_t Model::getNumChildren(const dtpIntPath& path) const {
    std::size_t count = 0;
    while (contains(path.getChild(static_cast<std::int32_t>(count)))) ++count;
    return count;
}

// The number in brackets is the depth of the current path. enter logs after stepping down and exit
// before stepping up, so both lines of one call show the same depth.
void Controller::addLogEntry(const std::wstring& name, const std::wstring& text) {
    Model& model = Model::it();
    std::wstring line = L"(" + std::to_wstring(model.fCurrentPath.size()) + L") " + name;
    if (!text.empty()) line += L" " + text;
    model.fLogLines.push_back(std::move(line));
    while (model.fLogLines.size() > Model::kMaxLogLines) model.fLogLines.pop_front();
}

void Controller::enter(Model& model, const std::wstring& name) {
    if (!model.contains(model.fCurrentPath)) {
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Current node is invalid - enter");
        return;
    }
    std::int32_t index = 0;
    // Siblings are told apart by name, so a repeated call returns to its old node and keeps the
    // flags set there. With A at 0 and B at 1, entering B goes to 1, while entering C adds 2.
    for (;; ++index) {
        const auto child = model.find(model.fCurrentPath.getChild(index));
        if (child == model.end()) {
            model.emplace(model.fCurrentPath.getChild(index), NodeValue(name, true, true, false));
            break;
        }
        if (child->second.name == name) break;
    }
    model.fCurrentPath = model.fCurrentPath.getChild(index);
    addLogEntry(name, L"enter");
    if (model.getNode(model.fCurrentPath).breakOnEnter) model.fBreakPending = true;
}

// The name is used for the log line and is not compared with the current node.
void Controller::exit(Model& model, const std::wstring& name) {
    const auto current = model.find(model.fCurrentPath);
    if (current == model.end())
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Current node is invalid - exit");
    else if (current->second.breakOnExit)
        model.fBreakPending = true;
    addLogEntry(name, L"exit");
    // More exits than enters leave the caller at the root: the tree has nothing above it.
    if (!model.fCurrentPath.empty()) model.fCurrentPath = model.fCurrentPath.getParent();
}

void Controller::diagnosticInfo(const dtpDiagnosticInfo& info, dtpDiagnosticInfo::State state) {
    Model& model = Model::it();
    bool backAtRoot = false;
    if (state == dtpDiagnosticInfo::Enter) {
        enter(model, info.getName());
    } else if (state == dtpDiagnosticInfo::Exit) {
        exit(model, info.getName());
        backAtRoot = model.fCurrentPath == model.fRootPath;
    } else {
        return;
    }
    // Without a break, observers hear once the outermost call has returned, not at each step
    // inside it. While a break is pending, every enter and exit notifies.
    if (model.fBreakPending || backAtRoot) model.notify();
}

void Controller::diagnosticMessage(const std::wstring& text) {
    Model& model = Model::it();
    const auto current = model.find(model.fCurrentPath);
    if (current == model.end())
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "Current node is invalid - message");
    else if (current->second.breakOnMessage)
        model.fBreakPending = true;
    addLogEntry(text, L"");
    if (model.fBreakPending) model.notify();
}

void Controller::clearBreak() {
    Model& model = Model::it();
    model.fBreakPending = false;
    model.notify();
}

void Controller::setBreak(BreakPoint point, const dtpIntPath& path, bool value) {
    Model& model = Model::it();
    // Uses find rather than getNode, which would add a node for an unknown path.
    const auto node = model.find(path);
    if (node == model.end()) {
        const std::string text = path.toString();
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "setBreak node is invalid - %ls",
                             std::wstring(text.begin(), text.end()).c_str());
        return;
    }
    if (bool* flag = flagOf(node->second, point)) *flag = value;
}

void Controller::titleClick(BreakPoint point) {
    Model& model = Model::it();
    if (model.empty()) return;
    const dtpIntPath first = model.fRootPath.getChild(0);
    const auto firstNode = model.find(first);
    if (firstNode == model.end()) {
        const std::string text = first.toString();
        dtpLogMessage::error(__FILE__, __LINE__, __func__, "titleClick node is invalid - %ls",
                             std::wstring(text.begin(), text.end()).c_str());
        return;
    }
    if (const bool* shown = flagOf(firstNode->second, point)) {
        // Read before the loop, which overwrites this node too. The first child decides for the
        // whole tree: if its flag is off, every node's flag goes on, even where the nodes
        // differed.
        const bool value = !*shown;
        for (auto& [path, node] : model) *flagOf(node, point) = value;
    }
    model.notify();
}

}  // namespace dtpDiagnosticDisplay
