#pragma once

// What the diagnostics panel shows: the tree of named blocks a caller reported entering and
// leaving, where the caller is now, the last log lines and whether the caller is held at a
// break. Reports come through the user-interface services; the panel sets the break flags
// and releases a held caller. The call tree only grows: break flags set on a block hold for
// every later run of the same block.

#include "generic/dbInterface/dtpDiagnosticInfo.h"
#include "generic/dtpSubjectObserver.h"
#include "generic/ui/dtpIntPath.h"

#include <cstddef>
#include <deque>
#include <map>
#include <string>

template <class T>
class dtpProcessSingleton;

namespace dtpDiagnosticDisplay {

enum BreakPoint { Enter = 0, Message = 1, Exit = 2 };

class NodeValue {
public:
    NodeValue() = default;
    NodeValue(const std::wstring& blockName, bool enter, bool message, bool exit)
        : name(blockName), breakOnEnter(enter), breakOnMessage(message), breakOnExit(exit) {}

    std::wstring name;
    bool breakOnEnter = false;
    bool breakOnMessage = false;
    bool breakOnExit = false;
};

class Model : public Subject, public std::map<dtpIntPath, NodeValue> {
public:
    // Puts the root back whenever the tree is empty.
    static Model& it();
    ~Model() override = default;

    // Inserts a default node when the path is absent.
    NodeValue& getNode(const dtpIntPath& path) const;
    // The children 0, 1, 2, ... present, up to the first gap.
    std::size_t getNumChildren(const dtpIntPath& path) const;

    const dtpIntPath& getRootPath() const { return fRootPath; }
    const dtpIntPath& getCurrentPath() const { return fCurrentPath; }
    bool isBreakPending() const { return fBreakPending; }
    const std::deque<std::wstring>& getLogLines() const { return fLogLines; }

    static constexpr std::size_t kMaxLogLines = 100;

private:
    friend class Controller;
    friend class dtpProcessSingleton<Model>;
    Model() = default;

    const dtpIntPath fRootPath{};
    dtpIntPath fCurrentPath;
    bool fBreakPending = false;
    std::deque<std::wstring> fLogLines;
};

class Controller {
public:
    static void diagnosticInfo(const dtpDiagnosticInfo& info, dtpDiagnosticInfo::State state);
    static void diagnosticMessage(const std::wstring& text);
    static void addLogEntry(const std::wstring& name, const std::wstring& text);
    // The panel's Continue.
    static void clearBreak();
    static void setBreak(BreakPoint point, const dtpIntPath& path, bool value);
    // The panel's column titles: one kind of break switched for every block, the opposite of
    // what the first top-level block has.
    static void titleClick(BreakPoint point);

private:
    static void enter(Model& model, const std::wstring& name);
    static void exit(Model& model, const std::wstring& name);
};

}  // namespace dtpDiagnosticDisplay
